/*
 * Builds each HTTP reply as one string. FramedReply always states the body's length, even when a
 * HEAD reply leaves the body out.
 */
#include "protocol/reply.h"

#include <cstdio>

std::string FramedReply(const ReplyKind& kind, const std::string& body, Body sent) {
    char head[192];
    std::snprintf(head, sizeof head,
                  "HTTP/1.1 %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\nConnection: "
                  "close\r\n\r\n",
                  kind.status, kind.content_type, body.size());
    return sent == Body::Sent ? head + body : std::string(head);
}

std::string OptionsReply() {
    return "HTTP/1.1 204 No Content\r\nAllow: GET, POST, HEAD, OPTIONS\r\nConnection: "
           "close\r\n\r\n";
}
