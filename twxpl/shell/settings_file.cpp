/*
 * Locates twxpl.ini in the folder above the plugin's and reads its bytes up to a size limit. It
 * decodes them as UTF-8 or UTF-16, then either hands the text to ReadSettingsText or says why the
 * file cannot be used. SaveSetting goes through the same read and decode, changes one key, and
 * writes the file back. Both compute the path afresh on each call. The reader returns its log
 * lines to the caller, while the saver logs its own.
 */
#include "shell/settings_file.h"

#include <optional>
#include <string>

#include "XPLMPlugin.h"
#include "XPLMUtilities.h"
#include "shell/file_access.h"
#include "shell/host_paths.h"
#include "shell/text_file_encoding.h"
#include "support/log.h"

namespace {

// Filled by XPLMGetPluginInfo and cut to the plugin's folder in place.
char myPath[1024];

// A settings file is a few lines; the limit leaves room for an allow-list of thousands of
// addresses. A longer file is not read at all: no part of a line is ever used.
constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;

// Written as a pilot finds it: ".../Tarnwing/twxpl.ini", not ".../Tarnwing/64/../twxpl.ini".
std::string SettingsFilePath() {
    XPLMGetPluginInfo(XPLMGetMyID(), nullptr, myPath, nullptr, nullptr);
    // Terminated at the last byte in case the path fills the buffer.
    myPath[sizeof myPath - 1] = '\0';
    XPLMExtractFileAndPath(myPath);
    // "/x/p/64" gives "/x/p/twxpl.ini". ".." is used only where the text names no folder above.
    return FileInFolderAbove(carbonPathToPosixPath(myPath), getDirSeparator(), "twxpl.ini");
}

// Only reached for encodings other than UTF-8, so little-endian is called plain "UTF-16".
const char* Utf16Name(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16BigEndian ? "UTF-16 big-endian" : "UTF-16";
}

// Why a file that is there cannot be used, and what the pilot is to do; none when it can be.
std::optional<UnreadableFile> Unusable(const FileBytes& file, const DecodedText& decoded) {
    // Missing and Read go on to the decoding checks; every other result gives a problem and its
    // remedy.
    switch (file.result) {
        case FileRead::Missing:
        case FileRead::Read:
            break;
        case FileRead::Unreadable:
            return UnreadableFile{"twxpl.ini is there but cannot be read (" + file.reason + ")",
                                  "let X-Plane read it (its permissions), or remove it to use the "
                                  "built-in settings"};
        case FileRead::BrokenLink:
            return UnreadableFile{"twxpl.ini is a link to a file that is not there",
                                  "make the file it names, or remove the link to use the "
                                  "built-in settings"};
        case FileRead::NotAFile:
            return UnreadableFile{"twxpl.ini is " + file.kind + ", not a file",
                                  "put the settings file in its place, or remove it to use the "
                                  "built-in settings"};
        case FileRead::TooLong:
            // kMaxSettingsBytes / (1024 * 1024) is 1, so this reads "longer than 1 MB".
            return UnreadableFile{"twxpl.ini is longer than " +
                                      std::to_string(kMaxSettingsBytes / (1024 * 1024)) + " MB",
                                  "a settings file is a few lines: remove what does not belong "
                                  "in it"};
    }
    if (decoded.encoding == TextEncoding::NotText) {
        return UnreadableFile{
            "twxpl.ini holds zero bytes but is not UTF-16 text (UTF-32, "
            "perhaps, or no text at all)",
            "save it as UTF-8, in Notepad with Save As and the encoding UTF-8"};
    }
    // Decoding left an odd byte over, so the last UTF-16 unit is incomplete.
    if (!decoded.whole) {
        return UnreadableFile{"twxpl.ini is UTF-16 with a byte left over at its end",
                              "save it again as UTF-8, in Notepad with Save As and the encoding "
                              "UTF-8"};
    }
    return std::nullopt;
}

}  // namespace

// `current` is the base the file's keys are applied to; a key the file lacks keeps its value from
// there.
SettingsReading UpdateServerPort(const Settings& current) {
    const std::string ini_path = SettingsFilePath();
    std::vector<std::string> log = {"TW: ini file path: " + ini_path + "\n"};
    const FileBytes file = ReadFileBytes(ini_path, kMaxSettingsBytes);
    // A missing file is no problem to report: `current` comes back with only the path line in the
    // log.
    if (file.result == FileRead::Missing) {
        log.push_back("TW: ini file could not be opened\n");
        return SettingsReading{current, std::nullopt, std::move(log), {}};
    }
    const DecodedText decoded = DecodeTextFile(file.bytes);
    if (std::optional<UnreadableFile> unusable = Unusable(file, decoded)) {
        // The settings stay `current`. The reason is returned so the caller can refuse a start and
        // tell the pilot.
        return SettingsReading{current, std::move(unusable), std::move(log), {}};
    }
    // A UTF-16 file without a byte-order mark is still read, and the guess is logged.
    if (decoded.encoding != TextEncoding::Utf8 && !decoded.byte_order_mark) {
        log.push_back(std::string("TW: twxpl.ini is ") + Utf16Name(decoded.encoding) +
                      " without a byte-order mark: read as such\n");
    }
    SettingsReading reading = ReadSettingsText(decoded.text, current);
    // The path and encoding lines go before ReadSettingsText's own, so the log shows the path
    // first.
    reading.log.insert(reading.log.begin(), log.begin(), log.end());
    return reading;
}

Saving SaveSetting(const std::string& key, const std::string& value) {
    const std::string ini_path = SettingsFilePath();
    std::string failure;
    const FileBytes read = ReadFileBytes(ini_path, kMaxSettingsBytes);
    const DecodedText file = DecodeTextFile(read.bytes);
    Replacement replaced = Replacement::Unchanged;
    // A link to a file not there yet gets the file it names.
    if (const std::optional<UnreadableFile> unusable =
            read.result == FileRead::BrokenLink ? std::nullopt : Unusable(read, file)) {
        failure = unusable->problem;
    } else {
        // WithSetting changes the one key in the decoded text. It is encoded with the DecodedText
        // that was read, so it can follow the file's own encoding.
        replaced = ReplaceFileBytes(
            ini_path, EncodeTextFile(WithSetting(file.text, key, value), file), failure);
    }
    const std::string setting = key + "=" + value;
    switch (replaced) {
        case Replacement::Done:
            Log("TW: %s saved in %s\n", setting.c_str(), ini_path.c_str());
            return Saving::Saved;
        // A new file was left beside the old one; the log asks the pilot to rename it.
        case Replacement::NewFileLeft:
            Log("TW: could not save %s in %s (%s); rename that file to twxpl.ini\n",
                setting.c_str(), ini_path.c_str(), failure.c_str());
            return Saving::Failed;
        // ReadOnly gets its own result so the caller can say aloud how to make the save possible.
        case Replacement::ReadOnly:
            Log("TW: could not save %s in %s (%s); the file is as it was: make it writable, or "
                "write %s in it yourself\n",
                setting.c_str(), ini_path.c_str(), failure.c_str(), setting.c_str());
            return Saving::ReadOnly;
        // Also reached when the checks above refused writing; it falls through to the general
        // failure line.
        case Replacement::Unchanged:
            break;
    }
    Log("TW: could not save %s in %s (%s); the file is as it was\n", setting.c_str(),
        ini_path.c_str(), failure.c_str());
    return Saving::Failed;
}
