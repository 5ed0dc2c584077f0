#include "shell/settings_file.h"

#include <filesystem>
#include <fstream>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "settings/settings_text.h"
#include "shell/host_paths.h"
#include "support/log.h"

namespace {

char myPath[1024];

// A settings file is a few lines; a bigger file is not read past this.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

std::string SettingsFilePath() {
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, myPath, nullptr, nullptr);
    myPath[sizeof myPath - 1] = '\0';
    XPLMExtractFileAndPath(myPath);
    const std::string separator = getDirSeparator();
    return carbonPathToPosixPath(myPath) + separator + ".." + separator + "twxpl.ini";
}

// X-Plane's paths are UTF-8 on every system; Windows needs them converted to open a file.
std::filesystem::path FilePath(const std::string& utf8) {
    return std::filesystem::u8path(utf8);
}

enum class FileText { Read, Missing, Unreadable, TooLong };

// The file's text, up to kMaxSettingsBytes.
FileText ReadFileText(const std::string& path, std::string& text) {
    std::ifstream file(FilePath(path), std::ios::binary);
    if (!file) {
        std::error_code ignored;
        return std::filesystem::exists(FilePath(path), ignored) ? FileText::Unreadable
                                                                : FileText::Missing;
    }
    text.assign(kMaxSettingsBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return file.peek() == std::ifstream::traits_type::eof() ? FileText::Read : FileText::TooLong;
}

// Writes a file beside the old one, then puts it in the old one's place in one step, so that the
// file is at any moment either wholly old or wholly new.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& failure) {
    const std::filesystem::path target = FilePath(path);
    std::filesystem::path written = target;
    written += ".new";
    {
        std::ofstream file(written, std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.close();
        if (!file) {
            failure = "cannot write " + written.u8string();
            std::error_code ignored;
            std::filesystem::remove(written, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(written, target, error);
    if (error) {
        failure = error.message();
        std::filesystem::remove(written, error);
        return false;
    }
    return true;
}

}  // namespace

Settings UpdateServerPort(const Settings& current) {
    const std::string ini_path = SettingsFilePath();
    Log("TW: ini file path: %s\n", ini_path.c_str());
    std::string text;
    switch (ReadFileText(ini_path, text)) {
        case FileText::Missing:
        case FileText::Unreadable:
            Log("TW: ini file could not be opened\n");
            return current;
        case FileText::TooLong:
            Log("TW: twxpl.ini is longer than %zu bytes; the rest is not read\n",
                kMaxSettingsBytes);
            break;
        case FileText::Read:
            break;
    }
    return ReadSettingsText(text, current);
}

bool SaveSetting(const std::string& key, const std::string& value) {
    const std::string ini_path = SettingsFilePath();
    std::string text;
    std::string failure;
    const FileText read = ReadFileText(ini_path, text);
    if (read == FileText::TooLong) {
        failure = "the file is longer than " + std::to_string(kMaxSettingsBytes) + " bytes";
    } else if (read == FileText::Unreadable) {
        failure = "the file cannot be read";
    } else if (ReplaceFile(ini_path, WithSetting(text, key, value), failure)) {
        Log("TW: %s=%s saved in %s\n", key.c_str(), value.c_str(), ini_path.c_str());
        return true;
    }
    Log("TW: could not save %s=%s in %s (%s); the file is as it was\n", key.c_str(), value.c_str(),
        ini_path.c_str(), failure.c_str());
    return false;
}
