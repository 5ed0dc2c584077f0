#include "shell/server_control.h"

#include "protocol/server.h"
#include "settings/settings.h"
#include "shell/settings_file.h"

namespace {

Settings current_settings;

}  // namespace

void StartServerWithSettingsFile() {
    if (ServerRunning()) {
        return;
    }
    current_settings = UpdateServerPort(current_settings);
    StartServer(current_settings);
}

void ForgetSettings() {
    current_settings = Settings{};
}
