/*
 * Routes the library's log messages. While a StartMessages lives on the calling thread, every
 * message is collected in it. Otherwise only refusals by the access list are parsed out and
 * reported once per address through AppRequests.
 */
#include "protocol/library_messages.h"

#include <string_view>

#include "protocol/client_address.h"
#include "protocol/request_entry.h"
#include "support/log.h"

namespace {

// Thread-local, so messages from the library's other threads are never collected during a start.
thread_local StartMessages* start_messages = nullptr;

// "accept_new_connection: 10.0.0.7 is not allowed to connect", as CivetWeb 1.15 writes it.
bool RefusedClient(std::string_view message, std::string& address) {
    constexpr std::string_view kRefused = " is not allowed to connect";
    const std::string_view::size_type colon = message.find(": ");
    if (colon == std::string_view::npos || message.size() < kRefused.size() ||
        message.substr(message.size() - kRefused.size()) != kRefused) {
        return false;
    }
    const std::string_view::size_type start = colon + 2;
    // Rejects a message whose ": " runs into the suffix: in "a: is not allowed to connect", start
    // is 3 but the suffix begins at 2, and the length below would wrap.
    if (start > message.size() - kRefused.size()) {
        return false;
    }
    // The address is the text between ": " and the suffix.
    address = message.substr(start, message.size() - kRefused.size() - start);
    return true;
}

}  // namespace

StartMessages::StartMessages() {
    start_messages = this;
}

StartMessages::~StartMessages() {
    start_messages = nullptr;
}

int library_log_message(const mg_connection* conn, const char* message) {
    try {
        if (start_messages != nullptr) {
            start_messages->messages_.emplace_back(message);
            return 1;
        }
        // Without a state, or for any message that is not a refusal, nothing is logged.
        auto* state = static_cast<ServingState*>(mg_get_user_data(mg_get_context(conn)));
        std::string address;
        if (state != nullptr && RefusedClient(message, address)) {
            const std::string client = ClientAddressText(address);
            if (state->requests.RecordRefusal(client)) {
                Log("TW: refused %s (not in allowed_clients)\n", client.c_str());
            }
        }
    } catch (...) {
        // A message that cannot be kept (no memory left) is lost; nothing leaves the hook.
    }
    return 1;
}
