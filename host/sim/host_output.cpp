#include "host_output.h"

#include "output.h"
#include "xplm/host_control.h"

namespace sim {

void ConnectHostOutput() {
    xphost::OnLog([](const std::string& text) { WriteLogText(text); });
    xphost::OnSpeak([](const std::string& text) { WriteLine("speak: " + text); });
    xphost::OnWrite([](const xphost::JournalEntry& entry) {
        if (entry.refused) {
            Report("refused write " + entry.path + " = " + entry.Text() +
                   " (read-only in X-Plane)");
        } else {
            Report("set " + entry.path + " = " + entry.Text());
        }
    });
    xphost::OnCommand([](const std::string& name) { Report("command " + name); });
    xphost::OnViolation([](const std::string& message) { Report("VIOLATION: " + message); });
}

}  // namespace sim
