/*
 * Walks a NUL-terminated XML text by TinyXML's own steps without building a tree, counting nodes,
 * depth and attributes and noting where reading ends or fails. For each text scanXml makes one
 * Scanner, whose run loop hands every top-level element to element, which follows nesting with a
 * stack, and other markup to other. Limit breaches go straight into the shared result and stop the
 * scan once a caller tests violated. Syntax errors are kept apart, as a first error and a first
 * give-up place, and run turns them into a Failed result at the end.
 */
#include "engine/core/property/XmlScan.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Tovan2::detail
{

namespace
{

// Every test below is TinyXML's own, in the same order, so that both read any text alike; a step that
// TinyXML takes through a library call (isspace, isalpha, tolower) takes the same call here.

enum CharClass : unsigned char
{
    // One bit per class, so a byte can be in several: 'a' holds 2 + 4 = 6, '7' holds 4 and a tab
    // holds 1.
    WHITE = 1,
    ALPHA = 2,
    ALPHA_NUM = 4,
};

// The classes of all bytes, from the same library calls TinyXML makes (so under the same locale).
struct CharClasses
{
    unsigned char of[256];

    CharClasses()
    {
        for (int c = 0; c < 256; ++c)
        {
            of[c] = 0;
            if (std::isspace(c) || c == '\n' || c == '\r')
                of[c] |= WHITE;
            // Bytes from 127 up count as letters whatever the locale says, so a name may hold any
            // multi-byte character without its being decoded.
            if (c < 127 ? std::isalpha(c) != 0 : true)
                of[c] |= ALPHA;
            if (c < 127 ? std::isalnum(c) != 0 : true)
                of[c] |= ALPHA_NUM;
        }
    }
};

// The bytes TinyXML takes as one character in UTF-8 from its lead byte.
int utf8Length(unsigned char lead)
{
    // Stray continuation bytes and the leads 0xC0 and 0xC1 pass as single characters: a lone 0xA9
    // is one byte, while 0xC3 takes the byte after it as well.
    if (lead < 0xC2)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF5)
        return 4;
    return 1;
}

enum class NodeKind
{
    None,
    Declaration,
    Comment,
    Cdata,
    Unknown,
    Element,
};

// The reading steps share one contract: each takes a position and returns the one after what it
// read. Null means the step gave up; a pointer to the NUL means the text ended. Callers therefore
// test both before they read on.
class Scanner
{
public:
    Scanner(const char* text, bool utf8, bool condense, const XmlScanLimits& limits)
        : m_begin(text), m_end(text + std::strlen(text)), m_utf8(utf8), m_condense(condense), m_limits(limits)
    {
    }

    XmlScanResult run();

private:
    bool isWhite(char c) const { return m_classes.of[static_cast<unsigned char>(c)] & WHITE; }
    bool isAlpha(unsigned char c) const { return m_classes.of[c] & ALPHA; }
    bool isAlphaNum(unsigned char c) const { return m_classes.of[c] & ALPHA_NUM; }

    // The first error TinyXML would record, with its place (null when it has none).
    void error(const char* at)
    {
        // Only the first call counts, so an inner step can record a precise place and its caller
        // may then report a rougher one without overwriting it.
        if (m_errorSet)
            return;
        m_errorSet = true;
        m_errorAt = at;
    }
    // Where a step first gave up, for errors that TinyXML records without a place.
    void gaveUp(const char* at)
    {
        // A null position comes from a step that ran out of text, so it stands for the end.
        if (!m_gaveUpAt)
            m_gaveUpAt = at ? at : m_end;
    }
    // Keeps the first breach only. The constant false lets a check record the breach and fail in
    // one return statement.
    bool violate(XmlScanResult::Outcome outcome, const char* at)
    {
        if (m_result.outcome == XmlScanResult::Complete)
        {
            m_result.outcome = outcome;
            m_result.offset = static_cast<size_t>(at - m_begin);
        }
        return false;
    }
    bool violated() const { return m_result.outcome != XmlScanResult::Complete; }
    bool countNode(const char* at)
    {
        // The node that passes the limit is counted too: with maxNodes 3 the fourth node fails and
        // nodes stands at 4.
        if (++m_result.nodes > m_limits.maxNodes)
            return violate(XmlScanResult::TooManyNodes, at);
        return true;
    }

    int toLower(int v) const
    {
        if (m_utf8)
            return v < 128 ? std::tolower(v) : v;
        return std::tolower(v);
    }
    bool equal(const char* p, const char* tag, bool ignoreCase = false) const;
    const char* skipWhite(const char* p) const;
    const char* readName(const char* p) const;
    const char* entity(const char* p, char* value, int* length) const;
    const char* character(const char* p, char* value, int* length) const;
    void took(const char* value, int length, const char* at);
    // One character of text as TinyXML reads it; null, with the place recorded, where it gives up.
    const char* takeCharacter(const char* p);
    const char* readText(const char* p, const char* endTag, bool trim);

    NodeKind identify(const char* p) const;
    const char* other(NodeKind kind, const char* p);
    const char* text(const char* p);
    const char* cdata(const char* p);
    const char* comment(const char* p);
    const char* unknown(const char* p);
    const char* declaration(const char* p);
    const char* attribute(const char* p, bool report, std::string_view* name);
    const char* startTag(const char* p, bool& opened);
    const char* element(const char* p);

    const CharClasses m_classes;
    const char* m_begin;
    const char* m_end;
    bool m_utf8;
    bool m_condense;
    XmlScanLimits m_limits;
    // Its outcome doubles as the stop signal: anything but Complete makes violated() true, so run
    // sets Stopped and Failed only once reading is over.
    XmlScanResult m_result;
    // A flag of its own, since an error without a place leaves m_errorAt null.
    bool m_errorSet = false;
    const char* m_errorAt = nullptr;
    const char* m_gaveUpAt = nullptr;
    // Whether the text being read holds anything but white space (TinyXML drops blank texts).
    bool m_textSeen = false;
    // Names of the open elements, outermost first, as views into the scanned text. The size is the
    // current nesting depth.
    std::vector<std::string_view> m_open;
    // Shared by all start tags and cleared at each one; that is enough because a tag's attributes
    // are all read before any nested element starts.
    std::unordered_set<std::string_view> m_attributeNames;
};

// Tests whether the text at p begins with tag; what follows does not matter, so "<?xml-stylesheet"
// also matches "<?xml". Null or the end of the text matches nothing.
bool Scanner::equal(const char* p, const char* tag, bool ignoreCase) const
{
    if (!p || !*p)
        return false;
    const char* q = p;
    if (ignoreCase)
    {
        while (*q && *tag && toLower(*q) == toLower(*tag))
        {
            ++q;
            ++tag;
        }
    }
    else
    {
        while (*q && *tag && *q == *tag)
        {
            ++q;
            ++tag;
        }
    }
    return *tag == 0;
}

// Has two results for the end of the text: null when p is already there, and a pointer to the NUL
// when white space runs up to it. Callers have to handle both.
const char* Scanner::skipWhite(const char* p) const
{
    if (!p || !*p)
        return nullptr;
    if (m_utf8)
    {
        while (*p)
        {
            const auto* u = reinterpret_cast<const unsigned char*>(p);
            // Byte order marks and the two non-characters U+FFFE, U+FFFF count as white space.
            if (u[0] == 0xEF &&
                ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF))))
            {
                p += 3;
                continue;
            }
            if (!isWhite(*p))
                break;
            ++p;
        }
    }
    else
    {
        while (*p && isWhite(*p))
            ++p;
    }
    return p;
}

// Returns the position after the name, or null when the first byte cannot start one. "a:b-1=" is
// read up to the "="; a name that runs to the end gives a pointer to the NUL.
const char* Scanner::readName(const char* p) const
{
    if (!p || !*p || !(isAlpha(static_cast<unsigned char>(*p)) || *p == '_'))
        return nullptr;
    while (p && *p &&
           (isAlphaNum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' || *p == ':'))
        ++p;
    return p;
}

// "&#...;" is read backwards from the next ";" anywhere after it, so a reference can reach over
// quotes and markup; what it gives is the code point encoded as TinyXML encodes it.
const char* Scanner::entity(const char* p, char* value, int* length) const
{
    *length = 0;
    if (p[1] && p[1] == '#' && p[2])
    {
        unsigned long ucs = 0;
        unsigned mult = 1;
        ptrdiff_t delta = 0;
        if (p[2] == 'x')
        {
            if (!p[3])
                return nullptr;
            const char* q = std::strchr(p + 3, ';');
            if (!q)
                return nullptr;
            delta = q - p;
            // Digits are added from the last to the first, with mult as the place value. For
            // "&#x41;" that is 1 * 1, then 16 * 4, giving 0x41. The loop ends at the "x" already
            // seen at p[2].
            for (--q; *q != 'x'; --q)
            {
                unsigned digit = 0;
                if (*q >= '0' && *q <= '9')
                    digit = static_cast<unsigned>(*q - '0');
                else if (*q >= 'a' && *q <= 'f')
                    digit = static_cast<unsigned>(*q - 'a' + 10);
                else if (*q >= 'A' && *q <= 'F')
                    digit = static_cast<unsigned>(*q - 'A' + 10);
                else
                    return nullptr;
                ucs += mult * digit;
                // mult wraps to 0 after eight hex digits, so further digits add nothing:
                // "&#x100000000;" gives 0 and is then reported as a reference to NUL.
                mult *= 16;
            }
        }
        else
        {
            const char* q = std::strchr(p + 2, ';');
            if (!q)
                return nullptr;
            delta = q - p;
            for (--q; *q != '#'; --q)
            {
                if (*q < '0' || *q > '9')
                    return nullptr;
                ucs += mult * static_cast<unsigned>(*q - '0');
                mult *= 10;
            }
        }
        if (!m_utf8)
        {
            // Only the low byte is kept, so outside UTF-8 "&#256;" gives a NUL byte just as "&#0;"
            // does.
            value[0] = static_cast<char>(ucs);
            *length = 1;
        }
        else if (ucs < 0x80)
        {
            value[0] = static_cast<char>(ucs);
            *length = 1;
        }
        else
        {
            static const unsigned long firstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
            *length = ucs < 0x800 ? 2 : ucs < 0x10000 ? 3 : ucs < 0x200000 ? 4 : 0;
            // Fills the bytes from the last to the first, six bits each. For 0xE9 the length is 2:
            // the last byte becomes 0xA9, 3 is left over, and 3 | 0xC0 makes the first byte 0xC3.
            // From 0x200000 up the length is 0 and the reference gives no bytes.
            for (int i = *length - 1; i > 0; --i, ucs >>= 6)
                value[i] = static_cast<char>((ucs | 0x80) & 0xBF);
            if (*length > 0)
                value[0] = static_cast<char>(ucs | firstByteMark[*length]);
        }
        return p + delta + 1;
    }
    static const char* const names[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
    static const char chars[] = {'&', '<', '>', '"', '\''};
    for (int i = 0; i < 5; ++i)
    {
        const size_t n = std::strlen(names[i]);
        if (std::strncmp(names[i], p, n) == 0)
        {
            value[0] = chars[i];
            *length = 1;
            return p + n;
        }
    }
    // An unknown "&" gives nothing and is stepped over.
    return p + 1;
}

// Writes at most four bytes to value and returns the position after the character, or null when a
// numeric reference has no ";" or holds a wrong digit.
const char* Scanner::character(const char* p, char* value, int* length) const
{
    *length = m_utf8 ? utf8Length(static_cast<unsigned char>(*p)) : 1;
    if (*length == 1)
    {
        if (*p == '&')
            return entity(p, value, length);
        value[0] = *p;
        return p + 1;
    }
    for (int i = 0; p[i] && i < *length; ++i)
        value[i] = p[i];
    // Steps the full length even when the text ends inside the character, so the text needs NUL
    // padding after its end for the next read to find a NUL.
    return p + *length;
}

// A NUL among the bytes records a breach but does not stop the reading; the callers further up
// notice it through violated(). A character that gave no bytes leaves m_textSeen as it was.
void Scanner::took(const char* value, int length, const char* at)
{
    for (int i = 0; i < length; ++i)
    {
        if (value[i] == 0)
            violate(XmlScanResult::NulReference, at);
        if (!isWhite(value[i]))
            m_textSeen = true;
    }
}

const char* Scanner::takeCharacter(const char* p)
{
    char value[4] = {0, 0, 0, 0};
    int length = 0;
    const char* at = p;
    p = character(p, value, &length);
    if (!p)
    {
        gaveUp(at);
        return nullptr;
    }
    took(value, length, at);
    return p;
}

// Reads up to endTag and returns the position after it. Characters go through takeCharacter, so
// bad references and references to NUL are found in attribute values as well as in texts.
const char* Scanner::readText(const char* p, const char* endTag, bool trim)
{
    if (!trim || !m_condense)
    {
        while (p && *p && !equal(p, endTag))
        {
            p = takeCharacter(p);
            if (!p)
                return nullptr;
        }
    }
    else
    {
        // Runs of white space become one space, which never makes a text less blank.
        p = skipWhite(p);
        while (p && *p && !equal(p, endTag))
        {
            if (*p == '\r' || *p == '\n' || isWhite(*p))
            {
                ++p;
                continue;
            }
            p = takeCharacter(p);
            if (!p)
                return nullptr;
        }
    }
    if (p && *p)
        p += std::strlen(endTag);
    // Something must follow the end tag: if the tag is the last thing in the text, the result is
    // null just as if it were missing.
    if (p && *p)
        return p;
    gaveUp(p);
    return nullptr;
}

// Decides the kind by the first characters and moves nothing; the caller's position stays at the
// "<". None means that no markup starts here.
NodeKind Scanner::identify(const char* p) const
{
    p = skipWhite(p);
    if (!p || !*p || *p != '<')
        return NodeKind::None;
    if (equal(p, "<?xml", true))
        return NodeKind::Declaration;
    // Comment and CDATA have to be tested before "<!", which is a prefix of both and would turn
    // them into Unknown.
    if (equal(p, "<!--"))
        return NodeKind::Comment;
    if (equal(p, "<![CDATA["))
        return NodeKind::Cdata;
    if (equal(p, "<!"))
        return NodeKind::Unknown;
    if (isAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_')
        return NodeKind::Element;
    return NodeKind::Unknown;
}

// Counts the node before reading it, so a breach is placed at the start of the markup.
const char* Scanner::other(NodeKind kind, const char* p)
{
    if (!countNode(p))
        return nullptr;
    switch (kind)
    {
    case NodeKind::Declaration:
        return declaration(p);
    case NodeKind::Comment:
        return comment(p);
    case NodeKind::Cdata:
        return cdata(p);
    default:
        return unknown(p);
    }
}

// Reads a text up to the next "<" and counts it as a node only if it holds more than white space:
// "&#32;" alone, or a lone "&", counts as none.
const char* Scanner::text(const char* p)
{
    if (equal(p, "<![CDATA["))
        return cdata(p);
    const char* start = p;
    m_textSeen = false;
    p = readText(p, "<", true);
    if (m_textSeen && !countNode(start))
        return nullptr;
    // readText has stepped over the "<", which belongs to the next markup, so one step back
    // returns to it. In "abc</a>" it stops at the "/" and this gives the "<".
    if (p && *p)
        return p - 1;
    gaveUp(p);
    return nullptr;
}

const char* Scanner::cdata(const char* p)
{
    // Steps over the nine characters of "<![CDATA[". The content is then passed byte by byte, so
    // references in it are not decoded; readText only takes the closing "]]>".
    p += 9;
    while (p && *p && !equal(p, "]]>"))
        ++p;
    return readText(p, "]]>", false);
}

const char* Scanner::comment(const char* p)
{
    // The search starts after "<!--", so "<!-->" does not close itself. A comment without an end
    // runs to the end of the text and records no error.
    p = skipWhite(p) + 4;
    while (p && *p && !equal(p, "-->"))
        ++p;
    if (p && *p)
        p += 3;
    return p;
}

const char* Scanner::unknown(const char* p)
{
    // Ends at the first ">" whatever stands around it. A document type such as <!DOCTYPE a
    // [<!ENTITY b "c">]> therefore ends inside its brackets, and the "]>" left over makes run
    // report Stopped.
    p = skipWhite(p) + 1;
    while (p && *p && *p != '>')
        ++p;
    if (p && *p == '>')
        return p + 1;
    return p;
}

const char* Scanner::declaration(const char* p)
{
    // Steps over "<?xml" and reads until ">". Only the three known names are read as attributes;
    // other runs, the closing "?" among them, are skipped.
    p = skipWhite(p) + 5;
    while (p && *p)
    {
        if (*p == '>')
            return p + 1;
        p = skipWhite(p);
        if (!p || !*p)
            break;
        if (equal(p, "version", true) || equal(p, "encoding", true) || equal(p, "standalone", true))
            p = attribute(p, false, nullptr);
        else
            while (p && *p && *p != '>' && !isWhite(*p))
                ++p;
    }
    // Records a place but no error. At the top level the scan then ends as Complete; inside an
    // element, element records the error.
    gaveUp(p);
    return nullptr;
}

// A declaration's attributes belong to no document, so their errors are not recorded (report false).
const char* Scanner::attribute(const char* p, bool report, std::string_view* name)
{
    p = skipWhite(p);
    if (!p || !*p)
    {
        gaveUp(p);
        return nullptr;
    }
    const char* start = p;
    p = readName(p);
    if (!p || !*p)
    {
        if (report)
            error(start);
        // The error is placed at the start of the name, the give-up place where reading stopped.
        // In "<a b" these differ: the "b" and the end of the text.
        gaveUp(p ? p : start);
        return nullptr;
    }
    if (name)
        *name = std::string_view(start, static_cast<size_t>(p - start));
    p = skipWhite(p);
    if (!p || !*p || *p != '=')
    {
        if (report)
            error(p);
        gaveUp(p);
        return nullptr;
    }
    p = skipWhite(p + 1);
    if (!p || !*p)
    {
        if (report)
            error(p);
        gaveUp(p);
        return nullptr;
    }
    if (*p == '\'')
        return readText(p + 1, "'", false);
    if (*p == '"')
        return readText(p + 1, "\"", false);
    // An unquoted value ends at white space, "/" or ">", so in "<a b=c/>" the value is "c" and the
    // "/" is left to close the tag. A quote inside such a value is an error.
    while (p && *p && !isWhite(*p) && *p != '/' && *p != '>')
    {
        if (*p == '\'' || *p == '"')
        {
            if (report)
                error(p);
            gaveUp(p);
            return nullptr;
        }
        ++p;
    }
    return p;
}

// An element's start tag up to and including "/>" or ">"; opened tells which. The element's name
// is pushed when it opens.
const char* Scanner::startTag(const char* p, bool& opened)
{
    opened = false;
    const char* tagStart = p;
    if (!countNode(tagStart))
        return nullptr;
    // The element itself counts as a level even if it turns out empty. With maxDepth 256, an
    // element inside 256 open ones is level 257 and fails.
    const int level = static_cast<int>(m_open.size()) + 1;
    m_result.depth = std::max(m_result.depth, level);
    if (level > m_limits.maxDepth)
    {
        violate(XmlScanResult::TooDeep, tagStart);
        return nullptr;
    }
    p = skipWhite(p);
    if (!p || !*p)
    {
        error(nullptr);
        gaveUp(p);
        return nullptr;
    }
    if (*p != '<')
    {
        error(p);
        gaveUp(p);
        return nullptr;
    }
    p = skipWhite(p + 1);
    const char* nameStart = p;
    p = readName(p);
    if (!p || !*p)
    {
        error(nameStart);
        gaveUp(p ? p : nameStart);
        return nullptr;
    }
    const std::string_view name(nameStart, static_cast<size_t>(p - nameStart));
    m_attributeNames.clear();
    for (;;)
    {
        const char* before = p;
        p = skipWhite(p);
        if (!p || !*p)
        {
            error(before);
            gaveUp(p);
            return nullptr;
        }
        if (*p == '/')
        {
            // The ">" has to follow at once: "<a / >" is an error.
            ++p;
            if (*p != '>')
            {
                error(p);
                gaveUp(p);
                return nullptr;
            }
            return p + 1;
        }
        if (*p == '>')
        {
            opened = true;
            m_open.push_back(name);
            return p + 1;
        }
        const char* attributeStart = p;
        std::string_view attributeName;
        p = attribute(p, true, &attributeName);
        if (!p || !*p)
        {
            // Takes effect when attribute failed without recording an error itself, as for a
            // quoted value that is never closed.
            error(attributeStart);
            gaveUp(p);
            return nullptr;
        }
        // A repeated name is a syntax error and is tested before the limits, so the count below is
        // of distinct names.
        if (!m_attributeNames.insert(attributeName).second)
        {
            error(attributeStart);
            gaveUp(attributeStart);
            return nullptr;
        }
        const int count = static_cast<int>(m_attributeNames.size());
        if (count > m_result.attributes)
            m_result.attributes = count;
        if (count > m_limits.maxAttributes)
        {
            violate(XmlScanResult::TooManyAttributes, attributeStart);
            return nullptr;
        }
        if (!countNode(attributeStart))
            return nullptr;
    }
}

// TinyXML's element parse, its recursion turned into a loop over the stack of open elements.
const char* Scanner::element(const char* p)
{
    const size_t base = m_open.size();
    const char* withWhite = p;
    bool atStartTag = true;
    for (;;)
    {
        if (atStartTag)
        {
            bool opened = false;
            p = startTag(p, opened);
            if (!p || violated())
                break;
            // An empty element with nothing open around it is complete. Inside another element,
            // reading goes on in the parent's content.
            if (!opened && m_open.size() == base)
                return p;
            withWhite = p;
            p = skipWhite(p);
            atStartTag = false;
        }
        // The content of the innermost open element.
        bool nested = false;
        while (p && *p && !violated())
        {
            // withWhite is the position before white space was skipped; without condensing, the
            // leading white space belongs to the text.
            if (*p != '<')
                p = text(m_condense ? p : withWhite);
            else if (equal(p, "</"))
                break;
            else
            {
                const NodeKind kind = identify(p);
                if (kind == NodeKind::Element)
                {
                    nested = true;
                    break;
                }
                p = other(kind, p);
            }
            withWhite = p;
            p = skipWhite(p);
        }
        if (violated())
            break;
        if (nested)
        {
            atStartTag = true;
            continue;
        }
        if (!p)
            error(nullptr);
        if (!p || !*p)
        {
            error(p);
            gaveUp(p);
            break;
        }
        const std::string_view name = m_open.back();
        // Compares only as many characters as the open name has. For "<ab></abc>" this passes, and
        // the "c" found where ">" is due fails just below; "</ab >" is accepted.
        if (std::strncmp(p, "</", 2) != 0 || std::strncmp(p + 2, name.data(), name.size()) != 0)
        {
            error(p);
            gaveUp(p);
            break;
        }
        p = skipWhite(p + 2 + name.size());
        if (!p || *p != '>')
        {
            error(p);
            gaveUp(p);
            break;
        }
        ++p;
        m_open.pop_back();
        // The outermost element is closed. Otherwise the loop goes on with the parent's content,
        // as atStartTag is still false.
        if (m_open.size() == base)
            return p;
        withWhite = p;
        p = skipWhite(p);
    }
    // Drops the names of elements left open by the failure, so the stack is as it was on entry.
    m_open.resize(base);
    return nullptr;
}

// Goes through the top-level nodes until the text ends, a step gives up or something other than
// markup turns up, then settles the outcome.
XmlScanResult Scanner::run()
{
    const char* p = m_begin;
    if (!*p)
    {
        error(nullptr);
        gaveUp(p);
    }
    else
    {
        p = skipWhite(p);
        bool any = false;
        while (p && *p)
        {
            const NodeKind kind = identify(p);
            if (kind == NodeKind::None)
                break;
            any = true;
            p = kind == NodeKind::Element ? element(p) : other(kind, p);
            // A breach of the limits is returned at once and so takes precedence over a syntax
            // error recorded earlier.
            if (violated())
                return m_result;
            p = skipWhite(p);
        }
        // No node at all is an error, so "abc" or a text of white space ends as Failed. "<a/>abc"
        // has a node before the stray text and ends as Stopped at offset 4.
        if (!any)
        {
            error(nullptr);
            gaveUp(p);
        }
        if (!m_errorSet && p && *p)
        {
            m_result.outcome = XmlScanResult::Stopped;
            m_result.offset = static_cast<size_t>(p - m_begin);
            return m_result;
        }
    }
    if (m_errorSet)
    {
        m_result.outcome = XmlScanResult::Failed;
        m_result.offset = static_cast<size_t>((m_gaveUpAt ? m_gaveUpAt : m_end) - m_begin);
        // SIZE_MAX marks an error without a place; offset still tells where reading gave up.
        m_result.errorOffset = m_errorAt ? static_cast<size_t>(m_errorAt - m_begin) : SIZE_MAX;
    }
    return m_result;
}

} // namespace

XmlScanResult scanXml(const char* text, bool utf8, bool condenseWhitespace, const XmlScanLimits& limits)
{
    return Scanner(text, utf8, condenseWhitespace, limits).run();
}

} // namespace Tovan2::detail
