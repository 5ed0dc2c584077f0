/*
 * Builds the test page's HTML in a single printf-style call, with the simulator's version number
 * filled into the last list item.
 */
#include "protocol/test_page.h"

#include "support/text.h"

std::string TestPage(int x_version) {
    // The markup holds no other percent sign, so x_version is the only argument read; a literal
    // "%" added to the styles must be written "%%".
    return ssprintf(
        "<html lang=\"en\"><head><meta http-equiv=\"content-type\" content=\"text/html; "
        "charset=utf-8\"><title>Tarnwing Server</title><style type=\"text/css\">body "
        "{background: #202020; color:#cccccc;font-family:Arial, Helvetica, sans-serif;font-size: "
        "2.0em}\n"
        "h1 {color:white;font-size: 3.0em}\n"
        ".green {color:#44ff12; font-weight: bold}\n"
        "</style></head><body><h1>Hello from Tarnwing Server!</h1>If you see this message it "
        "means that:<ul><li>Tarnwing Server is <span "
        "class=\"green\">running</span></li><li>Tarnwing "
        "Server did successfully connect to the X-Plane %i</li></ul></body></html>",
        x_version);
}
