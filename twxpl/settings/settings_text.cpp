#include "settings/settings_text.h"

#include <string_view>

#include "support/log.h"
#include "support/text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kBlanks[] = " \t";

std::string_view Trimmed(std::string_view text) {
    const std::string_view::size_type first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsComment(std::string_view line) {
    return line.front() == '#' || line.front() == ';';
}

// One line of the file, its number counted from 1.
void ApplyLine(std::string_view line, int number, Settings& settings) {
    const std::string_view::size_type equals = line.find('=');
    if (equals == std::string_view::npos) {
        Log("TW: twxpl.ini line %d is not key=value, ignored\n", number);
        return;
    }
    const std::string key(Trimmed(line.substr(0, equals)));
    std::string_view rest = line.substr(equals + 1);
    const std::string_view::size_type second_equals = rest.find('=');
    if (second_equals != std::string_view::npos) {
        Log("TW: twxpl.ini line %d: %s has a second \"=\"; only the text before it counts\n",
            number, key.c_str());
        rest = rest.substr(0, second_equals);
    }
    const std::string value(Trimmed(rest));

    if (key == "server_port") {
        if (value.empty()) {
            Log("TW: twxpl.ini line %d: server_port is empty, keeping %s\n", number,
                settings.server_port.c_str());
            return;
        }
        Log("TW: server port: %s\n", value.c_str());
        settings.server_port = value;
    } else if (key == "r22_prop_design_rpm") {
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
    } else if (key == "signature_secret") {
        if (value.empty()) {
            Log("TW: twxpl.ini line %d: signature_secret is empty, keeping the previous secret\n",
                number);
            return;
        }
        settings.signature_secret = value;
        Log("TW: signature secret read from the settings file\n");
    } else {
        Log("TW: twxpl.ini line %d: unknown key \"%s\", ignored\n", number, key.c_str());
    }
}

}  // namespace

Settings ReadSettingsText(const std::string& text, const Settings& current) {
    Settings settings = current;
    std::string_view rest = text;
    if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        rest.remove_prefix(kByteOrderMark.size());
    }
    for (int number = 1; !rest.empty(); ++number) {
        // A line ends at "\n", "\r\n" or a lone "\r" (old Mac editors).
        const std::string_view::size_type end = rest.find_first_of("\r\n");
        const std::string_view line = Trimmed(rest.substr(0, end));
        std::string_view::size_type next = end == std::string_view::npos ? rest.size() : end + 1;
        if (end != std::string_view::npos && rest[end] == '\r' && next < rest.size() &&
            rest[next] == '\n') {
            ++next;
        }
        rest.remove_prefix(next);
        if (!line.empty() && !IsComment(line)) {
            ApplyLine(line, number, settings);
        }
    }
    return settings;
}
