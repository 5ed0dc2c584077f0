/*
 * Puts a freshly written file in an existing one's place through a swappable replace call, falling
 * back to a plain move when the replace call leaves the old name empty.
 */
#include "shell/file_replace_windows.h"

BOOL ReplaceWithoutBackup(const wchar_t* replaced, const wchar_t* replacement) {
    return ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr);
}

Replacement ReplaceWithNewFile(const std::wstring& target, const std::wstring& written,
                               ReplaceCall replace, DWORD& error) {
    if (replace(target.c_str(), written.c_str())) {
        return Replacement::Done;
    }
    // The error is taken before DeleteFileW, whose own outcome would otherwise overwrite
    // GetLastError.
    error = GetLastError();
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        DeleteFileW(written.c_str());
        return Replacement::Unchanged;
    }
    // MOVEFILE_WRITE_THROUGH makes the move return only once it is on disk, so Done is not
    // reported for a move still in the cache.
    if (MoveFileExW(written.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Replacement::Done;
    }
    error = GetLastError();
    return Replacement::NewFileLeft;
}
