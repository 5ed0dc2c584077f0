// Records and texts taken apart as an app takes them apart: split at a separator, empty pieces
// kept, so that a missing or extra ";" shows as a wrong count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Every piece between separators, from the one before the first to the one after the last.
inline std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// The record split at every ";".
inline std::vector<std::string> Items(const std::string& record) {
    return Split(record, ';');
}

// Item n, counted from 1 as the record layouts count them.
inline std::string Item(const std::string& record, std::size_t n) {
    const std::vector<std::string> items = Items(record);
    return n >= 1 && n <= items.size() ? items[n - 1] : "<no item " + std::to_string(n) + ">";
}
