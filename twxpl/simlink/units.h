// Unit factors shared by what the plugin reads and what it writes, so that a value written and
// read back comes out as it went in.
#pragma once

// Hectopascals in one inch of mercury, to two decimals, in single precision: the apps' altimeter
// unit against the simulator's.
constexpr float kHectopascalsPerInchHg = 33.86f;
