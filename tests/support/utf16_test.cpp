// UTF-8 and UTF-16 each into the other: what UTF-16 holds comes back unit for unit, and bytes that
// are not UTF-8 become U+FFFD instead of being read past or lost with their neighbours.
#include "support/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16, EveryUnitComesBack) {
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"twxpl.ini", "twxpl.ini"},
        {u"Flugsimulator \u00DC", "Flugsimulator \xC3\x9C"},
        {u"\u30D5\u30E9\u30A4\u30C8", "\xE3\x83\x95\xE3\x83\xA9\xE3\x82\xA4\xE3\x83\x88"},
        {u"\U0001F6E9", "\xF0\x9F\x9B\xA9"},
        // Unpaired surrogates, as Windows allows them in names and Notepad in a file.
        {u"a\xD800z", "a\xED\xA0\x80z"},
        {u"\xDC00\xD83D", "\xED\xB0\x80\xED\xA0\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"Windows-1252", "J\xFCrgen", u"J\uFFFDrgen"},
        {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"cut short at the end", "ab\xE3\x83", u"ab\uFFFD\uFFFD"},
        {"cut short by the next character", "\xE3\x83z", u"\uFFFD\uFFFDz"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
}

}  // namespace
