// UTF-8 and Windows' UTF-16 text, for Windows' wide functions. Windows only; any thread.
#pragma once

#include <string>

namespace sim {

std::wstring WideText(const std::string& utf8);
std::string Utf8Text(const std::wstring& wide);

}  // namespace sim
