// twxpl-sim's command line.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

struct Options {
    std::string plugin_path;    // empty: the plugin the build laid out beside the executable
    std::string datarefs_path;  // empty: the host's own starting values
    std::string locale;         // empty: the "C" locale every program starts in
    bool start_server = false;
    bool still = false;
    int frames_per_second = 60;
    double reload_every_seconds = 0;  // 0: no reload but those asked for on the console
    bool help = false;                // print the usage and exit
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError saying what is wrong with the arguments (program name excluded).
Options ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, several lines, each ended by "\n".
std::string UsageText();

}  // namespace sim
