#include "host_output.h"

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "output.h"
#include "xplm/host_control.h"

namespace sim {

namespace {

// One thing the host shows, kept unformatted: holding it costs a copy, no formatting.
struct HostEvent {
    enum class Kind { Log, Speech, Write, Command };
    Kind kind;
    std::string text;            // the log text, spoken text or command name
    xphost::JournalEntry write;  // Kind::Write only
};

// The thread whose output is held; a default id (no thread) when none is.
std::atomic<std::thread::id> holding_thread{};
std::vector<HostEvent> held;  // only the holding thread touches it

void Write(const HostEvent& event) {
    switch (event.kind) {
        case HostEvent::Kind::Log:
            WriteLogText(event.text);
            break;
        case HostEvent::Kind::Speech:
            WriteLine("speak: " + event.text);
            break;
        case HostEvent::Kind::Write:
            if (event.write.refused) {
                Report("refused write " + event.write.path + " = " + event.write.Text() +
                       " (read-only in X-Plane)");
            } else {
                Report("set " + event.write.path + " = " + event.write.Text());
            }
            break;
        case HostEvent::Kind::Command:
            Report("command " + event.text);
            break;
    }
}

// Any thread: the observers run on the thread of the SDK call.
void Show(HostEvent event) {
    if (std::this_thread::get_id() == holding_thread.load()) {
        held.push_back(std::move(event));
    } else {
        Write(event);
    }
}

}  // namespace

void ConnectHostOutput() {
    xphost::OnLog([](const std::string& text) { Show({HostEvent::Kind::Log, text, {}}); });
    xphost::OnSpeak([](const std::string& text) { Show({HostEvent::Kind::Speech, text, {}}); });
    xphost::OnWrite([](const xphost::JournalEntry& entry) {
        Show({HostEvent::Kind::Write, {}, entry});
    });
    xphost::OnCommand([](const std::string& name) { Show({HostEvent::Kind::Command, name, {}}); });
    xphost::OnViolation([](const std::string& message) { Report("VIOLATION: " + message); });
}

void HoldHostOutput() {
    holding_thread.store(std::this_thread::get_id());
}

void WriteHeldHostOutput() {
    holding_thread.store(std::thread::id());
    for (const HostEvent& event : held) {
        Write(event);
    }
    held.clear();
}

}  // namespace sim
