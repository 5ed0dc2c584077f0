// The file functions the settings file needs, on UTF-8 paths, one file per system (Windows' wide
// functions take them in UTF-16). Any thread; the plugin calls them on the main thread.
#pragma once

#include <cstddef>
#include <string>

enum class FileRead { Read, Missing, Unreadable, TooLong };

// The file's first `max_bytes` bytes; TooLong when there are more.
FileRead ReadFileBytes(const std::string& path, std::size_t max_bytes, std::string& bytes);

// Puts `bytes` in the place of the file's content in one step, so that the file is at any moment
// wholly old or wholly new: written to a new file beside it, flushed to the disk, then put in its
// place. A symbolic link stays, and the file it names gets the content. The file keeps its
// permissions and owner (on POSIX systems; the owner where the process may set it), or its
// attributes and security (Windows). A read-only file is refused. Without a file, one is made.
// False, with `failure` saying why in a few words, when the file stays as it was.
bool ReplaceFileBytes(const std::string& path, const std::string& bytes, std::string& failure);
