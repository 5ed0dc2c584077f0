// Numbers as the host shows and reads them: the shortest text that reads back to the same value,
// "." as the decimal point whatever the process locale. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace xphost::internal {

std::string FloatText(float value);    // "29.92469", "270", "-500"
std::string DoubleText(double value);  // "42.3656"

// Blanks around the number are allowed; anything else after it, an empty text, a value out of
// the type's range and a non-finite value are refused (false, `value` untouched).
bool ParseInt(std::string_view text, int& value);
bool ParseFloat(std::string_view text, float& value);
bool ParseDouble(std::string_view text, double& value);

}  // namespace xphost::internal
