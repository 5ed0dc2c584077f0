// Putting a new file in an old one's place on Windows, apart from the other file functions so
// that a test can play what ReplaceFileW does when it fails. Any thread.
#pragma once

#include <windows.h>

#include <string>

#include "shell/file_access.h"

// ReplaceFileW's call: the file to replace, the new file.
using ReplaceCall = BOOL (*)(const wchar_t* replaced, const wchar_t* replacement);

// The system's call.
BOOL ReplaceWithoutBackup(const wchar_t* replaced, const wchar_t* replacement);

// Puts `written` in the place of `target`, which exists, by `replace` (ReplaceFileW gives the new
// file the old one's security and creation time). When `replace` fails after the old file has left
// its name (ERROR_UNABLE_TO_MOVE_REPLACEMENT, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), `written` is
// the only whole copy: it is moved into place, or, should that fail too, kept (NewFileLeft). On
// any other failure the old file is as it was and `written` is removed. `error`: the system's
// error when not Done.
Replacement ReplaceWithNewFile(const std::wstring& target, const std::wstring& written,
                               ReplaceCall replace, DWORD& error);
