/*
 * Runs the score manager on real files in the players folder and checks what it reads, writes,
 * drops and keeps aside. A test either writes a scrambled XML file itself or has one manager save
 * it, then loads it with a fresh manager and compares the tables, the uid, the log and the files
 * on disk. Allowed entry classes have to be set before the load, because entries of other classes
 * are dropped while reading. When a load cannot keep everything, the old content stays in a .bak
 * file, and a file that was readable is replaced at once by what was accepted.
 */
#include "engine/app/highscores/HighScoreManager.h"

#include "engine/core/files/FileMode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyVector.h"
#include "tests/app/players/PlayersTestSupport.h"

namespace Tovan2::playerstest
{
namespace
{

class HighScoreManagerTest : public SavedDataTest
{
protected:
    // The scrambled file on disk carries the extra ".!" suffix; the store below is given the path
    // without it.
    std::string scoresFile() const { return playersFolder() + "/scores.xml.!"; }

    // The file's "highscoretables" node, read back through a scrambled store.
    PropertyNodePtr storedTables()
    {
        PropertyStore store(playersFolder() + "/scores.xml");
        // An ASSERT cannot be used in a function that returns a value, so a failed load is only
        // recorded here and callers check the returned node for null where they go on to use it.
        EXPECT_TRUE(store.loadFile(store.getPath(), FILEMODE_SCRAMBLED));
        return store.getNode("highscoretables");
    }

    static std::shared_ptr<ScoreEntry> entry(const std::string& who, int32_t score)
    {
        auto made = std::make_shared<ScoreEntry>();
        made->who = who;
        made->score = score;
        return made;
    }

    // Gives "who:score" for each entry in the table's own order. An entry of another class becomes
    // "?", so it shows up as a plain mismatch instead of a null access.
    static std::vector<std::string> entryTexts(const HighScoreTable& table)
    {
        std::vector<std::string> texts;
        for (const auto& held : table.getEntries())
        {
            auto* score = dynamic_cast<const ScoreEntry*>(held.get());
            texts.push_back(score ? score->who + ":" + std::to_string(score->score) : "?");
        }
        return texts;
    }
};

TEST_F(HighScoreManagerTest, FirstRunWritesOnlyAtSave)
{
    HighScoreManager manager("online", "1.0");
    manager.loadScores();
    EXPECT_FALSE(fs::exists(scoresFile())) << "no file: nothing is written until the save";
    // The uid is there without any file: the manager draws it itself, and the save below must
    // write that same number.
    EXPECT_GE(manager.getUid(), 0);

    manager.saveScores();
    // The whole folder is compared, so a leftover backup or temporary file would fail here too.
    EXPECT_EQ(filesIn(playersFolder()), std::vector<std::string>{"scores.xml.!"});
    PropertyNodePtr tables = storedTables();
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->getType(), "HighScoreTables");
    EXPECT_EQ(tables->getString("version"), "1.0");
    EXPECT_EQ(tables->getValue("uid")->toInt(), manager.getUid());
    ASSERT_TRUE(tables->getVector("scoretables"));
    // Without tables the vector is still written, only empty. A file lacking it would be a
    // different case for the next load.
    EXPECT_EQ(tables->getVector("scoretables")->size(), 0);
}

TEST_F(HighScoreManagerTest, TablesRoundTripInFileOrderWithTheirLimits)
{
    int32_t firstUid = 0;
    {
        HighScoreManager manager("online", "1.0");
        firstUid = manager.getUid();
        auto daily = manager.addTable("daily");
        // Three is fewer than the four entries added below, so the round trip shows that neither
        // adding, saving nor loading trims a table to its limit.
        daily->setMaxEntries(3);
        daily->setUid(9);
        daily->setLastScore(50);
        // More entries than the limit, out of score order: the table stores them as given.
        for (auto [who, score] : {std::pair{"ann", 30}, {"bob", 10}, {"cid", 40}, {"dee", 20}})
            daily->addEntry(entry(who, score));
        manager.addTable("empty");
        manager.saveScores();
    }
    PropertyNodePtr stored = storedTables();
    ASSERT_TRUE(stored);
    for (const PropertyPtr& element : stored->getVector("scoretables")->getElements())
    {
        auto table = std::dynamic_pointer_cast<PropertyNode>(element);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->getType(), "ScoreTable");
        // A table without entries is stored without the property, so "daily" must have it and
        // "empty" must not.
        EXPECT_EQ(table->hasProperty("entries"), table->getName() == "daily") << table->getName();
    }

    // A later run draws another uid, which the file replaces.
    context.random = std::make_shared<Random>(98765);
    HighScoreManager again("online", "1.0");
    // Without this call the load would refuse all four entries, as the manager allows no class by
    // default.
    again.setEntryClasses({"ScoreEntry"});
    // The check after the load proves something only if the two uids differ beforehand, hence the
    // other random seed and the hard stop here.
    ASSERT_NE(again.getUid(), firstUid);
    again.loadScores();
    EXPECT_EQ(again.getUid(), firstUid);
    ASSERT_EQ(again.getTables().size(), 2u);
    auto daily = again.getTable("daily");
    ASSERT_TRUE(daily);
    EXPECT_EQ(entryTexts(*daily), (std::vector<std::string>{"ann:30", "bob:10", "cid:40", "dee:20"}));
    EXPECT_EQ(daily->getMaxEntries(), 3);
    EXPECT_EQ(daily->getUid(), 9);
    EXPECT_EQ(daily->getLastScore(), -1) << "a new run has no last score";
    auto empty = again.getTable("empty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getEntries().size(), 0);
    // The value for a table whose limit was never set.
    EXPECT_EQ(empty->getMaxEntries(), -1);
    // Rewritten at once after the load, with the last score cleared.
    PropertyNodePtr rewritten = storedTables();
    // The 50 set in the first run was in the file until this load, so -1 here can only come from
    // the rewrite.
    for (const PropertyPtr& element : rewritten->getVector("scoretables")->getElements())
        EXPECT_EQ(std::static_pointer_cast<PropertyNode>(element)->getValue("lastscore")->toInt(), -1);
}

TEST_F(HighScoreManagerTest, ReadsUidFormsAndLetsALaterTableOfTheSameNameWin)
{
    // The first table has a last score and the second has none, so a merge of the two would show.
    // The later one replaces the earlier as a whole: limit 8 and uid 2, with nothing left of 5 or
    // 0x10.
    writeScrambled(scoresFile(), R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="#1F">
        <Vector id="scoretables">
          <ScoreTable id="daily" maxentries="5" lastscore="7" uid="0x10"/>
          <ScoreTable id="daily" maxentries="8" uid="2"/>
        </Vector></HighScoreTables></root>)");
    HighScoreManager manager("online", "1.0");
    manager.loadScores();
    // Both "#" and "0x" mark hexadecimal in this file; "#1F" is 1 * 16 + 15 = 31.
    EXPECT_EQ(manager.getUid(), 31);
    ASSERT_EQ(manager.getTables().size(), 1u);
    EXPECT_EQ(manager.getTable("daily")->getMaxEntries(), 8);
    EXPECT_EQ(manager.getTable("daily")->getUid(), 2);
    EXPECT_EQ(manager.getTable("daily")->getLastScore(), -1);
}

TEST_F(HighScoreManagerTest, EntriesOfClassesNotAllowedAreRefused)
{
    // One entry is of a class that the second half allows, the other of a class that neither half
    // does.
    const std::string file = R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="4">
        <Vector id="scoretables"><ScoreTable id="daily" maxentries="3">
          <Vector id="entries"><ScoreEntry who="ann" score="3"/><Player name="Eve"/></Vector>
        </ScoreTable></Vector></HighScoreTables></root>)";
    writeScrambled(scoresFile(), file);

    testing::internal::CaptureStderr();
    HighScoreManager manager("online", "1.0");
    manager.loadScores();
    const std::string log = testing::internal::GetCapturedStderr();
    // The engine allows no entry class at all.
    EXPECT_EQ(entryFactory->created, 0);
    EXPECT_EQ(progressFactory->created, 0);
    ASSERT_TRUE(manager.getTable("daily"));
    EXPECT_EQ(manager.getTable("daily")->getEntries().size(), 0);
    // Only the entries are lost; the table and its limit survive.
    EXPECT_EQ(manager.getTable("daily")->getMaxEntries(), 3);
    EXPECT_NE(log.find("'ScoreEntry'"), std::string::npos) << log;
    EXPECT_EQ(unscrambled(scoresFile() + ".bak"), file) << "the entries left out are kept aside";

    // The first load has already replaced the file by one without entries, so the full text has to
    // be put back for the second half.
    writeScrambled(scoresFile(), file);
    HighScoreManager allowing("online", "1.0");
    allowing.setEntryClasses({"ScoreEntry"});
    allowing.loadScores();
    EXPECT_EQ(entryTexts(*allowing.getTable("daily")), std::vector<std::string>{"ann:3"});
    EXPECT_EQ(progressFactory->created, 0) << "a profile is no score entry";
    // The Player entry is still left out, so this load keeps the file aside too. The name .bak is
    // taken by the first backup, and this one gets a number.
    EXPECT_TRUE(fs::exists(scoresFile() + ".1.bak"));
}

// However large the file, no more than the limits are read (and so saved again); what lies beyond is
// logged and kept aside.
TEST_F(HighScoreManagerTest, TablesAndEntriesBeyondTheLimitsAreLeftOutAndKeptAside)
{
    std::string entries;
    // The loop includes its bound and starts at 0, which makes exactly one entry too many.
    for (int32_t i = 0; i <= MAX_SCORE_ENTRIES; ++i)
        entries += "<ScoreEntry who=\"p" + std::to_string(i) + "\" score=\"" + std::to_string(i) + "\"/>";
    // The entries of "odd" are a node instead of a vector. The table still counts towards the
    // limit, but has nothing to read.
    std::string tables = "<ScoreTable id=\"big\"><Vector id=\"entries\">" + entries +
                         "</Vector></ScoreTable>"
                         "<ScoreTable id=\"odd\"><Node id=\"entries\"/></ScoreTable>";
    // Starting at 2 leaves room for "big" and "odd": 2 + (MAX_SCORE_TABLES - 1) is one table over
    // the limit, and the one with the highest number is last in the file.
    for (int32_t i = 2; i <= MAX_SCORE_TABLES; ++i)
        tables += "<ScoreTable id=\"t" + std::to_string(i) + "\"/>";
    const std::string file = R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="4">)"
                             R"(<Vector id="scoretables">)" +
                             tables + "</Vector></HighScoreTables></root>";
    writeScrambled(scoresFile(), file);

    testing::internal::CaptureStderr();
    HighScoreManager manager("online", "1.0");
    manager.setEntryClasses({"ScoreEntry"});
    manager.loadScores();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(int32_t(manager.getTables().size()), MAX_SCORE_TABLES);
    // The tables are taken in file order, so the last one is the one that falls away.
    EXPECT_FALSE(manager.getTable("t" + std::to_string(MAX_SCORE_TABLES)));
    ASSERT_TRUE(manager.getTable("big"));
    EXPECT_EQ(manager.getTable("big")->getEntries().size(), MAX_SCORE_ENTRIES);
    EXPECT_EQ(entryFactory->created, MAX_SCORE_ENTRIES) << "nothing past the limit is even made";
    EXPECT_NE(log.find("score tables, more than"), std::string::npos) << log;
    EXPECT_NE(log.find("entries in one score table, more than"), std::string::npos) << log;
    EXPECT_EQ(unscrambled(scoresFile() + ".bak"), file);
    // The file written back holds the limits and loads whole.
    HighScoreManager again("online", "1.0");
    again.setEntryClasses({"ScoreEntry"});
    again.loadScores();
    EXPECT_EQ(again.getTable("big")->getEntries().size(), MAX_SCORE_ENTRIES);
    // The first backup still holds the name .bak, so a second one would be called .1.bak. Its
    // absence means this load had nothing to leave out.
    EXPECT_FALSE(fs::exists(scoresFile() + ".1.bak"));
}

TEST_F(HighScoreManagerTest, UnusableFileIsKeptAsideAndTablesStartEmpty)
{
    struct Case
    {
        const char* what;
        std::string xml;
        bool rewritten; // a readable file is replaced at once by one without tables
        // A part of the message expected on stderr, chosen to tell the reasons apart.
        const char* logged;
    };
    const Case cases[] = {
        {"another version",
         R"(<root><HighScoreTables id="highscoretables" version="0.9" uid="5"><Vector id="scoretables">
            <ScoreTable id="daily"/></Vector></HighScoreTables></root>)",
         true, "version '0.9', not '1.0'"},
        {"no version", R"(<root><HighScoreTables id="highscoretables" uid="5"/></root>)", true, "version ''"},
        {"no tables node", R"(<root><Node id="other"/></root>)", true, "holds no score tables"},
        {"tables in a node, not a vector",
         R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="5"><Node id="scoretables">
            <ScoreTable id="daily" maxentries="5"/></Node></HighScoreTables></root>)",
         true, "\"scoretables\" is no vector"},
        {"tables as a value",
         R"(<root><HighScoreTables id="highscoretables" version="1.0" uid="5" scoretables="x"/></root>)",
         true, "\"scoretables\" is no vector"},
        {"broken XML", R"(<root><HighScoreTables id="highscoretables" version="1.0">)", false,
         "could not be read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        // Clears the previous case's backup as well; otherwise this case's would get a numbered
        // name and the check of .bak would read old text.
        fs::remove_all(playersFolder(), ignored);
        fs::create_directories(playersFolder());
        writeScrambled(scoresFile(), c.xml);

        testing::internal::CaptureStderr();
        HighScoreManager manager("online", "1.0");
        // Noted before the load, to show that an unusable file does not pass on its uid, even
        // where it has one, such as the 5 above.
        const int32_t drawn = manager.getUid();
        manager.loadScores();
        const std::string log = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(manager.getTables().empty());
        EXPECT_EQ(manager.getUid(), drawn);
        EXPECT_EQ(manager.getVersion(), "1.0");
        EXPECT_EQ(unscrambled(scoresFile() + ".bak"), c.xml);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // The broken XML is not replaced: its content is in the backup and nothing is left under
        // the old name until a save.
        EXPECT_EQ(fs::exists(scoresFile()), c.rewritten);
        if (c.rewritten)
        {
            EXPECT_EQ(storedTables()->getVector("scoretables")->size(), 0);
        }
    }
}

} // namespace
} // namespace Tovan2::playerstest
