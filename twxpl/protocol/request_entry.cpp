#include "protocol/request_entry.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "protocol/client_address.h"
#include "protocol/dispatch.h"
#include "protocol/host_rules.h"
#include "protocol/query.h"
#include "protocol/reply.h"
#include "protocol/signature.h"
#include "protocol/test_page.h"
#include "protocol/web_origin.h"
#include "settings/host_names.h"
#include "simlink/main_thread_jobs.h"
#include "simlink/snapshot_exchange.h"
#include "support/host_name.h"
#include "support/log.h"
#include "support/text.h"

ServingState::ServingState(const Settings& start_settings)
    : settings(start_settings), own_host_name(ComparableHostName(ThisComputersHostName())) {}

// Each worker keeps the last read body it signed: until the main thread publishes again, the same
// query is answered with the same bytes. The library's workers are new threads at every start, so
// nothing kept here outlives the settings it was signed with.
struct WorkerCache {
    std::uint64_t generation = 0;
    std::string query;
    std::string body;
};

WorkerCache* NewWorkerCache() noexcept {
    try {
        return new WorkerCache;
    } catch (...) {
        return nullptr;  // the worker then signs every read afresh
    }
}

void DeleteWorkerCache(WorkerCache* cache) noexcept {
    delete cache;
}

namespace {

void Send(mg_connection* conn, const std::string& reply) {
    mg_write(conn, reply.data(), reply.size());
}

// For the failure paths: whatever happens here, nothing leaves the hook.
void SendQuietly(mg_connection* conn, const ReplyKind& kind, const char* text,
                 const char* detail = "") noexcept {
    try {
        Send(conn, FramedReply(kind, std::string(text) + detail));
    } catch (...) {
    }
}

std::string SignedBody(const std::string& method, const std::string& query,
                       const Publication& current, const Settings& settings, WritePermission writes,
                       WorkerCache* cache) {
    const std::string record = get_response(method, query, current.snapshot, settings, writes);
    const std::string body =
        ssprintf("%s;%s;ok;%s", method.c_str(), record.c_str(),
                 get_validated_hash(method, record, settings.signature_secret).c_str());
    if (cache != nullptr && IsReadOnlyMethod(method)) {
        *cache = {current.generation, query, body};
    }
    return body;
}

// HEAD asks what GET would answer, without the body and without acting on the cockpit.
bool IsHead(const mg_request_info& request) {
    return std::strcmp(request.request_method, "HEAD") == 0;
}

Body BodySent(const mg_request_info& request) {
    return IsHead(request) ? Body::Left : Body::Sent;
}

// What a client sent, for the log: printable ASCII, bounded. Also the key under which it is said
// once, so that what is remembered is bounded too.
std::string LoggedText(const std::string& text) {
    constexpr std::size_t kShown = 80;
    std::string shown;
    for (const char c : text.substr(0, kShown)) {
        shown += c > ' ' && c <= '~' ? c : '?';
    }
    return text.size() > kShown ? shown + "..." : shown;
}

void Refuse(mg_connection* conn, const mg_request_info& request, const char* text) {
    Send(conn, FramedReply(kRefusedReply, text, BodySent(request)));
}

// A Host that is not this server's name or an address apps connect by.
bool RefusedForItsHost(mg_connection* conn, const mg_request_info& request, ServingState& state,
                       const char* host) {
    const std::optional<RefusedHost> refused = RefusedHostName(
        host != nullptr ? host : "", state.settings.allowed_hosts, state.own_host_name);
    if (!refused) {
        return false;
    }
    const std::string shown = LoggedText(refused->shown);
    const bool first = state.refused_names.FirstTime(shown);
    switch (refused->kind) {
        case RefusedHost::Kind::Name:
            if (first) {
                Log("TW: refused a request for the name %s (a web page may have pointed it here); "
                    "if you connect by this name, add it to allowed_hosts in twxpl.ini\n",
                    shown.c_str());
            }
            Refuse(conn, request,
                   "refused: this server does not answer to this name (allowed_hosts)");
            break;
        case RefusedHost::Kind::Address:
            if (first) {
                Log("TW: refused a request for the address %s, which no app connects by (a web "
                    "page may have sent it there)\n",
                    shown.c_str());
            }
            Refuse(conn, request, "refused: this server does not answer to this address");
            break;
        case RefusedHost::Kind::NoHost:
            if (first) {
                Log("TW: refused a request whose Host header \"%s\" names no host\n",
                    shown.c_str());
            }
            Refuse(conn, request, "refused: the Host header names no host");
            break;
    }
    return true;
}

// The setters (all named "SET_..."): the one check that needs the method runs only for them.
bool IsSetter(const char* query) {
    return query != nullptr && std::strncmp(query, "SET_", 4) == 0 &&
           IsWriteMethod(get_query_method(query));
}

// A request addressed to a name a web page may have taken over, or made by a web page of another
// site, is answered 403 before anything else runs; so is a setter from a web browser not shown to
// come from the server's own page. Each is said once per name, page or address and start.
bool Refused(mg_connection* conn, const mg_request_info& request, ServingState& state) {
    const char* host = mg_get_header(conn, "Host");
    if (RefusedForItsHost(conn, request, state, host)) {
        return true;
    }
    const BrowserMarks marks{host, mg_get_header(conn, "Origin"), mg_get_header(conn, "Referer"),
                             mg_get_header(conn, "Sec-Fetch-Site")};
    if (const std::optional<std::string> page = ForeignWebPage(marks)) {
        const std::string shown = LoggedText(*page);
        if (state.refused_pages.FirstTime(shown)) {
            if (shown.empty()) {
                Log("TW: refused a request from a web page of another site (apps are not "
                    "affected)\n");
            } else {
                Log("TW: refused a request from the web page %s (apps are not affected)\n",
                    shown.c_str());
            }
        }
        Refuse(conn, request, "refused: a request from a web page of another site");
        return true;
    }
    if (IsSetter(request.query_string) && !FromServersOwnPage(marks) &&
        FromWebBrowser(marks, {mg_get_header(conn, "User-Agent"), mg_get_header(conn, "Accept"),
                               mg_get_header(conn, "Upgrade-Insecure-Requests"),
                               mg_get_header(conn, "Sec-Fetch-Mode"),
                               mg_get_header(conn, "Sec-Fetch-Dest")})) {
        const std::string client = ClientAddressText(request.remote_addr);
        if (state.refused_browsers.FirstTime(client)) {
            Log("TW: refused a setter from a web browser at %s (setters are taken from the apps "
                "only; the apps are not affected)\n",
                client.c_str());
        }
        Refuse(conn, request,
               "refused: setters are not taken from a web browser (the apps are not affected)");
        return true;
    }
    return false;
}

void Answer(mg_connection* conn, const mg_request_info& request, ServingState& state,
            const std::string& client) {
    if (std::strcmp(request.request_method, "OPTIONS") == 0) {
        Send(conn, OptionsReply());
        return;
    }
    if (!state.accepting) {
        Send(conn, FramedReply(kBusyReply, "server stopping"));
        return;
    }
    const bool head = IsHead(request);
    const Body body_sent = BodySent(request);
    if (request.query_string == nullptr) {
        Send(conn, FramedReply(kTestPageReply, TestPage(LatestPublication().snapshot.x_version),
                               body_sent));
        return;
    }
    const std::string query = request.query_string;
    WorkerCache* cache = static_cast<WorkerCache*>(mg_get_thread_pointer(conn));
    if (cache != nullptr && cache->generation == PublishedGeneration() && cache->query == query) {
        Send(conn, FramedReply(kSignedReply, cache->body, body_sent));
        return;
    }
    const std::string method = get_query_method(query);
    if (state.settings.read_only && IsWriteMethod(method) &&
        state.told_read_only.FirstTime(client)) {
        Log("TW: read_only is on: %s and every other SET_ method from %s write nothing\n",
            method.c_str(), client.c_str());
    }
    const WritePermission writes =
        head || state.settings.read_only ? WritePermission::Refused : WritePermission::Allowed;
    Send(conn,
         FramedReply(kSignedReply,
                     SignedBody(method, query, LatestPublication(), state.settings, writes, cache),
                     body_sent));
}

// Counts the requests inside the plugin, so that a stop lets their replies leave first.
class Inside {
  public:
    explicit Inside(ServingState& state) : state_(state) { ++state_.requests_inside; }
    ~Inside() { --state_.requests_inside; }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

  private:
    ServingState& state_;
};

}  // namespace

int begin_request_handler(mg_connection* conn) {
    const mg_request_info& request = *mg_get_request_info(conn);
    ServingState& state = *static_cast<ServingState*>(request.user_data);
    const Inside inside(state);
    try {
        if (Refused(conn, request, state)) {
            return 1;
        }
        const std::string client = ClientAddressText(request.remote_addr);
        if (state.requests.Record(client, AppRequests::Clock::now())) {
            Log("TW: first request from %s\n", client.c_str());
        }
        Answer(conn, request, state, client);
    } catch (const MainThreadBusy& busy) {
        SendQuietly(conn, kBusyReply, "simulator busy, nothing was written: ", busy.what());
    } catch (const std::exception& failure) {
        SendQuietly(conn, kFailureReply, "internal error");
        Log("TW: request failed: %s\n", failure.what());
    } catch (...) {
        SendQuietly(conn, kFailureReply, "internal error");
    }
    return 1;
}
