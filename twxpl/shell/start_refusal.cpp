#include "shell/start_refusal.h"

#include <string>

#include "settings/settings_text.h"

std::optional<StartRefusal> RefusedStart(const Settings& settings) {
    if (!settings.unreadable_allowed_clients) {
        return std::nullopt;
    }
    const std::string line = std::to_string(settings.unreadable_allowed_clients->line);
    const std::string entry =
        UnreadableEntryText("allowed_clients", settings.unreadable_allowed_clients->entry);
    return StartRefusal{"TW: Server stays stopped so that no one else gets in: twxpl.ini line " +
                            line + ", " + entry +
                            ", cannot be read; correct the line, then choose Start server\n",
                        "Tarnwing server stays stopped so that no one else gets in: in line " +
                            line + " of twxpl.ini, " + entry + " cannot be read",
                        "Server stays stopped: twxpl.ini line " + line + ", allowed_clients"};
}
