// Requests that a browser marks as made by a web page of another site: a page open anywhere in
// the browser can make them (an image, a frame, a fetch, a navigation) without its user knowing.
// The apps, native programs, send none of these marks. Any thread.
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
