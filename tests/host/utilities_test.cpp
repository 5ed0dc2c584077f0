#include <cstring>
#include <filesystem>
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
    // The hook sees each text as it is logged, alongside the list LogTexts keeps.
    xphost::OnLog([&observed](const std::string& text) { observed.push_back(text); });
    XPLMDebugString("TW: one\n");
    XPLMDebugString("command_ap_hdg_lock exists");
    XPLMDebugString("");
    // A null text is dropped from both the list and the hook, while the empty text above is kept
    // as its own entry.
    XPLMDebugString(nullptr);
    XPLMDebugString("TW: two\n");

    const Texts expected{"TW: one\n", "command_ap_hdg_lock exists", "", "TW: two\n"};
    EXPECT_EQ(xphost::LogTexts(), expected);
    EXPECT_EQ(observed, expected);
    // LogText joins the entries with nothing between them, so the empty entry adds nothing and
    // "exists" runs straight into "TW: two".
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
    // Speaking writes nothing to the log.
    EXPECT_EQ(xphost::LogTexts(), Texts{});
    xphost::Reset();
    EXPECT_EQ(xphost::Spoken(), Texts{});
}

TEST_F(Utilities, VersionsFillEveryOutputThatIsNotNull) {
    // Bits 1, 2 and 4 of mask choose which of the three outputs get a pointer, and all eight
    // combinations are tried; for example, mask 5 passes xplane and host but null for xplm, which
    // must stay -1.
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

// Paths in the form X-Plane gives them on `system`, native or legacy, as the plugin chose.
void UsePaths(xphost::PathSystem system, bool native) {
    xphost::SetPathSystem(system);
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", native ? 1 : 0);
}

TEST_F(Utilities, DirectorySeparatorFollowsThePathForm) {
    using xphost::PathSystem;
    const struct {
        PathSystem system;
        bool native;
        const char* separator;
    } cases[] = {
        {PathSystem::Linux, false, "/"},    {PathSystem::Linux, true, "/"},
        {PathSystem::Windows, false, "\\"}, {PathSystem::Windows, true, "/"},
        {PathSystem::MacOS, false, ":"},    {PathSystem::MacOS, true, "/"},
    };
    // Keeps the pointer handed out before the loop so that the check after it can show that
    // switching path forms never rewrote that earlier text.
    const char* before = XPLMGetDirectorySeparator();
    const std::string first = before;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.system)) + (c.native ? " native" : ""));
        UsePaths(c.system, c.native);
        EXPECT_STREQ(XPLMGetDirectorySeparator(), c.separator);
    }
    // Compares the characters behind the old pointer with the copy taken at the start.
    EXPECT_EQ(before, first) << "a text handed out earlier changed";
}

// A fresh host gives the legacy paths of the system it runs on: "\\" on Windows, "/" elsewhere.
TEST_F(Utilities, DirectorySeparatorAfterResetIsTheSystemsLegacyOne) {
    // preferred_separator is '\\' on Windows and '/' elsewhere, the same rule the host follows
    // after Reset.
    const std::string system(1, static_cast<char>(std::filesystem::path::preferred_separator));
    // A MacOS legacy setting comes first, so Reset has to undo a ":" separator.
    UsePaths(xphost::PathSystem::MacOS, false);
    xphost::Reset();
    EXPECT_EQ(XPLMGetDirectorySeparator(), system);
    XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
    EXPECT_STREQ(XPLMGetDirectorySeparator(), "/");
}

TEST_F(Utilities, ExtractFileAndPathCutsAtTheLastSeparator) {
    using xphost::PathSystem;
    // A path without the current form's separator is left whole, and the file pointer is its
    // start, as "Disk:sim:plugins:lin.xpl" on Linux shows. A leading separator leaves an empty
    // folder, and a trailing one leaves an empty file name.
    const struct {
        PathSystem system;
        bool native;
        const char* path;
        const char* folder;  // what the buffer holds afterwards
        const char* file;    // what the returned pointer points at
    } cases[] = {
        {PathSystem::Linux, false, "/sim/plugins/Tarnwing/64/lin.xpl", "/sim/plugins/Tarnwing/64",
         "lin.xpl"},
        {PathSystem::Linux, false, "/lin.xpl", "", "lin.xpl"},
        {PathSystem::Linux, false, "/sim/folder/", "/sim/folder", ""},
        {PathSystem::Linux, false, "Disk:sim:plugins:lin.xpl", "Disk:sim:plugins:lin.xpl",
         "Disk:sim:plugins:lin.xpl"},
        {PathSystem::Linux, false, "", "", ""},
        {PathSystem::MacOS, false, "Disk:sim:plugins:server:plugin.xpl", "Disk:sim:plugins:server",
         "plugin.xpl"},
        {PathSystem::MacOS, false, "/sim/plugins/lin.xpl", "/sim/plugins/lin.xpl",
         "/sim/plugins/lin.xpl"},
        {PathSystem::MacOS, true, "/sim/plugins/mac.xpl", "/sim/plugins", "mac.xpl"},
        {PathSystem::Windows, false, "C:\\X-Plane 12\\win.xpl", "C:\\X-Plane 12", "win.xpl"},
        {PathSystem::Windows, true, "C:/X-Plane 12/win.xpl", "C:/X-Plane 12", "win.xpl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        UsePaths(c.system, c.native);
        char buffer[256];
        // The path is copied into a writable buffer because the call cuts it in place: the folder
        // stays at the buffer's start, and the returned pointer points at the file name inside the
        // same buffer.
        std::strcpy(buffer, c.path);
        const char* file = XPLMExtractFileAndPath(buffer);
        ASSERT_GE(file, buffer);
        // The pointer may sit at the terminating null, as for "/sim/folder/", whose file name is
        // empty.
        ASSERT_LE(file, buffer + std::strlen(c.path));
        EXPECT_STREQ(buffer, c.folder);
        EXPECT_STREQ(file, c.file);
    }
    // A null path gives back null.
    EXPECT_EQ(XPLMExtractFileAndPath(nullptr), nullptr);
}

TEST_F(Utilities, PluginInfoGivesTheLoadedFileOnly) {
    const std::string path = "/opt/X-Plane 12/Resources/plugins/Tarnwing/64/lin.xpl";
    xphost::SetPathSystem(xphost::PathSystem::Linux);
    xphost::SetPluginPath(path);
    // Every buffer is prefilled with "x" to show that fields the host has no value for are written
    // as empty strings, not left alone.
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
    // An id other than the plugin's own gives an empty file path.
    EXPECT_STREQ(only_file, "");
}

TEST_F(Utilities, PluginInfoCutsALongPathToTheBuffer) {
    xphost::SetPluginPath(std::string(300, 'p'));
    char file[257];
    // A sentinel just past the 256 bytes the call may use shows that it writes no further.
    file[256] = '#';
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, file, nullptr, nullptr);
    // 255 characters plus the terminating null fill exactly 256 bytes, so the 300-character path
    // is cut to 255.
    EXPECT_EQ(std::string(file), std::string(255, 'p'));
    EXPECT_EQ(file[256], '#');
}

TEST_F(Utilities, MyIdIsFixed) {
    EXPECT_EQ(XPLMGetMyID(), XPLMGetMyID());
    const XPLMPluginID id = XPLMGetMyID();
    xphost::Reset();
    // Reset keeps the id, whereas an unload gives the next plugin another one.
    EXPECT_EQ(XPLMGetMyID(), id);
}

}  // namespace
