/*
 * Turns a settings reading into a refusal to start the server, or none. An unreadable file is
 * checked first and wins over an unreadable guard line. Each case builds the log line, the spoken
 * sentence and the menu text from the reading's own problem, advice or line details.
 */
#include "shell/start_refusal.h"

#include <string>

namespace {

// Why it matters, in the pilot's words.
std::string Purpose(const std::string& key) {
    // Any key other than read_only gets the keep-out wording, so allowed_clients and every other
    // key share it.
    return key == "read_only" ? "so that no app writes to the cockpit"
                              : "so that no one else gets in";
}

}  // namespace

std::optional<StartRefusal> RefusedStart(const SettingsReading& reading) {
    if (reading.unreadable_file) {
        const UnreadableFile& file = *reading.unreadable_file;
        return StartRefusal{"TW: Server stays stopped, as twxpl.ini may limit who gets in: " +
                                file.problem + "; " + file.advice + ", then choose Start server\n",
                            "Tarnwing server stays stopped: " + file.problem,
                            "Server stays stopped: twxpl.ini cannot be read"};
    }
    const std::optional<UnreadableGuard>& guard = reading.settings.unreadable_guard;
    if (!guard) {
        return std::nullopt;
    }
    const std::string line = std::to_string(guard->line);
    const std::string purpose = Purpose(guard->key);
    return StartRefusal{"TW: Server stays stopped " + purpose + ": twxpl.ini line " + line + ", " +
                            guard->written +
                            ", cannot be read; correct the line, then choose Start server\n",
                        "Tarnwing server stays stopped " + purpose + ": in line " + line +
                            " of twxpl.ini, " + guard->written + " cannot be read",
                        "Server stays stopped: twxpl.ini line " + line + ", " + guard->key};
}
