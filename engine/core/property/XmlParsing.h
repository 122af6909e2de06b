#pragma once
// TinyXML parsing for property files. TinyXML's whitespace condensing is one process-wide switch, so
// setting it and the parse that follows run under one process-wide lock. Line ends are normalised the
// way TinyXML's own file loading does it, so a file reads the same from disk, archive or memory.
// Input is untrusted: a dry run of TinyXML's own steps (XmlScan.h) checks its nesting depth, the
// attributes of each element and the number of nodes before TinyXML, which recurses once per level,
// compares each attribute with all earlier ones and spends about 200 bytes a node, sees it.
#include <cstddef>
#include <string>

class TiXmlDocument;

namespace Tovan2::detail
{

constexpr size_t MAX_XML_BYTES = size_t(64) << 20;
constexpr int MAX_XML_DEPTH = 256;
// Far above what any element of our files carries (a few dozen), low enough that TinyXML's check
// for repeated attribute names stays cheap.
constexpr int MAX_XML_ATTRIBUTES = 256;
// Nodes (elements, attributes, texts, comments, other markup) a document may hold: one per 8 bytes of
// text, after the first 65,536, and never more than 4 Mi. Real files need far less than one per 8
// bytes; the bound keeps the memory of a load within a few dozen times the file's size.
constexpr size_t MIN_XML_NODES = size_t(1) << 16;
constexpr size_t XML_BYTES_PER_NODE = 8;
constexpr size_t MAX_XML_NODES = size_t(1) << 22;
// What a text read through a list cut may keep: its lists are cut to their first entries, yet lists
// nested in kept entries multiply; this bounds the kept tree to a few dozen MiB whatever the nesting.
constexpr size_t MAX_KEPT_XML_NODES = size_t(1) << 17;
size_t maxXmlNodes(size_t size);

struct XmlParseError
{
    int row = 0; // 1-based; 0 when unknown
    int column = 0;
    std::string description;
};

// The text TinyXML is given for the bytes: cut at the first NUL, line ends normalised, NUL padding
// after it. Returns its length before the padding; utf8 tells whether it is read as UTF-8.
size_t prepareXmlText(const char* data, size_t size, std::string& text, bool& utf8);

// Parses the bytes (up to the first NUL, as TinyXML reads text) into the document. On failure the
// error says where and why. A document TinyXML would stop reading before its end fails too.
bool parseXmlDocument(TiXmlDocument& document, const char* data, size_t size, bool condenseWhitespace,
                      XmlParseError& error);

class XmlListCut;
// As above, for the text a cut read kept (XmlListCut.h), after its last piece: a dropped part that
// does not nest fails, with the cut's error. The cut's text is taken.
bool parseXmlDocument(TiXmlDocument& document, XmlListCut& cut, bool condenseWhitespace,
                      XmlParseError& error);

} // namespace Tovan2::detail
