/*
 * Checks how the game's settings pass between a Lua table and the user's settings store. Getters
 * and setters work on the table, `load()` merges stored values over the defaults and repairs bad
 * volumes, and the store is read back separately to see what was really written. Every test runs
 * against a temporary folder, and `restart()` stands for quitting and starting again: only what
 * reached the store survives it. The two parameterised suites cover the conversion of odd Lua
 * values on reading and the repair of out-of-range volumes on loading.
 */
#include "game/shell/CareGameSettings.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "platform/registry/SettingsStore.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <cfloat>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace
{

const char* const kGameId = "careSettingsTest";

// `SetUp()` builds the settings but does not load them, so each test chooses whether `load()` runs
// and what the store holds before it does.
class CareGameSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.made()) << m_temp.error();
        restart();
    }

    // A new program run: a fresh Lua state and settings object over the same settings folder.
    CareGameSettings& restart()
    {
        // The settings object was built with a raw pointer to the Lua state, so it has to go
        // before that state is replaced.
        m_settings.reset();
        m_lua = std::make_unique<Tovan2::LuaState>();
        m_settings = std::make_unique<CareGameSettings>(m_lua.get(), kGameId);
        return *m_settings;
    }

    // Stores a Lua expression's value under the name.
    void setField(const std::string& name, const std::string& expression)
    {
        // The text is pasted after "return ", so a Lua string needs its own quotes: 'true' is a
        // string, true a boolean.
        m_settings->getSettings()[name] = m_lua->doString("return " + expression);
    }

    // Opens a store of its own, so it shows what has been written and not what merely sits in the
    // Lua table. Each text carries its type in front, as in "number:0.2".
    std::map<std::string, std::string> userValues() const
    {
        std::map<std::string, std::string> values;
        platform::registry::SettingsStore user(platform::registry::Scope::User);
        for (const auto& value : user.getValues(m_settings->getKeyPath()))
            values[value.name] = value.text;
        return values;
    }

    // The member order matters: the folder must exist before the variable can point at it, and
    // destruction runs backwards, so the settings go before their Lua state and the variable is
    // restored before the folder is removed.
    testsupport::TempFolder m_temp{"care-settings"};
    testsupport::ScopedEnv m_configHome{"LARKSPUR_CONFIG_HOME", m_temp.path()};
    std::unique_ptr<Tovan2::LuaState> m_lua;
    std::unique_ptr<CareGameSettings> m_settings;
};

TEST_F(CareGameSettingsTest, FirstStartPlaysMusicQuietlyAndStoresTheGamesDefaults)
{
    m_settings->load();

    EXPECT_FLOAT_EQ(m_settings->getSoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(m_settings->getMusicVolume(), 0.2f);
    // The type is checked as well as the value, because a missing entry must not pass for a stored
    // false.
    const Tovan2::LuaVar highQuality = m_settings->getSettings()["highquality"].value();
    EXPECT_EQ(highQuality.type(), LUA_TBOOLEAN);
    EXPECT_FALSE(highQuality.toBool());
    // The engine's defaults stay underneath.
    EXPECT_TRUE(m_settings->getUseHints());
    EXPECT_TRUE(m_settings->getBool("customcursors"));

    // No `save()` was called, so these values show that `load()` itself writes the game's
    // defaults. `at()` throws on a missing name, which fails the test.
    const auto stored = userValues();
    EXPECT_EQ(stored.at("highquality"), "boolean:false");
    EXPECT_EQ(stored.at("soundvolume"), "number:1");
    EXPECT_EQ(stored.at("musicvolume"), "number:0.2");
}

TEST_F(CareGameSettingsTest, StoredValuesReplaceTheDefaults)
{
    // The volumes, the hint switch and the quality switch all get values unlike their defaults (1,
    // 0.2, true and false), so a run that ignored the store would be noticed.
    m_settings->setSoundVolume(0.5f);
    m_settings->setMusicVolume(0.75f);
    m_settings->setUseHints(false);
    m_settings->setFullscreen(false);
    m_settings->getSettings()["highquality"] = true;
    m_settings->save();

    CareGameSettings& next = restart();
    next.load();

    EXPECT_FLOAT_EQ(next.getSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(next.getMusicVolume(), 0.75f);
    EXPECT_FALSE(next.getUseHints());
    EXPECT_FALSE(next.getBool("fullscreen"));
    EXPECT_TRUE(next.getBool("highquality"));
}

TEST_F(CareGameSettingsTest, SettersStoreTypedValuesInTheTableOnly)
{
    m_settings->setSoundVolume(0.25f);
    m_settings->setUseHints(false);
    EXPECT_EQ(m_settings->getSettings()["soundvolume"].value().type(), LUA_TNUMBER);
    // 0.25 is exact in binary, so widening the float to Lua's double loses nothing and the strict
    // comparison holds.
    EXPECT_DOUBLE_EQ(m_settings->getSettings()["soundvolume"].value().toNumber(), 0.25);
    EXPECT_EQ(m_settings->getSettings()["usehints"].value().type(), LUA_TBOOLEAN);
    // Nothing reaches the store before a save.
    EXPECT_TRUE(userValues().empty());
}

// One Lua value with the results expected when it is read as a volume and as a switch.
struct ReadCase
{
    const char* name;
    const char* stored; // a Lua expression
    float volume;
    bool useHints;
};

class CareGameSettingsReadTest : public CareGameSettingsTest, public testing::WithParamInterface<ReadCase>
{
};

// Scripts may leave any value in the table: the volumes read numbers, numeric strings and booleans,
// the hint switch true, non-zero numbers and the exact string "true".
TEST_P(CareGameSettingsReadTest, ReadsTheValueByItsRule)
{
    const ReadCase& c = GetParam();
    // `load()` is not called here, so the values meet the getters alone. That is why -2 comes back
    // as -2 instead of being held at 0.
    setField("soundvolume", c.stored);
    setField("musicvolume", c.stored);
    setField("usehints", c.stored);

    EXPECT_FLOAT_EQ(m_settings->getSoundVolume(), c.volume);
    EXPECT_FLOAT_EQ(m_settings->getMusicVolume(), c.volume);
    EXPECT_EQ(m_settings->getUseHints(), c.useHints);
}

// The two rules part on several rows: '1' is volume 1 but leaves hints off, since the only string
// that turns them on is "true"; 'true' does the reverse. 1e300 does not fit a float and becomes
// FLT_MAX. Not a number gives volume 0, yet counts as non-zero for the switch.
INSTANTIATE_TEST_SUITE_P(
    Values, CareGameSettingsReadTest,
    testing::Values(ReadCase{"Number", "0.5", 0.5f, true}, ReadCase{"Zero", "0", 0.0f, false},
                    ReadCase{"NegativeNumber", "-2", -2.0f, true},
                    ReadCase{"NumericString", "'0.75'", 0.75f, false}, ReadCase{"True", "true", 1.0f, true},
                    ReadCase{"False", "false", 0.0f, false}, ReadCase{"TrueString", "'true'", 0.0f, true},
                    ReadCase{"CapitalisedTrueString", "'True'", 0.0f, false},
                    ReadCase{"OneString", "'1'", 1.0f, false}, ReadCase{"OtherString", "'loud'", 0.0f, false},
                    ReadCase{"Nil", "nil", 0.0f, false}, ReadCase{"Table", "{}", 0.0f, false},
                    ReadCase{"BeyondAFloat", "1e300", FLT_MAX, true},
                    ReadCase{"Infinite", "-math.huge", -FLT_MAX, true},
                    ReadCase{"NotANumber", "0/0", 0.0f, true}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A volume stored out of range, or as no number at all, is held at 0 … 1 (not a number takes the
// game's default) with one log line, and the file gets the sane value at once, also after a run
// that did not end cleanly.
struct StoredVolumeCase
{
    const char* name;
    const char* setting;
    // In the store's own form, type then value, as in "number:1.5".
    const char* stored;
    bool cleanShutdown;
    // The message after the "GameSettings: " prefix and without the line end; the test adds both.
    const char* logged;
    double volume;
    const char* written;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type; it replaces a raw byte dump in failure messages.
void PrintTo(const StoredVolumeCase& c, std::ostream* out)
{
    *out << c.setting << " stored as " << c.stored;
}

class CareGameSettingsStoredVolumeTest : public CareGameSettingsTest,
                                         public testing::WithParamInterface<StoredVolumeCase>
{
};

TEST_P(CareGameSettingsStoredVolumeTest, IsHeldWithinRangeLoggedOnceAndWrittenBack)
{
    const StoredVolumeCase& c = GetParam();
    {
        // The block ends this store's life before the new run begins; the bad value must be saved
        // by then for `load()` to meet it.
        platform::registry::SettingsStore user(platform::registry::Scope::User);
        ASSERT_TRUE(user.createKey(m_settings->getKeyPath()));
        user.setValue(m_settings->getKeyPath(), c.setting, c.stored);
        user.setValue(m_settings->getKeyPath(), "shutdowncorrect",
                      c.cleanShutdown ? "boolean:true" : "boolean:false");
        ASSERT_TRUE(user.save());
    }
    CareGameSettings& settings = restart();
    testing::internal::CaptureStderr();
    settings.load();
    const std::string log = testing::internal::GetCapturedStderr();

    const std::string line = std::string("GameSettings: ") + c.logged + "\n";
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << log;
    // Searching from one past the match skips the line just found. Had it not been found, npos + 1
    // wraps to 0 and the whole log is searched.
    EXPECT_EQ(log.find("GameSettings: ", at + 1), std::string::npos) << "logged more than once:\n" << log;
    EXPECT_DOUBLE_EQ(settings.getSettings()[c.setting].value().toNumber(), c.volume);
    // Read straight after `load()` with no `save()` between, which proves the immediate write. A
    // missing name gives an empty string here and so a mismatch.
    EXPECT_EQ(userValues()[c.setting], c.written);
    // The next run reads the sane value and has nothing to say.
    CareGameSettings& next = restart();
    testing::internal::CaptureStderr();
    next.load();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("GameSettings: "), std::string::npos);
    EXPECT_DOUBLE_EQ(next.getSettings()[c.setting].value().toNumber(), c.volume);
}

// The not-a-number rows use the music volume because its default, 0.2, differs from both limits,
// so falling back to the default cannot be confused with clamping. Rows stored as "string:" are
// written back as "number:", and the blanks around -2 do not stop it from being read as a number.
INSTANTIATE_TEST_SUITE_P(
    Values, CareGameSettingsStoredVolumeTest,
    testing::Values(
        StoredVolumeCase{"Huge", "soundvolume", "number:1e308", true,
                         "\"soundvolume\" is 1e+308, not a volume of 0 … 1; it is 1 now, and saved so", 1.0,
                         "number:1"},
        StoredVolumeCase{"HugeNegative", "musicvolume", "number:-1e308", true,
                         "\"musicvolume\" is -1e+308, not a volume of 0 … 1; it is 0 now, and saved so", 0.0,
                         "number:0"},
        StoredVolumeCase{"NotANumber", "musicvolume", "number:nan", true,
                         "\"musicvolume\" is NaN, not a volume of 0 … 1; it is 0.2 now, and saved so", 0.2,
                         "number:0.2"},
        StoredVolumeCase{"Infinite", "soundvolume", "number:inf", true,
                         "\"soundvolume\" is inf, not a volume of 0 … 1; it is 1 now, and saved so", 1.0,
                         "number:1"},
        StoredVolumeCase{"InfiniteAfterARunThatDied", "musicvolume", "number:-inf", false,
                         "\"musicvolume\" is -inf, not a volume of 0 … 1; it is 0 now, and saved so", 0.0,
                         "number:0"},
        StoredVolumeCase{"JustAboveFull", "soundvolume", "number:1.5", false,
                         "\"soundvolume\" is 1.5, not a volume of 0 … 1; it is 1 now, and saved so", 1.0,
                         "number:1"},
        // Stored as text, a volume is read as the number the text spells, and checked as one.
        StoredVolumeCase{
            "HugeText", "soundvolume", "string:1e308", true,
            "\"soundvolume\" is 1e+308 as text, not a volume of 0 … 1; it is 1 now, and saved so", 1.0,
            "number:1"},
        StoredVolumeCase{"NotANumberText", "musicvolume", "string:nan", true,
                         "\"musicvolume\" is NaN as text, not a volume of 0 … 1; it is 0.2 now, and saved so",
                         0.2, "number:0.2"},
        StoredVolumeCase{"NegativeTextAfterARunThatDied", "soundvolume", "string: -2 ", false,
                         "\"soundvolume\" is -2 as text, not a volume of 0 … 1; it is 0 now, and saved so",
                         0.0, "number:0"}),
    [](const testing::TestParamInfo<StoredVolumeCase>& info) { return std::string(info.param.name); });

} // namespace
