/*
 * Keeps score tables by name and moves them to and from one XML file. loadScores first checks that
 * the file holds a tables node, that its version equals this manager's and that its list is a
 * vector, and only then lets readTables fill m_tables. A file that fails a check, or from which
 * something was skipped, is kept aside before saveScores writes the current state over it. Saving
 * and loading take path and mode from the same two methods, so both address the same file in the
 * same form.
 */
#include "engine/app/highscores/HighScoreManager.h"

#include "engine/core/containers/Random.h"
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"

#include <algorithm>

namespace Tovan2
{

HighScoreManager::HighScoreManager(const std::string& name, const std::string& version)
    : m_version(version), m_name(name), m_uid(getRandom()->nextInt(0, 2147483647))
{
}

HighScoreManager::~HighScoreManager() = default;

uint32_t HighScoreManager::getFileMode() const
{
    return m_scrambled ? FILEMODE_SCRAMBLED : 0;
}

std::string HighScoreManager::scoresFilePath() const
{
    // Without a saved-data folder there is no file: nothing is read or written elsewhere.
    const std::string root = getSavedDataFolder();
    if (root.empty())
        return root;
    const std::string folder = root + "/players";
    makeDirectories(folder);
    return folder + "/scores.xml";
}

HighScoreManager::TablePtr HighScoreManager::getTable(const std::string& name) const
{
    auto found = m_tables.find(name);
    return found == m_tables.end() ? nullptr : found->second;
}

HighScoreManager::TablePtr HighScoreManager::addTable(const std::string& name)
{
    // Indexing the map inserts a null pointer for a new name; the test below fills it, so no null
    // table stays behind for saveScores to dereference.
    TablePtr& table = m_tables[name];
    if (!table)
        table = std::make_shared<HighScoreTable>();
    return table;
}

void HighScoreManager::saveScores()
{
    PropertyStore store(scoresFilePath());
    store.setMode(getFileMode());
    PropertyNodePtr root = store.addNode("highscoretables", "HighScoreTables");
    root->add(new PropertyValue("version", m_version, true));
    root->add(new PropertyValue("uid", m_uid, true));
    PropertyVectorPtr tables = root->addVector("scoretables");
    // The map is unordered, so the order of tables in the file carries no meaning and may change
    // between saves.
    for (const auto& [name, table] : m_tables)
        table->save(*tables->addNode(name, "ScoreTable"));
    store.save();
}

void HighScoreManager::loadScores()
{
    const std::string file = scoresFilePath();
    // A save killed half-way leaves its temporary file; nothing else ever removes it.
    if (!file.empty())
        removeStaleTemporaryFiles(file.substr(0, file.rfind('/')));
    PropertyStore store(file);
    store.setMode(getFileMode());
    // A false result ends the load here: no table is read, and the save at the end does not run.
    if (!loadSavedFileOrKeepAside(store))
        return;
    PropertyNodePtr tables = store.getNode("highscoretables");
    PropertyValuePtr version = tables ? tables->getValue("version") : nullptr;
    // The order of the tests matters, since each relies on the ones before it: the version is
    // compared only once the node exists, and readTables runs only when all have passed. Every
    // branch that keeps the file aside must come before saveScores, which replaces it.
    if (!tables)
        keepSavedFileAside(file, getFileMode(), "holds no score tables");
    else if (!version || version->getText() != m_version)
        keepSavedFileAside(file, getFileMode(),
                           "was written for version '" + (version ? version->getText() : std::string()) +
                               "', not '" + m_version + "'");
    else if (!tables->getVector("scoretables"))
        // A node or a value in its place holds no table this manager can read; the save below would
        // replace it.
        keepSavedFileAside(file, getFileMode(),
                           "holds no list of score tables (\"scoretables\" is no vector)");
    else if (const int32_t skipped = readTables(*tables, file); skipped > 0)
        keepSavedFileAside(file, getFileMode(),
                           "held " + std::to_string(skipped) +
                               " score table(s) or entries that could not be read");
    saveScores();
}

int32_t HighScoreManager::readTables(const PropertyNode& tables, const std::string& file)
{
    PropertyValuePtr version = tables.getValue("version");
    // loadScores has already matched the version, so on that path this assigns an equal text.
    m_version = version ? version->getText() : std::string("0.0");
    if (PropertyValuePtr uid = tables.getValue("uid"))
        m_uid = uid->toInt();
    PropertyVectorPtr list = tables.getVector("scoretables");
    if (!list)
        return 0;
    const ROVodiru<PropertyPtr>& elements = list->getElements();
    const int32_t count = std::min(elements.size(), MAX_SCORE_TABLES);
    // With those the read left unread past its limit.
    const size_t found = size_t(elements.size()) + list->getEntriesLeftUnread();
    if (found > size_t(MAX_SCORE_TABLES))
        logSavedFileOverLimit(file, "score tables", found, MAX_SCORE_TABLES);
    // Starts with what lies past the limit. If the limit were 100, with 100 elements read and 20
    // left unread, found is 120, count 100 and skipped 20. Capping at half of INT32_MAX leaves
    // room for the additions in the loop.
    int32_t skipped = int32_t(std::min<size_t>(found - size_t(count), size_t(INT32_MAX / 2)));
    for (int32_t i = 0; i < count; ++i)
    {
        auto node = std::dynamic_pointer_cast<PropertyNode>(elements[i]);
        if (!node)
        {
            ++skipped;
            continue;
        }
        auto table = std::make_shared<HighScoreTable>();
        // Refused classes are logged only while the running total is below the limit, so a badly
        // damaged file cannot flood the log.
        skipped += table->load(*node, m_entryClasses, file, skipped < MAX_LOGGED_REFUSALS);
        // A new run has no last score yet, whatever the file held.
        table->setLastScore(-1);
        // A later table of the same name replaces the earlier one, which the backup keeps.
        TablePtr& slot = m_tables[node->getName()];
        // Two tables named "easy" leave the second in the map and add 1 to skipped, which makes
        // loadScores keep the file aside. m_tables is not cleared beforehand, so a table added
        // before the load counts as replaced too.
        if (slot)
            ++skipped;
        slot = table;
    }
    return skipped;
}

} // namespace Tovan2
