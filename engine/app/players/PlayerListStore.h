#pragma once
// The player list's file, with profiles that are not chosen held as the list file holds them: the
// text of each one's XML element as the list's writer prints it (a short profile costs a few KB so,
// against hundreds as a profile in full). The list's save writes such a profile as that text, so
// that it goes back to the file byte for byte.
#include "engine/core/property/PropertyStore.h"

#include <string>
#include <unordered_map>

namespace Tovan2
{

class PlayerListStore : public PropertyStore
{
public:
    using PropertyStore::PropertyStore;

    // An element of the list that the save writes as the text (kept by the caller until the save).
    void addKeptElement(PropertyVector& list, const std::string& text);

    // Writes an element added by addKeptElement as its text, indented to its place in the file.
    void writeElement(const AbstractProperty& entry, TiXmlNode* parent, bool inNode) override;

    // The text of the node's element as the list file's writer prints it, with no indent before it
    // and no line break after it.
    static std::string elementText(const PropertyNode& node);
    // The node elementText printed, read as the list file is read; null when the text holds no
    // single node.
    static PropertyNodePtr readElement(const std::string& text);

private:
    std::unordered_map<const AbstractProperty*, const std::string*> m_kept;
};

} // namespace Tovan2
