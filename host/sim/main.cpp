// twxpl-sim: loads the built plugin as X-Plane does, flies a simple aircraft and runs the
// plugin's flight loops frame by frame, with a console on standard input.
#include <clocale>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aircraft.h"
#include "command_line.h"
#include "console_commands.h"
#include "console_input.h"
#include "datarefs_file.h"
#include "frame_timing.h"
#include "host_output.h"
#include "main_loop.h"
#include "output.h"
#include "plugin_exit.h"
#include "plugin_library.h"
#include "plugin_loader.h"
#include "plugin_start.h"
#include "preemption_count.h"
#include "process_state.h"
#include "program_arguments.h"
#include "server_menu.h"
#include "shutdown_signal.h"
#include "xplm/host_control.h"

namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitNoPlugin = 1;

int UsageFailure(const std::string& message) {
    std::cerr << "twxpl-sim: " << message << "\n" << sim::UsageText();
    return kExitBadInput;
}

}  // namespace

int main(int argc, char** argv) {
    sim::MakeOutputBinary();
    sim::Options options;
    try {
        options = sim::ParseCommandLine(sim::ProgramArguments(argc, argv));
    } catch (const sim::UsageError& error) {
        return UsageFailure(error.what());
    }
    if (options.help) {
        std::cout << sim::UsageText();
        return 0;
    }
    // Set before the plugin loads, as another plugin in X-Plane could have set it.
    if (!options.locale.empty() && std::setlocale(LC_ALL, options.locale.c_str()) == nullptr) {
        return UsageFailure("the system knows no locale '" + options.locale + "'");
    }
    sim::InstallShutdownSignals();

    // This thread is the simulator's main thread from here on.
    xphost::Reset();
    sim::ConnectHostOutput();
    if (!options.datarefs_path.empty()) {
        try {
            sim::ApplyDatarefsFile(options.datarefs_path);
        } catch (const sim::DatarefsFileError& error) {
            std::cerr << "twxpl-sim: " << error.what() << "\n";
            return kExitBadInput;
        }
    }

    // The console's reading thread is the process's before the plugin's first start, which every
    // reload compares what the process holds with.
    sim::ConsoleInput input;
    const sim::ProcessState before_plugin = sim::CurrentProcessState();
    std::unique_ptr<sim::LoadedPlugin> plugin;
    try {
        plugin = std::make_unique<sim::LoadedPlugin>(
            options.plugin_path.empty() ? sim::PluginBesideExecutable() : options.plugin_path);
    } catch (const sim::PluginLoadError& error) {
        std::cerr << "twxpl-sim: " << error.what() << "\n";
        return kExitNoPlugin;
    }
    sim::StartAndEnable(*plugin);
    if (options.start_server) {
        sim::ChooseServerMenuItem("Start server");
    }

    std::optional<sim::Aircraft> aircraft;
    if (!options.still) {
        aircraft.emplace();
    }
    sim::Report("running at " + std::to_string(options.frames_per_second) + " fps" +
                (options.still ? ", still" : ", flying circuits"));
    sim::FrameTiming timing;
    sim::FrameTiming cpu_timing;
    const sim::PreemptionCount preemptions;
    try {
        sim::ConsoleCommands commands(*plugin, before_plugin);
        sim::RunMainLoop(options.frames_per_second,
                         {aircraft ? &*aircraft : nullptr, input, commands, timing, cpu_timing,
                          options.reload_every_seconds});
    } catch (const sim::PluginLoadError& error) {
        sim::FlushOutput();
        std::cerr << "twxpl-sim: " << error.what() << "\n";
        return kExitNoPlugin;
    }
    const std::string preempted = preemptions.Summary();

    // X-Plane's order at exit: disable, stop, unload.
    sim::Report("shutting down");
    sim::DisableAndStop(*plugin);
    plugin.reset();
    if (cpu_timing.Frames() > 0) {
        sim::Report("plugin CPU time per frame: " + cpu_timing.Summary());
    }
    if (!preempted.empty()) {
        sim::Report("main thread preempted " + preempted);
    }
    sim::Report("plugin time per frame: " + timing.SummaryWithLongFrames());
    return 0;
}
