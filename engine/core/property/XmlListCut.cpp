/*
 * Runs a state machine over XML text one character at a time, copying it to the kept text until a
 * limited list has its allowed children, then discarding up to that list's end tag. feed
 * normalises line ends and passes each character to take, which follows position and UTF-8 and
 * calls startElement, endStartTag and endElement as tags come and go. Those share the stack
 * m_open, the cut position and the hash of the current tag. finish must follow the last feed,
 * since a held line end or an unclosed dropped list can only be settled there.
 */
#include "engine/core/property/XmlListCut.h"

#include "engine/core/property/XmlParsing.h"

#include <cctype>

namespace Tovan2::detail
{

namespace
{

constexpr uint64_t HASH_START = 1469598103934665603ull;

uint64_t hashStep(uint64_t hash, char c)
{
    // Names are compared by this hash and their length, so an open element need not store its tag.
    // The cast keeps bytes above 127 from being sign-extended.
    return (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}

// As TinyXML tells them: a byte from 127 up is a letter, below it the C library decides.
bool isXmlNameStart(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalpha(u) || c == '_';
}

bool isNameChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':';
}

bool isWhite(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}

} // namespace

XmlListCut::XmlListCut(const std::vector<std::string>& path, size_t keep, size_t keptNodes)
    : m_path(path), m_keep(keep), m_keptNodes(keptNodes)
{
    // The document is entry 0 and is never popped, so m_open.back() is always valid and an
    // element's depth equals its index.
    m_open.push_back(Open{HASH_START, 0, DOCUMENT});
    m_open.back().onPath = true;
}

void XmlListCut::feed(const char* data, size_t size)
{
    for (size_t i = 0; i < size && !m_ended; ++i)
    {
        const char c = data[i];
        if (c == '\0')
        {
            m_ended = true;
            break;
        }
        // "\r\n" and a lone "\r" are one "\n".
        if (m_pendingCr)
        {
            // A "\r" is held until the next character because its "\n" may come in the next piece:
            // "a\r" followed by "\nb" still gives one line end.
            m_pendingCr = false;
            take('\n');
            if (c == '\n')
                continue;
        }
        if (c == '\r')
            m_pendingCr = true;
        else
            take(c);
    }
}

// A cut of the document itself has no end tag to wait for, so its count is added here instead of
// in endElement.
bool XmlListCut::finish()
{
    if (m_pendingCr)
    {
        m_pendingCr = false;
        take('\n');
    }
    // A text that ends inside a dropped list has lost its end tag; one that ends inside the kept
    // part is the parse's to report.
    if (dropping() && m_cutAt == 0)
        m_childrenLeftOut += m_open.front().leftOut;
    else if (dropping())
        fail("Error reading end tag.");
    return m_error.empty();
}

void XmlListCut::fail(const char* why)
{
    // Once the kept part broke, the parse's error is the one to report.
    if (!m_error.empty() || m_stopped)
        return;
    m_error = why;
    m_errorRow = m_row;
    m_errorColumn = m_column;
}

void XmlListCut::checkUtf8(unsigned char c)
{
    if (!m_utf8Valid)
        return;
    // A lead byte sets how many bytes must follow and may narrow the range of the first. E2 82 AC
    // takes the need from 2 to 0, while E0 80 fails because E0 asks for at least A0. The state
    // lives in members, so a sequence may be split between pieces.
    if (m_utf8Need > 0)
    {
        if (c < m_utf8Low || c > m_utf8High)
        {
            m_utf8Valid = false;
            return;
        }
        --m_utf8Need;
        m_utf8Low = 0x80;
        m_utf8High = 0xBF;
        return;
    }
    if (c < 0x80)
        return;
    // No overlong forms, surrogates or code points past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF)
        m_utf8Need = 1;
    else if (c >= 0xE0 && c <= 0xEF)
    {
        m_utf8Need = 2;
        if (c == 0xE0)
            m_utf8Low = 0xA0;
        else if (c == 0xED)
            m_utf8High = 0x9F;
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        m_utf8Need = 3;
        if (c == 0xF0)
            m_utf8Low = 0x90;
        else if (c == 0xF4)
            m_utf8High = 0x8F;
    }
    else
        m_utf8Valid = false;
}

bool XmlListCut::limited(const Open& open, size_t depth) const
{
    if (m_path.empty())
        return true;
    // With the path "Players", "Vector", the top element is at depth 1, Players at 2 and the
    // limited Vector at 3, which is the path's size plus one.
    return open.onPath && depth == m_path.size() + 1;
}

void XmlListCut::startElement(char first)
{
    Open& parent = m_open.back();
    const size_t depth = m_open.size() - 1;
    if (dropping())
    {
        // Only direct children of the cut list are counted, not what is nested inside them.
        if (depth == m_cutAt)
            ++parent.leftOut;
    }
    else if (++parent.children > m_keep && limited(parent, depth))
    {
        // With a keep of 2, the third child starts the cut and is itself the first one left out.
        // Setting the cut before anything is emitted keeps its "<" out of the kept text.
        m_cutAt = depth;
        parent.leftOut = 1;
    }
    if (!dropping())
    {
        emit('<');
        emit(first);
        if (!m_stopped)
            ++m_keptElements;
    }
    m_hash = hashStep(HASH_START, first);
    m_nameLength = 1;
    const size_t index = m_open.size() - 1; // of the parent; the new element's path entry follows it
    // Any top element may start the path, so names are compared only from index 1 on. The upper
    // bound keeps m_path[index - 1] within range.
    m_pathMatch = !m_path.empty() && parent.onPath && (index == 0 || index <= m_path.size());
    if (m_pathMatch && index >= 1)
        m_pathMatch = m_path[index - 1].size() >= 1 && m_path[index - 1][0] == first;
    m_state = State::StartName;
}

void XmlListCut::endStartTag(bool selfClosing)
{
    m_state = State::Text;
    if (selfClosing)
        return;
    const size_t index = m_open.size() - 1;
    // startElement has already counted this element, so its place among the kept ones is the count
    // less one.
    Open open{m_hash, m_nameLength, dropping() || m_stopped ? DOCUMENT : m_keptElements - 1};
    // Characters were matched one by one, so the length check is what rejects a mere beginning
    // such as "Play" for "Players".
    open.onPath = m_pathMatch && (index == 0 || m_nameLength == m_path[index - 1].size());
    // The document takes one entry, so this allows MAX_XML_DEPTH nested elements and refuses the
    // next.
    if (m_open.size() > size_t(MAX_XML_DEPTH))
    {
        // Too deep: in the kept part the parse says so where it happens; in a dropped list, here.
        if (dropping())
            fail("Elements nested too deeply.");
        m_stopped = true;
        m_cutAt = NONE;
        return;
    }
    m_open.push_back(open);
}

void XmlListCut::endElement()
{
    m_state = State::Text;
    const size_t depth = m_open.size() - 1;
    if (depth == 0)
        return;
    const Open& open = m_open.back();
    const bool same = m_hash == open.hash && m_nameLength == open.length;
    if (dropping() && depth == m_cutAt)
    {
        if (!same)
        {
            fail("Error reading end tag.");
            m_stopped = true;
            m_cutAt = NONE;
            return;
        }
        if (open.ordinal != DOCUMENT)
            m_leftOut.emplace_back(open.ordinal, open.leftOut);
        m_childrenLeftOut += open.leftOut;
        // The cut must be lifted before emitting, since emit discards text while dropping. The end
        // tag's own characters were discarded as they came, so it is written again from m_endName.
        m_cutAt = NONE;
        emit("</");
        emit(m_endName.c_str());
        emit('>');
    }
    else if (!same)
    {
        if (dropping())
        {
            fail("Error reading end tag.");
            m_cutAt = NONE;
        }
        // The kept part breaks here: the parse reports it, and nothing after it is needed.
        m_stopped = true;
        return;
    }
    m_open.pop_back();
}

void XmlListCut::take(char c)
{
    // Length, UTF-8 state and position are updated even after a stop or inside a dropped list,
    // because they describe the whole text.
    ++m_length;
    checkUtf8(static_cast<unsigned char>(c));
    if (c == '\n')
    {
        ++m_row;
        m_column = 1;
    }
    else
    {
        // A tab moves to the next stop of four columns: from column 1 or 3 to 5, from 5 to 9.
        m_column = c == '\t' ? ((m_column - 1) / 4 + 1) * 4 + 1 : m_column + 1;
    }
    if (m_stopped)
        return;

    switch (m_state)
    {
    case State::Text:
        if (c == '<')
            m_state = State::Less;
        else
            emit(c);
        return;
    case State::Less:
        // The "<" is held back until the next character shows whether an element starts, because
        // startElement decides whether it is kept.
        if (isXmlNameStart(c))
        {
            startElement(c);
            return;
        }
        emit('<');
        emit(c);
        if (c == '/' && m_open.size() > 1)
        {
            m_state = State::EndName;
            m_hash = HASH_START;
            m_nameLength = 0;
            m_endName.clear();
        }
        else if (c == '!')
        {
            m_state = State::Bang;
            m_bang.clear();
        }
        else
        {
            // "<?...>", an end tag outside every element, and "<" before no name: up to ">".
            m_state = c == '>' ? State::Text : State::Markup;
        }
        return;
    case State::Bang:
        emit(c);
        // The text collects until it equals an opener or can no longer become one: "<!D" turns to
        // plain markup at the "D".
        m_bang.push_back(c);
        if (m_bang == "--")
        {
            m_state = State::Comment;
            // The opener's own dashes do not count towards the end, so "<!-->" leaves the comment
            // open.
            m_match = 0;
        }
        else if (m_bang == "[CDATA[")
        {
            m_state = State::Cdata;
            m_match = 0;
        }
        else if (std::string("--").compare(0, m_bang.size(), m_bang) != 0 &&
                 std::string("[CDATA[").compare(0, m_bang.size(), m_bang) != 0)
        {
            m_state = c == '>' ? State::Text : State::Markup;
        }
        return;
    case State::Comment:
    case State::Cdata:
    {
        emit(c);
        const char mark = m_state == State::Comment ? '-' : ']';
        // The count has no upper limit, so extra marks before the ">" still close, as in "--->" or
        // "]]]>".
        if (c == '>' && m_match >= 2)
            m_state = State::Text;
        else if (c == mark)
            ++m_match;
        else
            m_match = 0;
        return;
    }
    case State::Markup:
        emit(c);
        if (c == '>')
            m_state = State::Text;
        return;
    case State::StartName:
        if (isNameChar(c))
        {
            emit(c);
            const size_t index = m_open.size() - 1;
            if (m_pathMatch && index >= 1)
                m_pathMatch = m_nameLength < m_path[index - 1].size() && m_path[index - 1][m_nameLength] == c;
            m_hash = hashStep(m_hash, c);
            ++m_nameLength;
            return;
        }
        m_state = State::InTag;
        m_quote = 0;
        m_last = 0;
        // The character that ended the name is handled as part of the tag, so "<a>" ends at this
        // same ">".
        [[fallthrough]];
    case State::InTag:
        emit(c);
        // Within quotes a ">" is plain attribute text and must not end the tag.
        if (m_quote != 0)
        {
            if (c == m_quote)
                m_quote = 0;
        }
        else if (c == '"' || c == '\'')
            m_quote = c;
        else if (c == '>')
        {
            // Only a "/" directly before the ">" makes the element self-closing.
            endStartTag(m_last == '/');
            return;
        }
        m_last = c;
        return;
    case State::EndName:
        if (!isWhite(c) && c != '>')
        {
            emit(c);
            m_hash = hashStep(m_hash, c);
            ++m_nameLength;
            // Only an end tag that can close the dropped list is kept to be written out.
            if (dropping() && m_open.size() - 1 == m_cutAt && m_nameLength <= m_open.back().length)
                m_endName.push_back(c);
            return;
        }
        m_state = State::EndTrailer;
        [[fallthrough]];
    case State::EndTrailer:
        emit(c);
        if (c == '>')
            endElement();
        else if (!isWhite(c))
        {
            // Only white space may stand between an end tag's name and its ">".
            m_hash = 0;
            // With its hash cleared, a tag such as "</a b>" takes the mismatch path in endElement.
            endElement();
        }
        return;
    }
}

} // namespace Tovan2::detail
