#pragma once
// The real game started headless on the real data folder, its settings in a folder of the test's
// own: a shift entered for a new player, Lua run in the game's state, the lines written read back.
#include "engine/app/players/PlayerManager.h"
#include "engine/app/settings/GameSettings.h"
#include "engine/core/lua/LuaState.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/level/Level.h"
#include "game/progress/player/CarePlayer.h"
#include "platform/registry/SettingsStore.h"
#include "tests/fuzz/ScriptFuzzGame.h"
#include "tests/support/HeadlessHome.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace testsupport
{

class HeadlessShiftTest : public ::testing::Test
{
public:
    // The value of a Lua expression in the game's state, as text.
    std::string text(const std::string& expression)
    {
        return lua().doString("return " + expression).asStdString();
    }
    Tovan2::LuaState& lua() { return *game->getLuaState(); }

protected:
    void SetUp() override
    {
        data = std::make_unique<testsupport::CurrentFolder>(testsupport::sourcePath("data"));
        startGame();
    }

    void TearDown() override
    {
        stopGame();
        data.reset();
    }

    void startGame()
    {
        game = std::make_unique<scriptfuzz::HeadlessGame>();
        Tovan2::setApplication(game.get());
        ASSERT_TRUE(game->start()) << "the game did not start on the data folder";
    }

    void stopGame()
    {
        game.reset();
        Tovan2::setApplication(nullptr);
    }

    void run(const std::string& code) { lua().doString(code); }

    // The first shift running for a new player, its nurse at work.
    void enterShift()
    {
        Tovan2::PlayerManager* players = game->getPlayerManager();
        auto made = std::make_shared<CarePlayer>(Tovan2::UTF8String("Ann"));
        players->addPlayer(made);
        players->selectPlayer("Ann");
        made->openNext(1, 1);
        made->setShiftIdAndFile(1, 1);
        Tovan2::SceneManager& scenes = *game->getSceneManager();
        scenes.setTransition("defaultTransition");
        Tovan2::Scene* scene = scenes.createScene("game", "");
        ASSERT_NE(scene, nullptr);
        scenes.setNextScene(scene);
        for (int frame = 0; frame < 2000 && !(Level::getCurrent() && text("tostring(hero ~= nil)") == "true");
             ++frame)
            game->frame();
        ASSERT_NE(Level::getCurrent(), nullptr);
        ASSERT_EQ(text("tostring(hero ~= nil and taskSystem ~= nil)"), "true");
    }

    // The lines of stderr written while the action ran that contain the text.
    static std::vector<std::string> linesWith(const std::string& written, const std::string& part)
    {
        std::vector<std::string> found;
        size_t begin = 0;
        while (begin < written.size())
        {
            size_t end = written.find('\n', begin);
            if (end == std::string::npos)
                end = written.size();
            const std::string line = written.substr(begin, end - begin);
            if (line.find(part) != std::string::npos)
                found.push_back(line);
            begin = end + 1;
        }
        return found;
    }

    std::string storedSetting(const std::string& name)
    {
        platform::registry::SettingsStore store(platform::registry::Scope::User);
        std::string value;
        return store.getValue(game->getGameSettings()->getKeyPath(), name, value) ? value : "(none)";
    }

    testsupport::HeadlessHome home{"headless-shift"};
    std::unique_ptr<testsupport::CurrentFolder> data;
    std::unique_ptr<scriptfuzz::HeadlessGame> game;
};

// A table's rows, each run in a game of its own; each row's test is named by the row's `name`.
template <class Row>
class HeadlessShiftRowTest : public HeadlessShiftTest, public ::testing::WithParamInterface<Row>
{
public:
    static std::string rowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }
};

} // namespace testsupport
