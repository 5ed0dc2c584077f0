// The SDK's path calls, with the directory separator the host reports.
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "XPLMUtilities.h"
#include "xplm/host_control.h"
#include "xplm/host_parts.h"
#include "xplm/main_thread_check.h"

namespace {

// The system's own, as X-Plane reports it in native paths: "/" on Linux and macOS, "\\" on Windows.
constexpr char kNativeSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

std::atomic<char> separator{kNativeSeparator};

// A one-character text for every possible separator, so that the text XPLMGetDirectorySeparator
// hands out stays valid and unchanged whatever the separator becomes later.
const char* SeparatorText(char character) {
    static const std::array<std::array<char, 2>, 256> texts = [] {
        std::array<std::array<char, 2>, 256> all{};
        for (int i = 0; i < 256; ++i) {
            all[i] = {static_cast<char>(i), '\0'};
        }
        return all;
    }();
    return texts[static_cast<unsigned char>(character)].data();
}

}  // namespace

// A path without a separator is left whole and its start returned: it is all file name.
char* XPLMExtractFileAndPath(char* inFullPath) {
    xphost::internal::CheckMainThread("XPLMExtractFileAndPath");
    if (inFullPath == nullptr) {
        return nullptr;
    }
    char* last = std::strrchr(inFullPath, separator.load());
    if (last == nullptr) {
        return inFullPath;
    }
    *last = '\0';
    return last + 1;
}

const char* XPLMGetDirectorySeparator(void) {
    xphost::internal::CheckMainThread("XPLMGetDirectorySeparator");
    return SeparatorText(separator.load());
}

namespace xphost {

void SetDirectorySeparator(const std::string& text) {
    if (text.size() != 1 || text[0] == '\0') {
        throw std::invalid_argument("a directory separator is one character");
    }
    separator.store(text[0]);
}

namespace internal {

void ResetDirectorySeparator() {
    separator.store(kNativeSeparator);
}

}  // namespace internal

}  // namespace xphost
