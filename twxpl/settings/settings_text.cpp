#include "settings/settings_text.h"

#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "settings/client_ranges.h"
#include "settings/host_names.h"
#include "settings/server_port.h"
#include "support/log.h"
#include "support/text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsComment(std::string_view line) {
    return line.front() == '#' || line.front() == ';';
}

bool SameLetters(std::string_view text, const char* word) {
    std::size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return i == text.size() && word[i] == '\0';
}

// "1", "yes", "true", "on" or "0", "no", "false", "off", in any letter case.
std::optional<bool> Switch(std::string_view value) {
    for (const char* on : {"1", "yes", "true", "on"}) {
        if (SameLetters(value, on)) {
            return true;
        }
    }
    for (const char* off : {"0", "no", "false", "off"}) {
        if (SameLetters(value, off)) {
            return false;
        }
    }
    return std::nullopt;
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

// Each key's reading: takes a usable value into the settings and logs it, or logs with the line
// number why the value cannot be used and leaves the setting as it was.
using Reading = void (*)(const std::string& value, int number, Settings& settings);

void ReadPort(const std::string& value, int number, Settings& settings) {
    const std::string default_port = Settings{}.server_port;
    if (value.empty()) {
        Log("TW: twxpl.ini line %d: server_port is empty, using %s\n", number,
            default_port.c_str());
        settings.server_port = default_port;
        return;
    }
    const std::optional<std::vector<ListeningEntry>> entries = ParseServerPort(value);
    if (!entries) {
        Log("TW: twxpl.ini line %d: server_port \"%s\" is not a port: write a number from 1 to "
            "65535, such as %s (or +%s, 127.0.0.1:%s, [::]:%s); using %s\n",
            number, value.c_str(), default_port.c_str(), default_port.c_str(), default_port.c_str(),
            default_port.c_str(), default_port.c_str());
        settings.server_port = default_port;
        return;
    }
    Log("TW: server port: %s\n", value.c_str());
    settings.server_port = ServerPortText(*entries);
    for (const ListeningEntry& entry : *entries) {
        if (entry.port == 0) {
            Log("TW: server_port %s: the system picks a free port, another one at every start, so "
                "apps cannot know it; Log.txt names it (\"Listening on port\")\n",
                entry.text.c_str());
        }
    }
}

void ReadRpm(const std::string& value, int number, Settings& settings) {
    Log("TW: r22_prop_design_rpm: %s\n", value.c_str());
    try {
        const float rpm = str2float(value);
        if (rpm > 0) {
            settings.r22_prop_design_rpm = rpm;
            return;
        }
    } catch (const ConversionError&) {
    }
    Log("TW: twxpl.ini line %d: r22_prop_design_rpm is not a positive number, keeping %.1f\n",
        number, double{settings.r22_prop_design_rpm});
}

void ReadSecret(const std::string& value, int number, Settings& settings) {
    if (value.empty()) {
        Log("TW: twxpl.ini line %d: signature_secret is empty, keeping the previous secret\n",
            number);
        return;
    }
    settings.signature_secret = value;
    Log("TW: signature secret read from the settings file\n");
}

void ReadSwitch(const char* key, bool& setting, const std::string& value, int number) {
    const std::optional<bool> on = Switch(value);
    if (!on) {
        Log("TW: twxpl.ini line %d: %s is \"%s\", not 1 or 0; keeping %s\n", number, key,
            value.c_str(), OnOff(setting));
        return;
    }
    setting = *on;
    Log("TW: %s: %s\n", key, OnOff(setting));
}

void ReadAutostart(const std::string& value, int number, Settings& settings) {
    ReadSwitch("autostart", settings.autostart, value, number);
}

void ReadReadOnly(const std::string& value, int number, Settings& settings) {
    ReadSwitch("read_only", settings.read_only, value, number);
}

void ReadAllowedClients(const std::string& value, int number, Settings& settings) {
    if (value.empty()) {
        settings.allowed_clients.clear();
        Log("TW: allowed clients: any\n");
        return;
    }
    std::string unreadable;
    std::optional<std::vector<std::string>> ranges = ParseClientRanges(value, unreadable);
    if (!ranges) {
        Log("TW: twxpl.ini line %d: %s is not an IPv4 address or range such as 192.168.1.31 or "
            "192.168.1.0/24\n",
            number, UnreadableEntryText("allowed_clients", unreadable).c_str());
        if (!settings.unreadable_allowed_clients) {
            settings.unreadable_allowed_clients = UnreadableEntry{number, unreadable};
        }
        return;
    }
    for (std::string& range : *ranges) {
        std::string network = ClientNetwork(range);
        if (network != range) {
            Log("TW: twxpl.ini line %d: allowed_clients %s taken as %s, the whole network\n",
                number, range.c_str(), network.c_str());
            range = std::move(network);
        }
    }
    settings.allowed_clients = std::move(*ranges);
    Log("TW: allowed clients: %s\n", value.c_str());
}

// An entry that is not a host name only leaves that name out: no one gets in by it.
void ReadAllowedHosts(const std::string& value, int number, Settings& settings) {
    AllowedHosts hosts = ParseAllowedHosts(value);
    for (const std::string& entry : hosts.unreadable) {
        Log("TW: twxpl.ini line %d: %s is not a host name such as pilot-pc.fritz.box, left out\n",
            number, UnreadableEntryText("allowed_hosts", entry).c_str());
    }
    std::string names;
    for (const std::string& name : hosts.names) {
        names += (names.empty() ? "" : ", ") + name;
    }
    Log("TW: allowed host names: %s\n", names.empty() ? "none" : names.c_str());
    settings.allowed_hosts = std::move(hosts.names);
}

struct Key {
    const char* name;
    Reading read;
};

constexpr Key kKeys[] = {
    {"server_port", ReadPort},
    {"r22_prop_design_rpm", ReadRpm},
    {"signature_secret", ReadSecret},
    {"autostart", ReadAutostart},
    {"allowed_clients", ReadAllowedClients},
    {"allowed_hosts", ReadAllowedHosts},
    {"read_only", ReadReadOnly},
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where the value stands in the text after a key's "=".
struct ValueSpan {
    std::string_view written;  // as written, quotes included, blanks at its ends not; when empty,
                               // where the value would stand: right after the "="
    std::string_view value;    // the setting's text: inside the quotes, if any
    char comment = '\0';       // ';' or '#' when a comment follows
};

// A comment is blanks, then ";" or "#", then anything; a value in matching double quotes is the
// text inside them, which may hold what would otherwise start a comment.
ValueSpan FindValue(std::string_view rest) {
    const std::string_view trimmed = TrimBlanks(rest);
    if (trimmed.size() >= 2 && trimmed.front() == '"') {
        const std::string_view::size_type close = trimmed.find('"', 1);
        const std::string_view after =
            close == std::string_view::npos ? "" : trimmed.substr(close + 1);
        const std::string_view after_trimmed = TrimBlanks(after);
        if (close != std::string_view::npos &&
            (after.empty() || (IsBlank(after.front()) &&
                               (after_trimmed.front() == ';' || after_trimmed.front() == '#')))) {
            return {trimmed.substr(0, close + 1), trimmed.substr(1, close - 1),
                    after.empty() ? '\0' : after_trimmed.front()};
        }
    }
    std::string_view::size_type end = rest.size();
    char comment = '\0';
    for (std::string_view::size_type i = 1; i < rest.size(); ++i) {
        if ((rest[i] == ';' || rest[i] == '#') && IsBlank(rest[i - 1])) {
            end = i;
            comment = rest[i];
            break;
        }
    }
    const std::string_view value = TrimBlanks(rest.substr(0, end));
    return {value.empty() ? rest.substr(0, 0) : value, value, comment};
}

// The value after a key's "=", its comment noted in the log.
std::string Value(std::string_view rest, int number) {
    const ValueSpan span = FindValue(rest);
    if (span.comment != '\0') {
        Log("TW: twxpl.ini line %d: text after '%c' taken as a comment\n", number, span.comment);
    }
    return std::string(span.value);
}

// One line of the file, its number counted from 1. Only the first "=" separates the key from
// the value: a secret may hold "=".
void ApplyLine(std::string_view line, int number, Settings& settings) {
    const std::string_view::size_type equals = line.find('=');
    if (equals == std::string_view::npos) {
        Log("TW: twxpl.ini line %d is not key=value, ignored\n", number);
        return;
    }
    const std::string key(TrimBlanks(line.substr(0, equals)));
    for (const Key& known : kKeys) {
        if (key == known.name) {
            known.read(Value(line.substr(equals + 1), number), number, settings);
            return;
        }
    }
    Log("TW: twxpl.ini line %d: unknown key \"%s\", ignored\n", number, key.c_str());
}

// Calls visit(line, number) for each line of the text, without its line end and the blanks at its
// ends, `line` a view into `text`. A line ends at "\n", "\r\n" or a lone "\r" (old Mac editors).
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    for (int number = 1; !text.empty(); ++number) {
        const std::string_view::size_type end = text.find_first_of("\r\n");
        visit(TrimBlanks(text.substr(0, end)), number);
        std::string_view::size_type next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() &&
            text[next] == '\n') {
            ++next;
        }
        text.remove_prefix(next);
    }
}

// The line end the text uses, "\n" for a text that has none.
std::string_view LineEnd(std::string_view text) {
    const std::string_view::size_type first = text.find_first_of("\r\n");
    if (first == std::string_view::npos || text[first] == '\n') {
        return "\n";
    }
    return text.substr(first + 1, 1) == "\n" ? "\r\n" : "\r";
}

}  // namespace

Settings ReadSettingsText(const std::string& text, const Settings& current) {
    Settings settings = current;
    ForEachLine(text, [&](std::string_view line, int number) {
        if (!line.empty() && !IsComment(line)) {
            ApplyLine(line, number, settings);
        }
    });
    return settings;
}

std::string WithSetting(const std::string& text, const std::string& key, const std::string& value) {
    // Where the value of the last line setting the key stands: that line is the one that counts.
    std::string_view found;
    ForEachLine(text, [&](std::string_view line, int) {
        const std::string_view::size_type equals = line.find('=');
        if (!line.empty() && !IsComment(line) && equals != std::string_view::npos &&
            TrimBlanks(line.substr(0, equals)) == key) {
            found = FindValue(line.substr(equals + 1)).written;
        }
    });
    if (found.data() != nullptr) {
        const std::size_t at = static_cast<std::size_t>(found.data() - text.data());
        return text.substr(0, at) + value + text.substr(at + found.size());
    }
    std::string extended = text;
    const std::string_view line_end = LineEnd(text);
    if (!extended.empty() && extended.back() != '\n' && extended.back() != '\r') {
        extended += line_end;
    }
    return extended + key + "=" + value + std::string(line_end);
}

std::string UnreadableEntryText(const char* key, const std::string& entry) {
    constexpr std::size_t kShown = 40;
    if (entry.empty()) {
        return std::string("an empty ") + key + " entry";
    }
    if (entry.size() <= kShown) {
        return std::string(key) + " entry \"" + entry + "\"";
    }
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(entry[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a UTF-8 character
    }
    return std::string(key) + " entry \"" + entry.substr(0, cut) + "...\"";
}
