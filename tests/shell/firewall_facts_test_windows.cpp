// The firewall check's Windows side: a rule's program compared with X-Plane's as Windows compares
// paths, and the real reading (under Wine: whatever Wine answers), which leaves COM as it found
// it on the thread that read.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "shell/firewall_facts.h"
#include "shell/firewall_program_windows.h"
#include "temporary_folder.h"
#include "under_wine.h"

namespace {

namespace fs = std::filesystem;

// Both paths pass through ComparablePath before SamePath compares them, so each case tests the two
// together.
bool SameAsProgram(const std::wstring& rule, const std::wstring& program) {
    return SamePath(ComparablePath(rule), ComparablePath(program));
}

std::wstring Upper(std::wstring text) {
    // Upper-cases in place with Windows' own case mapping, which also covers the ü in the folder
    // name.
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

TEST(FirewallProgram, ARulesPathIsComparedAsWindowsComparesPaths) {
    const fs::path folder = MakeTemporaryFolder("twxpl-program");
    // The ü puts a letter beyond ASCII into every path, so case folding is tested past ASCII.
    const fs::path program_folder = folder / L"Fl\u00fcge X-Plane 12";
    fs::create_directories(program_folder);
    // The files must exist: the short-name check at the end asks the file system about a real
    // file.
    std::ofstream(program_folder / "X-Plane.exe") << "MZ";
    std::ofstream(program_folder / "X-Plane Installer.exe") << "MZ";
    const std::wstring top = folder.wstring();
    const std::wstring program = (program_folder / "X-Plane.exe").wstring();
    // The variable points at the temporary folder, so the %TWXPL_TEST_FOLDER% case expands to the
    // real path.
    ASSERT_TRUE(SetEnvironmentVariableW(L"TWXPL_TEST_FOLDER", top.c_str()));

    std::wstring slashes = program;
    for (wchar_t& c : slashes) {
        if (c == L'\\') {
            c = L'/';
        }
    }
    const struct {
        const char* what;
        std::wstring rule;
        bool same;
    } cases[] = {
        {"as written", program, true},
        {"in capitals, beyond ASCII too", Upper(program), true},
        {"with forward slashes", slashes, true},
        {"with an environment variable", L"%TWXPL_TEST_FOLDER%\\Fl\u00fcge X-Plane 12\\X-Plane.exe",
         true},
        {"with . and ..",
         top + L"\\Fl\u00fcge X-Plane 12\\..\\.\\Fl\u00fcge X-Plane 12\\X-Plane.exe", true},
        {"with the long-path prefix", L"\\\\?\\" + program, true},
        {"another program in the folder", (program_folder / "X-Plane Installer.exe").wstring(),
         false},
        {"the same name in another folder", top + L"\\X-Plane 11\\X-Plane.exe", false},
        {"an undefined variable", L"%TWXPL_NO_SUCH_VARIABLE%\\X-Plane.exe", false},
    };
    // The last case expects a variable that cannot be expanded never to match.
    for (const auto& c : cases) {
        EXPECT_EQ(SameAsProgram(c.rule, program), c.same) << c.what;
    }
    wchar_t short_path[MAX_PATH];
    const DWORD length = GetShortPathNameW(program.c_str(), short_path, MAX_PATH);
    // The check is skipped if the volume gives no short name and returns the long path unchanged,
    // or if the call fails.
    if (length > 0 && length < MAX_PATH && std::wstring(short_path) != program) {
        EXPECT_TRUE(SameAsProgram(short_path, program)) << "the short (8.3) name";
    }
    // Passing nullptr deletes the variable, so later tests see the environment as before.
    SetEnvironmentVariableW(L"TWXPL_TEST_FOLDER", nullptr);
    fs::remove_all(folder);
}

TEST(FirewallProgram, XPlanesOwnPathIsTheProcesssExecutable) {
    const std::wstring program = ThisProgram();
    EXPECT_TRUE(fs::exists(program));
    // Run from the tests, the process's executable is test_shell.exe.
    EXPECT_EQ(fs::path(program).filename(), "test_shell.exe");
}

// Run on a thread of its own, as the plugin's check runs: the thread can take COM up in another
// way afterwards, which it could not were the reading's left behind.
TEST(FirewallFacts, TheRealReadingLeavesCOMAsItFoundIt) {
    std::optional<FirewallFacts> facts;
    std::optional<FirewallFacts> stopped;
    HRESULT after = E_FAIL;
    std::thread reading([&] {
        // The first reading is never asked to stop. The second is asked at once and still returns
        // facts.
        facts = ReadFirewallFacts([] { return false; });
        stopped = ReadFirewallFacts([] { return true; });
        // This returns S_OK only if neither reading left COM initialised on the thread: S_FALSE
        // would mean COM was already up in the same model, and RPC_E_CHANGED_MODE in another.
        after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(after)) {
            // Undoes the successful CoInitializeEx so the thread ends as it began.
            CoUninitialize();
        }
    });
    reading.join();
    EXPECT_EQ(after, S_OK);
    ASSERT_TRUE(facts) << "Windows always answers, if only with what it could not read";
    EXPECT_EQ(fs::path(fs::u8path(facts->program)).filename(), "test_shell.exe");
    ASSERT_TRUE(stopped);
    // rules stays empty because the stop is checked before the rules are read.
    EXPECT_FALSE(stopped->rules) << "a stop ends the reading before the rules";
    if (UnderWine()) {
        EXPECT_EQ(AdviseOnFirewall(*facts, {1234}).warning, "")
            << "Wine's answers are no reason to warn";
    }
}

}  // namespace
