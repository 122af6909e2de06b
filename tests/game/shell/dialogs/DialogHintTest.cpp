/*
 * Tests the hint balloon: the answer it records for the player, its size and arrow, the clicks it
 * lets through, and the level pause it may hold. The fixture makes a host scene current, and a
 * test may start a level there with one pause on its clock. openHint() then shows the balloon and
 * hands it that pause, so startLevel() has to come first. When the balloon closes, the host's
 * count of resumes and the level's pause counter show whether the pause came back, and how often.
 */
#include "game/shell/dialogs/DialogHint.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/dialog/AbstractPainter.h"
#include "engine/scene/tree/GameTree.h"
#include "game/level/Level.h"
#include "game/level/LevelContext.h"
#include "game/shell/dialogs/iLevelHostScene.h"
#include "tests/game/shell/dialogs/PlayerDialogsTest.h"
#include "tests/support/game/TestCareProgress.h"

#include <string>
#include <vector>

namespace
{

using namespace playerdialogs;

// The game scene as the hint sees it: it hosts the level a test starts and counts the pauses it
// gives back.
class HostScene : public SceneCare, public iLevelHostScene
{
public:
    Level* getHostedLevel() const override { return hosted; }
    void resumeLevel() override
    {
        // Counted even without a hosted level, so a test sees a call that should not have been
        // made.
        ++resumes;
        if (hosted)
            hosted->decPaused();
    }

    // Not owned: LevelContext releases the level, so whoever releases it has to clear or replace
    // this pointer before the host is asked to resume.
    Level* hosted = nullptr;
    int resumes = 0;
};

class DialogHintTest : public PlayerDialogsTest
{
protected:
    void SetUp() override
    {
        PlayerDialogsTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory(DialogHint::LUA_CLASS, DialogHint::createFactory());
        // A 200 × 100 balloon: the tip from y 30, OK 30 above the bottom edge, the switch and its
        // label 25 above it.
        run(R"(
            dialogs.hint = { class = 'DialogHint', width = 200, height = 100,
              painter = { class = 'DialogPainter', images = { 'a', 'b', 'c', 'd', '', 'f', 'g', 'h', 'i' } },
              components = {
                { class = 'Label', name = 'TIP_HEADER', font = 'MONO', section = 'default', x = 10, y = 5,
                  width = 180 },
                { class = 'Label', name = 'TIP_TEXT', font = 'MONO', section = 'default', x = 10, y = 30,
                  width = 180, maxWidth = 180, wrapStyle = 'wordwrap', autoFitHeight = true },
                { class = 'Switch', name = 'SWITCH', x = 10, y = 75, width = 16, height = 16 },
                { class = 'Label', name = 'DONT_SHOW', font = 'MONO', section = 'default', x = 30, y = 75,
                  width = 100 },
                { class = 'Button', name = 'BUTTON_OK', x = 150, y = 70, width = 40, height = 20 } } }
        )");
        addPlayers({"Ann"});
        // The quarters for the arrow are split at x 400 and y 300 of this window.
        context->viewWidth = 800;
        context->viewHeight = 600;
        factory->addFactory("HostScene", std::make_shared<Tovan2::NodeFactory<HostScene>>());
        ASSERT_NE(luaScene("host", "class = 'HostScene'"), nullptr);
        manager->gotoScene("host");
        // The change of scene takes effect with a frame; only then is currentScene() the host.
        frame(16);
        host = dynamic_cast<HostScene*>(manager->currentScene());
        ASSERT_NE(host, nullptr);
        // The inherited helpers work on this pointer, so from here on dialogs open in the host.
        scene = host;
    }

    void TearDown() override
    {
        // The host forgets the level before it is released, so a balloon that closes during the
        // teardown finds nothing to resume.
        if (host)
            host->hosted = nullptr;
        if (levels.getCurrent())
            levels.releaseCurrent();
        PlayerDialogsTest::TearDown();
    }

    // A balloon shown in the scene; with a started level it holds that level's pause, as the hint
    // manager hands it over, unless told otherwise.
    DialogHint* openHint(bool holdsPause = true)
    {
        auto* hint = dynamic_cast<DialogHint*>(scene->getDialog(DialogHint::DIALOG_NAME));
        if (!hint)
            return nullptr;
        // The tests look for this 7 in the player's lists and in the id the level hears.
        hint->setHintId(7);
        scene->addChild(hint);
        hint->show();
        // Without a current level there is no pause to hand over, so the flag stays unset even
        // when holdsPause is true.
        if (holdsPause && levels.getCurrent())
            hint->setHoldsPause(true);
        frame(16);
        return hint;
    }

    // A shift level, current, paused once as the hint manager pauses it, its table as "lvl".
    Level* startLevel()
    {
        auto* level = new Level();
        levels.makeCurrent(level);
        // The counter stands at 1 from here: a pause given back brings it to 0, and one kept
        // leaves it at 1.
        level->incPaused();
        host->hosted = level;
        // lua_setglobal pops the pushed table, which leaves the stack as it was. The global keeps
        // the table referenced, so tests clear "lvl" when they are done.
        level->getLuaTable().push();
        lua_setglobal(L, "lvl");
        return level;
    }

    Player& player() { return *dynamic_cast<Player*>(players->getCurrentPlayer().get()); }

    static std::vector<int> listed(const Tovan2::ROVodiru<int32_t>& ids) { return {ids.begin(), ids.end()}; }

    HostScene* host = nullptr;
    // Declared before the service below, which takes its address; members are destroyed in reverse
    // order, so the service goes first.
    LevelContext levels;
    Tovan2::ScopedService<iCurrentLevel> installedLevels{&levels};
    gametest::TestHintServices hints;
};

TEST_F(DialogHintTest, OkRecordsThePlayersChoiceOnTheRightList)
{
    struct Case
    {
        const char* what;
        bool uncheck;
        bool noChoice;
        std::vector<int> dontShow;
        std::vector<int> neverShow;
    };
    // An unchecked switch records nothing, so the hint may come again. Without a choice the switch
    // no longer counts: the id goes to the other list although the switch is unchecked.
    const Case cases[] = {
        {"switch left checked", false, false, {7}, {}},
        {"switch unchecked", true, false, {}, {}},
        {"no choice offered", true, true, {}, {7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new player starts with empty lists, so one case's id cannot pass for the next one's.
        players->deletePlayer("Ann");
        addPlayers({"Ann"});
        DialogHint* hint = openHint();
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->getDontShowSwitch()->isChecked());
        if (c.uncheck)
            hint->getDontShowSwitch()->setChecked(false);
        if (c.noChoice)
            hint->hideDontShowOption();
        click(hint->getOkButton());
        // The second click falls on a balloon that is already closing and must not enter the id
        // again.
        click(hint->getOkButton());
        EXPECT_EQ(listed(player().getDontShowHints()), c.dontShow);
        EXPECT_EQ(listed(player().getNeverShowHints()), c.neverShow);
        frame(16);
        EXPECT_TRUE(hint->isObsolete());
    }
}

TEST_F(DialogHintTest, TheBalloonGrowsWithItsTextAndKeepsItsBottomRow)
{
    struct Case
    {
        const char* text;
        float lines;
    };
    // The tip wraps at 180, 18 characters of the test font.
    const Case cases[] = {
        {"Drag the nurse.", 1.0f},
        {"Drag the nurse to the bed that waits by the window, then wait", 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        DialogHint* hint = openHint();
        ASSERT_NE(hint, nullptr);
        hint->setText(c.text);
        const float grow = c.lines * LINE_HEIGHT;
        EXPECT_FLOAT_EQ(hint->getTipText()->getHeight(), grow);
        EXPECT_FLOAT_EQ(hint->getHeight(), 100.0f + grow);
        EXPECT_FLOAT_EQ(hint->getOkButton()->getY(), 70.0f + grow);
        EXPECT_FLOAT_EQ(hint->getDontShowSwitch()->getY(), 75.0f + grow);
        EXPECT_FLOAT_EQ(hint->getDontShowLabel()->getY(), 75.0f + grow);

        hint->hideDontShowOption();
        EXPECT_TRUE(hint->isNeverShowAgain());
        // Hiding the switch row takes 10 off the height and moves OK up by the same 10, which
        // keeps its distance of 30 from the edge.
        EXPECT_FLOAT_EQ(hint->getHeight(), 90.0f + grow);
        EXPECT_FLOAT_EQ(hint->getOkButton()->getY(), 60.0f + grow);
        EXPECT_FALSE(hint->getDontShowSwitch()->isVisible());
        EXPECT_FALSE(hint->getDontShowLabel()->isVisible());
        scene->removeDialog(hint);
    }
}

TEST_F(DialogHintTest, TheArrowCornerPointsAtThePoint)
{
    struct Case
    {
        float x;
        float y;
        int corner;
        int slot;
        const char* image;
        float left;
        float top;
    };
    // The window is 800 × 600, the balloon 200 × 100.
    const Case cases[] = {
        {300, 200, 0, 0, "BORDER_HINT_TOP_LEFT_ARROW", 300, 200},
        {300, 200, 1, 2, "BORDER_HINT_TOP_RIGHT_ARROW", 100, 200},
        {300, 200, 2, 6, "BORDER_HINT_BOT_LEFT_ARROW", 300, 100},
        {300, 200, 3, 8, "BORDER_HINT_BOT_RIGHT_ARROW", 100, 100},
        {500, 400, 4, 8, "BORDER_HINT_BOT_RIGHT_ARROW", 300, 300},
        {400, 100, 4, 2, "BORDER_HINT_TOP_RIGHT_ARROW", 200, 100},
        {100, 300, 4, 6, "BORDER_HINT_BOT_LEFT_ARROW", 100, 200},
        {399, 299, 4, 0, "BORDER_HINT_TOP_LEFT_ARROW", 399, 299},
        {300, 200, 9, 0, "BORDER_HINT_TOP_LEFT_ARROW", 300, 200},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.corner) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        DialogHint* hint = openHint();
        ASSERT_NE(hint, nullptr);
        hint->placeArrow(c.x, c.y, c.corner);
        EXPECT_FLOAT_EQ(hint->getX(), c.left);
        EXPECT_FLOAT_EQ(hint->getY(), c.top);
        const Tovan2::ROVodiru<std::string>& names = hint->getPainter()->getImageNames();
        ASSERT_EQ(names.size(), 9);
        EXPECT_EQ(names[c.slot], c.image);
        // The frame has to be painted again once a picture name has changed.
        EXPECT_TRUE(hint->getPainter()->isDirty());
        EXPECT_FALSE(hint->isAutoCenter());
        scene->removeDialog(hint);
    }

    // A negative point means no arrow: the balloon stays centred and its frame keeps the described
    // pictures.
    DialogHint* centred = openHint();
    ASSERT_NE(centred, nullptr);
    centred->placeArrow(-1.0f, -5.0f, 0);
    EXPECT_TRUE(centred->isAutoCenter());
    EXPECT_EQ(centred->getPainter()->getImageNames()[0], "a");
}

TEST_F(DialogHintTest, WithoutAWindowCornerFourPointsWithTheTopLeftCorner)
{
    // With a size of 0 both halves would be 0 too, and every one of these points would count as
    // bottom right. The unchanged slot 8 shows that this corner was not taken. (0, 0) is a real
    // point and does not centre the balloon.
    context->viewWidth = 0;
    context->viewHeight = 0;
    const float points[][2] = {{500, 400}, {10, 10}, {0, 0}};
    for (const auto& point : points)
    {
        SCOPED_TRACE(std::to_string(point[0]) + "," + std::to_string(point[1]));
        DialogHint* hint = openHint();
        ASSERT_NE(hint, nullptr);
        hint->placeArrow(point[0], point[1], DialogHint::CORNER_BY_QUARTER);
        EXPECT_FLOAT_EQ(hint->getX(), point[0]);
        EXPECT_FLOAT_EQ(hint->getY(), point[1]);
        EXPECT_EQ(hint->getPainter()->getImageNames()[0], "BORDER_HINT_TOP_LEFT_ARROW");
        EXPECT_EQ(hint->getPainter()->getImageNames()[8], "i");
        scene->removeDialog(hint);
    }
}

TEST_F(DialogHintTest, WithATiledFrameTheBottomRowKeepsItsDistanceFromTheRealEdge)
{
    // Corners 8 × 8, edges tiled by 16: a height is rounded up to 16 + a multiple of 16.
    addPicture("corner", 8, 8, dialogtest::solid(0xFF000000u));
    addPicture("edge", 16, 8, dialogtest::solid(0xFF000000u));
    addPicture("side", 8, 16, dialogtest::solid(0xFF000000u));
    // Replaced before openHint(), as the balloon gets its painter from the description when it is
    // made.
    run("dialogs.hint.painter = { class = 'DialogPainter', section = 'art',"
        " images = { 'corner', 'edge', 'corner', 'side', '', 'side', 'corner', 'edge', 'corner' } }");
    struct Case
    {
        const char* text;
        float tiledHeight;
    };
    // One line asks for 120, two for 140.
    const Case cases[] = {
        {"Drag the nurse.", 128.0f},
        {"Drag the nurse to the bed", 144.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        DialogHint* hint = openHint();
        ASSERT_NE(hint, nullptr);
        // The described height is kept until the text changes it, although 100 is no tiled height.
        ASSERT_FLOAT_EQ(hint->getHeight(), 100.0f);
        hint->setText(c.text);
        ASSERT_FLOAT_EQ(hint->getHeight(), c.tiledHeight);
        // Measured from the rounded edge: for one line OK is at 128 - 30 = 98, where the requested
        // 120 would give 90.
        EXPECT_FLOAT_EQ(hint->getOkButton()->getY(), c.tiledHeight - 30.0f);
        EXPECT_FLOAT_EQ(hint->getDontShowSwitch()->getY(), c.tiledHeight - 25.0f);
        EXPECT_FLOAT_EQ(hint->getDontShowLabel()->getY(), c.tiledHeight - 25.0f);

        // Ten less is rounded up to the same tiles: OK stays where it is.
        hint->hideDontShowOption();
        // The ten come off the real height: 128 - 10 = 118 is rounded up to 128 again. Taken off
        // the requested 120 they would leave 110 and a balloon of 112.
        EXPECT_FLOAT_EQ(hint->getHeight(), c.tiledHeight);
        EXPECT_FLOAT_EQ(hint->getOkButton()->getY(), c.tiledHeight - 30.0f);
        scene->removeDialog(hint);
    }
}

TEST_F(DialogHintTest, WithATargetOnlyClicksOnTheTargetGetThrough)
{
    // Covers x 600 to 650 and y 400 to 450, so (620, 420) lies on it and (700, 500) does not. This
    // pointer is the only owner in the test.
    Tovan2::SmartPtr<Tovan2::Sprite> target(new Tovan2::Sprite(600.0f, 400.0f, 50.0f, 50.0f));
    DialogHint* hint = openHint();
    ASSERT_NE(hint, nullptr);
    // Keeps the balloon alive after the click on the target has closed it, for the last check.
    Tovan2::SmartPtr<DialogHint> keep(hint);
    const Tovan2::MouseMessageData elsewhere(Tovan2::PointF(700.0f, 500.0f),
                                             Tovan2::MouseMessageData::ButtonLeft, false);
    const Tovan2::MouseMessageData onTarget(Tovan2::PointF(620.0f, 420.0f),
                                            Tovan2::MouseMessageData::ButtonLeft, false);
    // Without a target everything is swallowed, also far outside the balloon.
    EXPECT_TRUE(hint->onMouseMove(&onTarget));
    EXPECT_TRUE(hint->onMouseLeftDown(&onTarget));
    EXPECT_TRUE(hint->onMouseLeftUp(&onTarget));
    EXPECT_FALSE(hint->isHiding());

    hint->setTarget(target.get());
    // True means the balloon swallowed the message. With a target, moves pass everywhere, while a
    // press or release elsewhere is still swallowed and does not close the balloon.
    EXPECT_FALSE(hint->onMouseMove(&elsewhere));
    EXPECT_TRUE(hint->onMouseLeftDown(&elsewhere));
    EXPECT_TRUE(hint->onMouseLeftUp(&elsewhere));
    EXPECT_FALSE(hint->isHiding());
    // Press and release both have to pass, or the target would see half a click. The release also
    // closes the balloon and records the hint just as OK does.
    EXPECT_FALSE(hint->onMouseLeftDown(&onTarget));
    EXPECT_FALSE(hint->onMouseLeftUp(&onTarget)) << "the release reaches the target";
    EXPECT_TRUE(hint->isHiding());
    EXPECT_EQ(listed(player().getDontShowHints()), std::vector<int>{7});
    // A target that goes away leaves the hint without one.
    target = nullptr;
    EXPECT_EQ(keep->getTarget(), nullptr);
}

TEST_F(DialogHintTest, TheShiftResumesAfterTheFadeAndTheLevelHearsTheHintClosed)
{
    Level* level = startLevel();
    // The ids are strung together, so a second call would show as "77".
    run("function lvl:onHintClosed(id) closed = (closed or '') .. id end");
    setFadeTime("100");
    DialogHint* hint = openHint();
    ASSERT_NE(hint, nullptr);
    // Lets the fade-in of 100 finish, so the click starts a full fade-out: after 50 the pause is
    // still held, after 110 the fade is over.
    frame(100);
    click(hint->getOkButton());
    frame(50);
    EXPECT_EQ(level->clock().getPauseCounter(), 1) << "still fading out";
    EXPECT_EQ(global("closed"), "nil");
    frame(60);
    frame(16);
    EXPECT_EQ(level->clock().getPauseCounter(), 0);
    EXPECT_EQ(host->resumes, 1) << "through the scene hosting the shift";
    EXPECT_EQ(global("closed"), "7");
    EXPECT_EQ(hints.removed, (std::vector<std::pair<std::string, bool>>{{"", true}}));
    EXPECT_TRUE(sounds->sounding().empty()) << "hints play no show or hide sound";
    // Drops the reference that startLevel() left in Lua.
    run("lvl = nil");
}

TEST_F(DialogHintTest, TheEntertainmentArrowsStayWhenTheHintCloses)
{
    for (const char* kept : {DialogHint::KEPT_ARROW_1, DialogHint::KEPT_ARROW_2})
    {
        SCOPED_TRACE(kept);
        startLevel();
        // With one of these two arrows on show, closing must not ask for any removal, unlike the
        // test above, where one is recorded.
        hints.arrows = {{0, kept, nullptr, 0.0f, 0.0f}};
        hints.removed.clear();
        DialogHint* hint = openHint();
        ASSERT_NE(hint, nullptr);
        click(hint->getOkButton());
        frame(16);
        EXPECT_TRUE(hint->isObsolete());
        EXPECT_TRUE(hints.removed.empty());
        run("lvl = nil");
    }
}

TEST_F(DialogHintTest, OnlyTheLevelTheHintWasShownForHearsOfItOrResumes)
{
    struct Case
    {
        const char* what;
        bool levelBefore;
    };
    const Case cases[] = {
        {"shown without a level", false},
        {"shown for a level replaced since", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (levels.getCurrent())
            levels.releaseCurrent();
        hints.removed.clear();
        if (c.levelBefore)
            startLevel();
        // Held here so that the balloon outlives its closing and is still there when the later
        // level starts.
        Tovan2::SmartPtr<DialogHint> hint(openHint());
        ASSERT_NE(hint, nullptr);
        if (!c.levelBefore)
        {
            click(hint->getOkButton());
            frame(16);
            ASSERT_TRUE(hint->isObsolete());
        }
        // In the second case this replaces the level whose pause the hint holds, and the host now
        // hosts the new one; OK must not resume that one by mistake.
        Level* later = startLevel();
        run("closed = nil function lvl:onHintClosed(id) closed = id end");
        if (c.levelBefore)
        {
            click(hint->getOkButton());
            frame(16);
            frame(16);
            ASSERT_TRUE(hint->isObsolete());
        }
        Tovan2::WeakRef<Tovan2::GameNode> gone(hint.get());
        hint = nullptr;
        // As the main loop purges the tree.
        Tovan2::GameTree::purgeObsolete(manager->getScenesNode());
        // Lua may still refer to the balloon, so a collection is needed before it can be
        // destroyed. The checks below then cover its destruction as well as its closing.
        run("collectgarbage()");
        ASSERT_EQ(gone.lock(), nullptr);
        EXPECT_EQ(global("closed"), "nil");
        EXPECT_EQ(later->clock().getPauseCounter(), 1) << "the later level keeps its own pause";
        EXPECT_TRUE(hints.removed.empty());
        run("lvl = nil");
    }
}

TEST_F(DialogHintTest, InASceneNotHostingTheLevelOkOnlyHides)
{
    Level* level = startLevel();
    // The level stays current, so openHint() still hands over the pause, but the scene no longer
    // hosts the level. OK therefore hides the balloon and leaves the counter at 1.
    host->hosted = nullptr;
    DialogHint* hint = openHint();
    ASSERT_NE(hint, nullptr);
    click(hint->getOkButton());
    frame(16);
    frame(16);
    EXPECT_TRUE(hint->isObsolete());
    EXPECT_EQ(host->resumes, 0);
    EXPECT_EQ(level->clock().getPauseCounter(), 1);
    run("lvl = nil");
}

TEST_F(DialogHintTest, WithoutALevelOkOnlyHides)
{
    DialogHint* hint = openHint();
    ASSERT_NE(hint, nullptr);
    click(hint->getOkButton());
    frame(16);
    EXPECT_TRUE(hint->isObsolete());
    EXPECT_TRUE(hints.removed.empty());
}

// Every way a balloon can go gives a held pause back exactly once, and one that holds none gives
// none back.
TEST_F(DialogHintTest, EveryWayOfClosingGivesAHeldPauseBackOnce)
{
    enum class Way
    {
        Ok,
        LuaClose,
        RemovedWithItsCard,
        Destroyed,
    };
    struct Case
    {
        const char* what;
        Way way;
    };
    const Case cases[] = {
        {"OK", Way::Ok},
        {"Lua close", Way::LuaClose},
        {"removed with the card it was shown on", Way::RemovedWithItsCard},
        {"destroyed without hiding", Way::Destroyed},
    };
    run("dialogs.CARD = { class = 'DialogCare', width = 300, height = 200 }");
    setFadeTime("50");
    for (const Case& c : cases)
    {
        for (bool holds : {true, false})
        {
            SCOPED_TRACE(std::string(c.what) + (holds ? ", holding a pause" : ", holding none"));
            // The level of the round before goes first, so each round counts on a clock of its
            // own.
            if (levels.getCurrent())
                levels.releaseCurrent();
            Level* level = startLevel();
            host->resumes = 0;
            Tovan2::SmartPtr<DialogHint> hint;
            if (c.way == Way::Destroyed)
            {
                // Made outside the scene's dialog list, so that dropping it destroys it unhidden.
                hint = Tovan2::SmartPtr<DialogHint>(new DialogHint());
                // The same description as openHint() uses, applied by hand because the scene did
                // not make this balloon.
                hint->set(run("return dialogs.hint"));
                scene->addChild(hint.get());
                hint->show();
                hint->setHoldsPause(holds);
                frame(16);
            }
            else
            {
                hint = Tovan2::SmartPtr<DialogHint>(openHint(holds));
            }
            ASSERT_NE(hint, nullptr);
            // Longer than the fade of 50, so each way of closing starts from a fully shown
            // balloon.
            frame(60);
            Tovan2::SmartPtr<Tovan2::Dialog> card;
            switch (c.way)
            {
            case Way::Ok:
                click(hint->getOkButton());
                break;
            case Way::LuaClose:
                hint->getLuaTable().push();
                lua_setglobal(L, "balloon");
                // The global is cleared at once, or Lua would keep the balloon alive.
                run("balloon:close() balloon = nil");
                break;
            case Way::RemovedWithItsCard:
                card = Tovan2::SmartPtr<Tovan2::Dialog>(scene->getDialog("CARD"));
                ASSERT_NE(card, nullptr);
                scene->addChild(card.get());
                card->show();
                // The balloon becomes a child of the card, so removing the card takes it along
                // without the balloon being closed itself.
                Tovan2::GameTree::appendChild(hint.get(), card.get());
                scene->removeDialog(card.get());
                break;
            // Nothing yet: this balloon stays open through the frames below and goes only with the
            // purge.
            case Way::Destroyed:
                break;
            }
            // Six frames make 96, enough for the fade-out of 50 and for what follows it.
            for (int i = 0; i < 6; ++i)
                frame(16);
            Tovan2::WeakRef<Tovan2::GameNode> gone(hint.get());
            // Marks the node for the purge without hiding it, so only its destruction can give the
            // pause back.
            if (c.way == Way::Destroyed)
                hint->setObsolete(true);
            hint = nullptr;
            card = nullptr;
            Tovan2::GameTree::purgeObsolete(manager->getScenesNode());
            run("collectgarbage()");
            if (c.way == Way::Destroyed)
            {
                // Without this a balloon kept alive somewhere would make the counts below say
                // nothing about destruction.
                ASSERT_EQ(gone.lock(), nullptr);
            }
            // The two numbers belong together: a pause given back twice shows as 2 resumes, and
            // one given back past the host shows in the counter alone. A balloon holding none must
            // leave the level's own pause at 1.
            EXPECT_EQ(host->resumes, holds ? 1 : 0);
            EXPECT_EQ(level->clock().getPauseCounter(), holds ? 0 : 1);
            run("lvl = nil");
        }
    }
}

} // namespace
