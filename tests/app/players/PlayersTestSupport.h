#pragma once
// Fixture of the saved-data tests: the saved-data folder in a temporary folder, a Lua state that ran
// the real "engine/core.lua", and an object factory with small profile and score-entry classes,
// published through an engine context.
#include "engine/app/highscores/HighScoreEntry.h"
#include "engine/app/players/AbstractPlayer.h"
#include "engine/core/containers/Random.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "tests/support/CoreLuaScript.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngineContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace Tovan2::playerstest
{

namespace fs = std::filesystem;

// A game profile: the name and one number of progress, all in the list file.
class ProgressPlayer : public AbstractPlayer
{
public:
    ProgressPlayer() { setLuaClass("Player"); }

    void loadFromProperties(const PropertyNode& node) override
    {
        AbstractPlayer::loadFromProperties(node);
        if (PropertyValuePtr value = node.getValue("hearts"))
            hearts = value->toInt();
    }
    void saveToProperties(PropertyNode& node) const override
    {
        AbstractPlayer::saveToProperties(node);
        node.add(new PropertyValue("hearts", hearts, true));
        node.setType("Player");
    }
    // Hearts are never negative: a negative count can only come from a damaged file.
    bool hasDamagedEntries() const override { return hearts < 0; }

    static void registerLuaClass(LuaState& host)
    {
        if (!hasLuaClass(host, "AbstractPlayer"))
            AbstractPlayer::registerLuaClass(host);
        createCppClass(host, "Player", "AbstractPlayer");
    }

    int32_t hearts = 0;
};

// A profile that keeps notes in its own file, and logs the manager's calls on it.
class NotesPlayer : public AbstractPlayer
{
public:
    NotesPlayer() { setLuaClass("NotesPlayer"); }

    void saveToProperties(PropertyNode& node) const override
    {
        AbstractPlayer::saveToProperties(node);
        node.setType("NotesPlayer");
    }
    void saveOwnFile(PropertyNode& node) const override
    {
        if (!notes.empty())
            node.add(new PropertyValue("notes", notes));
    }
    void loadOwnFile(const PropertyNode& node) override
    {
        if (PropertyValuePtr value = node.getValue("notes"))
            notes = value->getText();
        calls().push_back(getName().str() + ".loadOwnFile");
    }
    void deactivate() override { calls().push_back(getName().str() + ".deactivate"); }

    static void registerLuaClass(LuaState& host)
    {
        if (!hasLuaClass(host, "AbstractPlayer"))
            AbstractPlayer::registerLuaClass(host);
        createCppClass(host, "NotesPlayer", "AbstractPlayer");
    }

    // The manager's calls on every such profile, in order.
    static std::vector<std::string>& calls()
    {
        static std::vector<std::string> log;
        return log;
    }

    std::string notes;
};

// A score entry of the tests: a name and a score.
class ScoreEntry : public HighScoreEntry
{
public:
    void saveToProperties(PropertyNode& node) const override
    {
        node.setType("ScoreEntry");
        node.add(new PropertyValue("who", who, true));
        node.add(new PropertyValue("score", score, true));
    }

    std::string who;
    int32_t score = 0;
};

// Counts what it creates, so that a test sees whether the factory was asked at all.
template <class T> class CountingFactory : public SharedFactory
{
public:
    void registerLuaClass(LuaState& host) override { registerClass(host); }
    std::shared_ptr<BaseObject> createFromLua(const LuaVar&) override { return nullptr; }
    std::shared_ptr<BaseObject> createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
    {
        ++created;
        auto object = std::make_shared<T>();
        load(*object, *std::static_pointer_cast<PropertyNode>(node));
        return object;
    }

    int created = 0;

private:
    static void registerClass(LuaState& host)
    {
        if constexpr (std::is_base_of_v<AbstractPlayer, T>)
            T::registerLuaClass(host);
    }
    static void load(T& object, const PropertyNode& node)
    {
        if constexpr (std::is_base_of_v<AbstractPlayer, T>)
            object.loadFromProperties(node);
        else
        {
            if (PropertyValuePtr who = node.getValue("who"))
                object.who = who->getText();
            if (PropertyValuePtr score = node.getValue("score"))
                object.score = score->toInt();
        }
    }
};

class SavedDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.made()) << m_root.error();
        host = std::make_unique<LuaState>();
        ASSERT_TRUE(testsupport::runCoreLuaScript(*host));
        factory = std::make_unique<ObjectFactory>(host.get());
        factory->addSharedFactory("Player", progressFactory);
        factory->addSharedFactory("NotesPlayer", notesFactory);
        factory->addSharedFactory("ScoreEntry", entryFactory);
        context.luaState = host.get();
        context.objectFactory = factory.get();
        context.gameId = "larkspur";
        context.random = std::make_shared<Random>(1234);
        NotesPlayer::calls().clear();
    }

    void TearDown() override
    {
        context.luaState = nullptr;
        context.objectFactory = nullptr;
        factory.reset();
        host.reset();
    }

    // Created, so that a test can put files there before any manager runs.
    std::string playersFolder() const
    {
        const std::string folder = getSavedDataFolder() + "/players";
        fs::create_directories(folder);
        return folder;
    }

    // Every file name in the folder, sorted.
    static std::vector<std::string> filesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string readRaw(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void writeRaw(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // The XML text of a scrambled file, and the other way round.
    static std::string unscrambled(const std::string& path)
    {
        std::string bytes = readRaw(path);
        scrambleData(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int64_t>(bytes.size()));
        return bytes;
    }
    static void writeScrambled(const std::string& path, std::string xml)
    {
        scrambleData(reinterpret_cast<unsigned char*>(xml.data()), static_cast<int64_t>(xml.size()));
        writeRaw(path, xml);
    }

    std::unique_ptr<LuaState> host;
    std::unique_ptr<ObjectFactory> factory;
    std::shared_ptr<CountingFactory<ProgressPlayer>> progressFactory =
        std::make_shared<CountingFactory<ProgressPlayer>>();
    std::shared_ptr<CountingFactory<NotesPlayer>> notesFactory =
        std::make_shared<CountingFactory<NotesPlayer>>();
    std::shared_ptr<CountingFactory<ScoreEntry>> entryFactory =
        std::make_shared<CountingFactory<ScoreEntry>>();
    testsupport::TestEngineContext context;

private:
    // The saved-data home, in a folder of the test's own.
    testsupport::TempFolder m_root{"players-test"};
    testsupport::ScopedEnv m_dataHome{"LARKSPUR_DATA_HOME", m_root.path()};
};

} // namespace Tovan2::playerstest
