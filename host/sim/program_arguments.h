// twxpl-sim's command-line arguments in UTF-8, whatever the system hands a program. Main thread.
#pragma once

#include <string>
#include <vector>

namespace sim {

// The arguments after the program's name. On Windows they are read from the UTF-16 command line
// (argv holds them only in the code page, which loses what it cannot hold).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace sim
