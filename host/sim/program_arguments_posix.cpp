// The arguments are the bytes the caller gave: UTF-8 in a UTF-8 world, as file names are.
#include "program_arguments.h"

namespace sim {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace sim
