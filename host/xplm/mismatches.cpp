/*
 * Collects one message for each SDK call that X-Plane would ignore or treat differently: unknown
 * names, data accessed with the wrong type, and bad menu calls. Each Record function builds a
 * message, and Keep adds it only if that exact text is not already listed, so a call repeated
 * every frame is reported once. The list keeps the order in which messages were first seen.
 * Mismatches() returns a copy, and ClearMismatches() empties the list.
 */
#include "xplm/mismatches.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "xplm/host_control.h"

namespace {

std::mutex mismatches_mutex;  // guards the list; taken after every other lock of the host
std::vector<std::string> mismatches;

void Keep(const std::string& message) {
    std::lock_guard<std::mutex> lock(mismatches_mutex);
    // Linear search. Two identical "XPLMAppendMenuItem on an unknown menu" messages leave a single
    // entry.
    if (std::find(mismatches.begin(), mismatches.end(), message) == mismatches.end()) {
        mismatches.push_back(message);
    }
}

// The type as X-Plane's dataref list writes it: "int", "float[16]", "byte[150]".
std::string TypeName(const xphost::internal::Dataref& dataref) {
    switch (dataref.type) {
        case xphost::DataType::Int:
            return "int";
        case xphost::DataType::Float:
            return "float";
        case xphost::DataType::Double:
            return "double";
        case xphost::DataType::IntArray:
            // The size comes from the stored vector, so a dataref holding 16 ints reads "int[16]".
            return "int[" + std::to_string(dataref.ints.size()) + "]";
        case xphost::DataType::FloatArray:
            return "float[" + std::to_string(dataref.floats.size()) + "]";
        case xphost::DataType::Bytes:
            return "byte[" + std::to_string(dataref.bytes.size()) + "]";
    }
    // Reached only when the type holds a value that matches no enumerator.
    return "?";
}

}  // namespace

namespace xphost::internal {

void RecordUnknownName(const char* function, const std::string& name) {
    Keep(std::string(function) + " of unknown " + name);
}

void RecordTypeMismatch(const char* function, const Dataref& dataref) {
    Keep(std::string(function) + " on " + dataref.path + " (" + TypeName(dataref) + ")");
}

void RecordMenuMismatch(const char* function, const std::string& what) {
    Keep(std::string(function) + " " + what);
}

void ClearMismatches() {
    std::lock_guard<std::mutex> lock(mismatches_mutex);
    mismatches.clear();
}

}  // namespace xphost::internal

namespace xphost {

std::vector<std::string> Mismatches() {
    std::lock_guard<std::mutex> lock(mismatches_mutex);
    return mismatches;
}

}  // namespace xphost
