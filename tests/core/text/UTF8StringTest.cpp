/*
 * Compares UTF8String's results with literal byte strings, mostly through tables of cases, for
 * well-formed and broken text alike. Two ways of walking the bytes meet here: counting, seen in
 * length and charIndex, passes over continuation bytes (0x80 to 0xBF), while Iterator steps by the
 * size its lead byte announces. They agree on well-formed text but can differ on broken text, and
 * several tests fix both answers. Changing methods are checked by bytes and by count, since one
 * can be right while the other is wrong. Some literals are split in two because a hex escape would
 * otherwise swallow a following letter such as b.
 */
#include "engine/core/text/UTF8String.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using Tovan2::UTF8String;

namespace
{

// Stands in for the engine's growable array: split only needs pushBack.
struct PieceList
{
    std::vector<std::string> items;
    void pushBack(const UTF8String& piece) { items.push_back(piece.str()); }
};

// Collects what stepping sees. Its size may differ from length(): the bytes C0 AF give two entries
// here but count as one character.
std::vector<uint32_t> steppedCodepoints(const UTF8String& s)
{
    std::vector<uint32_t> out;
    for (UTF8String::Iterator it(s); !it.atEnd(); it.next())
        out.push_back(it.codepoint());
    return out;
}

struct CountCase
{
    const char* name;
    std::string bytes;
    // Bytes outside 0x80 to 0xBF, so E2 followed by "AB" counts three although stepping takes all
    // three bytes as one character.
    int length;
    std::vector<uint32_t> stepped;
};

TEST(UTF8String, CountingAndSteppingRules)
{
    // Decoding joins the lead's payload bits with six bits from each following byte: C3 A9 gives
    // (3 << 6) | 0x29 = 0xE9. With its third byte missing, E2 82 gives (2 << 12) | (2 << 6) | 0 =
    // 0x2080.
    const CountCase cases[] = {
        {"empty", "", 0, {}},
        {"two-byte", "h\xC3\xA9llo", 5, {'h', 0xE9, 'l', 'l', 'o'}},
        {"three-byte", "\xE2\x82\xAC", 1, {0x20AC}},
        {"four-byte", "\xF0\x9F\x98\x80", 1, {0x1F600}},
        {"stray continuation",
         "a\x80"
         "b",
         2,
         {'a', 0x80, 'b'}},
        {"overlong lead C0", "\xC0\xAF", 1, {0xC0, 0xAF}},
        {"lead F5 and above", "\xF5\x80\xFF", 2, {0xF5, 0x80, 0xFF}},
        {"only continuations", "\x80\x80", 0, {0x80, 0x80}},
        // A cut-short sequence reads its missing bytes as zero and ends the walk.
        {"truncated three-byte", "a\xE2\x82", 2, {'a', 0x2080}},
        {"truncated four-byte", "\xF0\x9F", 1, {0x1F000}},
        // Following bytes are not checked; only their low six bits count.
        {"lead with ASCII after",
         "\xE2"
         "AB",
         3,
         {0x2042}},
    };
    for (const CountCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UTF8String s(c.bytes);
        EXPECT_EQ(s.length(), c.length);
        EXPECT_EQ(steppedCodepoints(s), c.stepped);
    }
}

TEST(UTF8String, IteratorStopsPastCutShortSequence)
{
    UTF8String s(std::string("a\xE2\x82"));
    // The first step moves to byte 1 and the second adds the three bytes E2 announces, landing on
    // 4 in a string of 3 bytes. The end test therefore has to accept positions beyond the size,
    // not just equal to it.
    UTF8String::Iterator it(s, 2);
    EXPECT_TRUE(it.atEnd());
    EXPECT_EQ(it.position(), 4);
    EXPECT_EQ(it.index(), 2);
    EXPECT_EQ(it.codepoint(), 0u);
    it.next(); // a step at the end changes nothing
    EXPECT_EQ(it.position(), 4);
    EXPECT_EQ(it.index(), 2);
}

TEST(UTF8String, IteratorConstructionWithSteps)
{
    UTF8String s("h\xC3\xA9llo");
    struct Case
    {
        int steps, position, index;
        uint32_t codepoint;
        int charLength;
    };
    // Negative step counts leave the iterator on the first character, and surplus ones stop at
    // byte 6, index 5. At the end the codepoint is 0 but charLength is still 1, so charLength
    // cannot serve as an end test.
    const Case cases[] = {
        {-3, 0, 0, 'h', 1}, {0, 0, 0, 'h', 1}, {1, 1, 1, 0xE9, 2}, {2, 3, 2, 'l', 1}, {10, 6, 5, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.steps);
        UTF8String::Iterator it(s, c.steps);
        EXPECT_EQ(it.position(), c.position);
        EXPECT_EQ(it.index(), c.index);
        EXPECT_EQ(it.codepoint(), c.codepoint);
        EXPECT_EQ(it.charLength(), c.charLength);
    }
}

TEST(UTF8String, ByteOffsetsAndCharIndices)
{
    const UTF8String s("h\xC3\xA9llo");
    // The two bytes of é sit at 1 and 2, which is why character 2 starts at byte 3.
    const int offsets[] = {0, 1, 3, 4, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.byteOffset(i), offsets[i]) << i;
    // An index equal to the length has no offset: the answer is -1, not the byte size 6.
    EXPECT_EQ(s.byteOffset(5), -1);
    EXPECT_EQ(s.byteOffset(-1), -1);

    // The answer is the number of characters that start before the given byte. Byte 2 lies inside
    // é and already gives 2, because h and é both start earlier. Offsets past the end give the
    // full count, negative ones -1.
    const std::pair<int, int> indices[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {6, 5}, {100, 5}};
    for (auto [byte, index] : indices)
        EXPECT_EQ(s.charIndex(byte), index) << byte;

    EXPECT_EQ(s.codepointAt(1), 0xE9u);
    EXPECT_EQ(s.codepointAt(0), uint32_t('h'));
    // Positions outside the text read as 0, the same value a stored NUL character decodes to, so 0
    // alone does not prove that the end was reached.
    EXPECT_EQ(s.codepointAt(6), 0u);
    EXPECT_EQ(s.codepointAt(60), 0u);
    EXPECT_EQ(s.codepointAt(-2), 0u);
}

TEST(UTF8String, LeadingContinuationBytesAreNotCounted)
{
    const UTF8String s(std::string("\x80\x80"
                                   "ab"));
    EXPECT_EQ(s.length(), 2);
    // Character 0 is the first byte that is not a continuation byte, so the two stray bytes in
    // front belong to no character.
    EXPECT_EQ(s.byteOffset(0), 2);
    EXPECT_EQ(s.charIndex(2), 0);
    EXPECT_EQ(s.prevCharStart(2), 0); // never steps before the string
}

TEST(UTF8String, PrevCharStart)
{
    const UTF8String s("h\xC3\xA9llo");
    // From byte 3 the search passes over the continuation byte at 2 and stops on the lead at 1. A
    // start beyond the end is treated as the end, so 100 gives the last character at 5, and
    // nothing precedes byte 0.
    const std::pair<int, int> cases[] = {{0, -1}, {-4, -1}, {1, 0}, {2, 1}, {3, 1}, {4, 3}, {6, 5}, {100, 5}};
    for (auto [from, expected] : cases)
        EXPECT_EQ(s.prevCharStart(from), expected) << from;
    EXPECT_EQ(UTF8String().prevCharStart(3), -1);
}

TEST(UTF8String, CountFollowsEveryChange)
{
    // One string goes through the changes in sequence, and length() is read between them, so a
    // count kept from before a change would show up as a wrong answer at the next check.
    UTF8String s("ab");
    EXPECT_EQ(s.length(), 2);
    s.append("\xC3\xA9");
    EXPECT_EQ(s.length(), 3);
    s.appendCodepoint(0x20AC);
    EXPECT_EQ(s.length(), 4);
    s.insert(0, UTF8String("\xE2\x80\x82"));
    EXPECT_EQ(s.length(), 5);
    // Positions are characters here: after the three-byte space at index 0, this removes a and b
    // and leaves the space, é and €.
    s.erase(1, 2);
    EXPECT_EQ(s.length(), 3);
    EXPECT_EQ(s.str(), "\xE2\x80\x82\xC3\xA9\xE2\x82\xAC");
    // One character goes and three come, so the count moves from 3 to 5 while the text grows by a
    // single byte.
    s.replaceAll("\xC3\xA9", "xyz");
    EXPECT_EQ(s.length(), 5);
    s = std::string("\xC3\xA9");
    EXPECT_EQ(s.length(), 1);
    s = "abc";
    EXPECT_EQ(s.length(), 3);
    UTF8String copy = s;
    EXPECT_EQ(copy.length(), 3);
    // Replaces the whole content, "abc" included, rather than adding to it.
    s.assignBullet();
    EXPECT_EQ(s.str(), "\xE2\x80\xA2");
    EXPECT_EQ(s.length(), 1);
    s.clear();
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s.empty());
    // Four UTF-8 bytes carry at most 21 bits, and 0x200000 needs 22, so nothing is appended.
    s.appendCodepoint(0x200000);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(UTF8String(static_cast<const char*>(nullptr)).length(), 0);
}

// "a é b € c": one-, two-, one-, three- and one-byte characters.
const std::string kMixed = "a\xC3\xA9"
                           "b\xE2\x82\xAC"
                           "c";

TEST(UTF8String, Substr)
{
    struct Case
    {
        std::string text;
        int start, count;
        std::string expected;
    };
    // The range is cut to the text after both ends are worked out: start -2 with count 4 covers -2
    // to 1, leaving characters 0 and 1, "ab". Moving the start to 0 first would give "abcd". The
    // INT_MAX rows need an end computed without int overflow, since INT_MAX + INT_MAX does not
    // fit.
    const Case cases[] = {
        {"abcdef", -2, 4, "ab"},
        {"abcdef", 4, 10, "ef"},
        {"abcdef", 6, 1, ""},
        {"abcdef", 2, 0, ""},
        {"abcdef", 2, -1, ""},
        {"abcdef", -10, 3, ""},
        {"abcdef", INT_MAX, INT_MAX, ""},
        {"abcdef", 1, INT_MAX, "bcdef"},
        {"abcdef", INT_MIN, INT_MAX, ""},
        {kMixed, 1, 3,
         "\xC3\xA9"
         "b\xE2\x82\xAC"},
        {kMixed, 3, 5,
         "\xE2\x82\xAC"
         "c"},
        {kMixed, 0, 5, kMixed},
        {"", 0, 3, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        UTF8String piece = UTF8String(c.text).substr(c.start, c.count);
        EXPECT_EQ(piece.str(), c.expected);
        // The expected count comes from a string built afresh from the same bytes, so a piece that
        // carried over a wrong count would fail even with the right text.
        EXPECT_EQ(piece.length(), UTF8String(c.expected).length());
    }
}

TEST(UTF8String, Erase)
{
    struct Case
    {
        std::string text;
        int start, count;
        std::string expected;
    };
    // Ranges are clipped as for substr: start -1 with count 2 reaches only character 0, so just
    // the a goes. In the mixed text, characters 1 and 2 are é and b, three bytes in all.
    const Case cases[] = {
        {"abcdef", 1, 2, "adef"},
        {"abcdef", -1, 2, "bcdef"},
        {"abcdef", 4, 100, "abcd"},
        {"abcdef", 6, 1, "abcdef"},
        {"abcdef", 0, 0, "abcdef"},
        {kMixed, 1, 2,
         "a\xE2\x82\xAC"
         "c"},
        {kMixed, 3, 100,
         "a\xC3\xA9"
         "b"},
        {kMixed, 0, 5, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " " + std::to_string(c.start) + " " + std::to_string(c.count));
        UTF8String s(c.text);
        s.erase(c.start, c.count);
        EXPECT_EQ(s.str(), c.expected);
        EXPECT_EQ(s.length(), UTF8String(c.expected).length());
    }
}

TEST(UTF8String, Insert)
{
    struct Case
    {
        int index;
        std::string text;
        std::string expected;
    };
    // The index counts characters, so 3 means byte 4, just before €. Indices at or past the length
    // append, and negative ones insert at the front.
    const Case cases[] = {
        {1, "\xC3\xBC",
         "a\xC3\xBC\xC3\xA9"
         "b\xE2\x82\xAC"
         "c"},
        {3, "x",
         "a\xC3\xA9"
         "bx\xE2\x82\xAC"
         "c"},
        {5, "x", kMixed + "x"},
        {50, "x", kMixed + "x"},
        {-3, "x", "x" + kMixed},
        {2, "", kMixed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        UTF8String s(kMixed);
        s.insert(c.index, UTF8String(c.text));
        EXPECT_EQ(s.str(), c.expected);
    }
}

TEST(UTF8String, Split)
{
    struct Case
    {
        std::string text, separator;
        bool keepEmpty;
        std::vector<std::string> pieces;
    };
    // A separator closes the piece before it, and what follows the last one is added only if it is
    // not empty. So with keepEmpty "\na" gives an empty piece and "a", while "a\n" gives just "a".
    // An empty separator leaves the text whole.
    const Case cases[] = {
        {"a\n\nb", "\n", true, {"a", "", "b"}},
        {"a\n\nb", "\n", false, {"a", "b"}},
        {"a\n", "\n", true, {"a"}},
        {"\n", "\n", true, {""}},
        {"\n", "\n", false, {}},
        {"", "\n", true, {}},
        {"\na", "\n", true, {"", "a"}},
        {"\na", "\n", false, {"a"}},
        {"abc", "\n", true, {"abc"}},
        {"\xC3\xA9::\xE2\x82\xAC::x", "::", true, {"\xC3\xA9", "\xE2\x82\xAC", "x"}},
        {"a\xE2\x82\xAC"
         "b\xE2\x82\xAC",
         "\xE2\x82\xAC",
         true,
         {"a", "b"}},
        {"abc", "", true, {"abc"}},
        // A separator of continuation bytes only has no characters; splitting still ends.
        {"a\x80"
         "b",
         "\x80",
         true,
         {"a\x80", "b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " | " + c.separator);
        PieceList out;
        UTF8String(c.text).split(UTF8String(c.separator), c.keepEmpty, out);
        EXPECT_EQ(out.items, c.pieces);
    }
}

TEST(UTF8String, SplitAppendsToExistingPieces)
{
    PieceList out;
    // Split adds to the list without clearing it, so a caller that reuses a list has to empty it
    // first.
    out.items.push_back("kept");
    UTF8String("x,y").split(UTF8String(","), false, out);
    EXPECT_EQ(out.items, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(UTF8String, FindChar)
{
    // Results are character indices: € is at 3 although its first byte is at 4. Searching for 0
    // finds nothing, so the 0 read at the end of the text must not count as a match.
    const std::pair<uint32_t, int> mixed[] = {{'a', 0}, {0xE9, 1}, {0x20AC, 3}, {'c', 4}, {'z', -1}, {0, -1}};
    for (auto [c, index] : mixed)
        EXPECT_EQ(UTF8String(kMixed).findChar(c), index) << c;
    EXPECT_EQ(UTF8String(std::string("a\x80"
                                     "b"))
                  .findChar(0x80),
              1);
    // The index counts steps, and the stray byte takes one. For these bytes length() is 2, so on
    // broken text a found index can equal the length.
    EXPECT_EQ(UTF8String(std::string("a\x80"
                                     "b"))
                  .findChar('b'),
              2);
}

TEST(UTF8String, FindFirstOfAndLastOf)
{
    struct Case
    {
        std::string text, set;
        int start;
        int first, last;
    };
    // The set is a list of single characters, not a phrase. The start itself is examined in both
    // directions, as "lo" from 3 shows by finding the l there twice. A start of -1 means the whole
    // text: from the front for the first match, from the back for the last.
    const Case cases[] = {
        {"hello world", " ", 0, 5, -1},
        {"hello world", " ", 6, -1, 5},
        {"hello world", " ", -1, 5, 5},
        {"hello world", "lo", 3, 3, 3},
        {"hello world", "xyz", -1, -1, -1},
        {"a b c", " ", 2, 3, 1},
        {"a b c", " ", 0, 1, -1},
        {"a\xE2\x82\xAC"
         "b\xE2\x82\xAC",
         "\xE2\x82\xAC", 2, 3, 1},
        {"a\xE2\x82\xAC"
         "b\xE2\x82\xAC",
         "\xE2\x82\xAC", -1, 1, 3},
        {"", " ", -1, -1, -1},
        {"", " ", 0, -1, -1},
        // A start at the length is past the end, so nothing is found backwards either.
        {"a b", " ", 3, -1, -1},
        {"a b", "", -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " | " + c.set + " | " + std::to_string(c.start));
        const UTF8String text(c.text);
        EXPECT_EQ(text.findFirstOf(UTF8String(c.set), c.start), c.first);
        EXPECT_EQ(text.findLastOf(UTF8String(c.set), c.start), c.last);
    }
}

TEST(UTF8String, FindLastOfNeverAnswersBelowMinusOne)
{
    // Stepping takes C3 CB and CB CB as two characters where counting sees four; walking back from
    // the fourth step must still answer the index of the space, not a negative one.
    const UTF8String text(std::string(" \xC3\xCB\xCB\xCB"
                                      "x"));
    EXPECT_EQ(text.findLastOf(UTF8String(" "), 3), 0);
    EXPECT_EQ(text.findLastOf(UTF8String(" "), -1), 0);
    // Stepping reaches x as its fourth character, index 3, yet the answer is 5, the number of
    // characters counting finds before it.
    EXPECT_EQ(text.findLastOf(UTF8String("x"), -1), 5);
}

TEST(UTF8String, TrimAndTrimChars)
{
    struct Case
    {
        std::string text;
        bool alsoEnd;
        std::string expected;
    };
    // Spaces, tabs, U+2002 and U+00A0 are trimmed but a newline is not, and it also shields the
    // space behind it. Without alsoEnd the tail keeps its blanks.
    const Case cases[] = {
        {"  a b  ", false, "a b  "},
        {"  a b  ", true, "a b"},
        {" \t \t", false, ""},
        {" \t \t", true, ""},
        {"a", true, "a"},
        {"a", false, "a"},
        {"", true, ""},
        {"\xE2\x80\x82\xC2\xA0x\xC2\xA0\xE2\x80\x82", true, "x"},
        {"\xE2\x80\x82\xC2\xA0\xC3\xA9 \xC3\xA9\xC2\xA0", false, "\xC3\xA9 \xC3\xA9\xC2\xA0"},
        {"x  ", true, "x"},
        {"\n x", true, "\n x"},
        // Stepping sees C3 CB and CB CB, counting four characters: all of them are kept.
        {" \xC3\xCB\xCB\xCB ", true, "\xC3\xCB\xCB\xCB"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + (c.alsoEnd ? " both" : " front"));
        UTF8String s(c.text);
        s.trim(c.alsoEnd);
        EXPECT_EQ(s.str(), c.expected);
        EXPECT_EQ(s.length(), UTF8String(c.expected).length());
    }

    UTF8String dashes("--a-b--");
    dashes.trimChars(UTF8String("-"), true);
    EXPECT_EQ(dashes.str(), "a-b");
    UTF8String untouched("  x  ");
    // An empty set trims nothing; it does not fall back to blanks.
    untouched.trimChars(UTF8String(), true);
    EXPECT_EQ(untouched.str(), "  x  ");
}

TEST(UTF8String, ReplaceAll)
{
    struct Case
    {
        std::string text, pattern, replacement, expected;
    };
    // In "aabb" removing the inner "ab" joins a new "ab", which goes too, and six slashes shrink
    // one at a time to a single one. Longer replacements must not be searched again: "aab" becomes
    // "abbaa", which contains "ab" once more, and replacing "a" by "aa" would never end.
    const Case cases[] = {
        {"a\\nb\\n", "\\n", "\n", "a\nb\n"},
        {"none", "\\n", "\n", "none"},
        // Every replacement restarts the search, so shorter replacements cascade.
        {"aabb", "ab", "", ""},
        {"a//////b", "//", "/", "a/b"},
        // Replacements at least as long as the pattern go once, left to right.
        {"a", "a", "aa", "aa"},
        {"aab", "ab", "bbaa", "abbaa"},
        {"x.y.z", ".", "::", "x::y::z"},
        {"abc", "", "x", "abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " | " + c.pattern);
        UTF8String s(c.text);
        s.replaceAll(c.pattern, c.replacement);
        EXPECT_EQ(s.str(), c.expected);
    }
}

TEST(UTF8String, EncodeAndPack)
{
    struct Case
    {
        uint32_t codepoint;
        std::string bytes;
        uint32_t packed;
    };
    // The rows sit on both sides of each change in encoded size: 0x7F, 0x7FF, 0xFFFF and 0x1FFFFF.
    // Packing puts the first byte highest, so C3 A9 becomes 0xC3A9. Surrogates such as 0xD800 are
    // encoded like other values. A packed 0 stands for both NUL and a value too large, which the
    // bytes tell apart: one zero byte against none.
    const Case cases[] = {
        {0x00, std::string(1, '\0'), 0x00},
        {0x41, "A", 0x41},
        {0x7F, "\x7F", 0x7F},
        {0x80, "\xC2\x80", 0xC280},
        {0xE9, "\xC3\xA9", 0xC3A9},
        {0x7FF, "\xDF\xBF", 0xDFBF},
        {0x800, "\xE0\xA0\x80", 0xE0A080},
        {0x20AC, "\xE2\x82\xAC", 0xE282AC},
        {0xD800, "\xED\xA0\x80", 0xEDA080},
        {0xFFFF, "\xEF\xBF\xBF", 0xEFBFBF},
        {0x10000, "\xF0\x90\x80\x80", 0xF0908080},
        {0x1F600, "\xF0\x9F\x98\x80", 0xF09F9880},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF", 0xF7BFBFBF},
        {0x200000, "", 0},
        {0xFFFFFFFF, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codepoint);
        EXPECT_EQ(UTF8String::encode(c.codepoint), c.bytes);
        EXPECT_EQ(UTF8String::packCodepoint(c.codepoint), c.packed);
    }
}

TEST(UTF8String, EncodedCodepointsDecodeBackUpToF4Leads)
{
    // Leads F5 to F7 (values from 0x140000) read as single bytes, so the round trip holds below that.
    for (uint32_t c = 0; c < 0x140000; c += (c < 0x1000 ? 1 : 97))
    {
        UTF8String s;
        s.appendCodepoint(c);
        // Asserting ends the loop at the first bad value instead of reporting thousands of them.
        ASSERT_EQ(s.codepointAt(0), c) << c;
        ASSERT_EQ(s.length(), 1) << c;
        // One step has to land exactly on the end, which ties the iterator's sizes to those the
        // encoder wrote.
        ASSERT_EQ(UTF8String::Iterator(s, 1).position(), s.byteSize()) << c;
    }
}

TEST(UTF8String, Concatenation)
{
    // Used on the left of several sums that each expect the same beginning, so joining must leave
    // its operands unchanged.
    const UTF8String tail("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(("return " + UTF8String("f()")).str(), "return f()");
    EXPECT_EQ((tail + UTF8String("!")).str(), "\xC3\xA9t\xC3\xA9!");
    EXPECT_EQ((tail + "!").str(), "\xC3\xA9t\xC3\xA9!");
    EXPECT_EQ((tail + "!").length(), 4);
    const UTF8String none = UTF8String() + UTF8String();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.length(), 0);
}

} // namespace
