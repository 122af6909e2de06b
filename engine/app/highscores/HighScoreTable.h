#pragma once
// One named score table: its entries in the order they were read or added, and its settings.
#include "engine/app/highscores/HighScoreEntry.h"
#include "engine/app/players/SavedFile.h"
#include "engine/core/containers/ROVodiru.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{

class PropertyNode;

class HighScoreTable
{
public:
    using EntryPtr = std::shared_ptr<HighScoreEntry>;

    HighScoreTable() = default;
    HighScoreTable(const HighScoreTable&) = delete;
    HighScoreTable& operator=(const HighScoreTable&) = delete;

    // Starts afresh, then takes "lastscore", "uid" and "maxentries" when present, and one entry per
    // element of "entries" whose class is on the list, up to MAX_SCORE_ENTRIES. What is left out (a
    // refused class, entries past the limit, an "entries" that is no vector) is counted in the
    // result. file names the source in the log; logRefusals off keeps refused classes out of it.
    int32_t load(const PropertyNode& node, const ClassAllowList& entryClasses, const std::string& file,
                 bool logRefusals = true);
    // Adds "maxentries", "lastscore" and "uid", and the vector "entries" only when there are entries.
    void save(PropertyNode& node) const;

    const ROVodiru<EntryPtr>& getEntries() const { return m_entries; }
    void addEntry(const EntryPtr& entry);
    int32_t getLastScore() const { return m_lastScore; }
    void setLastScore(int32_t score) { m_lastScore = score; }
    int32_t getMaxEntries() const { return m_maxEntries; }
    void setMaxEntries(int32_t count) { m_maxEntries = count; }
    int32_t getUid() const { return m_uid; }
    void setUid(int32_t uid) { m_uid = uid; }

private:
    ROVodiru<EntryPtr> m_entries;
    int32_t m_lastScore = -1;
    int32_t m_maxEntries = -1;
    int32_t m_uid = 0;
};

} // namespace Tovan2
