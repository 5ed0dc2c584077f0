#include "protocol/web_origin.h"

#include <cctype>
#include <string_view>

namespace {

// An origin as compared: lower case, without the default port of http (a browser leaves it out,
// a Host header may hold it).
std::string ComparableOrigin(std::string_view origin) {
    std::string comparable(origin);
    for (char& c : comparable) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    constexpr std::string_view kDefaultPort = ":80";
    if (comparable.rfind("http://", 0) == 0 && comparable.size() > kDefaultPort.size() &&
        comparable.compare(comparable.size() - kDefaultPort.size(), kDefaultPort.size(),
                           kDefaultPort) == 0) {
        comparable.resize(comparable.size() - kDefaultPort.size());
    }
    return comparable;
}

// "http://127.0.0.2:8000" of "http://127.0.0.2:8000/page?x"; a text without "://" as it is.
std::string_view RefererOrigin(std::string_view referer) {
    const std::string_view::size_type scheme_end = referer.find("://");
    if (scheme_end == std::string_view::npos) {
        return referer;
    }
    // When nothing follows the host, find_first_of gives npos and the whole text is kept.
    return referer.substr(0, referer.find_first_of("/?#", scheme_end + 3));
}

bool SameText(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the text is lowered, so callers must pass `word` in lower case.
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

// The server's own origin, "http://" and the Host; none without a Host.
std::optional<std::string> OwnOrigin(const BrowserMarks& marks) {
    if (marks.host == nullptr) {
        return std::nullopt;
    }
    return ComparableOrigin(std::string("http://") + marks.host);
}

bool StartsWith(std::string_view text, std::string_view start) {
    // A case-blind prefix test: "Mozilla/5.0" starts with "mozilla/".
    return text.size() >= start.size() && SameText(text.substr(0, start.size()), start);
}

bool Names(std::string_view text, std::string_view lower_case_word) {
    // A case-blind substring test, so "image/" matches "image/webp" anywhere in the Accept list.
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.find(lower_case_word) != std::string::npos;
}

}  // namespace

std::optional<std::string> ForeignWebPage(const BrowserMarks& marks) {
    // "same-site" and "cross-site" both count as foreign; only "same-origin" and "none" do not.
    bool foreign = marks.sec_fetch_site != nullptr &&
                   !SameText(marks.sec_fetch_site, "same-origin") &&
                   !SameText(marks.sec_fetch_site, "none");
    if (!foreign && (marks.origin != nullptr || marks.referer != nullptr)) {
        // Without a Host there is no own origin, so any Origin or Referer compares unequal and
        // marks the request foreign.
        const std::optional<std::string> own = OwnOrigin(marks);
        foreign =
            (marks.origin != nullptr && ComparableOrigin(marks.origin) != own) ||
            (marks.referer != nullptr && ComparableOrigin(RefererOrigin(marks.referer)) != own);
    }
    if (!foreign) {
        return std::nullopt;
    }
    // The Origin is preferred over the Referer. The empty text is returned only when
    // Sec-Fetch-Site alone marked the request.
    if (marks.origin != nullptr) {
        return std::string(marks.origin);
    }
    return marks.referer != nullptr ? std::string(RefererOrigin(marks.referer)) : std::string();
}

bool FromWebBrowser(const BrowserMarks& marks, const BrowserTraits& traits) {
    // Any single mark is enough; the Sec-Fetch-Site from the marks counts alongside the traits.
    return (traits.user_agent != nullptr && StartsWith(traits.user_agent, "mozilla/")) ||
           (traits.accept != nullptr &&
            (Names(traits.accept, "text/html") || Names(traits.accept, "image/"))) ||
           traits.upgrade_insecure_requests != nullptr || marks.sec_fetch_site != nullptr ||
           traits.sec_fetch_mode != nullptr || traits.sec_fetch_dest != nullptr;
}

bool FromServersOwnPage(const BrowserMarks& marks) {
    // A "same-origin" Sec-Fetch-Site decides at once; otherwise a Host is needed, plus an Origin
    // or a Referer that matches it.
    if (marks.sec_fetch_site != nullptr && SameText(marks.sec_fetch_site, "same-origin")) {
        return true;
    }
    const std::optional<std::string> own = OwnOrigin(marks);
    return own &&
           ((marks.origin != nullptr && ComparableOrigin(marks.origin) == *own) ||
            (marks.referer != nullptr && ComparableOrigin(RefererOrigin(marks.referer)) == *own));
}
