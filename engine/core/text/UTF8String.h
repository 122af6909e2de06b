#pragma once
// The engine's text string: UTF-8 bytes with character-indexed operations on top.
//
// Any bytes are accepted and carried through unchanged; invalid sequences are read by two fixed rules:
// - counting (length, byteOffset, charIndex, prevCharStart, substr, erase, insert, split): a character
//   starts at every byte that is not a continuation byte (0x80 to 0xBF);
// - stepping (Iterator, findChar, findFirstOf, trimChars): a character is as long as its
//   first byte announces, and a stray continuation byte is a one-byte character.
// Both agree on valid UTF-8. No operation fails on content; out-of-range indices give -1 or are clamped.
// Main thread only: length() writes the cached count, so even reads must not race on one string.
#include <cstdint>
#include <string>

namespace Tovan2
{

class UTF8String
{
public:
    class Iterator;

    UTF8String() = default;
    // The count is computed lazily; an empty byte string starts with a valid count of 0.
    UTF8String(const std::string& bytes);
    UTF8String(std::string&& bytes);
    // A null pointer makes an empty string.
    UTF8String(const char* text);

    UTF8String& operator=(const std::string& bytes);
    UTF8String& operator=(const char* text);

    const std::string& str() const { return m_Bytes; }
    const char* c_str() const { return m_Bytes.c_str(); }
    int byteSize() const { return static_cast<int>(m_Bytes.size()); }
    bool empty() const { return m_Bytes.empty(); }

    void clear();
    // The single character U+2022 BULLET, the default password mask.
    void assignBullet();

    // Number of characters by the counting rule; cached until the bytes change.
    int length() const;
    // Byte position of character n; -1 when n < 0 or n >= length().
    int byteOffset(int n) const;
    // Number of character starts among the first min(p, byteSize()) bytes; -1 for p == -1.
    int charIndex(int p) const;
    // Start of the character before byte position p (never before byte 0); -1 for p <= 0.
    int prevCharStart(int p) const;
    // Code point of the sequence starting at byte p; 0 at or past the end and for negative p.
    // Bytes missing at the end of a cut-short sequence read as zero.
    uint32_t codepointAt(int p) const;

    // Character index (stepping rule) of the first character equal to c; -1 when absent.
    int findChar(uint32_t c) const;
    // First character at or after character `start` that occurs in `set`; -1 when none.
    int findFirstOf(const UTF8String& set, int start) const;
    // Last character at or before character `start` (-1: the last one) that occurs in `set`; -1 when none.
    // The start is reached by stepping, the walk back and the answer go by the counting rule.
    int findLastOf(const UTF8String& set, int start) const;

    // Characters [start, start + count), clamped to the string; empty when nothing remains.
    UTF8String substr(int start, int count) const;

    void append(const std::string& bytes);
    void append(const UTF8String& text) { append(text.m_Bytes); }
    void append(const char* text);
    // Appends nothing for values above 0x1FFFFF.
    void appendCodepoint(uint32_t codepoint);
    // Inserts before character `index`; an index at or past the end appends, a negative one prepends.
    void insert(int index, const UTF8String& text);
    // Removes characters [start, start + count) with the clamping of substr.
    void erase(int start, int count);
    // Replaces the first occurrence until none is left, so matches formed by a shorter replacement and the
    // text before it are replaced too. A replacement at least as long as the pattern could feed that for
    // ever, so it is applied in one left-to-right pass instead. An empty pattern does nothing.
    void replaceAll(const std::string& pattern, const std::string& replacement);
    // Removes leading characters found in `set`, and trailing ones too when alsoEnd.
    void trimChars(const UTF8String& set, bool alsoEnd);
    // trimChars with space, tab, U+2002 EN SPACE and U+00A0 NO-BREAK SPACE.
    void trim(bool alsoEnd);

    // Appends the pieces between occurrences of the separator to `out` (any vector with pushBack, such
    // as ROVodiru<UTF8String>). Empty pieces are kept only with keepEmpty, and a separator at the very end
    // gives no trailing piece. An empty separator gives the whole string as one piece.
    template <class Vector> void split(const UTF8String& separator, bool keepEmpty, Vector& out) const;

    // UTF-8 bytes of one code point (1 to 4 bytes); empty above 0x1FFFFF. Surrogates are not rejected.
    static std::string encode(uint32_t codepoint);
    // The same bytes packed into one value, first byte most significant (U+00E9 gives 0xC3A9); 0 above
    // 0x1FFFFF.
    static uint32_t packCodepoint(uint32_t codepoint);

    friend bool operator==(const UTF8String& a, const UTF8String& b) { return a.m_Bytes == b.m_Bytes; }
    friend bool operator!=(const UTF8String& a, const UTF8String& b) { return a.m_Bytes != b.m_Bytes; }
    friend bool operator<(const UTF8String& a, const UTF8String& b) { return a.m_Bytes < b.m_Bytes; }

private:
    // Finds the separator's bytes from character s; -1 when absent, else the character index of the find.
    int findPieceEnd(const UTF8String& separator, int s) const;
    void setBytes(std::string bytes, bool countStale);

    std::string m_Bytes;
    mutable bool m_CountStale = false;
    mutable int32_t m_CharCount = 0;
};

// Walks a string by the stepping rule, decoding every character once. The string is not owned and must
// outlive the iterator. The position may end past byteSize() when the last sequence is cut short, so
// loops run while !atEnd().
class UTF8String::Iterator
{
public:
    // Starts at the first character and takes `steps` steps; steps at the end change nothing.
    explicit Iterator(const UTF8String& text, int steps = 0);

    bool atEnd() const { return m_Position >= m_Text->byteSize(); }
    void next();
    Iterator& operator++()
    {
        next();
        return *this;
    }

    int position() const { return m_Position; }
    int index() const { return m_Index; }
    // 0 at or past the end.
    uint32_t codepoint() const { return m_Codepoint; }
    // Bytes announced by the byte at the position; 1 at or past the end.
    int charLength() const;

private:
    const UTF8String* m_Text;
    int m_Position = 0;
    int m_Index = 0;
    uint32_t m_Codepoint = 0;
};

// Concatenations; the result's count is stale unless it is empty.
UTF8String operator+(const char* a, const UTF8String& b);
UTF8String operator+(const UTF8String& a, const UTF8String& b);
UTF8String operator+(const UTF8String& a, const char* b);

template <class Vector> void UTF8String::split(const UTF8String& separator, bool keepEmpty, Vector& out) const
{
    const int count = length();
    if (separator.empty())
    {
        if (count > 0)
            out.pushBack(*this);
        return;
    }
    const int separatorLength = separator.length();
    int s = 0;
    while (s < count)
    {
        const int i = findPieceEnd(separator, s);
        if (i < 0)
            break;
        if (s < i)
            out.pushBack(substr(s, i - s));
        else if (keepEmpty)
            out.pushBack(UTF8String());
        s = i + separatorLength;
    }
    if (s < count)
        out.pushBack(substr(s, count - s));
}

} // namespace Tovan2
