#include "protocol/request_entry.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "protocol/client_address.h"
#include "protocol/dispatch.h"
#include "protocol/query.h"
#include "protocol/reply.h"
#include "protocol/signature.h"
#include "protocol/test_page.h"
#include "simlink/main_thread_jobs.h"
#include "simlink/snapshot_exchange.h"
#include "support/log.h"
#include "support/text.h"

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
    // HEAD asks what GET would answer, without the body and without acting on the cockpit.
    const bool head = std::strcmp(request.request_method, "HEAD") == 0;
    const Body body_sent = head ? Body::Left : Body::Sent;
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
