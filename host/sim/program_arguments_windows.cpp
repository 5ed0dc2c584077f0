/*
 * Splits the process's UTF-16 command line with the shell's parser and converts each argument
 * after the program name to UTF-8; a failed split gives no arguments.
 */
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include "program_arguments.h"
#include "wide_text.h"

namespace sim {

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(Utf8Text(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace sim
