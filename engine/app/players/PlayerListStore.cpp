#include "engine/app/players/PlayerListStore.h"

#include "engine/core/property/PropertyVector.h"

#include <tinyxml.h>

namespace Tovan2
{

namespace
{

// What the document's printer puts before each line per level of nesting.
constexpr const char* kIndent = "    ";

} // namespace

void PlayerListStore::addKeptElement(PropertyVector& list, const std::string& text)
{
    // A stand-in that holds the place in the list; the writer puts the text there.
    auto place = std::make_shared<PropertyNode>(std::string(), "AbstractPlayer");
    m_kept[place.get()] = &text;
    list.add(place);
}

void PlayerListStore::writeElement(const AbstractProperty& entry, TiXmlNode* parent, bool inNode)
{
    const auto kept = m_kept.find(&entry);
    if (kept == m_kept.end() || kept->second->size() < 2)
    {
        PropertyStore::writeElement(entry, parent, inNode);
        return;
    }
    // The printer indents the element's first line itself; the lines after it, printed at the top,
    // move in by the element's depth.
    std::string indent;
    for (const TiXmlNode* up = parent; up && up->ToElement(); up = up->Parent())
        indent += kIndent;
    const std::string& text = *kept->second;
    std::string placed;
    placed.reserve(text.size() + text.size() / 16);
    for (size_t i = 1; i + 1 < text.size(); ++i)
    {
        placed += text[i];
        if (text[i] == '\n')
            placed += indent;
    }
    // Printed as "<" + its value + ">": the element's text as it is.
    auto* element = new TiXmlUnknown();
    element->SetValue(placed);
    parent->LinkEndChild(element);
}

std::string PlayerListStore::elementText(const PropertyNode& node)
{
    PropertyStore writer;
    TiXmlDocument document;
    writer.writeElement(node, &document, false);
    TiXmlPrinter printer;
    printer.SetIndent(kIndent);
    document.Accept(&printer);
    std::string text = printer.Str();
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

PropertyNodePtr PlayerListStore::readElement(const std::string& text)
{
    PropertyStore reader;
    if (!reader.parseText("<root>" + text + "</root>") || reader.getChildren().size() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<PropertyNode>(reader.getChildren()[0]);
}

} // namespace Tovan2
