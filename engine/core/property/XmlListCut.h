#pragma once
// A first read of an XML text that comes in pieces, before TinyXML sees it: each list keeps only
// its first element children, and what follows them up to the list's end tag is read for its
// nesting alone and dropped as it goes. The whole text is never in memory, so an overlong list
// costs no more than the part of it that is kept. The kept text leaves with its line ends
// normalised as TinyXML's file loading does, cut at the first NUL; whether the whole text is UTF-8
// is decided over all of it, the dropped part too, as the parse of the whole text would decide.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Tovan2::detail
{

class XmlListCut
{
public:
    // path: the tags below the document's top element that name the limited lists (as
    // "Players", "Vector"); empty: every element and the document itself are limited. keptNodes:
    // the most nodes the parse of the kept text may build; 0 for the usual allowance.
    XmlListCut(const std::vector<std::string>& path, size_t keep, size_t keptNodes = 0);

    // The next bytes of the text.
    void feed(const char* data, size_t size);
    // After the last piece. False when the dropped part does not nest: a list left open, an end
    // tag that closes no open element, elements nested too deeply. What the kept part holds is
    // for the parse to judge.
    bool finish();

    std::string& keptText() { return m_kept; }
    size_t keptNodes() const { return m_keptNodes; }
    // Bytes of the whole text after normalising, up to its first NUL.
    size_t wholeLength() const { return m_length; }
    bool isUtf8() const { return m_utf8Valid && m_utf8Need == 0; }
    // The elements that lost children, by their place among the kept text's elements in document
    // order, with how many each lost; and all that was left out.
    const std::vector<std::pair<size_t, size_t>>& leftOut() const { return m_leftOut; }
    size_t childrenLeftOut() const { return m_childrenLeftOut; }
    // Why and where (1-based line and column, counted in bytes) finish failed.
    const std::string& error() const { return m_error; }
    int errorRow() const { return m_errorRow; }
    int errorColumn() const { return m_errorColumn; }

private:
    static constexpr size_t DOCUMENT = SIZE_MAX;
    static constexpr size_t NONE = SIZE_MAX;

    struct Open
    {
        uint64_t hash;
        size_t length;
        size_t ordinal; // among the kept elements; DOCUMENT for the document itself
        size_t children = 0;
        size_t leftOut = 0;
        bool onPath = false;
    };

    enum class State
    {
        Text,
        Less,       // after "<"
        Bang,       // after "<!", telling a comment and CDATA from other markup
        Comment,    // up to "-->"
        Cdata,      // up to "]]>"
        Markup,     // up to ">"
        StartName,  // an element's tag
        InTag,      // its attributes
        EndName,    // after "</"
        EndTrailer, // white space before the end tag's ">"
    };

    void take(char c);
    void checkUtf8(unsigned char c);
    bool dropping() const { return m_cutAt != NONE; }
    void emit(char c)
    {
        if (!dropping() && !m_stopped)
            m_kept.push_back(c);
    }
    void emit(const char* text)
    {
        while (*text)
            emit(*text++);
    }
    void startElement(char first);
    void endStartTag(bool selfClosing);
    void endElement();
    bool limited(const Open& open, size_t depth) const;
    void fail(const char* why);

    const std::vector<std::string> m_path;
    const size_t m_keep;
    const size_t m_keptNodes;

    std::string m_kept;
    size_t m_length = 0;
    bool m_ended = false; // a NUL was met
    bool m_pendingCr = false;
    bool m_stopped = false; // the kept part broke: the parse reports it, nothing more is kept
    bool m_utf8Valid = true;
    int m_utf8Need = 0;
    unsigned char m_utf8Low = 0x80;
    unsigned char m_utf8High = 0xBF;
    int m_row = 1;
    int m_column = 1;

    State m_state = State::Text;
    std::vector<Open> m_open; // the document first
    size_t m_keptElements = 0;
    size_t m_cutAt = NONE; // the open element (index into m_open) whose children are being dropped
    // The tag being read: its hash and length, whether it follows the path so far, and for an end
    // tag met while dropping, its text.
    uint64_t m_hash = 0;
    size_t m_nameLength = 0;
    bool m_pathMatch = false;
    std::string m_endName;
    std::string m_bang;
    char m_quote = 0;
    char m_last = 0;
    int m_match = 0; // characters of "-->" or "]]>" seen

    std::vector<std::pair<size_t, size_t>> m_leftOut;
    size_t m_childrenLeftOut = 0;
    std::string m_error;
    int m_errorRow = 0;
    int m_errorColumn = 0;
};

} // namespace Tovan2::detail
