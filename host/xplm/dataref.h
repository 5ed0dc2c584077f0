// One dataref of the stand-in host: its path, type, whether the plugin may write it, and its value.
#pragma once

#include <string>
#include <vector>

#include "xplm/host_control.h"

namespace xphost::internal {

// X-Plane 12's sizes: engine arrays have room for 16 engines, navaid identifiers 150 bytes.
constexpr int kEngineSlots = 16;
constexpr int kNavaidIdBytes = 150;

enum class Access { ReadOnly, Writable };

struct Dataref {
    std::string path;
    DataType type = DataType::Int;
    Access access = Access::ReadOnly;
    int int_value = 0;                 // DataType::Int
    float float_value = 0;             // DataType::Float
    double double_value = 0;           // DataType::Double
    std::vector<int> ints;             // DataType::IntArray, its X-Plane length
    std::vector<float> floats;         // DataType::FloatArray, its X-Plane length
    std::vector<unsigned char> bytes;  // DataType::Bytes, its X-Plane length
};

}  // namespace xphost::internal
