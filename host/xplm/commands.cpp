// The SDK's commands: the autopilot commands X-Plane 12 has, found by name and run as a press
// and release of their button. Every run is kept in a list for tests and handed to an observer.
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "XPLMUtilities.h"
#include "xplm/autopilot_links.h"
#include "xplm/dataref_table.h"
#include "xplm/host_control.h"
#include "xplm/main_thread_check.h"
#include "xplm/mismatches.h"

namespace {

// An entry's address is its stable XPLMCommandRef.
struct Command {
    const char* name;
};

Command commands[] = {
    {"sim/autopilot/heading"},       {"sim/autopilot/heading_hold"},
    {"sim/autopilot/back_course"},   {"sim/autopilot/approach"},
    {"sim/autopilot/altitude_hold"}, {"sim/autopilot/vertical_speed"},
    {"sim/autopilot/servos_toggle"},
};

std::mutex runs_mutex;  // guards the two below; never held while the observer runs
std::vector<std::string> runs;
std::function<void(const std::string&)> run_observer;

// Null unless the handle is one of the table's entries.
const Command* CommandFromHandle(XPLMCommandRef handle) {
    for (const Command& command : commands) {
        if (handle == &command) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace

XPLMCommandRef XPLMFindCommand(const char* inName) {
    xphost::internal::CheckMainThread("XPLMFindCommand");
    if (inName == nullptr) {
        return nullptr;
    }
    for (Command& command : commands) {
        if (std::strcmp(command.name, inName) == 0) {
            return &command;
        }
    }
    xphost::internal::RecordUnknownName("XPLMFindCommand", inName);
    return nullptr;
}

void XPLMCommandOnce(XPLMCommandRef inCommand) {
    xphost::internal::CheckMainThread("XPLMCommandOnce");
    const Command* command = CommandFromHandle(inCommand);
    if (command == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(xphost::internal::DatarefMutex());
        xphost::internal::ApplyAutopilotCommand(command->name);
    }
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(runs_mutex);
        runs.emplace_back(command->name);
        observer = run_observer;
    }
    if (observer) {
        observer(command->name);
    }
}

namespace xphost {

std::vector<std::string> CommandsRun() {
    std::lock_guard<std::mutex> lock(runs_mutex);
    return runs;
}

void ClearCommandsRun() {
    std::lock_guard<std::mutex> lock(runs_mutex);
    runs.clear();
}

void OnCommand(std::function<void(const std::string& name)> observer) {
    std::lock_guard<std::mutex> lock(runs_mutex);
    run_observer = std::move(observer);
}

}  // namespace xphost
