// Datarefs as text, for twxpl-sim's datarefs file and console.
#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

#include "xplm/dataref_table.h"
#include "xplm/host_control.h"
#include "xplm/number_text.h"

namespace xphost {

namespace {

// Comma-separated numbers, at most `capacity` of them, each one accepted by `parse`.
template <typename T>
bool ParseList(std::string_view text, std::size_t capacity, bool (*parse)(std::string_view, T&),
               std::vector<T>& values) {
    // Parses into a local list, so values is untouched when any number fails to parse or there are
    // too many.
    std::vector<T> parsed;
    while (true) {
        // Each piece runs up to the next comma; on the last piece comma is npos and substr takes
        // the rest, so "1,2,3" gives the pieces "1", "2" and "3".
        const std::size_t comma = text.find(',');
        T value{};
        if (!parse(text.substr(0, comma), value)) {
            return false;
        }
        parsed.push_back(value);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // The count is checked after parsing: 17 numbers for a 16-element array are refused, while
    // fewer are fine and the later store keeps the remaining elements.
    if (parsed.size() > capacity) {
        return false;
    }
    values = std::move(parsed);
    return true;
}

// Every element, comma-separated.
template <typename T>
std::string ListText(const std::vector<T>& values, std::string (*text_of)(T)) {
    // An empty vector gives an empty text.
    std::string text;
    for (T value : values) {
        if (!text.empty()) {
            text += ',';
        }
        text += text_of(value);
    }
    return text;
}

std::string IntText(int value) {
    return std::to_string(value);
}

}  // namespace

bool SetFromText(const std::string& path, const std::string& value) {
    internal::Dataref* dataref = internal::FindDataref(path);
    // Unlike GetAsText, which throws through RequireDataref, an unknown path here just returns
    // false.
    if (dataref == nullptr) {
        return false;
    }
    // Parsed before the lock: only a value that converts is stored.
    int int_value = 0;
    float float_value = 0;
    double double_value = 0;
    std::vector<int> ints;
    std::vector<float> floats;
    switch (dataref->type) {
        case DataType::Int:
            if (!internal::ParseInt(value, int_value)) {
                return false;
            }
            break;
        case DataType::Float:
            if (!internal::ParseFloat(value, float_value)) {
                return false;
            }
            break;
        case DataType::Double:
            if (!internal::ParseDouble(value, double_value)) {
                return false;
            }
            break;
        case DataType::IntArray:
            if (!ParseList(value, dataref->ints.size(), internal::ParseInt, ints)) {
                return false;
            }
            break;
        case DataType::FloatArray:
            if (!ParseList(value, dataref->floats.size(), internal::ParseFloat, floats)) {
                return false;
            }
            break;
        case DataType::Bytes:
            // Room for the terminating NUL.
            if (value.size() >= dataref->bytes.size()) {
                return false;
            }
            break;
    }
    // Every value reaching this point has parsed, so the second switch only stores, and the lock
    // covers just the stores.
    std::lock_guard<std::mutex> lock(internal::DatarefMutex());
    switch (dataref->type) {
        case DataType::Int:
            dataref->int_value = int_value;
            break;
        case DataType::Float:
            dataref->float_value = float_value;
            break;
        case DataType::Double:
            dataref->double_value = double_value;
            break;
        case DataType::IntArray:
            std::copy(ints.begin(), ints.end(), dataref->ints.begin());
            break;
        case DataType::FloatArray:
            std::copy(floats.begin(), floats.end(), dataref->floats.begin());
            break;
        case DataType::Bytes:
            // Zeroes everything after the text, so a shorter text leaves no trace of a longer one
            // before it: "BOS" after "IBOS" leaves bytes 3 to 149 zero.
            std::fill(std::copy(value.begin(), value.end(), dataref->bytes.begin()),
                      dataref->bytes.end(), 0);
            break;
    }
    return true;
}

std::string GetAsText(const std::string& path) {
    // RequireDataref is called before the lock because the lookup needs none; the value read below
    // does.
    const internal::Dataref* dataref = &internal::RequireDataref(path);
    std::lock_guard<std::mutex> lock(internal::DatarefMutex());
    switch (dataref->type) {
        case DataType::Int:
            return IntText(dataref->int_value);
        case DataType::Float:
            return internal::FloatText(dataref->float_value);
        case DataType::Double:
            return internal::DoubleText(dataref->double_value);
        case DataType::IntArray:
            return ListText(dataref->ints, IntText);
        case DataType::FloatArray:
            return ListText(dataref->floats, internal::FloatText);
        case DataType::Bytes: {
            // The text ends at the first zero byte, or at the buffer's end if it holds none.
            const auto end = std::find(dataref->bytes.begin(), dataref->bytes.end(), 0);
            return std::string(dataref->bytes.begin(), end);
        }
    }
    // Reached only if type holds none of the enumerators handled above.
    return {};
}

}  // namespace xphost
