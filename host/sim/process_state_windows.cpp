/*
 * Counts on Windows: threads from a system-wide thread snapshot kept to this process's, open files
 * by walking the system's handle list for this process's entries whose object type is named File,
 * and resident memory from the working set. A count whose system call fails is kNotCounted.
 */
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cwchar>
#include <vector>

#include "process_state.h"

namespace sim {

namespace {

long Threads() {
    // A thread snapshot holds every thread in the system whatever process ID it is given, hence
    // the owner test below.
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return ProcessState::kNotCounted;
    }
    const DWORD process = GetCurrentProcessId();
    long threads = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process) {
            ++threads;
        }
    }
    CloseHandle(snapshot);
    return threads;
}

// The system's list of every process's handles (NtQuerySystemInformation's
// SystemHandleInformation, which Windows' headers leave out), of which those of type "File": the
// process's files, sockets, pipes and console. GetProcessHandleCount answers 0 under Wine, and
// counts every kind of handle.
constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
constexpr auto kObjectTypeInformation = static_cast<OBJECT_INFORMATION_CLASS>(2);
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// Mirrors one entry as the system writes it, so the field order and sizes must stay as they are.
struct HandleEntry {
    ULONG process_id;
    UCHAR object_type;
    UCHAR flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
};

// The count is followed by that many entries; the one-element array only marks where they start.
struct HandleList {
    ULONG count;
    HandleEntry entries[1];
};

bool IsFile(HANDLE handle) {
    // The type's name, which the system writes after the name's own description.
    alignas(UNICODE_STRING) unsigned char type[512];
    ULONG length = 0;
    if (NtQueryObject(handle, kObjectTypeInformation, type, sizeof type, &length) != 0) {
        return false;
    }
    const auto* name = reinterpret_cast<const UNICODE_STRING*>(type);
    constexpr wchar_t kFile[] = L"File";
    // Length counts bytes without a terminator: "File" is 4 wide characters, 8 bytes, which is
    // sizeof kFile (10) less one wchar_t.
    return name->Length == sizeof kFile - sizeof(wchar_t) &&
           std::wmemcmp(name->Buffer, kFile, name->Length / sizeof(wchar_t)) == 0;
}

long OpenFiles() {
    // Starts at 256 KiB and doubles while the system answers that the list does not fit: 256, 512,
    // 1024 KiB and so on.
    std::vector<unsigned char> buffer(256 * 1024);
    for (;;) {
        ULONG needed = 0;
        const NTSTATUS status = NtQuerySystemInformation(
            kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == kInfoLengthMismatch) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0) {
            return ProcessState::kNotCounted;
        }
        break;
    }
    const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
    const DWORD process = GetCurrentProcessId();
    long files = 0;
    for (ULONG i = 0; i < list->count; ++i) {
        const HandleEntry& entry = list->entries[i];
        // The process test comes first, so NtQueryObject only sees handle values from this
        // process's own table.
        if (entry.process_id == process &&
            IsFile(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(entry.handle)))) {
            ++files;
        }
    }
    return files;
}

long ResidentKilobytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    // WorkingSetSize is in bytes: 10485760 gives 10240.
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? static_cast<long>(counters.WorkingSetSize / 1024)
               : ProcessState::kNotCounted;
}

}  // namespace

ProcessState CurrentProcessState() {
    return {Threads(), OpenFiles(), ResidentKilobytes()};
}

}  // namespace sim
