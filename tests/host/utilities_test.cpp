#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "fresh_host.h"

namespace {

using Texts = std::vector<std::string>;

class Utilities : public FreshHost {};

TEST_F(Utilities, LogKeepsEachTextInOrder) {
    Texts observed;
    xphost::OnLog([&observed](const std::string& text) { observed.push_back(text); });
    XPLMDebugString("TW: one\n");
    XPLMDebugString("command_ap_hdg_lock exists");
    XPLMDebugString("");
    XPLMDebugString(nullptr);
    XPLMDebugString("TW: two\n");

    const Texts expected{"TW: one\n", "command_ap_hdg_lock exists", "", "TW: two\n"};
    EXPECT_EQ(xphost::LogTexts(), expected);
    EXPECT_EQ(observed, expected);
    EXPECT_EQ(xphost::LogText(), "TW: one\ncommand_ap_hdg_lock existsTW: two\n");

    xphost::ClearLog();
    EXPECT_EQ(xphost::LogTexts(), Texts{});
    EXPECT_EQ(xphost::LogText(), "");
}

TEST_F(Utilities, SpokenTextsAreKeptApartFromTheLog) {
    Texts observed;
    xphost::OnSpeak([&observed](const std::string& text) { observed.push_back(text); });
    XPLMSpeakString("Tarnwing server started");
    XPLMSpeakString("Tarnwing server stopped");
    const Texts expected{"Tarnwing server started", "Tarnwing server stopped"};
    EXPECT_EQ(xphost::Spoken(), expected);
    EXPECT_EQ(observed, expected);
    EXPECT_EQ(xphost::LogTexts(), Texts{});
    xphost::Reset();
    EXPECT_EQ(xphost::Spoken(), Texts{});
}

TEST_F(Utilities, VersionsFillEveryOutputThatIsNotNull) {
    for (int mask = 0; mask < 8; ++mask) {
        SCOPED_TRACE(mask);
        int xplane = -1;
        int xplm = -1;
        XPLMHostApplicationID host = -1;
        XPLMGetVersions((mask & 1) ? &xplane : nullptr, (mask & 2) ? &xplm : nullptr,
                        (mask & 4) ? &host : nullptr);
        EXPECT_EQ(xplane, (mask & 1) ? xphost::kXPlaneVersion : -1);
        EXPECT_EQ(xplm, (mask & 2) ? xphost::kXPLMVersion : -1);
        EXPECT_EQ(host, (mask & 4) ? 1 : -1);
    }
}

// The system's own separator, as the C++ library knows it: "/", "\\" on Windows.
TEST_F(Utilities, DirectorySeparatorIsTheSystemsUntilSetAndAfterReset) {
    const std::string system(1, static_cast<char>(std::filesystem::path::preferred_separator));
    const char* native = XPLMGetDirectorySeparator();
    EXPECT_EQ(native, system);
    xphost::SetDirectorySeparator(":");
    EXPECT_STREQ(XPLMGetDirectorySeparator(), ":");
    EXPECT_EQ(native, system) << "a text handed out earlier changed";
    xphost::Reset();
    EXPECT_EQ(XPLMGetDirectorySeparator(), system);
    EXPECT_THROW(xphost::SetDirectorySeparator(""), std::invalid_argument);
    EXPECT_THROW(xphost::SetDirectorySeparator("::"), std::invalid_argument);
}

TEST_F(Utilities, ExtractFileAndPathCutsAtTheLastSeparator) {
    const struct {
        const char* separator;
        const char* path;
        const char* folder;  // what the buffer holds afterwards
        const char* file;    // what the returned pointer points at
    } cases[] = {
        {"/", "/sim/plugins/Tarnwing/64/lin.xpl", "/sim/plugins/Tarnwing/64", "lin.xpl"},
        {"/", "/lin.xpl", "", "lin.xpl"},
        {"/", "/sim/folder/", "/sim/folder", ""},
        {"/", "Disk:sim:plugins:lin.xpl", "Disk:sim:plugins:lin.xpl", "Disk:sim:plugins:lin.xpl"},
        {"/", "", "", ""},
        {":", "Disk:sim:plugins:server:plugin.xpl", "Disk:sim:plugins:server", "plugin.xpl"},
        {":", "/sim/plugins/lin.xpl", "/sim/plugins/lin.xpl", "/sim/plugins/lin.xpl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.separator) + " " + c.path);
        xphost::SetDirectorySeparator(c.separator);
        char buffer[256];
        std::strcpy(buffer, c.path);
        const char* file = XPLMExtractFileAndPath(buffer);
        ASSERT_GE(file, buffer);
        ASSERT_LE(file, buffer + std::strlen(c.path));
        EXPECT_STREQ(buffer, c.folder);
        EXPECT_STREQ(file, c.file);
    }
    EXPECT_EQ(XPLMExtractFileAndPath(nullptr), nullptr);
}

TEST_F(Utilities, PluginInfoGivesTheLoadedFileOnly) {
    const std::string path = "/opt/X-Plane 12/Resources/plugins/Tarnwing/64/lin.xpl";
    xphost::SetPluginPath(path);
    char name[256] = "x";
    char file[256] = "x";
    char signature[256] = "x";
    char description[256] = "x";
    XPLMGetPluginInfo(XPLMGetMyID(), name, file, signature, description);
    EXPECT_EQ(file, path);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(signature, "");
    EXPECT_STREQ(description, "");

    // Only the file path asked for, as the plugin asks.
    char only_file[256] = "x";
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, only_file, nullptr, nullptr);
    EXPECT_EQ(only_file, path);

    // Another plugin: the host knows nothing of it.
    XPLMGetPluginInfo(XPLMGetMyID() + 1, nullptr, only_file, nullptr, nullptr);
    EXPECT_STREQ(only_file, "");
}

TEST_F(Utilities, PluginInfoCutsALongPathToTheBuffer) {
    xphost::SetPluginPath(std::string(300, 'p'));
    char file[257];
    file[256] = '#';
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, file, nullptr, nullptr);
    EXPECT_EQ(std::string(file), std::string(255, 'p'));
    EXPECT_EQ(file[256], '#');
}

TEST_F(Utilities, MyIdIsFixed) {
    EXPECT_EQ(XPLMGetMyID(), XPLMGetMyID());
    const XPLMPluginID id = XPLMGetMyID();
    xphost::Reset();
    EXPECT_EQ(XPLMGetMyID(), id);
}

}  // namespace
