#include <windows.h>

#include <algorithm>

#include "shell/file_access.h"
#include "shell/file_replace_windows.h"
#include "support/utf16.h"

namespace {

// The attributes a pilot or Windows may have given the file that a new file can take.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM;

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool Close() {
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE handle_;
};

std::wstring Wide(const std::string& utf8) {
    const std::u16string utf16 = Utf8ToUtf16(utf8);
    return std::wstring(utf16.begin(), utf16.end());
}

// A path as the pilot reads it: without the "\\?\" before a final path.
std::string ShownPath(const std::wstring& path) {
    const std::wstring prefix = L"\\\\?\\";
    const std::wstring shown = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    return Utf16ToUtf8(std::u16string(shown.begin(), shown.end()));
}

// The system's text for an error, in UTF-8, without its line end.
std::string Reason(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message(text, text + length);
    LocalFree(text);
    while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r' ||
                                message.back() == u' ' || message.back() == u'.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : Utf16ToUtf8(message);
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The file the path names once a symbolic link in its place is followed, as "\\?\C:\...".
bool FinalPath(const std::wstring& path, std::wstring& target, std::string& failure) {
    Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        failure = Reason(GetLastError());
        return false;
    }
    std::wstring final_path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file.get(), final_path.data(),
                                      static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            failure = Reason(GetLastError());
            return false;
        }
        if (length < final_path.size()) {
            final_path.resize(length);
            target = final_path;
            return true;
        }
        final_path.resize(length);
    }
}

// Written and flushed to the disk; removed again when that fails. Whatever has the name is
// removed first and the file is made anew: a file left by a crash, hidden by the attributes it
// took from the old one, does not stand in the way, and a link there is never written through.
// `name` is the path as the log shows it.
bool WriteNewFile(const std::wstring& path, const std::string& name, const std::string& bytes,
                  std::string& failure) {
    DeleteFileW(path.c_str());
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        failure = "cannot write " + name + ": " + Reason(GetLastError());
        return false;
    }
    std::size_t written = 0;
    bool done = true;
    while (done && written < bytes.size()) {
        DWORD part = 0;
        const auto size =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
        done = WriteFile(file.get(), bytes.data() + written, size, &part, nullptr) != 0;
        written += part;
    }
    if (done && FlushFileBuffers(file.get()) && file.Close()) {
        return true;
    }
    failure = "cannot write " + name + ": " + Reason(GetLastError());
    file.Close();
    DeleteFileW(path.c_str());
    return false;
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path, std::size_t max_bytes) {
    const std::wstring wide_path = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide_path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {FileRead::NotAFile, "", "a folder", ""};
    }
    Handle file(CreateFileW(wide_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!IsMissing(error)) {
            return {FileRead::Unreadable, "", "", Reason(error)};
        }
        // The name is there (a link) although what it names is not.
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            return {FileRead::BrokenLink, "", "", ""};
        }
        return {FileRead::Missing, "", "", ""};
    }
    if (const DWORD type = GetFileType(file.get()); type != FILE_TYPE_DISK) {
        return {FileRead::NotAFile, "", type == FILE_TYPE_PIPE ? "a named pipe" : "a device", ""};
    }
    // Read in pieces: a buffer of the limit's size at every read would be the largest block the
    // plugin asks for, and the C library keeps such blocks once they are freed.
    FileBytes content{FileRead::Read, "", "", ""};
    char piece[16 * 1024];
    while (content.bytes.size() <= max_bytes) {
        DWORD part = 0;
        if (!ReadFile(file.get(), piece, sizeof piece, &part, nullptr)) {
            return {FileRead::Unreadable, "", "", Reason(GetLastError())};
        }
        if (part == 0) {
            break;
        }
        content.bytes.append(piece, part);
    }
    if (content.bytes.size() > max_bytes) {
        content.bytes.resize(max_bytes);
        content.result = FileRead::TooLong;
    }
    return content;
}

// ReplaceFileW gives the new file the old one's security and creation time; its attributes
// (hidden, say) are set here, since not every ReplaceFileW keeps them (Wine's does not).
Replacement ReplaceFileBytes(const std::string& path, const std::string& bytes,
                             std::string& failure) {
    const std::wstring wide_path = Wide(path);
    const bool exists = GetFileAttributesW(wide_path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!exists && !IsMissing(GetLastError())) {
        failure = Reason(GetLastError());
        return Replacement::Unchanged;
    }
    std::wstring target = wide_path;
    if (exists && !FinalPath(wide_path, target, failure)) {
        return Replacement::Unchanged;
    }
    const DWORD old_attributes = exists ? GetFileAttributesW(target.c_str()) : 0;
    if (old_attributes == INVALID_FILE_ATTRIBUTES) {
        failure = Reason(GetLastError());
        return Replacement::Unchanged;
    }
    if ((old_attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        failure = "the file is read-only";
        return Replacement::ReadOnly;
    }
    const std::wstring written = target + L".new";
    const std::string written_name = exists ? ShownPath(written) : path + ".new";
    if (!WriteNewFile(written, written_name, bytes, failure)) {
        return Replacement::Unchanged;
    }
    // Should it fail, the new file is merely not hidden: not worth refusing the setting for.
    const DWORD kept = old_attributes & kKeptAttributes;
    SetFileAttributesW(written.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    if (!exists) {
        if (MoveFileExW(written.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            return Replacement::Done;
        }
        failure = Reason(GetLastError());
        DeleteFileW(written.c_str());
        return Replacement::Unchanged;
    }
    DWORD error = 0;
    const Replacement replaced = ReplaceWithNewFile(target, written, ReplaceWithoutBackup, error);
    if (replaced == Replacement::Unchanged) {
        failure = Reason(error);
    } else if (replaced == Replacement::NewFileLeft) {
        failure = Reason(error) + "; the new settings are in " + written_name;
    }
    return replaced;
}
