/*
 * Runs the game settings through whole program runs: values are put in files, loaded into a Lua
 * table, changed there, saved, and read back. The fixture points the configuration folder at a
 * temporary directory, so a test can prepare or damage the machine-wide and the user's file before
 * calling load. Loading is itself a write: it stores "shutdowncorrect" as false, and that value
 * only turns true again when a run ends in order, which several tests rely on. restart stands for
 * the next run over the same files, and userValues looks at the user's file through a store of its
 * own. The last two tests take the same path through an Application.
 */
#include "engine/app/settings/GameSettings.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/message/MessageIds.h"
#include "platform/registry/SettingsStore.h"
#include "tests/app/ApplicationTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Tovan2::test
{
namespace
{

namespace fs = std::filesystem;
using platform::registry::Scope;

// The settings object builds this path from the id "larkspur" that restart passes to it. If the
// two drift apart, store fills a key that load does not look at, and userValues comes back empty.
const std::string GAME_KEY = "Software\\Brindle\\Games\\larkspur";
using Stored = std::map<std::string, std::string>;

// Member order matters here. m_temp comes first because the environment variable and m_root are
// both initialised from its path, and m_settings comes after m_lua so that it is destroyed before
// the Lua state it points to.
class GameSettingsTest : public testing::Test
{
protected:
    // A failed ASSERT_TRUE returns from SetUp before restart, and GoogleTest then skips the test
    // body, so no test runs with a null m_settings or without its folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.made()) << m_temp.error();
        restart();
    }

    // The settings were given a plain pointer to the Lua state, so they have to go first.
    void TearDown() override
    {
        m_settings.reset();
        m_lua.reset();
    }

    // A new program run: a fresh Lua state and settings object over the same folder.
    GameSettings& restart()
    {
        // The old settings go before the next line destroys the Lua state they were built on. A
        // reference returned by an earlier restart dangles from here on, as does anything still
        // tied to the old Lua state.
        m_settings.reset();
        m_lua = std::make_unique<LuaState>();
        m_settings = std::make_unique<GameSettings>(m_lua.get(), "larkspur");
        return *m_settings;
    }

    // The folder "larkspur" below the configuration folder is fixed and does not depend on the
    // game id. Games differ by their key inside the file, as GameIdNamesTheKey shows.
    std::string filePath(Scope scope) const
    {
        return platform::registry::scopeFilePath(scope, (m_root / "larkspur").string());
    }

    // A scope's file holding the values under the game's key.
    void store(Scope scope, const std::vector<std::pair<std::string, std::string>>& values) const
    {
        // Builds a tree with the one key and replaces the whole file with it, so values from an
        // earlier store or save are gone afterwards. The texts are not checked here, which lets
        // tests store malformed ones such as "int:0".
        platform::registry::SettingsTree keys;
        platform::registry::SettingsKey* key = keys.addKey(GAME_KEY);
        for (const auto& [name, text] : values)
            key->setValue(name, text);
        writeFile(scope, platform::registry::formatSettingsFile(keys));
    }

    void writeFile(Scope scope, const std::string& text) const
    {
        fs::create_directories(m_root / "larkspur");
        // The stream is a temporary that is flushed and closed at the end of this statement, so a
        // load straight afterwards sees the complete text. Opening it this way also truncates what
        // was there.
        std::ofstream(filePath(scope), std::ios::binary) << text;
    }

    // A file that is missing gives an empty string, just like an empty file, so tests that care
    // about the difference use fs::exists.
    std::string readFile(Scope scope) const
    {
        std::ifstream in(filePath(scope), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The values under the game's key in the user's file.
    Stored userValues() const
    {
        // The result is a plain map, and tests index it with []. A missing name then reads as ""
        // and fails a comparison with a typed text such as "boolean:true", but the lookup also
        // inserts it, so absence is tested with count.
        Stored values;
        platform::registry::SettingsStore user(Scope::User, (m_root / "larkspur").string());
        for (const auto& value : user.getValues(GAME_KEY))
            values[value.name] = value.text;
        return values;
    }

    // Looks the entry up in the current m_settings each time, so after restart it reaches the new
    // object's table. Assigning to the result changes the setting in Lua only; the file follows at
    // the next save.
    LuaTableRef field(const std::string& name) { return m_settings->getSettings()[name]; }

    // The settings folder, in a folder of the test's own.
    testsupport::TempFolder m_temp{"game-settings"};
    // Has to be in place before SetUp builds the first settings object, which member
    // initialisation guarantees. It is also undone before m_temp goes, since members are destroyed
    // in reverse order.
    testsupport::ScopedEnv m_configHome{"LARKSPUR_CONFIG_HOME", m_temp.path()};
    fs::path m_root = m_temp.path();
    std::unique_ptr<LuaState> m_lua;
    std::unique_ptr<GameSettings> m_settings;
};

TEST_F(GameSettingsTest, DefaultsAndVolatileMarks)
{
    struct Default
    {
        const char* name;
        int type;
        const char* text;
        bool isVolatile;
    };
    const Default defaults[] = {
        {"fullscreen", LUA_TBOOLEAN, "true", false},    {"usehints", LUA_TBOOLEAN, "true", false},
        {"customcursors", LUA_TBOOLEAN, "true", false}, {"soundvolume", LUA_TNUMBER, "1", false},
        {"musicvolume", LUA_TNUMBER, "1", false},       {"onlinescores", LUA_TBOOLEAN, "true", false},
        {"showmoregames", LUA_TBOOLEAN, "true", true},  {"showpromos", LUA_TBOOLEAN, "true", true},
        {"moregamesurl", LUA_TSTRING, "", true},        {"shutdowncorrect", LUA_TBOOLEAN, "true", false},
    };
    // The marks are a table inside the settings table itself, under the name "volatile". It
    // carries a mark for its own name as well, so it counts as one of the settings that are not
    // written.
    LuaVar marks = field("volatile");
    ASSERT_TRUE(marks.isTable());
    EXPECT_TRUE(marks["volatile"].toBool());
    for (const Default& d : defaults)
    {
        LuaVar value = field(d.name);
        EXPECT_EQ(value.type(), d.type) << d.name;
        EXPECT_EQ(value.type() == LUA_TBOOLEAN ? (value.toBool() ? "true" : "false") : value.toString(),
                  d.text)
            << d.name;
        EXPECT_EQ(marks[d.name].toBool(), d.isVolatile) << d.name;
    }
    EXPECT_EQ(m_settings->getKeyPath(), GAME_KEY);
}

TEST_F(GameSettingsTest, FirstRunKeepsDefaultsAndStoresShutdownAsNotYetCorrect)
{
    // No file exists yet, so "shutdowncorrect" has its default of true and the run before counts
    // as clean: fullscreen stays on. Load then sets the flag to false and saves. Of the ten
    // defaults, the three volatile ones are left out, which gives the seven values expected below.
    m_settings->load();

    EXPECT_TRUE(m_settings->getBool("fullscreen"));
    EXPECT_FALSE(m_settings->isShutdownCorrect());
    EXPECT_EQ(userValues(), (Stored{{"fullscreen", "boolean:true"},
                                    {"usehints", "boolean:true"},
                                    {"customcursors", "boolean:true"},
                                    {"soundvolume", "number:1"},
                                    {"musicvolume", "number:1"},
                                    {"onlinescores", "boolean:true"},
                                    {"shutdowncorrect", "boolean:false"}}));
    EXPECT_FALSE(fs::exists(filePath(Scope::Machine)));
}

TEST_F(GameSettingsTest, SettingsSurviveACleanRestart)
{
    m_settings->load();
    field("usehints") = false;
    field("soundvolume") = 0.25;
    // The quotes and the line break would end the value early in a file of quoted, line-based
    // entries, so this text only comes back whole if it is escaped on writing and unescaped on
    // reading.
    field("playername") = std::string("Ann \"A\"\nB");
    // Must come before save. Otherwise the file keeps the false that load stored, and the next run
    // would take this one for a crash and start windowed, failing the fullscreen check below.
    m_settings->setShutdownCorrect(true);
    m_settings->save();

    GameSettings& next = restart();
    next.load();

    EXPECT_FALSE(next.getBool("usehints"));
    EXPECT_DOUBLE_EQ(field("soundvolume").value().toNumber(), 0.25);
    EXPECT_EQ(field("playername").toString(), "Ann \"A\"\nB");
    EXPECT_TRUE(next.getBool("fullscreen"));
    // The flag was read as true, but load set it back to false for the run now starting, in memory
    // and in the file.
    EXPECT_FALSE(next.isShutdownCorrect());
    EXPECT_EQ(userValues()["shutdowncorrect"], "boolean:false");
}

TEST_F(GameSettingsTest, RunThatDiesStartsTheNextOneWindowed)
{
    m_settings->load(); // stores "shutdowncorrect" false; the run never saves again

    // Drops the first object without setShutdownCorrect(true) and a save, as a crash would. The
    // next load finds the stored false and turns fullscreen off for this run.
    GameSettings& next = restart();
    next.load();

    EXPECT_FALSE(next.getBool("fullscreen"));
    EXPECT_FALSE(next.isShutdownCorrect());
    // Windowed is not stored by the check itself.
    EXPECT_EQ(userValues()["fullscreen"], "boolean:true");
}

TEST_F(GameSettingsTest, UserValuesReplaceMachineWideOnes)
{
    // Each setting shows one case: "usehints" is machine-wide only and is taken from there, while
    // "soundvolume" is in both files and the user's 0.75 wins over 0.5, as does the user's true
    // for "onlinescores".
    store(Scope::Machine,
          {{"usehints", "boolean:false"}, {"soundvolume", "number:0.5"}, {"onlinescores", "boolean:false"}});
    store(Scope::User, {{"soundvolume", "number:0.75"}, {"onlinescores", "boolean:true"}});
    // Taken before load, because load already saves. Comparing the whole text afterwards shows
    // that the save did not touch this file.
    const std::string machine = readFile(Scope::Machine);

    m_settings->load();

    EXPECT_FALSE(m_settings->getBool("usehints"));
    EXPECT_TRUE(m_settings->getBool("onlinescores"));
    EXPECT_DOUBLE_EQ(field("soundvolume").value().toNumber(), 0.75);
    // Saving writes the user's scope only; machine-wide values reach it as settings.
    EXPECT_EQ(readFile(Scope::Machine), machine);
    EXPECT_EQ(userValues()["usehints"], "boolean:false");
}

TEST_F(GameSettingsTest, OnlyLowerCaseFalseReadsAsFalse)
{
    // The comparison is exact: a capital letter, a trailing space, "0" and even an empty text all
    // read as true.
    const std::pair<const char*, bool> cases[] = {{"false", false}, {"False", true}, {"FALSE", true},
                                                  {"true", true},   {"0", true},     {"", true},
                                                  {"false ", true}, {"no", true}};
    for (const auto& [text, expected] : cases)
    {
        // Written anew in each pass, since the load of the pass before has saved its own values to
        // this file.
        store(Scope::User, {{"usehints", std::string("boolean:") + text}});
        GameSettings& settings = restart();
        settings.load();
        EXPECT_EQ(settings.getBool("usehints"), expected) << text;
    }
}

TEST_F(GameSettingsTest, NumbersReadLikeTheCLibrary)
{
    // Leading blanks are skipped and reading stops at the first character that does not fit, so "
    // 3.5x" gives 3.5. Text with no number at all gives 0 and is still taken as a value.
    const std::pair<const char*, double> cases[] = {{"0.25", 0.25},  {"", 0.0},    {"abc", 0.0},
                                                    {"  3.5x", 3.5}, {"-2", -2.0}, {"1e2", 100.0}};
    // A setting of no range of its own: the volumes are held within 0 … 1 after reading.
    for (const auto& [text, expected] : cases)
    {
        store(Scope::User, {{"zoom", std::string("number:") + text}});
        restart().load();
        EXPECT_DOUBLE_EQ(field("zoom").value().toNumber(), expected) << text;
    }
}

// Each number is stored as the shortest text that reads back as the same number; whole numbers a
// double holds exactly keep their plain digits.
TEST_F(GameSettingsTest, NumbersAreStoredInTheirShortestExactForm)
{
    // The cases sit at the edges of the rule. 0.1 + 0.2 needs all 17 digits to differ from 0.3, a
    // float widened to double keeps its own digits instead of turning into 0.2, and
    // 9007199254740991 is 2^53 - 1, written without an exponent.
    const std::pair<double, const char*> cases[] = {
        {1.0, "number:1"},
        {0.25, "number:0.25"},
        {0.1234567, "number:0.1234567"},
        {-3.0, "number:-3"},
        {1e7, "number:10000000"},
        {9007199254740991.0, "number:9007199254740991"},
        {0.1 + 0.2, "number:0.30000000000000004"},
        {static_cast<double>(0.2f), "number:0.20000000298023224"},
        {1e308, "number:1e+308"},
        {-1e-300, "number:-1e-300"},
        {DBL_MAX, "number:1.7976931348623157e+308"},
        {DBL_TRUE_MIN, "number:5e-324"},
        {-0.0, "number:-0"},
        {HUGE_VAL, "number:inf"},
    };
    for (const auto& [value, text] : cases)
    {
        field("zoom") = value;
        m_settings->save();
        EXPECT_EQ(userValues()["zoom"], text);
        restart().load();
        // Compared with EXPECT_EQ below, not EXPECT_DOUBLE_EQ, which would let a text that is a
        // few units in the last place off pass as exact.
        const double read = field("zoom").value().toNumber();
        EXPECT_EQ(read, value) << text;
        // -0.0 == 0.0 holds, so a lost minus sign would slip through the comparison above.
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << text;
    }
}

// Thousands of huge numbers (left by a script, or in a file edited by hand) are a few characters
// each, not hundreds of digits: the file stays far below its limit, and the settings save again.
TEST_F(GameSettingsTest, ThousandsOfHugeNumbersStillSave)
{
    std::vector<std::pair<std::string, std::string>> values{{"shutdowncorrect", "boolean:true"}};
    // Written out in full, 1e308 has 309 digits, and 3500 of them would make over a million
    // characters. As "number:1e+308" an entry with its name takes about 27, so the file comes to
    // roughly 95,000.
    for (int i = 0; i < 3500; ++i)
        values.emplace_back("huge" + std::to_string(i), "number:1e308");
    store(Scope::User, values);
    m_settings->load();
    field("usehints") = false;
    m_settings->save();

    EXPECT_LT(fs::file_size(filePath(Scope::User)), platform::registry::MAX_SETTINGS_FILE_SIZE / 8);
    GameSettings& next = restart();
    next.load();
    EXPECT_FALSE(next.getBool("usehints"));
    EXPECT_EQ(field("huge3499").value().toNumber(), 1e308);
    EXPECT_EQ(userValues()["huge0"], "number:1e+308");
}

TEST_F(GameSettingsTest, MalformedValuesAreSkippedOneByOne)
{
    // The first four have no type, an unknown type, no text at all and a type in the wrong case;
    // each leaves its default of true in place. The two good values after them are still read, and
    // only the first colon separates type from text, so later colons belong to the string.
    store(Scope::User, {{"usehints", "false"},
                        {"customcursors", "int:0"},
                        {"onlinescores", ""},
                        {"fullscreen", "Boolean:false"},
                        {"soundvolume", "number:0.5"},
                        {"moregamesurl", "string:http://example.invalid/a:b"}});
    m_settings->load();

    EXPECT_TRUE(m_settings->getBool("usehints"));
    EXPECT_TRUE(m_settings->getBool("customcursors"));
    EXPECT_TRUE(m_settings->getBool("onlinescores"));
    EXPECT_TRUE(m_settings->getBool("fullscreen"));
    EXPECT_DOUBLE_EQ(field("soundvolume").value().toNumber(), 0.5);
    EXPECT_EQ(field("moregamesurl").toString(), "http://example.invalid/a:b");
}

TEST_F(GameSettingsTest, UnknownEntriesBecomeSettingsAndAreKept)
{
    store(Scope::User, {{"extra", "string:hello"}, {"odd", "colour:red"}, {"count", "number:3"}});
    m_settings->load();

    EXPECT_EQ(field("extra").toString(), "hello");
    EXPECT_DOUBLE_EQ(field("count").value().toNumber(), 3.0);
    EXPECT_TRUE(field("odd").isNil());
    // Load has already saved by now, so this shows the file after a rewrite. The save sets its own
    // values in the key and leaves other entries there, which is how "colour:red" survives
    // although no setting was made of it.
    Stored stored = userValues();
    EXPECT_EQ(stored["extra"], "string:hello");
    EXPECT_EQ(stored["count"], "number:3");
    EXPECT_EQ(stored["odd"], "colour:red"); // not a setting, but left in the key as it was
}

TEST_F(GameSettingsTest, VolatileSettingsAreReadButNeverWritten)
{
    // Volatile only bars writing: both values still replace their defaults when read from the
    // machine-wide file.
    store(Scope::Machine,
          {{"showmoregames", "boolean:false"}, {"moregamesurl", "string:http://example.invalid"}});
    m_settings->load();
    EXPECT_FALSE(m_settings->getBool("showmoregames"));
    EXPECT_EQ(field("moregamesurl").toString(), "http://example.invalid");

    // A script marks a setting of its own volatile too.
    field("session") = std::string("abc");
    // The mark is looked up when saving, so it has to be set before save; the order of value and
    // mark among themselves does not matter.
    m_settings->getSettings()["volatile"]["session"] = true;
    m_settings->save();

    Stored stored = userValues();
    for (const char* name : {"showmoregames", "showpromos", "moregamesurl", "volatile", "session"})
        EXPECT_EQ(stored.count(name), 0u) << name;
}

TEST_F(GameSettingsTest, StoredValueNamedVolatileCannotUnmarkTheVolatileSettings)
{
    // If the stored boolean took the place of the table of marks, no name would be marked any more
    // and the next save would write the volatile settings too.
    store(Scope::User, {{"volatile", "boolean:true"}, {"showpromos", "boolean:false"}});
    m_settings->load();

    EXPECT_TRUE(field("volatile").isTable());
    m_settings->save();
    Stored stored = userValues();
    EXPECT_EQ(stored["volatile"], "boolean:true"); // left as it was, never rewritten
    EXPECT_EQ(stored["showpromos"], "boolean:false");
    // This setting was never stored by the user, so its absence shows that the marks still held
    // during the save.
    EXPECT_EQ(stored.count("showmoregames"), 0u);
}

TEST_F(GameSettingsTest, OnlyNamedScalarSettingsAreWritten)
{
    // The key is the integer 1, not a name. A save takes entries with a string key whose value is
    // a boolean, number or string, so this one, the table and the function below are passed over.
    m_settings->getSettings()[1] = true;
    field("nested")["a"] = 1;
    field("callback") = m_lua->doString("return function() end");
    m_settings->save();

    Stored stored = userValues();
    EXPECT_EQ(stored.count("1"), 0u);
    EXPECT_EQ(stored.count("nested"), 0u);
    EXPECT_EQ(stored.count("callback"), 0u);
    EXPECT_EQ(stored["fullscreen"], "boolean:true");
}

TEST_F(GameSettingsTest, DamagedUserFileGivesDefaultsAndIsReplacedByTheStartupSave)
{
    // The text breaks off inside its last line, with neither closing quote nor line end, as a
    // cut-short file would. The file is then given up as a whole: "usehints" falls back to true,
    // and with no "shutdowncorrect" read the run before counts as clean.
    const std::string damaged = "larkspur-settings 1\n[" + GAME_KEY + "]\n\"usehints\"=\"boolean:false";
    writeFile(Scope::User, damaged);
    testing::internal::CaptureStderr();
    m_settings->load();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_NE(log.find("user.settings"), std::string::npos) << log;
    EXPECT_TRUE(m_settings->getBool("usehints"));
    EXPECT_TRUE(m_settings->getBool("fullscreen"));
    // Read as a first run: the shutdown check's save replaced the file with a sound one.
    Stored stored = userValues();
    EXPECT_EQ(stored["usehints"], "boolean:true");
    EXPECT_EQ(stored["shutdowncorrect"], "boolean:false");
    // What could not be read was kept aside before the save.
    std::ifstream kept(filePath(Scope::User) + ".bak", std::ios::binary);
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), damaged);
}

// One damaged line among the settings costs that setting only.
TEST_F(GameSettingsTest, ADamagedLineCostsOnlyItsSetting)
{
    // Here the line of "usehints" lacks its closing quote but does end, and further lines follow.
    // Only that setting falls back to its default; "customcursors" read as false shows that
    // reading went on behind the damage.
    writeFile(Scope::User, "larkspur-settings 1\n[" + GAME_KEY +
                               "]\n\"shutdowncorrect\"=\"boolean:true\"\n\"usehints\"=\"boolean:false\n"
                               "\"soundvolume\"=\"number:0.250000\"\n\"customcursors\"=\"boolean:false\"\n");
    testing::internal::CaptureStderr();
    m_settings->load();
    // The text is not needed, but the capture has to be ended: GoogleTest allows one stderr
    // capture at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m_settings->getBool("usehints"));
    EXPECT_FALSE(m_settings->getBool("customcursors"));
    EXPECT_DOUBLE_EQ(field("soundvolume").value().toNumber(), 0.25);
    EXPECT_TRUE(m_settings->getBool("fullscreen")) << "the last run ended cleanly";
}

TEST_F(GameSettingsTest, DamagedMachineFileIsIgnoredAndLeftAlone)
{
    // Unlike a damaged user file, this one is neither replaced nor set aside, since saves go to
    // the user's scope. It is named in the log, and the user's values are read as usual.
    writeFile(Scope::Machine, "not settings at all\n");
    store(Scope::User, {{"usehints", "boolean:false"}, {"shutdowncorrect", "boolean:true"}});
    testing::internal::CaptureStderr();
    m_settings->load();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_NE(log.find("machine.settings"), std::string::npos) << log;
    EXPECT_FALSE(m_settings->getBool("usehints"));
    EXPECT_TRUE(m_settings->getBool("fullscreen"));
    EXPECT_EQ(readFile(Scope::Machine), "not settings at all\n");
}

TEST_F(GameSettingsTest, FullScreenMessageStoresTheNewState)
{
    m_settings->load();
    // The flag in the message is the new full screen state. It goes to the table and the file at
    // once, with no call to save here.
    m_settings->onMessage(
        Message(MessageId::DisplayChanged, std::make_shared<TemplateMessageData<bool>>(false)));
    EXPECT_FALSE(m_settings->getBool("fullscreen"));
    EXPECT_EQ(userValues()["fullscreen"], "boolean:false");

    // Other messages, and the message without its flag, change nothing.
    m_settings->onMessage(
        Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    m_settings->onMessage(Message(MessageId::DisplayChanged));
    // The setting is false when both messages arrive and the first one carries true, so a handler
    // that took the flag without looking at the id would show up here.
    EXPECT_FALSE(m_settings->getBool("fullscreen"));
}

// A display forced full screen (the window does not fit on the screen: a small or virtual display)
// keeps the player's stored choice for the next start on a screen it fits.
TEST_F(GameSettingsTest, AForcedDisplayKeepsTheStoredChoice)
{
    m_settings->load();
    m_settings->onMessage(
        Message(MessageId::DisplayChanged, std::make_shared<TemplateMessageData<bool>>(false)));
    // While this is set, a DisplayChanged message changes neither the table nor the file, so the
    // false chosen above outlasts the true sent next.
    m_settings->setDisplayForced(true);
    m_settings->onMessage(
        Message(MessageId::DisplayChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    EXPECT_FALSE(m_settings->getBool("fullscreen"));
    EXPECT_EQ(userValues()["fullscreen"], "boolean:false");

    // Once the mark is lifted, the same message counts as the player's choice again and replaces
    // the stored false.
    m_settings->setDisplayForced(false);
    m_settings->onMessage(
        Message(MessageId::DisplayChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    EXPECT_EQ(userValues()["fullscreen"], "boolean:true");
}

TEST_F(GameSettingsTest, ScriptsReadAndChangeTheSettingsThroughTheEngineTable)
{
    // Publishes the settings table itself as tovan.settings, not a copy, so what the script
    // assigns is what save writes. Nothing was loaded, so the script sees the default for
    // fullscreen.
    m_settings->publishToLua();
    LuaVar seen = m_lua->doString("local s = tovan.settings\n"
                                  "s.musicvolume = 0.5\n"
                                  "s.language = 'de'\n"
                                  "return s.fullscreen");
    EXPECT_TRUE(seen.isBoolean() && seen.toBool());
    m_settings->save();

    Stored stored = userValues();
    EXPECT_EQ(stored["musicvolume"], "number:0.5");
    EXPECT_EQ(stored["language"], "string:de");
}

TEST_F(GameSettingsTest, StartRemovesTheTemporaryFileOfASaveCutShort)
{
    // A save killed after its temporary file was written whole, by a process that is gone.
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    // The child leaves through _exit so that it runs none of the exit handlers and flushes none of
    // the buffered output it inherited from the test program.
    if (gone == 0)
        _exit(0);
    // Until it is waited for, an ended child remains as a zombie and its process id still counts
    // as in use. Waiting makes the id really free.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    store(Scope::User, {{"soundvolume", "number:0.250000"}});
    // The name of a temporary file is the settings file's path, a dot, the writer's process id and
    // "-0.tmp". The second name only adds an ending, and it must be left alone.
    const std::string leftover = filePath(Scope::User) + "." + std::to_string(gone) + "-0.tmp";
    const std::string lookalike = filePath(Scope::User) + "." + std::to_string(gone) + "-0.tmp.old";
    fs::copy_file(filePath(Scope::User), leftover);
    fs::copy_file(filePath(Scope::User), lookalike);

    testing::internal::CaptureStderr();
    restart().load();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(lookalike));
    EXPECT_NE(log.find(leftover), std::string::npos) << log;
    EXPECT_DOUBLE_EQ(field("soundvolume").value().toNumber(), 0.25);
}

TEST_F(GameSettingsTest, WithoutALuaStateNothingIsReadOrWritten)
{
    store(Scope::User, {{"usehints", "boolean:false"}});
    // With a Lua state, load would rewrite this file at once, adding "shutdowncorrect" as false.
    // An unchanged text therefore shows that neither call wrote anything.
    const std::string before = readFile(Scope::User);
    GameSettings settings(nullptr);
    settings.load();
    settings.save();
    EXPECT_FALSE(settings.getBool("usehints"));
    EXPECT_EQ(readFile(Scope::User), before);
}

TEST_F(GameSettingsTest, GameIdNamesTheKey)
{
    GameSettings settings(m_lua.get(), "other game");
    settings.save();
    platform::registry::SettingsStore user(Scope::User, (m_root / "larkspur").string());
    EXPECT_TRUE(user.hasKey("Software\\Brindle\\Games\\other game"));
    // The fixture's own object exists throughout this test but was neither loaded nor saved, so
    // this also shows that building one writes nothing.
    EXPECT_FALSE(user.hasKey(GAME_KEY));
    EXPECT_EQ(GameSettings(m_lua.get()).getKeyPath(), "Software\\Brindle\\Games\\<untitled>");
}

using ApplicationSettingsTest = ApplicationFolderTest;

TEST_F(ApplicationSettingsTest, SettingsTheApplicationCreatesAreKeptUnderItsGameId)
{
    Application app("properties/application.xml");
    app.setLuaState(std::make_unique<LuaState>());
    // Set before createGameSettings, because the key path is formed from the id the application
    // has when it makes the settings.
    app.setGameId("care");
    app.createGameSettings();
    ASSERT_NE(app.getGameSettings(), nullptr);
    EXPECT_EQ(app.getGameSettings()->getKeyPath(), "Software\\Brindle\\Games\\care");
}

TEST_F(ApplicationSettingsTest, ApplicationSaveRecordsACleanShutdownForTheNextRun)
{
    {
        // The inner block ends the first run completely before the second reads the file. Load
        // stored a false "shutdowncorrect", so fullscreen can only be true below if saveAll put it
        // back to true.
        Application app("properties/application.xml");
        app.setLuaState(std::make_unique<LuaState>());
        app.setGameId("care");
        app.createGameSettings();
        app.getGameSettings()->load();
        app.getGameSettings()->getSettings()["usehints"] = false;
        app.saveAll();
    }
    LuaState lua;
    GameSettings next(&lua, "care");
    next.load();
    EXPECT_TRUE(next.getBool("fullscreen"));
    EXPECT_FALSE(next.getBool("usehints"));
}

} // namespace
} // namespace Tovan2::test
