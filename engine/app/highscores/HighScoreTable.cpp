/*
 * Holds one table's entries and settings and converts them to and from a property node. load
 * resets every field, reads the settings, then builds the entries through the allow list and
 * returns how many it left out. save writes the same names back, and each entry fills its own
 * node.
 */
#include "engine/app/highscores/HighScoreTable.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

// Leaves out untouched when the value is missing, so the defaults set beforehand in load survive.
void readInt(const PropertyNode& node, const char* name, int32_t& out)
{
    if (PropertyValuePtr value = node.getValue(name))
        out = value->toInt();
}

} // namespace

void HighScoreTable::addEntry(const EntryPtr& entry)
{
    // Null entries are dropped here because save dereferences each one without a test.
    if (entry)
        m_entries.pushBack(entry);
}

int32_t HighScoreTable::load(const PropertyNode& node, const ClassAllowList& entryClasses,
                             const std::string& file, bool logRefusals)
{
    m_entries = ROVodiru<EntryPtr>();
    m_lastScore = -1;
    m_maxEntries = -1;
    m_uid = 0;
    readInt(node, "lastscore", m_lastScore);
    readInt(node, "uid", m_uid);
    readInt(node, "maxentries", m_maxEntries);
    const PropertyVectorPtr entries = node.getVector("entries");
    if (!entries)
        // Something else under that name holds entries this table cannot read.
        return node.hasProperty("entries") ? 1 : 0;
    const ROVodiru<PropertyPtr>& elements = entries->getElements();
    const int32_t count = std::min(elements.size(), MAX_SCORE_ENTRIES);
    // With those the read left unread past its limit.
    const size_t found = size_t(elements.size()) + entries->getEntriesLeftUnread();
    if (found > size_t(MAX_SCORE_ENTRIES))
        logSavedFileOverLimit(file, "entries in one score table", found, MAX_SCORE_ENTRIES);
    // Entries past the limit count as skipped from the start: 50 found with 40 taken begins at 10.
    int32_t skipped = int32_t(std::min<size_t>(found - size_t(count), size_t(INT32_MAX / 2)));
    for (int32_t i = 0; i < count; ++i)
    {
        const bool log = logRefusals && skipped < MAX_LOGGED_REFUSALS;
        // The result is null both when no object was created and when the object is no
        // HighScoreEntry; either way the element counts as skipped.
        auto entry = std::dynamic_pointer_cast<HighScoreEntry>(
            createAllowedObject(elements[i], entryClasses, file, log));
        if (entry)
            m_entries.pushBack(entry);
        else
            ++skipped;
    }
    return skipped;
}

void HighScoreTable::save(PropertyNode& node) const
{
    node.add(new PropertyValue("maxentries", m_maxEntries, true));
    node.add(new PropertyValue("lastscore", m_lastScore, true));
    node.add(new PropertyValue("uid", m_uid, true));
    // A table without entries gets no vector, which load reads back as empty with nothing skipped.
    if (m_entries.size() == 0)
        return;
    PropertyVectorPtr entries = node.addVector("entries");
    for (const EntryPtr& entry : m_entries)
        entry->saveToProperties(*entries->addNode(std::string(), "Node"));
}

} // namespace Tovan2
