// The file functions the settings file needs, on UTF-8 paths, one file per system (Windows' wide
// functions take them in UTF-16). Any thread; the plugin calls them on the main thread, so none
// of them waits for another program (a named pipe without a writer, say).
#pragma once

#include <cstddef>
#include <string>

enum class FileRead {
    Read,
    Missing,
    Unreadable,
    TooLong,
    NotAFile,
    BrokenLink,  // a symbolic link to a file that is not there
};

struct FileBytes {
    FileRead result = FileRead::Missing;
    std::string bytes;   // Read, TooLong: the file's first bytes
    std::string kind;    // NotAFile: what is there instead, "a folder", "a named pipe (FIFO)"
    std::string reason;  // Unreadable: the system's words, "Permission denied"
};

// The file's first `max_bytes` bytes; TooLong when there are more. Only a regular file is read
// (through symbolic links); whatever else is at the path is NotAFile. Missing only when nothing
// has the name.
FileBytes ReadFileBytes(const std::string& path, std::size_t max_bytes);

enum class Replacement {
    Done,
    Unchanged,    // the file is as it was
    ReadOnly,     // the file is marked read-only, and is as it was
    NewFileLeft,  // the old file has left its name and the new one could not take it: the new
                  // content is in the file "<path>.new", which is kept
};

// Puts `bytes` in the place of the file's content in one step, so that the file is at any moment
// wholly old or wholly new: written to a new file beside it, flushed to the disk, then put in its
// place. The new file is always made anew: whatever has its name (a file left by a crash, a link,
// a named pipe) is removed first, never written through. A symbolic link in the file's place
// stays, and the file it names gets the content. The file keeps its permissions and owner (on
// POSIX systems; the owner where the process may set it), or its attributes and security
// (Windows). A file marked read-only (ReadOnly), and one that is not a regular file, are refused.
// Without a file, one is made. When not Done, `failure` says why in a few words.
Replacement ReplaceFileBytes(const std::string& path, const std::string& bytes,
                             std::string& failure);
