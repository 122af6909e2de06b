#pragma once
// TinyXML parsing for property files. TinyXML's whitespace condensing is one process-wide switch, so
// setting it and the parse that follows run under one process-wide lock. Line ends are normalised the
// way TinyXML's own file loading does it, so a file reads the same from disk, archive or memory.
// Input is untrusted: its size and its nesting depth are limited before TinyXML (which recurses once
// per level) sees it.
#include <cstddef>
#include <string>

class TiXmlDocument;

namespace Tovan2::detail
{

constexpr size_t MAX_XML_BYTES = size_t(64) << 20;
constexpr int MAX_XML_DEPTH = 256;

struct XmlParseError
{
    int row = 0; // 1-based; 0 when unknown
    int column = 0;
    std::string description;
};

// Parses the bytes (up to the first NUL, as TinyXML reads text) into the document. On failure the
// error says where and why.
bool parseXmlDocument(TiXmlDocument& document, const char* data, size_t size, bool condenseWhitespace,
                      XmlParseError& error);

} // namespace Tovan2::detail
