// fuzz-links: engine_core
// The dry run of TinyXML's parse against TinyXML itself. The guarded parse runs on a small stack, so
// any document that nests deeper than the scan let through crashes at once; TinyXML alone then parses
// the same text on a large stack (TinyXML alone recurses once per level, however deep), and what it built
// must be what the scan predicted.
#include "engine/core/property/XmlParsing.h"
#include "engine/core/property/XmlScan.h"
#include "tests/core/property/SmallStack.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct Shape
{
    int depth = 0;
    int attributes = 0;
    size_t nodes = 0;
};

// Walked without recursion: the document may be deeper than any stack.
Shape shapeOf(const TiXmlDocument& document)
{
    Shape shape;
    std::vector<std::pair<const TiXmlNode*, int>> pending;
    for (const TiXmlNode* child = document.FirstChild(); child; child = child->NextSibling())
        pending.emplace_back(child, 1);
    while (!pending.empty())
    {
        const auto [node, level] = pending.back();
        pending.pop_back();
        ++shape.nodes;
        if (const TiXmlElement* element = node->ToElement())
        {
            shape.depth = std::max(shape.depth, level);
            int attributes = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++attributes;
            shape.attributes = std::max(shape.attributes, attributes);
            shape.nodes += static_cast<size_t>(attributes);
        }
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.emplace_back(child, level + 1);
    }
    return shape;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    for (bool condense : {true, false})
    {
        bool parsed = false;
        Tovan2::test::runOnSmallStack(
            [&]
            {
                TiXmlDocument document;
                Tovan2::detail::XmlParseError error;
                parsed = Tovan2::detail::parseXmlDocument(document, bytes, size, condense, error);
            });

        std::string text;
        bool utf8 = false;
        Tovan2::detail::prepareXmlText(bytes, size, text, utf8);
        Tovan2::detail::XmlScanLimits unlimited;
        unlimited.maxDepth = 1 << 30;
        unlimited.maxAttributes = 1 << 30;
        unlimited.maxNodes = SIZE_MAX;
        const Tovan2::detail::XmlScanResult scan =
            Tovan2::detail::scanXml(text.c_str(), utf8, condense, unlimited);
        if (scan.outcome == Tovan2::detail::XmlScanResult::NulReference)
            continue;

        bool failed = false;
        bool errorHasPlace = false;
        bool stopped = false;
        Shape shape;
        // TinyXML alone recurses once per level, however deep the text nests: a large stack.
        static Tovan2::test::StackWorker* large = new Tovan2::test::StackWorker(size_t(64) << 20);
        large->run(
            [&]
            {
                TiXmlDocument document;
                TiXmlBase::SetCondenseWhiteSpace(condense);
                const char* end =
                    document.Parse(text.c_str(), nullptr, utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
                failed = document.Error();
                errorHasPlace = document.ErrorRow() > 0;
                stopped = end && *end;
                shape = shapeOf(document);
            });

        using Outcome = Tovan2::detail::XmlScanResult;
        if (failed != (scan.outcome == Outcome::Failed))
            std::abort();
        if (failed)
        {
            if (errorHasPlace != (scan.errorOffset != SIZE_MAX))
                std::abort();
            continue;
        }
        if (stopped != (scan.outcome == Outcome::Stopped) || shape.depth != scan.depth ||
            shape.attributes != scan.attributes || shape.nodes != scan.nodes)
            std::abort();
        // The guarded parse refuses only what breaks a limit, or content TinyXML would leave unread.
        const bool withinLimits = scan.depth <= Tovan2::detail::MAX_XML_DEPTH &&
                                  scan.attributes <= Tovan2::detail::MAX_XML_ATTRIBUTES &&
                                  scan.nodes <= Tovan2::detail::maxXmlNodes(text.size() - 8);
        if (parsed != (withinLimits && !stopped))
            std::abort();
    }
    return 0;
}
