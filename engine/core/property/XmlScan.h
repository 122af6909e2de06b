#pragma once
// A dry run of TinyXML 2.6.2's parse over the same text: it takes the same steps (names, white space,
// quotes, entity references, comments, CDATA, declarations, other markup, the encoding's character
// lengths) without building anything, so the shape of the document is known before TinyXML, which
// recurses once per nesting level and checks each attribute against all earlier ones, sees it. It also
// knows where the parse fails or stops, which TinyXML does not always say.
#include <cstddef>

namespace Tovan2::detail
{

struct XmlScanLimits
{
    int maxDepth = 0;      // levels of elements
    int maxAttributes = 0; // attributes of one element
    size_t maxNodes = 0;   // every node TinyXML keeps: elements, attributes, texts, comments, ...
};

struct XmlScanResult
{
    enum Outcome
    {
        Complete,          // TinyXML reads the whole text
        Stopped,           // TinyXML reports success but leaves text unread from offset on
        Failed,            // TinyXML reports an error; offset is where the parse gave up
        TooDeep,           // the element at offset would stand deeper than the limit
        TooManyAttributes, // the attribute at offset is one too many for its element
        TooManyNodes,      // the node at offset is one too many for the document
        NulReference,      // the reference at offset would put a NUL byte into a value
    };
    Outcome outcome = Complete;
    size_t offset = 0;
    // Where TinyXML's own error lies, when it gives one (SIZE_MAX when its error has no place).
    size_t errorOffset = 0;
    int depth = 0;
    int attributes = 0; // the most of any element
    size_t nodes = 0;
};

// The text must end with a NUL and at least 4 more NUL bytes (TinyXML steps over a multi-byte
// character even when the text ends inside it). utf8 tells the encoding TinyXML is told to use.
XmlScanResult scanXml(const char* text, bool utf8, bool condenseWhitespace, const XmlScanLimits& limits);

} // namespace Tovan2::detail
