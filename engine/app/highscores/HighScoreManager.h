#pragma once
// The named score tables and their file, "players/scores.xml" in the saved-data folder, scrambled.
// The file keeps the tables' settings and entries and the manager's uid from run to run.
#include "engine/app/highscores/HighScoreTable.h"
#include "engine/app/players/SavedFile.h"
#include "engine/core/tasks/iTask.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Tovan2
{

class PropertyNode;

class HighScoreManager : public iTask
{
public:
    using TablePtr = std::shared_ptr<HighScoreTable>;
    using TableMap = std::unordered_map<std::string, TablePtr>;

    // The uid is drawn from the engine's random generator until a file replaces it.
    HighScoreManager(const std::string& name, const std::string& version);
    HighScoreManager(const HighScoreManager&) = delete;
    HighScoreManager& operator=(const HighScoreManager&) = delete;
    ~HighScoreManager() override;

    // Reads the file and rewrites it at once. A file of another version, or one that cannot be read,
    // is kept aside as a backup first; the manager then starts without tables.
    virtual void loadScores();
    // Writes the file in one step: a crash keeps the old one.
    virtual void saveScores();
    // The plain name; on disk it carries the scrambled suffix. Building it creates its folder.
    std::string scoresFilePath() const;

    const std::string& getName() const { return m_name; }
    const std::string& getVersion() const { return m_version; }
    int32_t getUid() const { return m_uid; }
    bool isScrambled() const { return m_scrambled; }
    uint32_t getFileMode() const;

    const TableMap& getTables() const { return m_tables; }
    // The table of that name; null when there is none.
    TablePtr getTable(const std::string& name) const;
    // The table of that name, created empty when missing.
    TablePtr addTable(const std::string& name);

    // The entry classes the file may create; none by default, since the engine defines none.
    const ClassAllowList& getEntryClasses() const { return m_entryClasses; }
    void setEntryClasses(const ClassAllowList& classes) { m_entryClasses = classes; }

private:
    // Takes the version, uid and tables; the number of tables and entries that were skipped.
    int32_t readTables(const PropertyNode& tables, const std::string& file);

    std::string m_version;
    std::string m_name;
    TableMap m_tables;
    bool m_scrambled = true;
    int32_t m_uid = 0;
    ClassAllowList m_entryClasses;
};

} // namespace Tovan2
