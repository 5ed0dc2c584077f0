#include "plugin_in_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/hash/hl_md5wrapper.h"
#include "temporary_folder.h"

PluginInHost::PluginInHost() {
    const std::filesystem::path folder =
        MakeTemporaryFolder("twxpl-plugin") / "plugins" / "Tarnwing";
    folder_ = folder.string();
    std::filesystem::create_directories(folder / "64");
    // Written before XPluginStart, so the settings are in place whenever the plugin first reads
    // them.
    WriteSettings("server_port=0\n");
    xphost::Reset();
    // As the system writes paths, in UTF-8: the host hands them on as X-Plane does.
    xphost::SetPluginPath((folder / "64" / "lin.xpl").make_preferred().u8string());
    char name[256];
    char signature[256];
    char description[256];
    XPluginStart(name, signature, description);
    XPluginEnable();
}

PluginInHost::~PluginInHost() {
    XPluginDisable();
    XPluginStop();
    // Two parent_path steps climb from ".../plugins/Tarnwing" to the folder MakeTemporaryFolder
    // made, which is removed whole.
    std::filesystem::remove_all(std::filesystem::path(folder_).parent_path().parent_path());
}

std::string PluginInHost::logged_ini_path() const {
    return (std::filesystem::path(folder_) / "twxpl.ini").generic_u8string();
}

void PluginInHost::WriteSettings(const std::string& text) {
    std::ofstream(folder_ + "/twxpl.ini", std::ios::binary) << text;
}

void PluginInHost::RemoveSettings() {
    std::filesystem::remove(folder_ + "/twxpl.ini");
}

void PluginInHost::Choose(const std::string& item) {
    xphost::ChooseMenuItem({"Tarnwing Server", item});
}

int PluginInHost::Start(const std::string& item) {
    const std::size_t log_entries = xphost::LogTexts().size();
    Choose(item);
    return AwaitStart(log_entries);
}

int PluginInHost::AwaitStart(std::size_t log_entries) {
    constexpr char kListening[] = "TW: Listening on port ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> log = xphost::LogTexts();
        int listening = 0;
        // Only entries logged after `log_entries` are read, clamped in case the log is now
        // shorter. The port from the first listening line is kept until the started line confirms
        // it.
        for (std::size_t i = std::min(log_entries, log.size()); i < log.size(); ++i) {
            if (log[i].rfind(kListening, 0) == 0 && listening == 0) {
                listening = std::atoi(log[i].c_str() + std::strlen(kListening));
            } else if (log[i] == "TW: Server started\n") {
                port_ = listening;
                return listening;
            } else if (log[i].find("could not start") != std::string::npos) {
                // A failure message ends the wait at once with 0 instead of running out the 10 s
                // deadline.
                return 0;
            }
        }
        // Frames must run here, as a start that follows a stop is made at a frame, not when the
        // item is chosen.
        xphost::RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

bool SignatureVerifies(const std::string& body, const std::string& secret) {
    // The body must end in ";ok;" and a 32-character digest. For a 40-byte body, ";ok;" sits at
    // bytes 4..7, the signed text is bytes 0..6 (ending in ";ok") plus the secret, and the digest
    // is bytes 8..39.
    if (body.size() < 36 || body.compare(body.size() - 36, 4, ";ok;") != 0) {
        return false;
    }
    md5wrapper md5;
    return md5.getHashFromString(body.substr(0, body.size() - 33) + secret) ==
           body.substr(body.size() - 32);
}

bool IsSignedReplyTo(const testhttp::Reply& reply, const std::string& query) {
    // The method is the query up to "(", so "UPDCOCKPIT()" expects a body starting "UPDCOCKPIT;".
    const std::string method = query.substr(0, query.find('('));
    return reply.status == 200 && reply.body.rfind(method + ";", 0) == 0 &&
           testhttp::Header(reply, "Content-Length") == std::to_string(reply.body.size()) &&
           SignatureVerifies(reply.body);
}
