// One dataref of the stand-in host: its path, type, whether the plugin may write it, and its value.
#pragma once

#include <string>
#include <vector>

#include "xplm/host_control.h"

namespace xphost::internal {

// X-Plane 12's sizes: engine arrays have room for 16 engines, navaid identifiers 150 bytes.
constexpr int kFloatArraySize = 16;
constexpr int kByteArraySize = 150;

enum class Access { ReadOnly, Writable };

struct Dataref {
    std::string path;
    DataType type = DataType::Int;
    Access access = Access::ReadOnly;
    int int_value = 0;                 // DataType::Int
    float float_value = 0;             // DataType::Float
    double double_value = 0;           // DataType::Double
    std::vector<float> floats;         // DataType::FloatArray, kFloatArraySize elements
    std::vector<unsigned char> bytes;  // DataType::Bytes, kByteArraySize bytes
};

}  // namespace xphost::internal
