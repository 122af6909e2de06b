// The level hint of a minigame: once its tutorial has been seen, a minigame opened above its first
// level shows the hint numbered 100 + its slot through the game's hint manager, with that hint's
// text; closing the hint lets play go on.
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/hints/HintManager.h"
#include "tests/game/minigames/MiniGameTest.h"

#include <memory>

namespace minigametest
{
namespace
{

class MiniGameLevelHintTest : public MiniGameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(DialogHint::LUA_CLASS, DialogHint::createFactory());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        MiniGameTest::registerLuaClasses(luaState);
        DialogHint::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        if (HasFatalFailure())
            return;
        run(R"(
            dialogs = dialogs or {}
            dialogs.hint = { class = 'DialogHint', name = 'DIALOG_HINT', width = 200, height = 100,
                components = { { class = 'Label', name = 'TIP_HEADER' }, { class = 'Label', name = 'TIP_TEXT' },
                               { class = 'Button', name = 'BUTTON_OK', width = 40, height = 20 } } }
        )");
        // The test's minigame has slot 3: its level hint is hint 103.
        texts["HINT_103"] = "Faster now!";
        texts["HINT_LEVEL_UP"] = "Level up!";
        // The hint manager opens its balloon in the current scene: the shift's scene is that.
        context->currentScene = scene.get();
        ASSERT_NE(dynamic_cast<DialogHint*>(scene->getDialog(DialogHint::DIALOG_NAME)), nullptr);
        scene->removeAllDialogs();
        manager = std::make_shared<HintManager>();
        installed = std::make_unique<Tovan2::ScopedService<iHintServices>>(manager.get());
    }

    void TearDown() override
    {
        installed.reset();
        manager.reset();
        context->currentScene = &sceneGroups;
        MiniGameTest::TearDown();
    }

    // The hint balloons open in the scene.
    std::vector<DialogHint*> openHints() const
    {
        std::vector<DialogHint*> found;
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (auto* hint = dynamic_cast<DialogHint*>(dialog.get());
                hint && !hint->isObsolete() && hint->getParent())
                found.push_back(hint);
        return found;
    }

    std::shared_ptr<HintManager> manager;
    std::unique_ptr<Tovan2::ScopedService<iHintServices>> installed;
};

TEST_F(MiniGameLevelHintTest, TheHintComesFromTheSecondLevelOnOnceTheTutorialIsSeen)
{
    struct Case
    {
        bool tutorialSeen;
        int level;
        bool hint;
    } cases[] = {{false, 1, false}, {true, 0, false}, {true, 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("tutorial seen " + std::to_string(c.tutorialSeen) + ", level " +
                     std::to_string(c.level));
        profile->getMgTutStat().clear();
        if (c.tutorialSeen)
            tutorialSeen();
        ProbeMiniGame* game = openGame("", c.level);
        ASSERT_NE(game, nullptr);
        const std::vector<DialogHint*> hints = openHints();
        ASSERT_EQ(hints.size(), c.hint ? 1u : 0u);
        if (c.hint)
        {
            EXPECT_EQ(hints[0]->getHintId(), 103);
            auto* body = dynamic_cast<Tovan2::Label*>(hints[0]->findChild("TIP_TEXT", true));
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->getText().str(), "Faster now!");
        }
        scene->removeAllDialogs();
        games.clear();
        step(kFrame);
    }
}

TEST_F(MiniGameLevelHintTest, TheHintConfirmedLetsPlayGoOnAndIsNotShownAgain)
{
    tutorialSeen();
    ProbeMiniGame* game = openGame("", 1);
    ASSERT_NE(game, nullptr);
    std::vector<DialogHint*> hints = openHints();
    ASSERT_EQ(hints.size(), 1u);
    // Its OK: the choice is recorded and the balloon fades (the scene's own animation, ended here).
    hints[0]->confirm();
    hints[0]->hide();
    EXPECT_TRUE(game->isActive());
    EXPECT_FALSE(game->hasFinishRun());

    scene->removeAllDialogs();
    games.clear();
    step(kFrame);
    ASSERT_NE(openGame("", 2), nullptr);
    EXPECT_TRUE(openHints().empty());
}

} // namespace
} // namespace minigametest
