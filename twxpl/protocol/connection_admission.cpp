#include "protocol/connection_admission.h"

#include <string>

#include "protocol/client_address.h"
#include "protocol/connection_cap.h"
#include "protocol/request_entry.h"
#include "support/log.h"

namespace {

ServingState& StateOf(const mg_context* ctx) {
    return *static_cast<ServingState*>(mg_get_user_data(ctx));
}

}  // namespace

int admit_connection_handler(const mg_context* ctx, const char* remote_addr) {
    try {
        ServingState& state = StateOf(ctx);
        const std::string client = ClientAddressText(remote_addr);
        if (state.connections.Admit(client)) {
            return 1;
        }
        if (state.capped_clients.FirstTime(client)) {
            Log("TW: %s opened more than %d connections at once; the others are closed until "
                "it has fewer (an app needs one or two)\n",
                client.c_str(), ConnectionCap::kPerAddress);
        }
    } catch (...) {
        // No memory to count the connection: it is not served.
    }
    return 0;
}

void release_connection_handler(const mg_context* ctx, const char* remote_addr) {
    try {
        StateOf(ctx).connections.Release(ClientAddressText(remote_addr));
    } catch (...) {
        // No memory for the address's text: its count stays one too high until the server stops.
    }
}
