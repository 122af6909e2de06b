// Writing a store as an XML document.
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/text/Utf8Sequence.h"

#include <tinyxml.h>

namespace Tovan2
{

namespace
{

bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

// The length of the well-formed UTF-8 sequence at text[i], or 0 when it is not one.
size_t utf8SequenceLength(const std::string& text, size_t i)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    return wellFormedUtf8Length(begin + i, begin + text.size());
}

// The document is declared UTF-8, and TinyXML then reads a broken sequence as a whole character,
// which can swallow the markup after it and make the file unreadable. Broken bytes become U+FFFD.
std::string wellFormedUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            break;
        i += length;
    }
    if (i == text.size())
        return text;
    std::string fixed = text.substr(0, i);
    while (i < text.size())
    {
        size_t length = utf8SequenceLength(text, i);
        if (length == 0)
        {
            fixed += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        fixed.append(text, i, length);
        i += length;
    }
    return fixed;
}

// Whether TinyXML reads the text back as a tag or attribute name. Anything else would make the
// whole file unreadable, so such names are written in a form that reads back.
bool isXmlName(const std::string& name)
{
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name)
        if (!isNameStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != ':')
            return false;
    return wellFormedUtf8(name) == name;
}

// "-->" would end the comment early and leave the rest of it as markup.
std::string safeCommentText(std::string text)
{
    for (size_t at = text.find("-->"); at != std::string::npos; at = text.find("-->", at))
        text.replace(at, 3, "- ->");
    return text;
}

} // namespace

std::string PropertyStore::toXmlText()
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    writeElement(*this, &document, false);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

void PropertyStore::writeElement(const AbstractProperty& entry, TiXmlNode* parent, bool inNode)
{
    switch (entry.getKind())
    {
    case PropertyKindComment:
        if (m_keepComments)
            parent->LinkEndChild(new TiXmlComment(safeCommentText(entry.getName()).c_str()));
        return;
    case PropertyKindValue:
        writeValue(entry, parent, inNode);
        return;
    default:
        break;
    }

    const bool isVector = entry.getKind() == PropertyKindVector;
    // An empty or unusable type keyword would make the file unreadable as a whole.
    std::string tag = entry.getType();
    if (!isXmlName(tag))
        tag = isVector ? "Vector" : "Node";
    auto* element = new TiXmlElement(tag);
    parent->LinkEndChild(element);
    writeId(entry, element);
    if (auto* vector = dynamic_cast<const PropertyVector*>(&entry))
    {
        for (const PropertyPtr& child : vector->getElements())
            writeElement(*child, element, false);
    }
    else if (auto* node = dynamic_cast<const PropertyNode*>(&entry))
    {
        for (const PropertyPtr& child : node->getChildren())
            writeElement(*child, element, true);
    }
}

void PropertyStore::writeValue(const AbstractProperty& entry, TiXmlNode* parent, bool inNode)
{
    const std::string text = entry.toString();
    const std::string& name = entry.getName();
    const std::string& type = entry.getType();
    TiXmlElement* parentElement = parent->ToElement();
    if (inNode && m_typedStyle && type.empty() && parentElement && isXmlName(name))
    {
        parentElement->SetAttribute(name, wellFormedUtf8(text));
        return;
    }

    std::string tag;
    bool withId = true;
    if (m_typedStyle || name.empty() || !isXmlName(name))
        tag = type.empty() ? "String" : type;
    else
    {
        tag = name;
        withId = false;
    }
    if (!isXmlName(tag))
        tag = "String";
    auto* element = new TiXmlElement(tag);
    parent->LinkEndChild(element);
    if (withId)
        writeId(entry, element);
    element->LinkEndChild(new TiXmlText(wellFormedUtf8(text)));
}

void PropertyStore::writeId(const AbstractProperty& entry, TiXmlElement* element)
{
    if (!entry.getName().empty())
        element->SetAttribute("id", wellFormedUtf8(entry.getName()));
}

} // namespace Tovan2
