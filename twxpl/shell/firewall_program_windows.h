// Whether a firewall rule's program is X-Plane, its path compared with X-Plane's as Windows
// compares the two. Any thread.
#pragma once

#include <string>

// X-Plane's executable, the process's own (GetModuleFileNameW(NULL)); empty when Windows does not
// tell it.
std::wstring ThisProgram();

// `path` as Windows compares program paths: environment variables expanded ("%ProgramFiles%"),
// made absolute with "." and ".." resolved and "/" as "\", short (8.3) names of existing folders
// and files long, without the "\\?\" prefix. As it was when a step fails.
std::wstring ComparablePath(const std::wstring& path);

// Whether two paths, each made comparable, name the same file: letter case ignored as the file
// system ignores it.
bool SamePath(const std::wstring& a, const std::wstring& b);
