// Requests made by web browsers. A page open anywhere in a browser can make it request the server
// (an image, a frame, a fetch, a navigation) without its user knowing; to a network address over
// plain http the browser marks none of them as the page's, and the page can drop its Referer. What
// the page cannot take away tells a browser from the apps, native programs. Any thread.
#pragma once

#include <optional>
#include <string>

// The headers that tell; each null when the request lacks it.
struct BrowserMarks {
    const char* host = nullptr;
    const char* origin = nullptr;
    const char* referer = nullptr;
    const char* sec_fetch_site = nullptr;
};

// The origin of the page of another site that made the request ("http://127.0.0.2:8000"), or ""
// when the browser says only that it is of another site; none for a request no browser marks so.
// Marked: a Sec-Fetch-Site other than "same-origin" and "none" (typed into the address bar), an
// Origin that is not the server's own ("http://" and the request's Host), a Referer whose origin
// is not the server's own.
std::optional<std::string> ForeignWebPage(const BrowserMarks& marks);

// What a browser puts on its requests that no page can take away or change; each null when the
// request lacks it.
struct BrowserTraits {
    const char* user_agent = nullptr;
    const char* accept = nullptr;
    const char* upgrade_insecure_requests = nullptr;
    const char* sec_fetch_mode = nullptr;
    const char* sec_fetch_dest = nullptr;
};

// A web browser made the request: its User-Agent starts "Mozilla/" (every engine's does), or it
// carries what browsers add to navigations and images (an Accept naming HTML or images,
// Upgrade-Insecure-Requests) or any Sec-Fetch- header. The apps send none of these.
bool FromWebBrowser(const BrowserMarks& marks, const BrowserTraits& traits);

// The browser shows that the request comes from the server's own page: Sec-Fetch-Site
// "same-origin", or an Origin or a Referer whose origin is "http://" and the request's Host.
// Typed into the address bar, or opened from a link elsewhere, it is not.
bool FromServersOwnPage(const BrowserMarks& marks);
