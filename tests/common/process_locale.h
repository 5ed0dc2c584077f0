// Switches the whole process to a locale and back, for tests that print numbers under a locale
// with a decimal comma. Test thread only: the locale is the process's, shared by every thread.
#pragma once

#include <clocale>
#include <string>

// A locale with a decimal comma (German), as the C libraries name it: glibc's once generated
// (scripts/install-deps does), and the name every Windows C runtime knows, msvcrt.dll's included.
constexpr char kDecimalCommaLocalePosix[] = "de_DE.UTF-8";
constexpr char kDecimalCommaLocaleWindows[] = "German_Germany.1252";
// This system's.
extern const char* const kDecimalCommaLocale;

class ProcessLocale {
  public:
    explicit ProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    bool active() const { return active_; }

  private:
    std::string previous_;
    bool active_ = false;
};
