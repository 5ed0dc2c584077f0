#include "shell/settings_file.h"

#include <string>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "settings/settings_text.h"
#include "shell/file_access.h"
#include "shell/host_paths.h"
#include "shell/text_file_encoding.h"
#include "support/log.h"

namespace {

char myPath[1024];

// A settings file is a few lines; a bigger file is not read past this.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// Written as a pilot finds it: ".../Tarnwing/twxpl.ini", not ".../Tarnwing/64/../twxpl.ini".
std::string SettingsFilePath() {
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, myPath, nullptr, nullptr);
    myPath[sizeof myPath - 1] = '\0';
    XPLMExtractFileAndPath(myPath);
    return FileInFolderAbove(carbonPathToPosixPath(myPath), getDirSeparator(), "twxpl.ini");
}

}  // namespace

Settings UpdateServerPort(const Settings& current) {
    const std::string ini_path = SettingsFilePath();
    Log("TW: ini file path: %s\n", ini_path.c_str());
    const FileBytes file = ReadFileBytes(ini_path, kMaxSettingsBytes);
    switch (file.result) {
        case FileRead::Missing:
        case FileRead::Unreadable:
            Log("TW: ini file could not be opened\n");
            return current;
        case FileRead::NotAFile:
            Log("TW: twxpl.ini is %s, not a regular file: not read\n", file.kind.c_str());
            return current;
        case FileRead::TooLong:
            Log("TW: twxpl.ini is longer than %zu bytes; the rest is not read\n",
                kMaxSettingsBytes);
            break;
        case FileRead::Read:
            break;
    }
    return ReadSettingsText(DecodeTextFile(file.bytes).text, current);
}

bool SaveSetting(const std::string& key, const std::string& value) {
    const std::string ini_path = SettingsFilePath();
    std::string failure;
    const FileBytes read = ReadFileBytes(ini_path, kMaxSettingsBytes);
    const DecodedText file = DecodeTextFile(read.bytes);
    Replacement replaced = Replacement::Unchanged;
    if (read.result == FileRead::TooLong) {
        failure = "the file is longer than " + std::to_string(kMaxSettingsBytes) + " bytes";
    } else if (read.result == FileRead::Unreadable) {
        failure = "the file cannot be read";
    } else if (read.result == FileRead::NotAFile) {
        failure = "it is " + read.kind + ", not a regular file";
    } else if (!file.whole) {
        failure = "the file is UTF-16 with a byte left over at its end";
    } else {
        replaced = ReplaceFileBytes(
            ini_path, EncodeTextFile(WithSetting(file.text, key, value), file.encoding), failure);
    }
    switch (replaced) {
        case Replacement::Done:
            Log("TW: %s=%s saved in %s\n", key.c_str(), value.c_str(), ini_path.c_str());
            return true;
        case Replacement::NewFileLeft:
            Log("TW: could not save %s=%s in %s (%s); rename that file to twxpl.ini\n", key.c_str(),
                value.c_str(), ini_path.c_str(), failure.c_str());
            return false;
        case Replacement::Unchanged:
            break;
    }
    Log("TW: could not save %s=%s in %s (%s); the file is as it was\n", key.c_str(), value.c_str(),
        ini_path.c_str(), failure.c_str());
    return false;
}
