// Putting the new settings file in place when ReplaceFileW fails as Microsoft documents it: after
// ERROR_UNABLE_TO_MOVE_REPLACEMENT (1176) the old file has left its name, after _2 (1177) it has
// another name; either way the new file is the only whole copy and must end in the old one's
// place, never be deleted. Wine's ReplaceFileW cannot be made to fail so: each case plays it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/file_replace_windows.h"
#include "shell/settings_file_fixture.h"
#include "temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// Each a ReplaceFileW that fails in one documented way; what it does to the files first.
BOOL OldFileGone(const wchar_t* replaced, const wchar_t*) {
    DeleteFileW(replaced);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
}

BOOL OldFileRenamed(const wchar_t* replaced, const wchar_t*) {
    MoveFileW(replaced, (std::wstring(replaced) + L".old-name").c_str());
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
    return FALSE;
}

BOOL NothingDone(const wchar_t*, const wchar_t*) {
    SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
    return FALSE;
}

// The old file gone, and its name then taken by a folder: the new file cannot be moved there.
BOOL OldFileGoneAndItsNameTaken(const wchar_t* replaced, const wchar_t*) {
    DeleteFileW(replaced);
    CreateDirectoryW(replaced, nullptr);
    SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
}

TEST(FileReplace, WhenTheOldFileHasLeftItsNameTheNewOneTakesItAndIsNeverDeleted) {
    const fs::path folder = MakeTemporaryFolder("twxpl-replace");
    const fs::path target = folder / "twxpl.ini";
    const fs::path written = folder / "twxpl.ini.new";
    const struct {
        const char* what;
        ReplaceCall replace;
        Replacement expected;
        const char* target_text;  // nullptr: no file there
        bool written_kept;
    } cases[] = {
        {"1176: the old file is gone", OldFileGone, Replacement::Done, "new", false},
        {"1177: the old file has another name", OldFileRenamed, Replacement::Done, "new", false},
        {"another failure: nothing was moved", NothingDone, Replacement::Unchanged, "old", false},
        {"1176, and the move fails too", OldFileGoneAndItsNameTaken, Replacement::NewFileLeft,
         nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(target, std::ios::binary) << "old";
        std::ofstream(written, std::ios::binary) << "new";
        DWORD error = 0;
        EXPECT_EQ(ReplaceWithNewFile(target.wstring(), written.wstring(), c.replace, error),
                  c.expected);
        if (c.target_text != nullptr) {
            EXPECT_EQ(FileText(target), c.target_text);
        }
        EXPECT_EQ(fs::exists(written), c.written_kept);
        if (c.written_kept) {
            EXPECT_EQ(FileText(written), "new");
        }
        if (c.expected != Replacement::Done) {
            EXPECT_NE(error, 0u);
        }
    }
    fs::remove_all(folder);
}

}  // namespace
