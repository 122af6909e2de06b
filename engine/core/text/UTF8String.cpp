/*
 * Keeps text as UTF-8 bytes and maps character indices to byte offsets by scanning from the first
 * byte, so indexed operations take time linear in the text. Range operations clamp with
 * clampRange, convert both ends with byteOffset and then cut bytes; searches go forward with
 * Iterator or back with prevCharStart. Code that changes the bytes must also mark the cached count
 * stale, through setBytes or directly, because length() recounts only when that flag is set.
 */
#include "engine/core/text/UTF8String.h"

#include <algorithm>
#include <utility>

namespace Tovan2
{

namespace
{

// Continuation bytes have the bit pattern 10xxxxxx: 0x82 passes, while 0x41 and 0xE2 do not.
bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length announced by a lead byte; bytes that cannot start a sequence stand for themselves.
int sequenceLength(unsigned char b)
{
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upward only values past U+10FFFF, so
    // these all fall through to 1.
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 1;
}

// Clamps a character range the way substr and erase share; false when nothing remains.
bool clampRange(int total, int& start, int& count)
{
    // The sums are done in 64 bits because start + count may overflow an int.
    int64_t s = start;
    int64_t c = count;
    if (s < 0)
    {
        // The part of the range before the text is lost, not shifted: start -2 with count 5
        // becomes start 0 with count 3.
        c += s;
        s = 0;
    }
    if (s + c > total)
        c = total - s;
    // This also catches a start past the end: start 12 in a text of 10 characters leaves a count
    // of -2.
    if (c <= 0)
        return false;
    start = static_cast<int>(s);
    count = static_cast<int>(c);
    return true;
}

} // namespace

UTF8String::UTF8String(const std::string& bytes) : m_Bytes(bytes), m_CountStale(!bytes.empty()) {}

UTF8String::UTF8String(std::string&& bytes) : m_Bytes(std::move(bytes))
{
    // The flag is taken from m_Bytes because the argument has already been moved from.
    m_CountStale = !m_Bytes.empty();
}

UTF8String::UTF8String(const char* text) : m_Bytes(text ? text : ""), m_CountStale(true) {}

UTF8String& UTF8String::operator=(const std::string& bytes)
{
    setBytes(bytes, true);
    return *this;
}

UTF8String& UTF8String::operator=(const char* text)
{
    setBytes(text ? text : "", true);
    return *this;
}

// The by-value parameter is a separate string before m_Bytes changes, so assigning from the
// string's own c_str() works.
void UTF8String::setBytes(std::string bytes, bool countStale)
{
    m_Bytes = std::move(bytes);
    m_CountStale = countStale;
    m_CharCount = 0;
}

void UTF8String::clear()
{
    setBytes(std::string(), false);
}

void UTF8String::assignBullet()
{
    setBytes("\xE2\x80\xA2", true);
}

// Stray continuation bytes add nothing to the count, so a text that is not empty can still have
// length 0.
int UTF8String::length() const
{
    if (m_CountStale)
    {
        int32_t count = 0;
        for (unsigned char b : m_Bytes)
            count += isContinuation(b) ? 0 : 1;
        m_CharCount = count;
        m_CountStale = false;
    }
    return m_CharCount;
}

// Skips n character starts and returns the next one: in the bytes 61 C3 A9 62, character 2 is at
// byte 3. There is no start for character length(), and substr and erase take the resulting -1 as
// "up to the end".
int UTF8String::byteOffset(int n) const
{
    if (n < 0)
        return -1;
    int seen = 0;
    for (size_t p = 0; p < m_Bytes.size(); ++p)
    {
        if (isContinuation(static_cast<unsigned char>(m_Bytes[p])))
            continue;
        if (seen == n)
            return static_cast<int>(p);
        ++seen;
    }
    return -1;
}

// Undoes byteOffset when p is a character start. Inside a character, that character is already
// counted: for the bytes C3 A9, p = 1 gives 1.
int UTF8String::charIndex(int p) const
{
    if (p == -1)
        return -1;
    const size_t end = p < 0 ? 0 : std::min(static_cast<size_t>(p), m_Bytes.size());
    int count = 0;
    for (size_t i = 0; i < end; ++i)
        count += isContinuation(static_cast<unsigned char>(m_Bytes[i])) ? 0 : 1;
    return count;
}

int UTF8String::prevCharStart(int p) const
{
    if (p <= 0 || m_Bytes.empty())
        return -1;
    // Going back at least one byte makes repeated calls progress; a p beyond the end is treated as
    // the end. The walk stops at byte 0 even if that is a continuation byte.
    int q = std::min(p - 1, byteSize() - 1);
    while (q > 0 && isContinuation(static_cast<unsigned char>(m_Bytes[static_cast<size_t>(q)])))
        --q;
    return q;
}

uint32_t UTF8String::codepointAt(int p) const
{
    if (p < 0 || p >= byteSize())
        return 0;
    const size_t size = m_Bytes.size();
    const size_t at = static_cast<size_t>(p);
    // Bytes past the end of a cut-short sequence read as zero.
    auto byte = [&](size_t i) -> uint32_t
    { return at + i < size ? static_cast<unsigned char>(m_Bytes[at + i]) : 0u; };
    const uint32_t b0 = byte(0);
    switch (sequenceLength(static_cast<unsigned char>(b0)))
    {
    case 2:
        // Masks strip the length and continuation marks without checking them: C3 A9 gives (0x03
        // << 6) | 0x29, which is U+00E9.
        return ((b0 & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        return ((b0 & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4:
        return ((b0 & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    default:
        return b0;
    }
}

int UTF8String::findChar(uint32_t c) const
{
    for (Iterator it(*this); !it.atEnd(); it.next())
    {
        if (it.codepoint() == c)
            return it.index();
    }
    return -1;
}

int UTF8String::findFirstOf(const UTF8String& set, int start) const
{
    // A negative start begins at the first character. The iterator counts the steps it took to get
    // there, so index() is still measured from the beginning of the text.
    for (Iterator it(*this, start); !it.atEnd(); it.next())
    {
        if (set.findChar(it.codepoint()) != -1)
            return it.index();
    }
    return -1;
}

int UTF8String::findLastOf(const UTF8String& set, int start) const
{
    // A start past the end leaves the position at or beyond byteSize(), so the loop is skipped and
    // the answer is -1; the search does not fall back to the last character.
    int position = start == -1 ? prevCharStart(byteSize()) : Iterator(*this, start).position();
    // prevCharStart strictly decreases the position, so the walk ends.
    while (position >= 0 && position < byteSize())
    {
        // The walk goes back by the counting rule, so the index is counted too; a count of steps taken
        // forward and back could go below zero on invalid text.
        if (set.findChar(codepointAt(position)) != -1)
            return charIndex(position);
        position = prevCharStart(position);
    }
    return -1;
}

UTF8String UTF8String::substr(int start, int count) const
{
    if (!clampRange(length(), start, count))
        return UTF8String();
    // After clamping, start is below length(), so `from` is a valid offset. `to` is -1 when the
    // range reaches the end, and npos then takes all remaining bytes.
    const int from = byteOffset(start);
    const int to = byteOffset(start + count);
    const size_t n = to < 0 ? std::string::npos : static_cast<size_t>(to - from);
    return UTF8String(m_Bytes.substr(static_cast<size_t>(from), n));
}

void UTF8String::append(const std::string& bytes)
{
    m_Bytes += bytes;
    m_CountStale = true;
}

void UTF8String::append(const char* text)
{
    if (text)
        m_Bytes += text;
    m_CountStale = true;
}

void UTF8String::appendCodepoint(uint32_t codepoint)
{
    append(encode(codepoint));
}

void UTF8String::insert(int index, const UTF8String& text)
{
    // Negative indices are handled first because byteOffset answers -1 for them as well, and here
    // -1 means append.
    const int at = index < 0 ? 0 : byteOffset(index);
    if (at < 0)
        m_Bytes += text.m_Bytes;
    else
        m_Bytes.insert(static_cast<size_t>(at), text.m_Bytes);
    m_CountStale = true;
}

void UTF8String::erase(int start, int count)
{
    if (!clampRange(length(), start, count))
        return;
    const int from = byteOffset(start);
    const int to = byteOffset(start + count);
    const size_t n = to < 0 ? std::string::npos : static_cast<size_t>(to - from);
    m_Bytes.erase(static_cast<size_t>(from), n);
    m_CountStale = true;
}

void UTF8String::replaceAll(const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty())
        return;
    // Restarting can only go on for ever when a replacement is not shorter than the pattern (it may
    // rebuild a match with the text before it), so such replacements are made in one forward pass.
    const bool onePass = replacement.size() >= pattern.size();
    size_t from = 0;
    for (;;)
    {
        // After a shorter replacement the search steps back far enough to see a newly formed
        // match: removing "ab" from "aabb" at p = 1 leaves "ab", from becomes 0 and that pair is
        // removed too.
        const size_t p = m_Bytes.find(pattern, from);
        if (p == std::string::npos)
            break;
        m_Bytes.replace(p, pattern.size(), replacement);
        m_CountStale = true;
        // The text before p held no match, so a new first match can start no earlier than this.
        if (onePass)
            from = p + replacement.size();
        else
            from = p >= pattern.size() - 1 ? p - (pattern.size() - 1) : 0;
    }
}

void UTF8String::trimChars(const UTF8String& set, bool alsoEnd)
{
    // Characters are looked up by stepping but cut by counting; taking the counting indices of the
    // kept bytes keeps both rules agreeing on invalid text, where one stepped character may count as two.
    int firstKept = -1;
    int keptEnd = -1;
    for (Iterator it(*this); !it.atEnd(); it.next())
    {
        if (set.findChar(it.codepoint()) != -1)
            continue;
        if (firstKept == -1)
            firstKept = it.position();
        // Byte position just after the last kept character. It may lie past byteSize() when the
        // final sequence is cut short, which charIndex clamps.
        keptEnd = it.position() + it.charLength();
    }
    // When every character is in the set the whole text goes, even if alsoEnd is false.
    if (firstKept == -1)
    {
        clear();
        return;
    }
    const int count = length();
    const int first = charIndex(firstKept);
    // charIndex(keptEnd) counts the characters through the last kept one, so one less is its
    // index: two spaces, "ab" and a space give first 2 and last 3.
    const int last = alsoEnd ? charIndex(keptEnd) - 1 : count - 1;
    if (first == 0 && last >= count - 1)
        return;
    *this = substr(first, last - first + 1);
}

void UTF8String::trim(bool alsoEnd)
{
    static const UTF8String spaces(std::string(" \t\xE2\x80\x82\xC2\xA0"));
    trimChars(spaces, alsoEnd);
}

int UTF8String::findPieceEnd(const UTF8String& separator, int s) const
{
    const int from = byteOffset(s);
    if (from < 0)
        return -1;
    // The search is on bytes, but split works in characters, so the find is converted back. In
    // valid UTF-8 a match cannot begin inside a character.
    const size_t p = m_Bytes.find(separator.m_Bytes, static_cast<size_t>(from));
    if (p == std::string::npos)
        return -1;
    return charIndex(static_cast<int>(p));
}

uint32_t UTF8String::packCodepoint(uint32_t c)
{
    if (c <= 0x7F)
        return c;
    if (c <= 0x7FF)
        return ((0xC0 | (c >> 6)) << 8) | (0x80 | (c & 0x3F));
    // For example U+20AC gives 0xE282AC: the top four bits go into E2, the next six into 82 and
    // the last six into AC.
    if (c <= 0xFFFF)
        return ((0xE0 | (c >> 12)) << 16) | ((0x80 | ((c >> 6) & 0x3F)) << 8) | (0x80 | (c & 0x3F));
    if (c <= 0x1FFFFF)
        return ((0xF0 | (c >> 18)) << 24) | ((0x80 | ((c >> 12) & 0x3F)) << 16) |
               ((0x80 | ((c >> 6) & 0x3F)) << 8) | (0x80 | (c & 0x3F));
    return 0;
}

std::string UTF8String::encode(uint32_t c)
{
    // The range is checked here because packCodepoint returns 0 both for values that are too large
    // and for U+0000, which must still give one zero byte.
    if (c > 0x1FFFFF)
        return std::string();
    const uint32_t packed = packCodepoint(c);
    const int bytes = c <= 0x7F ? 1 : c <= 0x7FF ? 2 : c <= 0xFFFF ? 3 : 4;
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((packed >> (8 * i)) & 0xFF));
    return out;
}

UTF8String::Iterator::Iterator(const UTF8String& text, int steps) : m_Text(&text)
{
    if (steps <= 0)
    {
        m_Codepoint = text.codepointAt(0);
        return;
    }
    // next() decodes the character it arrives at. In an empty text no step is taken and the code
    // point keeps its initial 0.
    for (int i = 0; i < steps && !atEnd(); ++i)
        next();
}

void UTF8String::Iterator::next()
{
    if (atEnd())
        return;
    // charLength() is at least 1, so each step advances and loops on !atEnd() finish. It reads the
    // byte at the old position, so the move comes before decoding.
    m_Position += charLength();
    ++m_Index;
    m_Codepoint = m_Text->codepointAt(m_Position);
}

int UTF8String::Iterator::charLength() const
{
    // Without this check the access below could run past the bytes once a cut-short sequence has
    // carried the position beyond them.
    if (atEnd())
        return 1;
    return sequenceLength(static_cast<unsigned char>(m_Text->m_Bytes[static_cast<size_t>(m_Position)]));
}

UTF8String operator+(const char* a, const UTF8String& b)
{
    // Null is turned into an empty text first, since building a std::string from a null pointer is
    // undefined.
    return UTF8String((a ? std::string(a) : std::string()) + b.str());
}

UTF8String operator+(const UTF8String& a, const UTF8String& b)
{
    return UTF8String(a.str() + b.str());
}

UTF8String operator+(const UTF8String& a, const char* b)
{
    return UTF8String(a.str() + (b ? b : ""));
}

} // namespace Tovan2
