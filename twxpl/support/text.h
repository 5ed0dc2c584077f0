// Text utilities shared by the request side and the settings reader. Any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/printf_format.h"

// A text that did not convert to a number. what() names the function, the module and the check
// that failed, e.g. "str2int (twxpl): errno == 0 && (*tail == '\0')".
class ConversionError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// A formatting failure (no memory, or a conversion the formatter cannot carry out). Callers at the
// simulator's boundary catch it and degrade; it never ends the host process.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Base 10, leading white space and one sign accepted, nothing after the digits, the value must fit
// a signed 32-bit int. Throws ConversionError.
int str2int(const std::string& s);

// strtod narrowed to float; nothing after the number; the float must be finite. Throws
// ConversionError.
float str2float(const std::string& s);

// printf into a new string, always with "." as the decimal point whatever the process locale.
// Throws FormatError.
std::string ssprintf(const char* format, ...) TWXPL_PRINTF_FORMAT(1, 2);

// The text without the blanks (spaces and tabs) at its ends.
std::string_view TrimBlanks(std::string_view text);

// Splits on the whole delimiter text (n occurrences give n + 1 pieces, empty pieces kept); an empty
// delimiter splits on white space and yields no empty pieces; an empty text gives no pieces.
std::vector<std::string> split(const std::string& text, const std::string& delimiter);
