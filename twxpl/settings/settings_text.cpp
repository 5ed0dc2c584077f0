#include "settings/settings_text.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <optional>
#include <string_view>
#include <vector>

#include "settings/client_ranges.h"
#include "settings/host_names.h"
#include "settings/server_port.h"
#include "support/classic_format.h"
#include "support/printf_format.h"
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

// A value as a line of the file gives it.
struct LineValue {
    std::string text;  // inside the quotes, if any
    bool quoted;       // in double quotes: the pilot wrote exactly what is inside them
};

// A text of the pilot's in the texts for the pilot: in quotes, a long one cut.
std::string Quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) {
        return "\"" + text + "\"";
    }
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a UTF-8 character
    }
    return "\"" + text.substr(0, cut) + "...\"";
}

// The reading under way. Its lines are kept for the caller, which logs them when it uses the
// settings. The surprise of a key is the one its last line leaves: a later line that can be used
// takes it back.
class Reader {
  public:
    explicit Reader(const Settings& current) { result_.settings = current; }

    Settings& settings() { return result_.settings; }

    void Note(const char* format, ...) TWXPL_PRINTF_FORMAT(2, 3) {
        std::string line;
        va_list args;
        va_start(args, format);
        const bool formatted = AppendClassicFormat(line, format, args);
        va_end(args);
        if (formatted) {
            result_.log.push_back(std::move(line));
        }
    }

    std::optional<std::string> port_surprise;
    std::optional<std::string> secret_surprise;

    SettingsReading Result() && {
        for (std::optional<std::string>* surprise : {&port_surprise, &secret_surprise}) {
            if (*surprise) {
                result_.spoken.push_back(std::move(**surprise));
            }
        }
        return std::move(result_);
    }

  private:
    SettingsReading result_;
};

// Each key's reading: takes a usable value into the settings and logs it, or logs with the line
// number why the value cannot be used and leaves the setting as it was.
using KeyReading = void (*)(const LineValue& value, int number, Reader& reader);

void ReadPort(const LineValue& line_value, int number, Reader& reader) {
    const std::string& value = line_value.text;
    const std::string default_port = Settings{}.server_port;
    reader.port_surprise.reset();
    if (value.empty()) {
        reader.Note("TW: twxpl.ini line %d: server_port is empty, using %s\n", number,
                    default_port.c_str());
        reader.settings().server_port = default_port;
        return;
    }
    const std::optional<std::vector<ListeningEntry>> entries = ParseServerPort(value);
    if (!entries) {
        reader.Note(
            "TW: twxpl.ini line %d: server_port \"%s\" is not a port: write a number from 1 to "
            "65535, such as %s (or +%s, 127.0.0.1:%s, [::]:%s); using %s\n",
            number, value.c_str(), default_port.c_str(), default_port.c_str(), default_port.c_str(),
            default_port.c_str(), default_port.c_str());
        reader.settings().server_port = default_port;
        reader.port_surprise = "Tarnwing server: in line " + std::to_string(number) +
                               " of twxpl.ini, server_port " + Quoted(value) +
                               " is not a port; using port " + default_port;
        return;
    }
    reader.Note("TW: server port: %s\n", value.c_str());
    reader.settings().server_port = ServerPortText(*entries);
    for (const ListeningEntry& entry : *entries) {
        if (entry.port == 0) {
            reader.Note(
                "TW: server_port %s: the system picks a free port, another one at every start, "
                "so apps cannot know it; Log.txt names it (\"Listening on port\")\n",
                entry.text.c_str());
        }
    }
}

void ReadRpm(const LineValue& value, int number, Reader& reader) {
    reader.Note("TW: r22_prop_design_rpm: %s\n", value.text.c_str());
    try {
        const float rpm = str2float(value.text);
        if (rpm > 0) {
            reader.settings().r22_prop_design_rpm = rpm;
            return;
        }
    } catch (const ConversionError&) {
    }
    reader.Note(
        "TW: twxpl.ini line %d: r22_prop_design_rpm is not a positive number, keeping %.1f\n",
        number, double{reader.settings().r22_prop_design_rpm});
}

// A secret written without quotes that holds a quote, or a ";" or "#" (a comment written without
// the blank before it, perhaps), is taken as written, as the apps may hold just that secret; but
// an app given the secret the pilot meant rejects every reply, so the pilot is told. The secret
// itself is never named.
void NoteSecretMarks(const std::string& secret, int number, Reader& reader) {
    const std::string::size_type at = secret.find_first_of("'\";#");
    if (at == std::string::npos) {
        return;
    }
    const char mark = secret[at];
    const std::string where =
        "Tarnwing server: the signature_secret in line " + std::to_string(number) + " of twxpl.ini";
    if (mark == '\'' || mark == '"') {
        reader.Note(
            "TW: twxpl.ini line %d: signature_secret holds a quote (%c), taken as part of "
            "the secret; write the secret without quotes (signature_secret=cupOfTea), "
            "or, to keep the quote, the whole secret in double quotes\n",
            number, mark);
        reader.secret_surprise =
            where + " holds a quote, taken as part of the secret; write it without quotes";
        return;
    }
    reader.Note(
        "TW: twxpl.ini line %d: signature_secret holds '%c' with no blank before it, "
        "taken as part of the secret; for a comment, put a blank before the '%c' "
        "(signature_secret=cupOfTea %cmy iPad); to keep the '%c' in the secret, write the "
        "whole secret in double quotes\n",
        number, mark, mark, mark, mark);
    reader.secret_surprise = where + (mark == ';' ? " holds a semicolon" : " holds a hash sign") +
                             ", taken as part of the secret; for a comment, put a blank before it";
}

void ReadSecret(const LineValue& value, int number, Reader& reader) {
    if (value.text.empty()) {
        reader.Note(
            "TW: twxpl.ini line %d: signature_secret is empty, keeping the previous secret\n",
            number);
        return;
    }
    reader.settings().signature_secret = value.text;
    reader.secret_surprise.reset();
    reader.Note("TW: signature secret read from the settings file\n");
    if (!value.quoted) {
        NoteSecretMarks(value.text, number, reader);
    }
}

// The first line meant for a setting that limits who gets in or what they may do, and that
// cannot be read.
void KeepUnreadableGuard(int number, const char* key, std::string written, Reader& reader) {
    if (!reader.settings().unreadable_guard) {
        reader.settings().unreadable_guard = UnreadableGuard{number, key, std::move(written)};
    }
}

void ReadAutostart(const LineValue& value, int number, Reader& reader) {
    bool& autostart = reader.settings().autostart;
    const std::optional<bool> on = Switch(value.text);
    if (!on) {
        reader.Note("TW: twxpl.ini line %d: autostart is \"%s\", not 1 or 0; keeping %s\n", number,
                    value.text.c_str(), OnOff(autostart));
        return;
    }
    autostart = *on;
    reader.Note("TW: autostart: %s\n", OnOff(autostart));
}

// Whether apps may write is not guessed: a value that is not a switch keeps the server stopped.
void ReadReadOnly(const LineValue& value, int number, Reader& reader) {
    const std::optional<bool> on = Switch(value.text);
    if (!on) {
        reader.Note("TW: twxpl.ini line %d: read_only is %s, not 1 or 0\n", number,
                    Quoted(value.text).c_str());
        KeepUnreadableGuard(number, "read_only", "read_only " + Quoted(value.text), reader);
        return;
    }
    reader.settings().read_only = *on;
    reader.Note("TW: read_only: %s\n", OnOff(*on));
}

std::string Joined(const std::vector<std::string>& entries) {
    std::string joined;
    for (const std::string& entry : entries) {
        joined += (joined.empty() ? "" : ", ") + entry;
    }
    return joined;
}

void ReadAllowedClients(const LineValue& value, int number, Reader& reader) {
    Settings& settings = reader.settings();
    if (value.text.empty()) {
        settings.allowed_clients.clear();
        reader.Note("TW: allowed clients: any\n");
        return;
    }
    std::string unreadable;
    std::optional<std::vector<std::string>> ranges = ParseClientRanges(value.text, unreadable);
    if (!ranges) {
        reader.Note(
            "TW: twxpl.ini line %d: %s is not an IPv4 address or range such as 192.168.1.31 or "
            "192.168.1.0/24\n",
            number, UnreadableEntryText("allowed_clients", unreadable).c_str());
        KeepUnreadableGuard(number, "allowed_clients",
                            UnreadableEntryText("allowed_clients", unreadable), reader);
        return;
    }
    for (std::string& range : *ranges) {
        std::string network = ClientNetwork(range);
        if (network != range) {
            reader.Note(
                "TW: twxpl.ini line %d: allowed_clients %s taken as %s, the whole network\n",
                number, range.c_str(), network.c_str());
            range = std::move(network);
        }
    }
    settings.allowed_clients = std::move(*ranges);
    reader.Note("TW: allowed clients: %s\n", Joined(settings.allowed_clients).c_str());
}

// An entry that is not a host name only leaves that name out: no one gets in by it.
void ReadAllowedHosts(const LineValue& value, int number, Reader& reader) {
    AllowedHosts hosts = ParseAllowedHosts(value.text);
    for (const std::string& entry : hosts.unreadable) {
        reader.Note(
            "TW: twxpl.ini line %d: %s is not a host name such as pilot-pc.fritz.box, left out\n",
            number, UnreadableEntryText("allowed_hosts", entry).c_str());
    }
    const std::string names = Joined(hosts.names);
    reader.Note("TW: allowed host names: %s\n", names.empty() ? "none" : names.c_str());
    reader.settings().allowed_hosts = std::move(hosts.names);
}

struct Key {
    const char* name;
    KeyReading read;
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
    bool quoted = false;       // `value` is inside double quotes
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
                    after.empty() ? '\0' : after_trimmed.front(), true};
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
    return {value.empty() ? rest.substr(0, 0) : value, value, comment, false};
}

// The value after a key's "=", its comment noted in the log.
LineValue Value(std::string_view rest, int number, Reader& reader) {
    const ValueSpan span = FindValue(rest);
    if (span.comment != '\0') {
        reader.Note("TW: twxpl.ini line %d: text after '%c' taken as a comment\n", number,
                    span.comment);
    }
    return {std::string(span.value), span.quoted};
}

// The settings that limit who gets in or what they may do.
constexpr const char* kGuardKeys[] = {"allowed_clients", "read_only"};

// Letters and digits in lower case: "Allowed-Clients" and "allowed clients" as "allowedclients".
std::string LettersAndDigits(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            kept += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return kept;
}

// How many letters must be added, removed or changed to make one text the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The guard key a key the reader does not know nearly names: the same letters and digits with
// other separators or in another case, or one letter off (two in a long key); null for none.
const char* NearlyNamedGuard(std::string_view written) {
    const std::string letters = LettersAndDigits(written);
    if (letters.empty() || letters.size() > 64) {
        return nullptr;
    }
    for (const char* key : kGuardKeys) {
        const std::string wanted = LettersAndDigits(key);
        if (EditDistance(letters, wanted) <= (wanted.size() > 8 ? 2u : 1u)) {
            return key;
        }
    }
    return nullptr;
}

// A line the reader cannot use: a guard key nearly named keeps the server stopped, since what the
// pilot meant to limit is not known.
bool KeptAsUnreadableGuard(std::string_view written_key, int number, Reader& reader) {
    const char* guard = NearlyNamedGuard(written_key);
    if (guard == nullptr) {
        return false;
    }
    const std::string shown = Quoted(std::string(written_key));
    reader.Note(
        "TW: twxpl.ini line %d: %s is not a key the plugin knows, and seems meant for %s: write "
        "it as %s=value\n",
        number, shown.c_str(), guard, guard);
    KeepUnreadableGuard(number, guard, shown + " in place of " + guard, reader);
    return true;
}

// One line of the file, its number counted from 1. Only the first "=" separates the key from
// the value: a secret may hold "=". Keys match in any letter case, as INI files are written on
// Windows.
void ApplyLine(std::string_view line, int number, Reader& reader) {
    const std::string_view::size_type equals = line.find('=');
    if (equals == std::string_view::npos) {
        // "allowed_clients: 10.0.0.5", "read_only 1": the key is the first word.
        if (!KeptAsUnreadableGuard(line.substr(0, line.find_first_of(" \t:")), number, reader)) {
            reader.Note("TW: twxpl.ini line %d is not key=value, ignored\n", number);
        }
        return;
    }
    const std::string key(TrimBlanks(line.substr(0, equals)));
    for (const Key& known : kKeys) {
        if (SameLetters(key, known.name)) {
            known.read(Value(line.substr(equals + 1), number, reader), number, reader);
            return;
        }
    }
    if (!KeptAsUnreadableGuard(key, number, reader)) {
        reader.Note("TW: twxpl.ini line %d: unknown key \"%s\", ignored\n", number, key.c_str());
    }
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

SettingsReading ReadSettingsText(const std::string& text, const Settings& current) {
    Reader reader(current);
    ForEachLine(text, [&](std::string_view line, int number) {
        if (!line.empty() && !IsComment(line)) {
            ApplyLine(line, number, reader);
        }
    });
    return std::move(reader).Result();
}

std::string WithSetting(const std::string& text, const std::string& key, const std::string& value) {
    // Where the value of the last line setting the key stands: that line is the one that counts.
    std::string_view found;
    ForEachLine(text, [&](std::string_view line, int) {
        const std::string_view::size_type equals = line.find('=');
        if (!line.empty() && !IsComment(line) && equals != std::string_view::npos &&
            SameLetters(TrimBlanks(line.substr(0, equals)), key.c_str())) {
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
    if (entry.empty()) {
        return std::string("an empty ") + key + " entry";
    }
    return std::string(key) + " entry " + Quoted(entry);
}
