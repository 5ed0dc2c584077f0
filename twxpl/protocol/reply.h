// The replies the server writes: status line, headers and body in one piece, so that each leaves
// in one write. Every reply says "Connection: close": the server closes the connection after each
// reply, and an HTTP/1.1 client that reuses connections must be told so. Any thread.
#pragma once

#include <string>

struct ReplyKind {
    const char* status;  // "200 OK"
    const char* content_type;
};

constexpr ReplyKind kTestPageReply{"200 OK", "text/html"};
constexpr ReplyKind kSignedReply{"200 OK", "text/json"};
constexpr ReplyKind kRefusedReply{"403 Forbidden", "text/plain"};
constexpr ReplyKind kBusyReply{"503 Service Unavailable", "text/plain"};
constexpr ReplyKind kFailureReply{"500 Internal Server Error", "text/plain"};

// Whether the body goes out (a HEAD request gets the headers only, the length of the body
// included).
enum class Body { Sent, Left };

std::string FramedReply(const ReplyKind& kind, const std::string& body, Body sent = Body::Sent);

// The answer to OPTIONS (a browser's question before a request of its own): which request methods
// the server takes, and no body. It grants no web page anything: no Access-Control-Allow-* header,
// so that a browser lets no page of another origin read a reply or send what needs a permission.
std::string OptionsReply();
