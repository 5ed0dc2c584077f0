// Datarefs as text, for twxpl-sim's datarefs file and console.
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "xplm/dataref_table.h"
#include "xplm/host_control.h"
#include "xplm/number_text.h"

namespace xphost {

namespace {

// Comma-separated numbers, at most `capacity` of them, each one a valid float.
bool ParseFloatList(std::string_view text, std::size_t capacity, std::vector<float>& values) {
    std::vector<float> parsed;
    while (true) {
        const std::size_t comma = text.find(',');
        float value = 0;
        if (!internal::ParseFloat(text.substr(0, comma), value)) {
            return false;
        }
        parsed.push_back(value);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    if (parsed.size() > capacity) {
        return false;
    }
    values = std::move(parsed);
    return true;
}

}  // namespace

bool SetFromText(const std::string& path, const std::string& value) {
    internal::Dataref* dataref = internal::FindDataref(path);
    if (dataref == nullptr) {
        return false;
    }
    // Parsed before the lock: only a value that converts is stored.
    int int_value = 0;
    float float_value = 0;
    double double_value = 0;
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
        case DataType::FloatArray:
            if (!ParseFloatList(value, dataref->floats.size(), floats)) {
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
        case DataType::FloatArray:
            std::copy(floats.begin(), floats.end(), dataref->floats.begin());
            break;
        case DataType::Bytes:
            std::fill(std::copy(value.begin(), value.end(), dataref->bytes.begin()),
                      dataref->bytes.end(), 0);
            break;
    }
    return true;
}

std::string GetAsText(const std::string& path) {
    const internal::Dataref* dataref = internal::FindDataref(path);
    if (dataref == nullptr) {
        throw std::invalid_argument("unknown dataref " + path);
    }
    std::lock_guard<std::mutex> lock(internal::DatarefMutex());
    switch (dataref->type) {
        case DataType::Int:
            return std::to_string(dataref->int_value);
        case DataType::Float:
            return internal::FloatText(dataref->float_value);
        case DataType::Double:
            return internal::DoubleText(dataref->double_value);
        case DataType::FloatArray: {
            std::string text;
            for (float element : dataref->floats) {
                if (!text.empty()) {
                    text += ',';
                }
                text += internal::FloatText(element);
            }
            return text;
        }
        case DataType::Bytes: {
            const auto end = std::find(dataref->bytes.begin(), dataref->bytes.end(), 0);
            return std::string(dataref->bytes.begin(), end);
        }
    }
    return {};
}

}  // namespace xphost
