// fuzz-links: engine_core
// Arbitrary bytes through the UTF-8 string: counting, stepping, index mapping, substrings, edits,
// searches, trimming and splitting must stay inside the bytes and keep their counts consistent.
#include "engine/core/text/UTF8String.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using Tovan2::UTF8String;

namespace
{

// Builds one constant string from the input and passes it to six groups of checks, then tries the
// encoder on inputs of four bytes or more. The checks set the class's answers against a plain
// recount of the bytes, a result worked out with std::string, or simple limits, and they edit
// copies so that each starts from the same text. A broken expectation ends the process through
// check().
void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Pieces
{
    std::vector<UTF8String> items;
    void pushBack(const UTF8String& piece) { items.push_back(piece); }
};

int startsIn(const std::string& bytes)
{
    // Only bytes of the form 10xxxxxx are left out, so C3 A9 counts one, a lone A9 none, and a
    // cut-off C3 still one.
    int n = 0;
    for (unsigned char b : bytes)
        n += (b & 0xC0) == 0x80 ? 0 : 1;
    return n;
}

// Expected length of a clamped character range.
int clampedCount(int total, int start, int count)
{
    // 64 bits, because INT_MAX + INT_MAX from checkRanges would overflow an int.
    int64_t s = start;
    int64_t c = count;
    // The part before the text uses up count: start -2 and count 3 leave one character from 0.
    if (s < 0)
    {
        c += s;
        s = 0;
    }
    // A start past the end makes c negative, and the return turns it into 0: total 5, start 6,
    // count 1 gives -1.
    if (s + c > total)
        c = total - s;
    return c <= 0 ? 0 : static_cast<int>(c);
}

void checkIndexMapping(const UTF8String& text)
{
    const int count = text.length();
    check(count == startsIn(text.str()));
    int previous = -1;
    for (int i = 0; i < count; ++i)
    {
        const int offset = text.byteOffset(i);
        // Strictly rising offsets give each character its own place, and charIndex must undo
        // byteOffset.
        check(offset > previous && offset < text.byteSize());
        check(text.charIndex(offset) == i);
        previous = offset;
    }
    check(text.byteOffset(count) == -1);
    check(text.charIndex(-1) == -1);
    // Takes in the end offset and offsets inside a character; stepping back must land strictly
    // earlier, so a backward walk ends.
    for (int p = 0; p <= text.byteSize(); ++p)
    {
        const int q = text.prevCharStart(p);
        check(p == 0 ? q == -1 : (q >= 0 && q < p));
        text.codepointAt(p);
    }
}

void checkStepping(const UTF8String& text)
{
    int previous = -1;
    int steps = 0;
    UTF8String::Iterator it(text);
    for (; !it.atEnd(); it.next())
    {
        check(it.position() > previous);
        check(it.index() == steps);
        check(it.codepoint() == text.codepointAt(it.position()));
        check(it.charLength() >= 1 && it.charLength() <= 4);
        previous = it.position();
        ++steps;
    }
    // A four-byte lead as the last byte may carry the position from byteSize - 1 to byteSize + 3.
    check(it.position() <= text.byteSize() + 3);
    check(it.codepoint() == 0);
    const UTF8String::Iterator skipped(text, steps + 5);
    check(skipped.position() == it.position() && skipped.index() == steps);
}

void checkRanges(const UTF8String& text)
{
    const int count = text.length();
    const int starts[] = {INT_MIN, -2, -1, 0, 1, count / 2, count - 1, count, count + 1, INT_MAX};
    const int counts[] = {INT_MIN, -1, 0, 1, 2, count / 2, count, INT_MAX};
    for (int start : starts)
    {
        for (int n : counts)
        {
            // erase must take out just as many as substr returns: of 5 characters, start 3 and
            // INT_MAX cover 2 and leave 3.
            const int expected = clampedCount(count, start, n);
            check(text.substr(start, n).length() == expected);
            UTF8String erased(text);
            erased.erase(start, n);
            check(erased.length() == count - expected);
        }
    }
    for (int index : {-1, 0, 1, count / 2, count, count + 3})
    {
        // Indexes outside the text must still insert; the two bytes are one character, so the
        // length grows by one.
        UTF8String inserted(text);
        inserted.insert(index, UTF8String("\xC3\xA9"));
        check(inserted.length() == count + 1);
    }
}

void checkSearches(const UTF8String& text)
{
    const UTF8String set(text.substr(0, 3));
    const int count = text.length();
    for (int start : {-1, 0, 1, count / 2, count, count + 2})
    {
        const int first = text.findFirstOf(set, start);
        const int last = text.findLastOf(set, start);
        check(first >= -1 && last >= -1 && last < count + 4);
    }
    text.findChar(text.codepointAt(0));
}

bool isAscii(const std::string& bytes)
{
    for (unsigned char b : bytes)
    {
        if (b >= 0x80)
            return false;
    }
    return true;
}

void checkEdits(const UTF8String& text)
{
    for (bool alsoEnd : {false, true})
    {
        UTF8String trimmed(text);
        trimmed.trim(alsoEnd);
        check(trimmed.length() <= text.length());
        if (isAscii(text.str()))
        {
            const std::string& bytes = text.str();
            const size_t first = bytes.find_first_not_of(" \t");
            std::string expected;
            if (first != std::string::npos)
                expected = alsoEnd ? bytes.substr(first, bytes.find_last_not_of(" \t") - first + 1)
                                   : bytes.substr(first);
            check(trimmed.str() == expected);
        }
        UTF8String custom(text);
        custom.trimChars(text.substr(0, 2), alsoEnd);
        check(custom.byteSize() <= text.byteSize());
    }
    UTF8String replaced(text);
    replaced.replaceAll("\\n", "\n");
    check(replaced.byteSize() <= text.byteSize());
    if (text.byteSize() >= 2)
    {
        UTF8String grown(text);
        // The replacement contains the needle, so a search that went over its own output might
        // never finish.
        grown.replaceAll(text.str().substr(0, 1), text.str().substr(0, 2));
        UTF8String shrunk(text);
        shrunk.replaceAll(text.str().substr(0, 2), text.str().substr(0, 1));
        // The needle sits at offset 0, so at least one replacement happens, and each drops a byte.
        check(shrunk.byteSize() < text.byteSize());
    }
}

void checkSplit(const UTF8String& text)
{
    for (bool keepEmpty : {false, true})
    {
        Pieces pieces;
        text.split(UTF8String("\n"), keepEmpty, pieces);
        if (keepEmpty && isAscii(text.str()))
        {
            std::string joined;
            for (size_t i = 0; i < pieces.items.size(); ++i)
                joined += (i ? "\n" : "") + pieces.items[i].str();
            // A final newline adds no piece: "a\n" joins back as "a".
            std::string expected = text.str();
            if (!expected.empty() && expected.back() == '\n')
                expected.pop_back();
            check(joined == expected);
        }
        Pieces other;
        text.split(text.substr(0, 1), keepEmpty, other);
        text.split(UTF8String(text.str().substr(0, 1)), keepEmpty, other);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const UTF8String text(std::string(reinterpret_cast<const char*>(data), size));
    checkIndexMapping(text);
    checkStepping(text);
    checkRanges(text);
    checkSearches(text);
    checkEdits(text);
    checkSplit(text);

    if (size >= 4)
    {
        // Three bytes cut to 21 bits go up to 0x1FFFFF, past the last code point 0x10FFFF; encode
        // must still give one to four bytes.
        const uint32_t value = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16;
        const std::string bytes = UTF8String::encode(value & 0x1FFFFF);
        check(!bytes.empty() && bytes.size() <= 4);
    }
    return 0;
}
