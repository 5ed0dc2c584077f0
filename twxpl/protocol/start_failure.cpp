/*
 * Turns what the HTTP library reported while starting into a StartFailure: a reason for the log
 * and a few words to speak. ExplainStartFailure scans the messages in order. The first one that
 * reads as a bind or listen failure is split into its listening entry and system error code, and
 * Explain maps that code through the per-system BindProblemOf to advice that names the port. A
 * message that names an entry with an invalid port gets fixed advice instead. When no message is
 * recognised, the first message, or else the library's summary, is passed on with a pointer to
 * Log.txt.
 */
#include "protocol/start_failure.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "settings/server_port.h"

namespace {

// Appended to every piece of advice, so each one ends by telling the pilot to restart the server.
constexpr char kThenStart[] = ", then choose Start server again";

// "cannot bind to ENTRY: CODE (TEXT)", "cannot bind to IPv6 ENTRY: CODE (TEXT)" and "cannot
// listen to ENTRY: CODE (TEXT)", as CivetWeb 1.15 writes them.
struct SocketFailure {
    std::string entry;
    int code = 0;
};

// Gives none when no prefix matches, when the ": " after the entry is missing, or when no number
// follows it.
std::optional<SocketFailure> SocketFailureIn(std::string_view message) {
    // The IPv6 prefix is tried before "cannot bind to ", which also begins it; in the other order
    // the entry would keep a leading "IPv6 ".
    for (std::string_view prefix :
         {"cannot bind to IPv6 ", "cannot bind to ", "cannot listen to "}) {
        if (message.substr(0, prefix.size()) != prefix) {
            continue;
        }
        message.remove_prefix(prefix.size());
        const std::string_view::size_type colon = message.find(": ");
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string code(message.substr(colon + 2));
        char* end = nullptr;
        // strtol stops at the first non-digit, so "98 (Address already in use)" gives 98; when no
        // digit comes first, end stays at the start and the message is not used.
        const long value = std::strtol(code.c_str(), &end, 10);
        if (end == code.c_str()) {
            return std::nullopt;
        }
        return SocketFailure{std::string(message.substr(0, colon)), static_cast<int>(value)};
    }
    return std::nullopt;
}

// CivetWeb names a listening entry it cannot read first, followed by ": invalid port " and the
// entry's number.
std::optional<std::string> InvalidEntryIn(std::string_view message) {
    // Everything before the marker is taken as the entry, so for "x: invalid port ..." the entry
    // is "x".
    const std::string_view::size_type at = message.find(": invalid port ");
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(message.substr(0, at));
}

StartFailure Explain(const SocketFailure& failure, const std::string& message) {
    const std::optional<std::vector<ListeningEntry>> entries = ParseServerPort(failure.entry);
    const std::string port = entries ? std::to_string(entries->front().port) : failure.entry;
    switch (BindProblemOf(failure.code)) {
        case BindProblem::PortInUse:
            return {"Port " + port +
                        " is already used by another program, perhaps another X-Plane or a second "
                        "copy of this plugin: quit that program, or set another server_port in "
                        "twxpl.ini (such as 8080) and enter it in the app" +
                        kThenStart,
                    "port " + port + " is used by another program"};
        case BindProblem::PortNeedsAdministrator:
            return {"Port " + port +
                        " needs administrator rights on this computer, as every port below 1024 "
                        "does: set server_port in twxpl.ini to 1024 or higher (such as 1234) and "
                        "enter it in the app" +
                        kThenStart,
                    "port " + port + " needs administrator rights"};
        case BindProblem::PortReserved:
            return {"Windows does not let this program use port " + port +
                        " (Windows keeps it, or another program holds it): set another "
                        "server_port in twxpl.ini (such as 8080) and enter it in the app" +
                        kThenStart,
                    "port " + port + " is not available"};
        case BindProblem::AddressNotHere:
            // These two cases quote the whole entry, which holds the address at fault, and suggest
            // the bare port as the replacement.
            return {"server_port " + failure.entry +
                        " names an address that is not this computer's: write the port alone "
                        "(such as server_port=" +
                        port + ") in twxpl.ini" + kThenStart,
                    "the address in server_port is not this computer's"};
        case BindProblem::NoIPv6:
            return {"server_port " + failure.entry +
                        " asks for IPv6, which this computer does not have: write the port alone "
                        "(such as server_port=" +
                        port + ") in twxpl.ini" + kThenStart,
                    "this computer has no IPv6"};
        case BindProblem::Other:
            break;
    }
    // Codes of BindProblem::Other leave the switch and pass the library's own message on
    // unchanged.
    return {message, "see Log.txt"};
}

}  // namespace

StartFailure ExplainStartFailure(const std::vector<std::string>& messages,
                                 const std::string& error_text) {
    for (const std::string& message : messages) {
        // A message with a bind prefix that SocketFailureIn cannot split still reaches the
        // invalid-port test below.
        if (const std::optional<SocketFailure> failure = SocketFailureIn(message)) {
            return Explain(*failure, message);
        }
        if (const std::optional<std::string> entry = InvalidEntryIn(message)) {
            return {"server_port " + *entry +
                        " is not a port: write a number from 1 to 65535 in twxpl.ini, such as "
                        "server_port=1234" +
                        kThenStart,
                    "server_port is not a port"};
        }
    }
    // Nothing was recognised, so the first message, being the earliest, stands as the reason.
    if (!messages.empty()) {
        return {messages.front(), "see Log.txt"};
    }
    // An empty summary is replaced, so that the reason is never empty.
    return {error_text.empty() ? "The HTTP library gave no reason" : error_text, "see Log.txt"};
}
