/*
 * Follows a hint from the request to the closed balloon. showHint and showHintAt either open a
 * DialogHint at once, put the request in a queue, or drop it; update later opens a waiting hint
 * when no other is up and the level is ready. An open balloon holds one pause on the level's clock
 * if the level is hosted, and must give it back however it is closed. The tests work on the
 * fixture's player, level and manager, so loops over several cases renew whatever the previous row
 * has changed.
 */
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/switches/Switch.h"
#include "tests/game/shell/hints/HintTest.h"

#include <string>
#include <vector>

namespace
{

using namespace hinttest;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class HintManagerTest : public HintTest
{
};

// The rows show which rule wins. A missing text or a seen hint drops the request even when forced.
// Next come the two switches: if either is off nothing opens or waits, and a once-only hint whose
// moment had come, ready or forced, is recorded as seen. Only with both switches on does an
// unready, unforced hint go into the queue.
TEST_F(HintManagerTest, EachHintOpensWaitsOrIsDroppedByTheSwitchesTheListsAndTheMoment)
{
    struct Case
    {
        const char* what;
        int id;
        bool seen;
        bool ready;
        bool force;
        bool showHints;
        bool useHints;
        bool onlyOnce;
        // At most one of the three results is true in a row; with all three false the request was
        // dropped without a trace.
        bool opens;
        bool queued;
        bool recordedSeen;
    };
    const Case cases[] = {
        {"ready", 7, false, true, false, true, true, true, true, false, false},
        {"not ready waits", 7, false, false, false, true, true, true, false, true, false},
        {"not ready but forced", 7, false, false, true, true, true, true, true, false, false},
        {"no text for it", 5, false, true, true, true, true, true, false, false, false},
        {"seen already", 7, true, true, true, true, true, true, false, false, false},
        {"player's hints off, ready, once", 7, false, true, false, false, true, true, false, false, true},
        {"player's hints off, forced, once", 7, false, false, true, false, true, true, false, false, true},
        {"player's hints off, not ready", 7, false, false, false, false, true, true, false, false, false},
        {"player's hints off, not once", 7, false, true, false, false, true, false, false, false, false},
        {"game's hints off, ready, once", 7, false, true, false, true, false, true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        players->deletePlayer("Ann");
        addPlayers({"Ann"});
        // A new manager has an empty queue, so a request waiting from one row is not counted in
        // the next.
        renewManager();
        scene->removeAllDialogs();
        if (c.seen)
            player().setDontShowHint(c.id);
        player().setShowHints(c.showHints);
        settingsHost.settings->setUseHints(c.useHints);
        // The special state makes the level ready for a hint, while a running story makes it
        // unready. The story is ended again after the checks, so that it does not run on into the
        // next row.
        if (c.ready)
            level->flow().setSpecialState();
        else
            level->startStory();

        DialogHint* hint = manager->showHint(c.id, c.onlyOnce, nullptr, 300.0f, 200.0f, true, 0, c.force);

        EXPECT_EQ(hint != nullptr, c.opens);
        EXPECT_EQ(openHints(), c.opens ? 1 : 0);
        EXPECT_EQ(manager->getQueue().size(), c.queued ? 1 : 0);
        EXPECT_EQ(player().getNeverShowHints().size(), c.recordedSeen ? 1 : 0);
        if (!c.ready)
            level->endStory();
    }
}

TEST_F(HintManagerTest, WithoutSettingsTheGamesHintsCountAsOn)
{
    // With no settings object there is no switch to ask, and the hint must open as if it were on.
    settingsHost.settings.reset();
    EXPECT_NE(manager->showHint(7, true, nullptr, 300.0f, 200.0f, true, 0, false), nullptr);
}

TEST_F(HintManagerTest, WithoutAPlayerNothingIsShownAndWithoutALevelOnlyAForcedHint)
{
    players->deletePlayer("Ann");
    // Even a forced request is dropped without a player, and it does not wait either.
    EXPECT_EQ(manager->showHint(7, true, nullptr, 300.0f, 200.0f, true, 0, true), nullptr);
    EXPECT_EQ(manager->getQueue().size(), 0);

    addPlayers({"Ann"});
    levels.releaseCurrent();
    level = nullptr;
    EXPECT_EQ(manager->showHint(7, true, nullptr, 300.0f, 200.0f, true, 0, false), nullptr);
    EXPECT_EQ(manager->getQueue().size(), 1);
    // An update without a level must leave the request waiting: it is neither opened nor lost.
    manager->update(16);
    EXPECT_EQ(manager->getQueue().size(), 1);
    // Forcing skips the question whether the level is ready, so it works with no level at all. The
    // id differs from the one still in the queue.
    EXPECT_NE(manager->showHint(8, true, nullptr, 300.0f, 200.0f, true, 0, true), nullptr);
}

TEST_F(HintManagerTest, AnOpenedHintIsFilledPlacedShownAndPausesTheLevel)
{
    DialogHint* hint = manager->showHint(7, false, nullptr, 300.0f, 200.0f, false, 0, false);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getHintId(), 7);
    EXPECT_FALSE(hint->isModal());
    // Asked without OK, but with no target to close it by, it keeps its OK.
    EXPECT_TRUE(hint->getOkButton()->isVisible());
    EXPECT_EQ(hint->getTipHeader()->getText().str(), "Tip");
    EXPECT_EQ(hint->getTipText()->getText().str(), "Hint 7");
    EXPECT_FLOAT_EQ(hint->getX(), 300.0f);
    EXPECT_FLOAT_EQ(hint->getY(), 200.0f);
    EXPECT_EQ(hint->getParent(), scene);
    EXPECT_TRUE(hint->isVisible());
    // One balloon adds exactly one pause; a second one would keep the level suspended after the
    // closing below.
    EXPECT_EQ(level->clock().getPauseCounter(), 1);
    EXPECT_TRUE(level->isSuspended());

    // OK gives the pause back once the balloon has gone.
    setFadeTime("0");
    click(hint->getOkButton());
    frame(16);
    frame(16);
    EXPECT_EQ(level->clock().getPauseCounter(), 0);
}

// The losing hint stands on the results card: when the card goes, the balloon goes with it and
// the shift's pause comes back; a balloon closed by its script gives it back too.
TEST_F(HintManagerTest, ABalloonClosedOtherThanByOkStillGivesItsPauseBack)
{
    // Adds an entry to the Lua table of dialogs, from which getDialog can then make the card.
    run("dialogs.CARD = { class = 'DialogCare', width = 400, height = 300 }");
    setFadeTime("0");
    for (bool withCard : {false, true})
    {
        SCOPED_TRACE(withCard ? "removed with its card" : "closed by Lua");
        // The second pass starts with a manager that knows nothing of the balloon closed in the
        // first.
        renewManager();
        DialogHint* hint = manager->showHint(7, false, nullptr, 300.0f, 200.0f, true, 0, false);
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->holdsPause());
        ASSERT_EQ(level->clock().getPauseCounter(), 1);
        if (withCard)
        {
            Tovan2::Dialog* card = scene->getDialog("CARD");
            ASSERT_NE(card, nullptr);
            scene->addChild(card);
            card->show();
            // The balloon moves from the scene to the card, so removing the card takes it out of
            // the tree without its own close being called.
            Tovan2::GameTree::appendChild(hint, card);
            scene->removeDialog(card);
        }
        else
        {
            hint->getLuaTable().push();
            lua_setglobal(L, "balloon");
            // Setting the global to nil drops the script's reference, so Lua does not hold on to
            // the closed balloon.
            run("balloon:close() balloon = nil");
        }
        frame(16);
        frame(16);
        EXPECT_TRUE(hint->isObsolete());
        EXPECT_EQ(level->clock().getPauseCounter(), 0);
    }
}

// Only a scene hosting the level pauses it, so a balloon shown elsewhere holds no pause.
TEST_F(HintManagerTest, ABalloonShownWhereTheLevelIsNotHostedHoldsNoPause)
{
    // hosted() hands out a reference to a shared pointer, so clearing it here reaches the
    // manager's next balloon. It is set back at the end because it does not belong to this test
    // alone.
    HostingScene::hosted() = nullptr;
    DialogHint* hint = manager->showHint(7, false, nullptr, 300.0f, 200.0f, true, 0, false);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->holdsPause());
    EXPECT_EQ(level->clock().getPauseCounter(), 0);
    HostingScene::hosted() = level;
}

// Ids 99 and 100 stand on either side of the limit: 99 still reads "Tip", 100 reads "Level up".
// The switch for not showing a hint again makes sense only where the hint could return, so it is
// hidden for once-only hints.
TEST_F(HintManagerTest, TheHeadingChangesAtHundredAndTheOptionShowsOnlyForRepeatableHints)
{
    struct Case
    {
        int id;
        bool onlyOnce;
        const char* heading;
        bool option;
    };
    const Case cases[] = {
        {99, false, "Tip", true},
        {99, true, "Tip", false},
        {100, false, "Level up", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        scene->removeAllDialogs();
        // Asked for at (-1, -1) with corner 4, the balloon centres itself instead of taking the
        // point as its place.
        DialogHint* hint = manager->showHint(c.id, c.onlyOnce, nullptr, -1.0f, -1.0f, true, 4, true);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getTipHeader()->getText().str(), c.heading);
        EXPECT_EQ(hint->getDontShowSwitch()->isVisible(), c.option);
        EXPECT_EQ(hint->isNeverShowAgain(), c.onlyOnce);
        EXPECT_TRUE(hint->isAutoCenter());
    }
}

TEST_F(HintManagerTest, WaitingHintsAreKeptOnceAndOpenOnePerFrameWhenNoHintIsUp)
{
    DialogHint* first = manager->showHint(7, true, nullptr, 300.0f, 200.0f, true, 0, false);
    ASSERT_NE(first, nullptr);
    // A hint is up: the level cannot show another, so they wait, each id once.
    EXPECT_EQ(manager->showHint(8, true, nullptr, 300.0f, 200.0f, true, 0, false), nullptr);
    // The second request for hint 8 leaves the queue as it was, so with hint 10 it holds two
    // entries and not three.
    EXPECT_EQ(manager->showHint(8, true, nullptr, 300.0f, 200.0f, true, 0, false), nullptr);
    EXPECT_EQ(manager->showHint(10, true, nullptr, 300.0f, 200.0f, true, 0, false), nullptr);
    ASSERT_EQ(manager->getQueue().size(), 2);
    EXPECT_EQ(manager->getQueue()[0].id, 8);
    EXPECT_EQ(manager->getQueue()[1].id, 10);
    // While a balloon is up an update takes nothing from the queue.
    manager->update(16);
    EXPECT_EQ(manager->getQueue().size(), 2);

    scene->removeDialog(first);
    // Hint 8 came first and opens first; one update opens one hint, so 10 stays behind.
    manager->update(16);
    EXPECT_EQ(openHints(), 1);
    ASSERT_EQ(manager->getQueue().size(), 1);
    EXPECT_EQ(manager->getQueue()[0].id, 10);
    // Now hint 8 is the balloon in the way, and 10 has to go on waiting.
    manager->update(16);
    EXPECT_EQ(manager->getQueue().size(), 1);
}

TEST_F(HintManagerTest, AWaitingHintKeepsItsPlaceUntilTheMomentIsReady)
{
    level->startStory();
    EXPECT_EQ(manager->showHint(7, true, nullptr, 300.0f, 200.0f, true, 0, false), nullptr);
    ASSERT_EQ(manager->getQueue().size(), 1);
    // During the story the request waits, neither dropped nor doubled.
    for (int frame = 0; frame < 3; ++frame)
        manager->update(16);
    EXPECT_EQ(manager->getQueue().size(), 1);
    EXPECT_EQ(openHints(), 0);
    // Only the story held the hint back, so the next update opens it and empties the queue.
    level->endStory();
    manager->update(16);
    EXPECT_EQ(manager->getQueue().size(), 0);
    EXPECT_EQ(openHints(), 1);
}

TEST_F(HintManagerTest, AQueuedHintWithoutItsTargetShowsItsOkButtonSoItCanBeClosed)
{
    // This balloon is here only to be in the way, so that the next request has to wait.
    ASSERT_NE(manager->showHint(7, false, nullptr, 300.0f, 200.0f, true, 0, false), nullptr);
    // Hint 12 hides its OK button and is closed by a click on its target; queued, it has none.
    EXPECT_EQ(manager->showHint(12, true, nullptr, 300.0f, 200.0f, false, 0, false), nullptr);
    ASSERT_EQ(manager->getQueue().size(), 1);
    // Clears the way for the waiting hint, which the update below then opens.
    scene->removeAllDialogs();
    manager->update(16);
    auto* hint = dynamic_cast<DialogHint*>(scene->findDialog("DIALOG_HINT"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getHintId(), 12);
    EXPECT_TRUE(hint->getOkButton()->isVisible());
}

TEST_F(HintManagerTest, AHintAtASpriteAnchorsOnItsImageAndCancelsItsSelection)
{
    auto* sprite = new SpriteExt("desk");
    gameLayer->addChild(sprite);
    sprite->setSize(80.0f, 60.0f);
    sprite->setLocation(400.0f, 300.0f);
    sprite->setAnchor(Tovan2::AnchorPoint::Bottom);

    // An offset of (0, 0) means no offset was given, and the hint goes to the middle of the image.
    DialogHint* atMiddle = manager->showHintAt(sprite, 7, true, true, 0, false, 0.0f, 0.0f);
    ASSERT_NE(atMiddle, nullptr);
    // The image's top-left corner is (360, 240); its middle (40, 30) from there.
    EXPECT_FLOAT_EQ(atMiddle->getX(), 400.0f);
    EXPECT_FLOAT_EQ(atMiddle->getY(), 270.0f);
    EXPECT_EQ(atMiddle->getTarget(), sprite);
    // Each balloon is taken away before the next request, which would otherwise wait and return
    // null.
    scene->removeDialog(atMiddle);

    // One coordinate other than 0 is enough to count as an offset, and it is measured from the
    // image's corner: 360 + 5 = 365 across and 240 + 0 = 240 down.
    DialogHint* atOffset = manager->showHintAt(sprite, 8, true, true, 0, false, 5.0f, 0.0f);
    ASSERT_NE(atOffset, nullptr);
    EXPECT_FLOAT_EQ(atOffset->getX(), 365.0f);
    EXPECT_FLOAT_EQ(atOffset->getY(), 240.0f);
    scene->removeDialog(atOffset);

    // With no sprite to measure from, the two offsets are taken as the point itself.
    DialogHint* noSprite = manager->showHintAt(nullptr, 10, true, true, 0, false, 5.0f, 6.0f);
    ASSERT_NE(noSprite, nullptr);
    EXPECT_FLOAT_EQ(noSprite->getX(), 5.0f);
    EXPECT_FLOAT_EQ(noSprite->getY(), 6.0f);
    EXPECT_EQ(noSprite->getTarget(), nullptr);
}

TEST_F(HintManagerTest, TheTargetIsNotHeldByTheBalloon)
{
    // The sprite is in no tree, so this pointer is what keeps it alive, and clearing it below
    // destroys the sprite.
    Tovan2::SmartPtr<SpriteExt> sprite(new SpriteExt("desk"));
    DialogHint* hint = manager->showHintAt(sprite.get(), 7, true, true, 0, false, 0.0f, 0.0f);
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->getTarget(), sprite.get());
    sprite = nullptr;
    // The balloon must notice that its target is gone and answer null, not keep a pointer to a
    // destroyed sprite.
    EXPECT_EQ(hint->getTarget(), nullptr);
}

TEST_F(HintManagerTest, TheWardsHintServicesShowOnceOnlyHintsAndHearWhenTheyEnd)
{
    // Called through the interface, whose showHintAt takes only an id, a node and a function to
    // run at the end, and leaves the remaining choices to the manager.
    iHintServices& services = *manager;
    auto* patient = new SpriteExt("patient");
    gameLayer->addChild(patient);
    int ended = 0;
    // The answer is true only if the hint opened right away; one that has to wait gives false.
    ASSERT_TRUE(services.showHintAt(7, patient, [&ended]() { ++ended; }));
    auto* hint = dynamic_cast<DialogHint*>(scene->findDialog("DIALOG_HINT"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isNeverShowAgain());
    EXPECT_TRUE(hint->getOkButton()->isVisible());
    // Another hint is up: the next one waits.
    EXPECT_FALSE(services.showHintAt(8, patient, [&ended]() { ++ended; }));

    setFadeTime("0");
    click(hint->getOkButton());
    frame(16);
    frame(16);
    // Only the first hint has ended. The second request was given the same counter, so a callback
    // run too early would show here as 2.
    EXPECT_EQ(ended, 1);

    // The losing-streak hint: forced, once only, centred.
    level->startStory();
    Tovan2::GameNode* forced = services.showHint(25);
    ASSERT_NE(forced, nullptr);
    EXPECT_TRUE(dynamic_cast<DialogHint*>(forced)->isAutoCenter());
    EXPECT_TRUE(dynamic_cast<DialogHint*>(forced)->isNeverShowAgain());
    level->endStory();
}

} // namespace
