/*
 * Turns twxpl-sim's arguments into Options and produces the usage text. ParseCommandLine walks the
 * arguments in order, and each flag that takes a value pulls the next argument through a small
 * lambda. --fps and --reload-every are checked by their own parsers. A flag given twice keeps its
 * last value, and any error throws UsageError, so a partly filled Options is never returned.
 */
#include "command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

constexpr int kMinFramesPerSecond = 1;
constexpr int kMaxFramesPerSecond = 1000;

int ParseFramesPerSecond(const std::string& text) {
    char* end = nullptr;
    // strtol sets errno only on overflow and never clears it, so it is reset here; otherwise a
    // leftover errno from an earlier call would reject a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Rejects empty text, trailing characters ("60x" or "60 "), a value too large for long, and
    // anything outside 1 to 1000. strtol skips leading blanks and takes a sign, so " +60" is
    // accepted as 60.
    if (text.empty() || *end != '\0' || errno != 0 || value < kMinFramesPerSecond ||
        value > kMaxFramesPerSecond) {
        throw UsageError("--fps takes a whole number from 1 to 1000, not '" + text + "'");
    }
    return static_cast<int>(value);
}

constexpr double kMaxReloadSeconds = 3600;

double ParseReloadSeconds(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod accepts "inf" and "nan", and an overflowing value comes back as HUGE_VAL; isfinite
    // rejects all three, so errno is not needed here.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 ||
        value > kMaxReloadSeconds) {
        throw UsageError("--reload-every takes seconds, more than 0 and at most 3600, not '" +
                         text + "'");
    }
    return value;
}

}  // namespace

Options ParseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Checks that a value follows and advances i past it, so the loop's ++i then lands on the
        // next flag; "--fps" as the last argument throws "--fps needs a value".
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "--plugin") {
            options.plugin_path = value();
        } else if (argument == "--datarefs") {
            options.datarefs_path = value();
        } else if (argument == "--locale") {
            options.locale = value();
        } else if (argument == "--start") {
            options.start_server = true;
        } else if (argument == "--still") {
            options.still = true;
        } else if (argument == "--fps") {
            options.frames_per_second = ParseFramesPerSecond(value());
        } else if (argument == "--reload-every") {
            options.reload_every_seconds = ParseReloadSeconds(value());
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            throw UsageError("unknown argument '" + argument + "'");
        }
    }
    return options;
}

std::string UsageText() {
    return "usage: twxpl-sim [--plugin PATH] [--datarefs FILE] [--locale NAME] [--start] "
           "[--still]\n"
           "                 [--fps N] [--reload-every SECONDS] [--help]\n"
           "  --plugin PATH    the plugin file to load (default: plugins/Tarnwing/64/lin.xpl,\n"
           "                   win.xpl on Windows, beside twxpl-sim)\n"
           "  --datarefs FILE  starting values, one path=value a line\n"
           "  --locale NAME    the process locale before the plugin loads, as another plugin\n"
           "                   may set it (de_DE.UTF-8; on Windows German_Germany.1252)\n"
           "  --start          choose Tarnwing Server > Start server once the plugin is enabled\n"
           "  --still          nothing moves: values change only through writes\n"
           "  --fps N          frames per second of the main loop, 1 to 1000 (default 60)\n"
           "  --reload-every SECONDS\n"
           "                   reload the plugin that often, as X-Plane's Reload plugins does\n"
           "  --help           print this and exit\n"
           "Standard input takes commands, one a line: start, stop, menu, choose TEXT, enable,\n"
           "disable, reload, reload keep, set PATH VALUE, get PATH, freeze SECONDS, help, quit.\n";
}

}  // namespace sim
