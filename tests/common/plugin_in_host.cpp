#include "plugin_in_host.h"

#include <filesystem>
#include <fstream>

#include "support/hash/hl_md5wrapper.h"
#include "temporary_folder.h"

PluginInHost::PluginInHost(int port) : port_(port) {
    const std::filesystem::path folder =
        MakeTemporaryFolder("twxpl-plugin") / "plugins" / "Tarnwing";
    folder_ = folder.string();
    std::filesystem::create_directories(folder / "64");
    WriteSettings("server_port=" + std::to_string(port) + "\n");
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
    std::filesystem::remove_all(std::filesystem::path(folder_).parent_path().parent_path());
}

std::string PluginInHost::logged_ini_path() const {
    return (std::filesystem::path(folder_) / "64" / ".." / "twxpl.ini").generic_u8string();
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

bool SignatureVerifies(const std::string& body, const std::string& secret) {
    if (body.size() < 36 || body.compare(body.size() - 36, 4, ";ok;") != 0) {
        return false;
    }
    md5wrapper md5;
    return md5.getHashFromString(body.substr(0, body.size() - 33) + secret) ==
           body.substr(body.size() - 32);
}

bool IsSignedReplyTo(const testhttp::Reply& reply, const std::string& query) {
    const std::string method = query.substr(0, query.find('('));
    return reply.status == 200 && reply.body.rfind(method + ";", 0) == 0 &&
           testhttp::Header(reply, "Content-Length") == std::to_string(reply.body.size()) &&
           SignatureVerifies(reply.body);
}
