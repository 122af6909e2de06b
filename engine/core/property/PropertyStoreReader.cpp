// Reading XML documents into a store.
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/property/XmlListCut.h"
#include "engine/core/property/XmlParsing.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Tovan2
{

namespace
{

// These tags make a value in both styles. The comparison is case-sensitive, and convertElement()
// tests for "Vector" before it asks here.
bool isValueTag(const std::string& tag)
{
    return tag == "Integer" || tag == "Double" || tag == "Float" || tag == "Boolean" || tag == "String";
}

// The first text child, wherever it stands among the children (CDATA counts as text).
const TiXmlText* firstText(const TiXmlElement& element)
{
    for (const TiXmlNode* child = element.FirstChild(); child; child = child->NextSibling())
        if (const TiXmlText* text = child->ToText())
            return text;
    return nullptr;
}

// A null result means the attribute is absent, which differs from one that is present but empty.
// The pointer leads into the element and ends with it.
const std::string* attributeValue(const TiXmlElement& element, const char* name)
{
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
        if (a->NameTStr() == name)
            return &a->ValueStr();
    return nullptr;
}

// A value's text: the element's text content, else its attribute "value", else empty.
std::string valueText(const TiXmlElement& element)
{
    // An Integer element with the attribute value="5" and no text gives 5; with the text 7 as
    // well, it gives 7.
    if (const TiXmlText* text = firstText(element))
        return text->ValueStr();
    const std::string* attribute = attributeValue(element, "value");
    return attribute ? *attribute : std::string();
}

} // namespace

bool PropertyStore::parseText(const std::string& text)
{
    return parseText(text.data(), text.size());
}

// The error's place and description are dropped; the caller learns only whether the text was read
// in.
bool PropertyStore::parseText(const char* data, size_t size)
{
    detail::XmlParseError error;
    return parseInto(data, size, error);
}

// Takes effect with the next load and stays on for the later ones; a list already read is not
// shortened.
void PropertyStore::limitChildren(const std::vector<std::string>& path, size_t keep, size_t keptNodes)
{
    m_childLimitNodes = keptNodes;
    m_childLimitPath = path;
    m_childLimitKeep = keep;
    m_childLimited = true;
}

bool PropertyStore::parseInto(const char* data, size_t size, detail::XmlParseError& error)
{
    m_childrenLeftUnread = 0;
    if (m_childLimited)
    {
        // Text already in memory goes through the cut as one single piece, so limited text and
        // limited files share parseCut() and lose the same children.
        detail::XmlListCut cut(m_childLimitPath, m_childLimitKeep, m_childLimitNodes);
        cut.feed(data, size);
        return parseCut(cut, error);
    }
    TiXmlDocument document;
    if (!detail::parseXmlDocument(document, data, size, m_condenseWhitespace, error))
        return false;
    return readDocument(document);
}

bool PropertyStore::parseCut(detail::XmlListCut& cut, detail::XmlParseError& error)
{
    // Reset before parsing and set again only after success, so a malformed text reports no
    // children left unread.
    m_childrenLeftUnread = 0;
    TiXmlDocument document;
    if (!detail::parseXmlDocument(document, cut, m_condenseWhitespace, error))
        return false;
    // Each list that lost children is known by its place among the elements in document order;
    // its count rides on its element until the element is converted.
    std::vector<std::pair<size_t, size_t>> leftOut = cut.leftOut();
    // Sorted by place, so that one forward walk over the document can meet the entries one after
    // another.
    std::sort(leftOut.begin(), leftOut.end());
    size_t ordinal = 0;
    size_t next = 0;
    // Walks the document parent first and counts elements only. For an element a holding b and c,
    // followed by d, the places are 0, 1, 2 and 3, so an entry (2, 5) puts the count 5 on c. The
    // walk ends early once each entry has been placed.
    for (TiXmlNode* node = document.FirstChild(); node && next < leftOut.size();)
    {
        if (TiXmlElement* element = node->ToElement())
        {
            // The element gets a pointer into leftOut, so that vector must not change size from
            // here on and must outlive readDocument(), which reads the counts.
            if (ordinal == leftOut[next].first)
                element->SetUserData(&leftOut[next++].second);
            ++ordinal;
        }
        if (node->FirstChild())
        {
            node = node->FirstChild();
            continue;
        }
        // From a last child, climbs to the nearest ancestor that has a next sibling. The document
        // itself has no parent, so the climb ends with null there and the walk is over.
        while (node && !node->NextSibling())
            node = node->Parent();
        node = node ? node->NextSibling() : nullptr;
    }
    m_childrenLeftUnread = cut.childrenLeftOut();
    return readDocument(document);
}

// Each part of the document goes as soon as it is converted, so the document and the tree never both
// hold the whole file.
bool PropertyStore::readDocument(TiXmlDocument& document)
{
    if (document.Error())
        return false;
    // Collected across all top elements and added in a single addAll(), so a repeated name keeps
    // its last entry. The top elements' own tags and attributes are not turned into properties.
    std::vector<PropertyPtr> entries;
    for (TiXmlElement* top = document.FirstChildElement(); top; top = top->NextSiblingElement())
    {
        // The top elements' children are the store's.
        if (const void* leftOut = top->GetUserData())
            m_entriesLeftUnread += *static_cast<const size_t*>(leftOut);
        while (TiXmlNode* child = top->FirstChild())
        {
            if (PropertyPtr entry = convertNode(*child))
                entries.push_back(std::move(entry));
            // RemoveChild() deletes the child, so the next FirstChild() is the following one.
            // Without it the loop would not end.
            top->RemoveChild(child);
        }
    }
    addAll(entries);
    return true;
}

// An empty result means there is nothing to keep, and callers skip it. Text falls under the
// default because convertElement() takes an element's text itself.
PropertyPtr PropertyStore::convertNode(TiXmlNode& xml) const
{
    switch (xml.Type())
    {
    case TiXmlNode::TINYXML_COMMENT:
        return m_keepComments ? std::make_shared<PropertyValue>(xml.ValueStr()) : PropertyPtr();
    case TiXmlNode::TINYXML_ELEMENT:
        return convertElement(*xml.ToElement());
    default:
        return PropertyPtr();
    }
}

// The order of the tests decides the class: a vector first, then the value tags, then in the
// untyped style a childless or text-led element as a value, and a node for the rest.
PropertyPtr PropertyStore::convertElement(TiXmlElement& element) const
{
    const std::string& tag = element.ValueStr();
    const std::string* id = attributeValue(element, "id");
    const std::string name = id ? *id : std::string();

    const void* leftOut = element.GetUserData();
    const size_t leftUnread = leftOut ? *static_cast<const size_t*>(leftOut) : 0;
    if (tag == "Vector")
    {
        auto vector = std::make_shared<PropertyVector>(name);
        vector->setEntriesLeftUnread(leftUnread);
        while (TiXmlNode* child = element.FirstChild())
        {
            if (PropertyPtr entry = convertNode(*child))
                vector->add(entry);
            // Frees each child once converted; the count read from the user data above was copied,
            // so it does not depend on the element.
            element.RemoveChild(child);
        }
        return vector;
    }
    if (isValueTag(tag))
        return std::make_shared<PropertyValue>(name, tag, valueText(element));
    // An element speed with the text 5 becomes an untyped value named speed, so here the tag is
    // the name and not the type. NoChildren() is tested first because FirstChild() would then be
    // null.
    if (!m_typedStyle && (element.NoChildren() || element.FirstChild()->ToText()))
        return std::make_shared<PropertyValue>(tag, std::string(), valueText(element));

    auto node = std::make_shared<PropertyNode>(name, tag);
    node->setEntriesLeftUnread(leftUnread);
    // Attributes come first, then the text, then the child elements, and addAll() lets the last of
    // a name win: an attribute ammo="5" beside a child Integer with the id ammo and the text 7
    // leaves only ammo=7.
    std::vector<PropertyPtr> children;
    for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next())
        if (a->NameTStr() != "id")
            children.push_back(std::make_shared<PropertyValue>(a->NameTStr(), std::string(), a->ValueStr()));
    // Must run before the loop below, which deletes the children and the text with them. Only the
    // first text is kept, as a child named "value".
    if (m_typedStyle)
        if (const TiXmlText* text = firstText(element))
            children.push_back(std::make_shared<PropertyValue>("value", "String", text->ValueStr()));
    while (TiXmlNode* child = element.FirstChild())
    {
        if (PropertyPtr entry = convertNode(*child))
            children.push_back(std::move(entry));
        element.RemoveChild(child);
    }
    node->addAll(children);
    return node;
}

// Parses with whitespace condensed and without any child limit, whatever a store's own settings
// are.
bool isWellFormedXml(const std::string& text)
{
    TiXmlDocument document;
    detail::XmlParseError error;
    return detail::parseXmlDocument(document, text.data(), text.size(), true, error);
}

} // namespace Tovan2
