// The shift's start card under a stepped clock: the map and the heading arrive, pop and leave on
// their timeline, the start sound plays while the music rests, and the level it opened is told
// "shiftStartEnd" exactly once, when the card takes itself away.
#include "game/shell/dialogs/DialogShiftBegin.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "game/level/Level.h"
#include "game/level/LevelClasses.h"
#include "game/level/LevelContext.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using namespace shelltest;

// "dialogs or {}" keeps a table that is already there and makes one if not. The names MAP and HEAD
// are those the card looks up for its pictures.
const char* const kCard =
    "dialogs = dialogs or {}; dialogs.DIALOG_SHIFTBEGIN = { class = 'DialogShiftBegin', width = 400, height "
    "= 300,"
    " components = {"
    "  { class = 'Sprite', name = 'MAP', x = 100, y = 40, width = 200, height = 150 },"
    "  { class = 'Sprite', name = 'HEAD', x = 100, y = 220, width = 200, height = 40 } } }";

// Members are destroyed in reverse order, so the service goes before the context it points to.
struct InstalledLevels
{
    LevelContext context;
    Tovan2::ScopedService<iCurrentLevel> asContext{&context};
};

class DialogShiftBeginTest : public ShellDialogTest
{
protected:
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        levels = std::make_unique<InstalledLevels>();
        // The class names must be known to the factory before a script can build a Level or the
        // card from its table.
        registerLevelClasses(*factory);
        factory->addFactory(DialogShiftBegin::LUA_CLASS, DialogShiftBegin::createFactory());
        sounds->add(DialogShiftBegin::START_SOUND_SECTION, DialogShiftBegin::START_SOUND);
        run(kCard);
    }

    void TearDown() override
    {
        // The script's references to levels are dropped first, then the level context, and the
        // base comes last because the script call needs what it owns.
        run("level = nil; first = nil");
        levels.reset();
        ShellDialogTest::TearDown();
    }

    // A level made current, whose "shiftStartEnd" counts its calls in the global of the name.
    Level* makeLevel(const std::string& counter)
    {
        Tovan2::SmartPtr<Tovan2::FactoryNode> made =
            factory->createFromLua(run("return { class = 'Level' }"));
        auto* level = dynamic_cast<Level*>(made.get());
        if (!level)
            return nullptr;
        // Relies on the new level being the script's global "level" by now. The handler asserts
        // that it is called on the level that is still current, and the counter is set back to 0,
        // so a name can be used again in a later case.
        run(counter + " = 0; level.shiftStartEnd = function(self) assert(self == level) " + counter + " = " +
            counter + " + 1 end");
        // The caller gets a plain pointer and no share in the level, since the smart pointer above
        // ends with this function.
        return level;
    }

    int calls(const std::string& counter) { return static_cast<int>(run("return " + counter).toNumber()); }

    // Adds the card to the scene and shows it; the tests count their timeline from this moment.
    // Returns null if the dialog can't be made or is of another class.
    DialogShiftBegin* showCard()
    {
        auto* card = dynamic_cast<DialogShiftBegin*>(scene->getDialog(DialogShiftBegin::DIALOG_NAME));
        if (!card)
            return nullptr;
        scene->addChild(card);
        card->show();
        return card;
    }

    // Frames of 10 ms; the music is brought up to date in each, as the sound manager's task does.
    void advance(int ms)
    {
        // Times should be multiples of 10, because a remainder still costs a whole frame: 15 would
        // run two frames, or 20 ms. Zero runs none, which lets a test look at the very start.
        for (; ms > 0; ms -= 10)
        {
            frame(10);
            // There is no manager to update in tests that never start one.
            if (Tovan2::SoundManager* music = sounds->getSoundManager())
                music->update(10);
        }
    }

    static Tovan2::Sprite* child(Tovan2::GameNode* card, const char* name)
    {
        // Null both when no child has the name and when the child isn't a Sprite.
        return dynamic_cast<Tovan2::Sprite*>(card->findChild(name, true));
    }

    // Looks for the card itself in the scene's list, by pointer, so another dialog of the same
    // name wouldn't count.
    bool listed(DialogShiftBegin* card) const
    {
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (dialog.get() == card)
                return true;
        return false;
    }

    // The sound effects playing (the music's channel left out).
    std::vector<std::string> effects() const
    {
        std::vector<std::string> ids = playing();
        ids.erase(std::remove(ids.begin(), ids.end(), std::string()), ids.end());
        return ids;
    }

    // Held by pointer so that TearDown can end it before the base is torn down.
    std::unique_ptr<InstalledLevels> levels;
};

TEST_F(DialogShiftBeginTest, TheMapAndTheHeadingFollowTheirTimeline)
{
    ASSERT_NE(makeLevel("calls"), nullptr);
    DialogShiftBegin* card = showCard();
    ASSERT_NE(card, nullptr);
    Tovan2::Sprite* map = child(card, "MAP");
    Tovan2::Sprite* head = child(card, "HEAD");
    ASSERT_NE(map, nullptr);
    ASSERT_NE(head, nullptr);
    // The resting heights are taken before any time passes, so a drop is measured from them and
    // not from fixed coordinates.
    const float mapY = map->getY();
    const float headY = head->getY();

    struct Moment
    {
        int at;
        float mapAlpha;
        float mapScale;
        float headAlpha;
        float headScale;
        float drop;
    };
    // The map comes in from 300 ms and the heading from 500. After 60 ms the scale has gone 60 /
    // 150 of the way from 2 to 1, which is 1.6, while alpha is already 0.5, so the two run at
    // different rates. Leaving takes 2300 to 2600: halfway, at 2450, the scale is 1.05 - 0.55 / 2
    // = 0.775 and the drop is 30 of 60.
    const Moment moments[] = {
        {0, 0.0f, 2.0f, 0.0f, 2.0f, 0.0f},
        {300, 0.0f, 2.0f, 0.0f, 2.0f, 0.0f},
        {360, 0.5f, 1.6f, 0.0f, 2.0f, 0.0f},
        {450, 1.0f, 1.0f, 0.0f, 2.0f, 0.0f},
        {560, 1.0f, 1.0f, 0.5f, 1.6f, 0.0f},
        {650, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
        {2150, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f},
        // Both pop together although the heading came 200 ms later.
        {2220, 1.0f, 1.0f + 0.05f * 70 / 150, 1.0f, 1.0f + 0.05f * 70 / 150, 0.0f},
        {2300, 1.0f, 1.05f, 1.0f, 1.05f, 0.0f},
        {2450, 0.5f, 0.775f, 0.5f, 0.775f, 30.0f},
        {2590, 1.0f / 30, 0.5f + 0.55f / 30, 1.0f / 30, 0.5f + 0.55f / 30, 58.0f},
    };
    int now = 0;
    for (const Moment& m : moments)
    {
        SCOPED_TRACE(m.at);
        // The moments are times since the card was shown, so just the difference to the last one
        // is run. They must stay in rising order.
        advance(m.at - now);
        now = m.at;
        EXPECT_NEAR(map->getAlpha(), m.mapAlpha, 0.001f);
        EXPECT_NEAR(map->getScaleX(), m.mapScale, 0.001f);
        EXPECT_NEAR(map->getScaleY(), m.mapScale, 0.001f);
        EXPECT_NEAR(head->getAlpha(), m.headAlpha, 0.001f);
        EXPECT_NEAR(head->getScaleX(), m.headScale, 0.001f);
        EXPECT_NEAR(map->getY() - mapY, m.drop, 0.01f);
        EXPECT_NEAR(head->getY() - headY, m.drop, 0.01f);
        EXPECT_TRUE(listed(card));
        EXPECT_FALSE(card->isObsolete());
        EXPECT_EQ(calls("calls"), 0) << "never while the card shows";
    }
    // This frame reaches 2600 ms, the end of the timeline. The card must leave the scene and tell
    // the level within the same frame.
    advance(10);
    EXPECT_NEAR(map->getAlpha(), 0.0f, 0.001f);
    EXPECT_NEAR(head->getScaleX(), 0.5f, 0.001f);
    EXPECT_NEAR(head->getY() - headY, 60.0f, 0.01f);
    EXPECT_FALSE(listed(card));
    EXPECT_TRUE(card->isObsolete());
    EXPECT_EQ(calls("calls"), 1);
    // Three more seconds show that the call isn't repeated.
    advance(3000);
    EXPECT_EQ(calls("calls"), 1);
}

TEST_F(DialogShiftBeginTest, TheStartSoundPlaysAndTheMusicRestsUntilAfterTheCard)
{
    ASSERT_NE(makeLevel("calls"), nullptr);
    Tovan2::SoundManager& music = sounds->startManager();
    std::shared_ptr<Tovan2::SoundStream> stream = sounds->addStream("music", "TUNE");
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(music.playMusic(stream));
    // One update brings the stream to full volume, so the fall to silence below can be seen.
    music.update(10);
    ASSERT_FLOAT_EQ(stream->volume, 1.0f);
    ASSERT_NE(showCard(), nullptr);

    // Stops one frame short of 300 ms, when neither the sound nor the silence may have begun.
    advance(290);
    EXPECT_TRUE(effects().empty());
    EXPECT_FLOAT_EQ(stream->target, 1.0f);
    advance(10);
    EXPECT_EQ(effects(), std::vector<std::string>({"SND_SHIFT_START:sound"}));
    // The target is what the manager has asked of the stream and the volume is what the stream has
    // reached; the volume is checked one frame later.
    EXPECT_FLOAT_EQ(stream->target, 0.0f);
    advance(10);
    EXPECT_FLOAT_EQ(stream->volume, 0.0f) << "silenced at once";
    // 300 + 10 + 2580 = 2890 ms, which is 290 ms after the card has gone at 2600.
    advance(2580);
    EXPECT_FLOAT_EQ(stream->volume, 0.0f);
    EXPECT_FLOAT_EQ(stream->target, 0.0f) << "still silent after the card at 2890";
    advance(10);
    // The music is called back at 2900 ms, so it has rested for 2600 ms since the start sound at
    // 300.
    EXPECT_FLOAT_EQ(stream->target, 1.0f);
    // The return is gradual, unlike the silence: 750 ms bring half the volume and another 750 the
    // rest, 1500 ms in all.
    advance(750);
    EXPECT_NEAR(stream->volume, 0.5f, 0.01f);
    advance(750);
    EXPECT_FLOAT_EQ(stream->volume, 1.0f);
}

TEST_F(DialogShiftBeginTest, OnlyTheLevelTheCardOpenedIsToldAndOnlyByACardThatRanToItsEnd)
{
    enum Change
    {
        NOTHING,
        NEW_LEVEL,
        LEVEL_RELEASED,
        CARD_TAKEN_AWAY,
        CLICK,
    };
    struct Case
    {
        const char* what;
        Change change; // at 1000 ms, with the card shown at 0
        int firstCalls;
        // The -1 is what the script global "second" is set to before each case, so it comes back
        // unchanged unless a second level sets its counter to 0.
        int secondCalls; // -1: no second level
    };
    const Case cases[] = {
        {"nothing changes", NOTHING, 1, -1},
        {"a new level replaces it", NEW_LEVEL, 0, 0},
        {"the level is released", LEVEL_RELEASED, 0, -1},
        {"the card is taken away", CARD_TAKEN_AWAY, 0, -1},
        {"a click on the card", CLICK, 1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(makeLevel("first"), nullptr);
        run("second = -1");
        DialogShiftBegin* card = showCard();
        ASSERT_NE(card, nullptr);
        // At 1000 ms both pictures have arrived and neither has begun to pop, so the change falls
        // into the quiet part of the timeline.
        advance(1000);
        switch (c.change)
        {
        case NOTHING:
            break;
        case NEW_LEVEL:
            // The new level takes the place of the one the card was shown for. Neither may be
            // told: the first is no longer current and the second didn't open this card.
            ASSERT_NE(makeLevel("second"), nullptr);
            break;
        case LEVEL_RELEASED:
            levels->context.releaseCurrent();
            break;
        case CARD_TAKEN_AWAY:
            scene->removeDialog(card);
            break;
        case CLICK:
            // The middle of the card of 400 by 300. A click must neither end the card early nor
            // hold it up.
            pressAt(200, 150);
            break;
        }
        // 1000 + 1590 = 2590 ms, one frame before the end, so a call made too early would be
        // caught here.
        advance(1590);
        EXPECT_EQ(calls("first"), 0);
        advance(10);
        EXPECT_EQ(calls("first"), c.firstCalls);
        EXPECT_EQ(calls("second"), c.secondCalls);
        EXPECT_TRUE(card->isObsolete());
        advance(2000);
        EXPECT_EQ(calls("first"), c.firstCalls);
    }
}

TEST_F(DialogShiftBeginTest, ASecondCardReplacingTheFirstStartsTheShiftOnce)
{
    ASSERT_NE(makeLevel("calls"), nullptr);
    DialogShiftBegin* first = showCard();
    ASSERT_NE(first, nullptr);
    advance(1000);
    // What the shift controller does before it opens a new card.
    scene->removeDialog(first);
    DialogShiftBegin* second = showCard();
    ASSERT_NE(second, nullptr);
    // The second card runs its own full timeline from the moment it is shown; the 1000 ms of the
    // first don't count towards it.
    advance(2590);
    EXPECT_EQ(calls("calls"), 0);
    advance(10);
    EXPECT_EQ(calls("calls"), 1);
    EXPECT_TRUE(second->isObsolete());
    advance(3000);
    EXPECT_EQ(calls("calls"), 1);
}

TEST_F(DialogShiftBeginTest, ACardWithoutItsPicturesStillStartsTheShiftOnTime)
{
    struct Case
    {
        const char* components;
        const char* missing;
    };
    // In the third case the node called MAP exists but isn't a Sprite, and it must be reported
    // just as if it weren't there. With no components at all, the check looks for HEAD in the log.
    const Case cases[] = {
        {"{ class = 'Sprite', name = 'HEAD' }", "\"MAP\""},
        {"{ class = 'Sprite', name = 'MAP' }", "\"HEAD\""},
        {"{ class = 'GameNode', name = 'MAP' }", "\"MAP\""},
        {"", "\"HEAD\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.components);
        run(std::string("dialogs = dialogs or {}; dialogs.DIALOG_SHIFTBEGIN = { class = 'DialogShiftBegin', "
                        "components = { ") +
            c.components + " } }");
        ASSERT_NE(makeLevel("calls"), nullptr);
        // The messages are expected while the card is being made and shown, so the capture covers
        // just that call. It ends before the assertion, so a failure can't leave it running.
        testing::internal::CaptureStderr();
        DialogShiftBegin* card = showCard();
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(card, nullptr);
        EXPECT_NE(log.find(c.missing), std::string::npos) << log;
        // The same 2590 and 2600 ms as with both pictures: the end of the card must not depend on
        // any picture's animation.
        advance(2590);
        EXPECT_EQ(calls("calls"), 0);
        EXPECT_FALSE(card->isObsolete());
        advance(10);
        EXPECT_EQ(calls("calls"), 1);
        EXPECT_TRUE(card->isObsolete());
        // Two cases have no MAP of class Sprite and skip this. Where the picture is there it must
        // still have faded out, even without the heading.
        if (Tovan2::Sprite* left = child(card, "MAP"))
        {
            EXPECT_NEAR(left->getAlpha(), 0.0f, 0.001f);
        }
    }
}

TEST_F(DialogShiftBeginTest, TheCardShowsWithoutTheGameDialogsShowEffects)
{
    ASSERT_NE(makeLevel("calls"), nullptr);
    DialogShiftBegin* card = showCard();
    ASSERT_NE(card, nullptr);
    // Nothing may be heard yet, because the card's own start sound comes 300 ms after it is shown.
    EXPECT_TRUE(playing().empty()) << "no show sound";
    EXPECT_FLOAT_EQ(card->getAlpha(), 1.0f) << "the card itself does not fade";
    // The movement belongs to the map and the heading, so the card itself has no animation
    // running.
    EXPECT_EQ(card->getRunningAnimation(), nullptr);
    EXPECT_EQ(scene->findDialog(DialogShiftBegin::DIALOG_NAME), card);
    EXPECT_TRUE(Tovan2::hasLuaClass(*host, DialogShiftBegin::LUA_CLASS));
}

} // namespace
