#pragma once
// Fixture of the game dialogs' tests: the scene tests' Lua state, factory, resources, scene manager
// and animation tree, with labels, buttons and the game's dialog and scene classes registered, a
// monospaced font "MONO" (every character 10 wide, lines 20 high), the dialog sounds in the section
// "default" on a sound kit that records what plays, a string table of the test's texts, and a game
// scene "main" made current. frame(ms) runs one frame as the main loop does.
#include "engine/core/message/InputMessageData.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/dialogs/DialogYesNo.h"
#include "game/shell/scenes/SceneCare.h"
#include "tests/scene/scenes/SceneFixture.h"
#include "tests/support/InputRouting.h"
#include "tests/support/game/HeldResource.h"
#include "tests/support/game/TestSounds.h"
#include "tests/text/labels/LabelTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shelltest
{

// The scene context with a renderer for the images that nodes make themselves.
class ShellContext : public scenetest::SceneTestContext
{
public:
    Tovan2::Renderer* getSceneRenderer() const override { return sceneRenderer; }

    Tovan2::Renderer* sceneRenderer = nullptr;
};

class ShellDialogTest : public scenetest::SceneTest
{
protected:
    std::unique_ptr<dialogtest::DialogTestContext> makeContext() override
    {
        return std::make_unique<ShellContext>();
    }

    static constexpr float LINE_HEIGHT = 20.0f;

    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        if (HasFatalFailure())
            return;
        static_cast<ShellContext&>(*context).sceneRenderer = &renderer;
        factory->addFactory("Label", Tovan2::Label::createFactory());
        factory->addFactory("Button", Tovan2::Button::createFactory());
        factory->addFactory(DialogCare::LUA_CLASS, DialogCare::createFactory());
        factory->addFactory(DialogYesNo::LUA_CLASS, DialogYesNo::createFactory());
        factory->addFactory(SceneCare::LUA_CLASS, SceneCare::createFactory());
        gametest::HeldResource::store(*resources, "default", "MONO", labeltest::monoFont(LINE_HEIGHT));
        sounds = std::make_unique<gametest::TestSounds>(*resources);
        sounds->add("default", DialogCare::SHOW_SOUND);
        sounds->add("default", DialogCare::HIDE_SOUND);
        context->textLookup = [this](const std::string& id, std::string& out)
        {
            ++lookups[id];
            auto found = texts.find(id);
            out = found != texts.end() ? found->second : std::string();
            return true;
        };
        ASSERT_NE(luaScene("main", "class = 'SceneCare'"), nullptr);
        manager->gotoScene("main");
        frame(16);
        scene = dynamic_cast<SceneCare*>(manager->currentScene());
        ASSERT_NE(scene, nullptr);
    }

    void TearDown() override
    {
        scene = nullptr;
        sounds.reset();
        scenetest::SceneTest::TearDown();
    }

    // The description "yes_no": a 300 × 100 dialog, its message label 200 wide at y 30, the
    // buttons 60 × 20 at y 60.
    void describeYesNo(const std::string& extra = std::string())
    {
        run("dialogs = dialogs or {}\n"
            "dialogs.yes_no = { class = 'DialogYesNo', width = 300, height = 100, " +
            extra +
            " components = {\n"
            "  { class = 'Label', name = 'HEADER', font = 'MONO', section = 'default', x = 10, y = 5, width "
            "= 280 },\n"
            "  { class = 'Label', name = 'MESSAGE', font = 'MONO', section = 'default', x = 50, y = 30,"
            "    width = 200, maxWidth = 200, wrapStyle = 'wordwrap', autoFitHeight = true },\n"
            "  { class = 'Button', name = 'BUTTON_YES', x = 40, y = 60, width = 60, height = 20 },\n"
            "  { class = 'Button', name = 'BUTTON_NO', x = 200, y = 60, width = 60, height = 20 } } }");
    }

    // The ids of the sounds playing, in channel order.
    std::vector<std::string> playing() const
    {
        std::vector<std::string> ids;
        for (const gametest::TestSounds::Play& play : sounds->sounding())
            ids.push_back(play.id);
        return ids;
    }

    // What a click on the button runs: its Lua "onClick" with the button.
    static void click(Tovan2::Button* button)
    {
        ASSERT_NE(button, nullptr);
        const Tovan2::LuaVar table = button->getLuaTable();
        const Tovan2::LuaVar onClick = table["onClick"];
        ASSERT_TRUE(onClick.isCallable());
        onClick.call(table);
    }

    // A left press at the screen point, routed through the scenes as the input handler does.
    bool pressAt(float x, float y)
    {
        return testsupport::sendMouse(manager->getScenesNode(), testsupport::Mouse::LeftDown, x, y);
    }

    // "DIALOG_FADE_TIME" in ms; nil removes it.
    void setFadeTime(const std::string& value) { run("DIALOG_FADE_TIME = " + value); }

    std::unique_ptr<gametest::TestSounds> sounds;
    std::map<std::string, std::string> texts;
    std::map<std::string, int> lookups;
    SceneCare* scene = nullptr;
};

} // namespace shelltest
