#pragma once
// The real game on the real data folder, headless, for the tests of the scenes around the ward:
// the program's start-up with the Direct3D back end over the software device in place of the
// window (so every frame can be read back), a seeded generator, saved data and settings in a
// temporary folder, and frames run by hand with a fixed step. Clicks go through the application's
// message bus, as the window would send them.
#include "engine/app/players/PlayerManager.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/message/MessageSender.h"
#include "engine/render/renderer/d3d9/RendererD3D.h"
#include "engine/render/renderer/null/RenderWindowFixed.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "game/progress/player/CarePlayer.h"
#include "platform/d3d9/Direct3D.h"
#include "tests/fuzz/ScriptFuzzGame.h"
#include "tests/render/d3d9/D3DTestSetup.h"
#include "tests/render/scenes/Scenes.h"
#include "tests/support/HeadlessHome.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace shellscenes
{

// The game's window as a player has it: there and in front (the game scenes open their menu when
// the window is not active), but never shown: the frames are read back from the renderer.
class FrontWindow : public Tovan2::GameWindow
{
public:
    FrontWindow()
    {
        m_width = 1024;
        m_height = 768;
        m_screenWidth = 1024;
        m_screenHeight = 768;
    }
    void destroyWindow() override {}
    bool create() override { return true; }
};

class DrawnGame : public scriptfuzz::HeadlessGame
{
public:
    DrawnGame() { platform::d3d9::setSimulatedSystem(d3dtest::desktopSystem()); }
    ~DrawnGame() override { platform::d3d9::setSimulatedSystem(std::nullopt); }

    void executeCommand(const Tovan2::PropertyNode& command) override
    {
        Tovan2::PropertyValuePtr name = command.getValue("name");
        if (name && name->getText() == "gamewindow")
        {
            setGameWindow(std::make_unique<FrontWindow>());
            return;
        }
        if (!name || name->getText() != "renderer")
        {
            HeadlessGame::executeCommand(command);
            return;
        }
        auto renderer = std::make_unique<Tovan2::RendererD3D>(getImageManager(), &m_window);
        if (renderer->init() != Tovan2::Renderer::ERROR_NONE)
            return;
        m_drawing = renderer.get();
        setRenderer(std::move(renderer));
    }

    // The last frame drawn, as the window would show it.
    renderscenes::PixelImage picture()
    {
        std::shared_ptr<Tovan2::ImageData> image = m_drawing ? m_drawing->getBackBufferImage() : nullptr;
        return image ? renderscenes::readImage(*image) : renderscenes::PixelImage();
    }

private:
    Tovan2::RenderWindowFixed m_window{1024, 768};
    // Owned by the application.
    Tovan2::RendererD3D* m_drawing = nullptr;
};

class ShellDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data = std::make_unique<testsupport::CurrentFolder>(testsupport::sourcePath("data"));
        game = std::make_unique<DrawnGame>();
        Tovan2::setApplication(game.get());
        ASSERT_TRUE(game->start()) << "the game did not start on the data folder";
    }

    void TearDown() override
    {
        game.reset();
        Tovan2::setApplication(nullptr);
        data.reset();
    }

    Tovan2::SceneManager& scenes() { return *game->getSceneManager(); }
    Tovan2::Scene* current() { return scenes().currentScene(); }
    std::string currentName()
    {
        Tovan2::Scene* scene = current();
        return scene ? scene->getName() : std::string();
    }

    // The value of a Lua expression in the game's state.
    Tovan2::LuaVar lua(const std::string& expression)
    {
        return game->getLuaState()->doString("return " + expression);
    }
    std::string luaText(const std::string& expression) { return lua(expression).asStdString(); }
    void luaRun(const std::string& code) { game->getLuaState()->doString(code); }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            game->frame();
    }

    // Frames until the condition holds; false when it did not within the time (of the game's clock).
    bool framesUntil(const std::function<bool()>& condition, int milliseconds = 20000)
    {
        for (int spent = 0; spent <= milliseconds; spent += scriptfuzz::HeadlessGame::FRAME_MS)
        {
            if (condition())
                return true;
            game->frame();
        }
        return condition();
    }

    // Frames until the named scene is the current one and no transition is running.
    bool reach(const std::string& name, int milliseconds = 20000)
    {
        return framesUntil(
            [&]
            {
                Tovan2::Scene* shown = scenes().getCurrent();
                return shown && shown->getName() == name && !scenes().getNext();
            },
            milliseconds);
    }

    // A click at the point, as the window sends it; the input handler takes it at the next frames.
    void click(float x, float y)
    {
        Tovan2::MessageSender* bus = game->getMessageSender();
        auto mouse = [](float px, float py, int32_t buttons)
        { return std::make_shared<Tovan2::MouseMessageData>(Tovan2::PointF(px, py), buttons, false); };
        bus->send(Tovan2::Message(Tovan2::MessageId::MouseMove, mouse(x, y, 0)));
        bus->send(Tovan2::Message(Tovan2::MessageId::MouseLeftDown,
                                  mouse(x, y, Tovan2::MouseMessageData::ButtonLeft)));
        frames(1);
        bus->send(Tovan2::Message(Tovan2::MessageId::MouseLeftUp, mouse(x, y, 0)));
        frames(2);
    }

    // A player made current, who has won the shifts up to (room, shift) in order. A game scene
    // under way keeps its player: it is left for the room selection first, where a player may
    // change profiles.
    std::shared_ptr<CarePlayer> playerWhoWon(const std::string& name, int room, int shift)
    {
        Tovan2::PlayerManager* players = game->getPlayerManager();
        if (players->isCurrentPlayerKept())
        {
            scenes().setTransition("defaultTransition");
            scenes().setNextScene(scenes().createScene("selection", ""));
            EXPECT_TRUE(reach("selection")) << "the game scene was not left";
        }
        auto made = std::make_shared<CarePlayer>(Tovan2::UTF8String(name));
        players->addPlayer(made);
        players->selectPlayer(name);
        EXPECT_EQ(players->getCurrentPlayer(), made);
        for (int r = 1; r <= room; ++r)
            for (int s = 1; s <= (r < room ? 5 : shift); ++s)
                made->openNext(r, s);
        return made;
    }

    testsupport::HeadlessHome home{"shell-scenes"};
    std::unique_ptr<testsupport::CurrentFolder> data;
    std::unique_ptr<DrawnGame> game;
};

} // namespace shellscenes
