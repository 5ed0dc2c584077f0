#include "shell/settings_file.h"

#include <string>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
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

const char* Utf16Name(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16BigEndian ? "UTF-16 big-endian" : "UTF-16";
}

}  // namespace

SettingsReading UpdateServerPort(const Settings& current) {
    const std::string ini_path = SettingsFilePath();
    std::vector<std::string> log = {"TW: ini file path: " + ini_path + "\n"};
    const auto without_reading = [&](std::string line) {
        log.push_back(std::move(line));
        return SettingsReading{current, std::move(log), {}};
    };
    const FileBytes file = ReadFileBytes(ini_path, kMaxSettingsBytes);
    switch (file.result) {
        case FileRead::Missing:
        case FileRead::Unreadable:
            return without_reading("TW: ini file could not be opened\n");
        case FileRead::NotAFile:
            return without_reading("TW: twxpl.ini is " + file.kind +
                                   ", not a regular file: not read\n");
        case FileRead::TooLong:
            log.push_back("TW: twxpl.ini is longer than " + std::to_string(kMaxSettingsBytes) +
                          " bytes; the rest is not read\n");
            break;
        case FileRead::Read:
            break;
    }
    const DecodedText decoded = DecodeTextFile(file.bytes);
    if (decoded.encoding == TextEncoding::NotText) {
        return without_reading(
            "TW: twxpl.ini holds zero bytes but is not UTF-16 text (UTF-32, perhaps, or no text "
            "at all): not read; save it as UTF-8, in Notepad with Save As and the encoding "
            "UTF-8\n");
    }
    if (decoded.encoding != TextEncoding::Utf8 && !decoded.byte_order_mark) {
        log.push_back(std::string("TW: twxpl.ini is ") + Utf16Name(decoded.encoding) +
                      " without a byte-order mark: read as such\n");
    }
    SettingsReading reading = ReadSettingsText(decoded.text, current);
    reading.log.insert(reading.log.begin(), log.begin(), log.end());
    return reading;
}

Saving SaveSetting(const std::string& key, const std::string& value) {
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
    } else if (file.encoding == TextEncoding::NotText) {
        failure = "the file holds zero bytes but is not UTF-16 text";
    } else if (!file.whole) {
        failure = "the file is UTF-16 with a byte left over at its end";
    } else {
        replaced = ReplaceFileBytes(
            ini_path, EncodeTextFile(WithSetting(file.text, key, value), file), failure);
    }
    const std::string setting = key + "=" + value;
    switch (replaced) {
        case Replacement::Done:
            Log("TW: %s saved in %s\n", setting.c_str(), ini_path.c_str());
            return Saving::Saved;
        case Replacement::NewFileLeft:
            Log("TW: could not save %s in %s (%s); rename that file to twxpl.ini\n",
                setting.c_str(), ini_path.c_str(), failure.c_str());
            return Saving::Failed;
        case Replacement::ReadOnly:
            Log("TW: could not save %s in %s (%s); the file is as it was: make it writable, or "
                "write %s in it yourself\n",
                setting.c_str(), ini_path.c_str(), failure.c_str(), setting.c_str());
            return Saving::ReadOnly;
        case Replacement::Unchanged:
            break;
    }
    Log("TW: could not save %s in %s (%s); the file is as it was\n", setting.c_str(),
        ini_path.c_str(), failure.c_str());
    return Saving::Failed;
}
