/*
 * Runs one console line between frames. Run trims the line, takes its first word as the command
 * and passes the trimmed rest to the matching handler. Handlers answer through Report instead of
 * returning errors, so a mistyped line only prints a message. A reload that cannot load the plugin
 * again throws PluginLoadError out of Run to its caller. Enable and disable are timed with
 * TimePluginCall, and their duration is reported.
 */
#include "console_commands.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "output.h"
#include "plugin_time.h"
#include "server_menu.h"
#include "shutdown_signal.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

// Longer than any scenery load; a typo such as "freeze 40000" should not hang the simulator.
constexpr double kMaxFreezeSeconds = 600;

// Printed line by line by the help command. Run never reads this list, so a command added to Run
// also needs a line here.
constexpr const char* kHelp[] = {
    "commands:",
    "  start              choose Tarnwing Server > Start server",
    "  stop               choose Tarnwing Server > Stop server",
    "  menu               show Tarnwing Server's menu as X-Plane does (marks, greyed items)",
    "  choose TEXT        choose the item of that text in Tarnwing Server's menu",
    "  enable             enable the plugin (XPluginEnable)",
    "  disable            disable the plugin (XPluginDisable)",
    "  reload             reload the plugin as X-Plane's Reload plugins does: disable, stop,",
    "                     unload, load, start, enable",
    "  reload keep        the same without unloading the file, as on macOS",
    "  set PATH VALUE     set a dataref (numbers comma-separated for an array, text for bytes)",
    "  get PATH           show a dataref",
    "  freeze SECONDS     block the main loop that long, as a scenery load does",
    "  help               this list",
    "  quit               disable and stop the plugin and exit",
};

// Strips spaces and tabs from both ends, so "  get x \t" becomes "get x", and a line of blanks
// only becomes "". A carriage return is not counted as a blank here.
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void ConsoleCommands::Run(const std::string& line) {
    const std::string command_line = Trimmed(line);
    if (command_line.empty()) {
        return;
    }
    // The command ends at the first blank. With no blank, substr(0, npos) takes the whole line and
    // arguments stays empty. "set sim/x 1 2" gives the command "set" and the arguments "sim/x 1
    // 2".
    const std::string::size_type blank = command_line.find_first_of(" \t");
    const std::string command = command_line.substr(0, blank);
    const std::string arguments =
        blank == std::string::npos ? "" : Trimmed(command_line.substr(blank));
    // Commands that take no argument ignore whatever follows them, so "start now" still starts the
    // server.
    if (command == "start") {
        ChooseServerMenuItem("Start server");
    } else if (command == "stop") {
        ChooseServerMenuItem("Stop server");
    } else if (command == "menu") {
        ShowServerMenu();
    } else if (command == "choose") {
        Choose(arguments);
    } else if (command == "enable") {
        Enable();
    } else if (command == "disable") {
        Disable();
    } else if (command == "reload" && (arguments.empty() || arguments == "keep")) {
        Reload(arguments.empty() ? ReloadKind::Unload : ReloadKind::KeepLoaded);
    } else if (command == "reload") {
        Report("usage: reload, or reload keep");
    } else if (command == "set") {
        Set(arguments);
    } else if (command == "get") {
        Get(arguments);
    } else if (command == "freeze") {
        Freeze(arguments);
    } else if (command == "help") {
        for (const char* help_line : kHelp) {
            Report(help_line);
        }
    } else if (command == "quit") {
        // This only asks for the shutdown, and Run returns at once.
        RequestShutdown();
    } else {
        Report("unknown command '" + command + "'; try help");
    }
}

// The value is the rest of the line, so a byte dataref's text may hold blanks.
void ConsoleCommands::Set(const std::string& arguments) {
    // The path ends at the first blank. Because arguments were already trimmed, "set PATH" with no
    // value finds no blank and gets the usage message instead of setting an empty value.
    const std::string::size_type blank = arguments.find_first_of(" \t");
    if (arguments.empty() || blank == std::string::npos) {
        Report("usage: set PATH VALUE");
        return;
    }
    const std::string path = arguments.substr(0, blank);
    const std::string value = Trimmed(arguments.substr(blank));
    // Existence is checked on its own first, so the message can tell an unknown path apart from a
    // value that SetFromText refuses.
    if (!xphost::HasDataref(path)) {
        Report("unknown dataref " + path);
        return;
    }
    if (!xphost::SetFromText(path, value)) {
        Report("bad value '" + value + "' for " + path);
        return;
    }
    // Reads the dataref back, so the reply shows the value the host stored after converting the
    // text.
    Get(path);
}

void ConsoleCommands::Get(const std::string& path) {
    if (path.empty()) {
        Report("usage: get PATH");
        return;
    }
    if (!xphost::HasDataref(path)) {
        Report("unknown dataref " + path);
        return;
    }
    Report(path + " = " + xphost::GetAsText(path));
}

// The item's text is the rest of the line, blanks inside included.
void ConsoleCommands::Choose(const std::string& item) {
    if (item.empty()) {
        Report("usage: choose TEXT");
        return;
    }
    ChooseServerMenuItem(item);
}

void ConsoleCommands::Freeze(const std::string& seconds_text) {
    char* end = nullptr;
    const double seconds = std::strtod(seconds_text.c_str(), &end);
    // "0", "-1", "inf" and "5s" are all refused, as is anything above 600. The reply repeats the
    // seconds exactly as typed.
    if (seconds_text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > kMaxFreezeSeconds) {
        Report("usage: freeze SECONDS (more than 0, at most 600)");
        return;
    }
    Report("frozen for " + seconds_text + " s");
    // Flushed before the sleep, so the "frozen" line is out before the main loop stops.
    FlushOutput();
    // Sleeps on the calling main thread, so no frame and no flight loop runs until this returns.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    Report("running again");
}

void ConsoleCommands::Enable() {
    // Checks the state first, so a second enable does not call the plugin's enable again.
    if (plugin_.Enabled()) {
        Report("the plugin is already enabled");
        return;
    }
    bool enabled = false;
    // The lambda stores the plugin's answer in enabled, because TimePluginCall gives back the time
    // taken.
    const auto took = TimePluginCall([&] { enabled = plugin_.Enable(); });
    Report(enabled ? "plugin enabled" : "the plugin refused to be enabled");
    ReportTook("enable", took);
}

void ConsoleCommands::Disable() {
    if (!plugin_.Enabled()) {
        Report("the plugin is already disabled");
        return;
    }
    const auto took = TimePluginCall([this] { plugin_.Disable(); });
    Report("plugin disabled");
    ReportTook("disable", took);
}

void ConsoleCommands::Reload(ReloadKind kind) {
    ReloadPlugin(plugin_, kind, before_plugin_);
}

}  // namespace sim
