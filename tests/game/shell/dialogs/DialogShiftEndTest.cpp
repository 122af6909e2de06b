/*
 * Drives a shift-end card through its tally by advancing the test clock in milliseconds, and
 * checks what the card shows, plays and reports at chosen moments. Tests share a rhythm: set up
 * player, level or card description, open the card with results, advance, inspect, then remove the
 * card so the next case starts afresh. Checkpoint rows are read back as text, so one table can mix
 * alphas, captions, frames and button states. The times depend on one another across tests: with
 * the usual results the tally is skippable from 2650 and ends at 7150, so a change to the card's
 * timing touches many of the numbers here.
 */
#include "engine/core/message/InputMessageData.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/progress/player/CarePlayer.h"
#include "tests/game/shell/dialogs/ShiftEndTest.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace shiftendtest;

// Selects which property of a child read() turns into text for comparison.
enum class What
{
    Alpha,
    Text,
    Frame,
    Shown, // visible and enabled
};

// One expectation on the tally's timeline: at ms after opening, the named child's chosen property
// must read as expected.
struct Checkpoint
{
    // Counted from the start of expectCheckpoints, not from the previous row.
    int ms;
    const char* child;
    What what;
    // Must match read()'s format exactly: "0.00" for an alpha, "2" for a frame, "shown" or "off"
    // for a button.
    std::string expected;
};

class DialogShiftEndTest : public ShiftEndTest
{
protected:
    // Turns one property of a child into text. It uses only child and what from the checkpoint, so
    // callers who have already advanced the clock can pass 0 and an empty expected value.
    std::string read(DialogShiftEnd* card, const Checkpoint& check)
    {
        auto* node = dynamic_cast<Tovan2::Sprite*>(card->findChild(check.child, true));
        // A child that is absent or not a Sprite gives a readable mismatch in the test output
        // instead of a null dereference.
        if (!node)
            return "(missing)";
        switch (check.what)
        {
        case What::Alpha:
        {
            char text[16];
            // Two decimals absorb small rounding in the fade: an alpha of 0.998 reads "1.00" and
            // 0.004 reads "0.00". A fade that has barely begun can therefore still read as not
            // begun.
            std::snprintf(text, sizeof text, "%.2f", node->getAlpha());
            return text;
        }
        case What::Text:
            return textOf(node);
        case What::Frame:
            return std::to_string(node->getFrame());
        case What::Shown:
        {
            auto* button = dynamic_cast<Tovan2::Button*>(node);
            // A node that is no Button reads "off" too, as does a button that is visible but
            // disabled.
            return node->isVisible() && button && button->isEnabled() ? "shown" : "off";
        }
        }
        // Reached only when what matches none of the cases above.
        return "";
    }

    // Runs the card to each checkpoint in turn and compares.
    void expectCheckpoints(DialogShiftEnd* card, const std::vector<Checkpoint>& checks)
    {
        // The clock is taken as 0 here, so the call has to come right after the card is opened,
        // before any other advance.
        int now = 0;
        for (const Checkpoint& check : checks)
        {
            // Moves on by the difference alone: from a row at 1990 to one at 2190 is 200 ms, and a
            // second row at 2640 advances by 0. Rows must stay sorted by ms, or this would pass a
            // negative step.
            advance(check.ms - now);
            now = std::max(now, check.ms);
            EXPECT_EQ(read(card, check), check.expected) << check.child << " at " << check.ms << " ms";
        }
    }

    // A left release anywhere, as the input handler delivers it to the card.
    static bool release(DialogShiftEnd* card)
    {
        // The position is fixed, since the tests need a release somewhere and not on a given
        // button. The return value is the card's own answer to the message.
        Tovan2::MouseMessageData data;
        data.position = {10.0f, 10.0f};
        return card->onMouseLeftUp(&data);
    }

    // Hands the command to the card directly and doesn't look at whether the button is enabled, so
    // a test can also send a command while the tally still runs. A failed ASSERT here returns from
    // press alone; the calling test carries on.
    static void press(DialogShiftEnd* card, DialogShiftEnd::Child button)
    {
        Tovan2::Button* pressed = card->getButton(button);
        ASSERT_NE(pressed, nullptr);
        // What the button's click reports to its dialog.
        card->handleComponentCommand(pressed);
    }
};

TEST_F(DialogShiftEndTest, TheTallyCountsUpLineByLineOnItsClock)
{
    startLevel();
    DialogShiftEnd* card = openCard(results(1500, 1200, 1800));
    ASSERT_NE(card, nullptr);
    // Rows often come in pairs around a step, such as PIC at 5140 (frame 2) and 5150 (frame 1,
    // target reached). Numbers count up evenly over 500 ms: the score's value is fully visible at
    // 3900, reads 750 at 4150 and 1,500 at 4400. A score of 1500 misses the expert's 1800, so the
    // frame is still 1 at 6150. It does reach 1200, so Continue and Replay appear at 7150 while
    // Yes and No stay off. LABEL_SPECIAL never fades in, as this shift has no collectible.
    expectCheckpoints(card, {
                                {1990, "MAP", What::Alpha, "0.00"},
                                {2190, "MAP", What::Alpha, "0.00"},
                                {2380, "MAP", What::Alpha, "1.00"},
                                {2390, "HEAD", What::Alpha, "0.00"},
                                {2580, "HEAD", What::Alpha, "1.00"},
                                {2640, "ROOM", What::Alpha, "0.00"},
                                {2640, "ROOM", What::Text, "Room 2: Children's ward"},
                                {2640, "SHIFT", What::Text, "Shift 3"},
                                {2890, "LABEL_PATIENTS", What::Alpha, "0.00"},
                                {2900, "ROOM", What::Alpha, "1.00"},
                                {2900, "SHIFT", What::Alpha, "1.00"},
                                {2900, "PIC", What::Alpha, "1.00"},
                                {3150, "LABEL_PATIENTS", What::Alpha, "1.00"},
                                {3150, "LABEL_PATIENTSVALUE", What::Text, "0"},
                                {3400, "LABEL_PATIENTSVALUE", What::Text, "6"},
                                {3640, "LABEL_SCORE", What::Alpha, "0.00"},
                                {3650, "LABEL_PATIENTSVALUE", What::Text, "12"},
                                {3900, "LABEL_SCOREVALUE", What::Alpha, "1.00"},
                                {4150, "LABEL_SCOREVALUE", What::Text, "750"},
                                {4400, "LABEL_SCOREVALUE", What::Text, "1,500"},
                                {4400, "LABEL_TARGETSCORE", What::Alpha, "0.00"},
                                {4650, "LABEL_TARGETSCOREVALUE", What::Alpha, "1.00"},
                                {5140, "PIC", What::Frame, "2"},
                                {5150, "LABEL_TARGETSCOREVALUE", What::Text, "1,200"},
                                {5150, "PIC", What::Frame, "1"},
                                {5150, "SPRITE_CHECKTARGETSCORE", What::Alpha, "0.00"},
                                {5400, "SPRITE_CHECKTARGETSCORE", What::Alpha, "1.00"},
                                {5400, "LABEL_EXPERTSCORE", What::Alpha, "0.00"},
                                {5650, "LABEL_EXPERTSCORE", What::Alpha, "1.00"},
                                {6150, "LABEL_EXPERTSCOREVALUE", What::Text, "1,800"},
                                {6150, "PIC", What::Frame, "1"},
                                {6390, "LABEL_MINIGAME", What::Alpha, "0.00"},
                                {6400, "SPRITE_CHECKEXPERTSCORE", What::Alpha, "1.00"},
                                {6650, "LABEL_MINIGAMEVALUE", What::Alpha, "1.00"},
                                {6650, "LABEL_MINIGAMEVALUE", What::Text, "grade 5"},
                                {6900, "LABEL_GUINEAPIGVALUE", What::Alpha, "1.00"},
                                {6900, "LABEL_GUINEAPIGVALUE", What::Text, "Not found"},
                                {6900, "LABEL_SPECIAL", What::Alpha, "0.00"},
                                {7140, "BUTTON_CONTINUE", What::Shown, "off"},
                                {7150, "LABEL_SHIFT", What::Alpha, "1.00"},
                                {7150, "LABEL_SHIFT", What::Text, "Next shift open"},
                                {7150, "BUTTON_REPLAY", What::Shown, "shown"},
                                {7150, "BUTTON_CONTINUE", What::Shown, "shown"},
                                {7150, "BUTTON_YES", What::Shown, "off"},
                                {7150, "BUTTON_NO", What::Shown, "off"},
                                {9000, "LABEL_SPECIAL", What::Alpha, "0.00"},
                                {9000, "LABEL_SPECIALVALUE", What::Text, "-"},
                            });
    // The finished tally leaves no animation group behind; the skip test below relies on the same
    // sign to tell a skipped card from a running one.
    EXPECT_EQ(card->getAnimationGroup(), nullptr);
    EXPECT_EQ(playCounts()["SND_SHIFT_END:sound"], 1);
}

// A release before the threshold must change nothing, and one after it must jump straight to the
// state the full tally would have reached.
TEST_F(DialogShiftEndTest, AClickSkipsOnlyOnceTheHeadingHasArrived)
{
    struct Case
    {
        int clickAt;
        bool skips;
    };
    // The limit lies between 2640 and 2650, just as the room and shift lines begin to fade in.
    // Both sides are tested 10 ms apart, with one early and one late click besides.
    const Case cases[] = {{100, false}, {2640, false}, {2650, true}, {4000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clickAt);
        // A score of 900 misses the target of 1200, so the card ends with Yes and No rather than
        // Continue and Replay.
        DialogShiftEnd* card = openCard(results(900, 1200, 1800));
        ASSERT_NE(card, nullptr);
        advance(c.clickAt);
        EXPECT_EQ(card->isSkippable(), c.skips);
        // The card returns false whether or not the release skipped the tally, so the result can't
        // be used to tell the two apart.
        EXPECT_FALSE(release(card));
        // A skip drops the running group at once; without one the group is still there.
        EXPECT_EQ(card->getAnimationGroup() == nullptr, c.skips);
        EXPECT_EQ(read(card, {0, "BUTTON_YES", What::Shown, ""}), c.skips ? "shown" : "off");
        EXPECT_EQ(read(card, {0, "BUTTON_NO", What::Shown, ""}), c.skips ? "shown" : "off");
        if (c.skips)
        {
            // Values must jump to their final text, even for lines whose count had not begun at
            // 2650.
            EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_SCOREVALUE)), "900");
            EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_EXPERTSCOREVALUE)), "1,800");
            EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::LABEL_SHIFT)), 1.0f);
            EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::LABEL_GUINEAPIGVALUE)), 1.0f);
            EXPECT_EQ(card->getChild(DialogShiftEnd::PIC)->getFrame(), DialogShiftEnd::FRAME_FAILED);
            // Nothing of the tally runs on after it.
            advance(6000);
            EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::LABEL_SHIFT)), 1.0f);
            EXPECT_TRUE(card->getButton(DialogShiftEnd::BUTTON_NO)->isEnabled());
        }
        else
        {
            // Without a skip the closing line is still far off, as it is fully shown only at 7150.
            EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::LABEL_SHIFT)), 0.0f);
        }
        scene->removeDialog(card);
    }
}

// The first command a card receives decides where it leads. Repeating it or sending the other
// button's command afterwards must have no effect, and neither may the rest of the tally.
TEST_F(DialogShiftEndTest, EachButtonLeadsOnOnceAndTheOthersFallSilent)
{
    // Where a button leads: Continues is seen in the level's counter, the other two in the name of
    // the scene the manager has been given as next.
    enum Lead
    {
        Continues,
        GameScene,
        SelectionScene,
    };
    struct Case
    {
        int score;
        int shift;
        DialogShiftEnd::Child button;
        DialogShiftEnd::Child other;
        Lead lead;
        // Whether Continue also hides the card: it does at shift 3, but not at shift 5, the room's
        // last, where the card stays up while the level moves on.
        bool hides;
        int pressAt;
    };
    // The last row presses at 4000, before the buttons come at 7150. The command still counts, and
    // the buttons must not become enabled when their time arrives.
    const Case cases[] = {
        {1500, 3, DialogShiftEnd::BUTTON_CONTINUE, DialogShiftEnd::BUTTON_REPLAY, Continues, true, 9000},
        {1500, 5, DialogShiftEnd::BUTTON_CONTINUE, DialogShiftEnd::BUTTON_REPLAY, Continues, false, 9000},
        {1500, 3, DialogShiftEnd::BUTTON_REPLAY, DialogShiftEnd::BUTTON_CONTINUE, GameScene, false, 9000},
        {900, 3, DialogShiftEnd::BUTTON_YES, DialogShiftEnd::BUTTON_NO, GameScene, false, 9000},
        {900, 3, DialogShiftEnd::BUTTON_NO, DialogShiftEnd::BUTTON_YES, SelectionScene, false, 9000},
        // A command from elsewhere while the tally still runs.
        {1500, 3, DialogShiftEnd::BUTTON_REPLAY, DialogShiftEnd::BUTTON_CONTINUE, GameScene, false, 4000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(DialogShiftEnd::childName(c.button) + std::string(" at shift ") +
                     std::to_string(c.shift) + " after " + std::to_string(c.pressAt) + " ms");
        player().setShiftIdAndFile(2, c.shift);
        CountingLevel* level = startLevel();
        // Holding a reference keeps the card alive after it hides, so its buttons can still be
        // examined once the clock has moved on.
        Tovan2::SmartPtr<DialogShiftEnd> card(openCard(results(c.score, 1200, 1800)));
        ASSERT_NE(card, nullptr);
        advance(c.pressAt);
        // Confirms the premise of each row: enabled at 9000, after the tally, and still disabled
        // at 4000.
        ASSERT_EQ(card->getButton(c.button)->isEnabled(), c.pressAt >= 9000);

        press(card.get(), c.button);
        // Same button a second time, then the other one: the counter must stay at 1 or 0 and the
        // scene chosen first must stand.
        press(card.get(), c.button);
        press(card.get(), c.other);
        EXPECT_EQ(level->continues, c.lead == Continues ? 1 : 0);
        EXPECT_EQ(card->isHiding(), c.hides);
        Tovan2::Scene* next = manager->getNext();
        if (c.lead == Continues)
            EXPECT_EQ(next, nullptr);
        else
            ASSERT_NE(next, nullptr);
        if (next)
        {
            EXPECT_EQ(next->getName(), c.lead == GameScene ? "game" : "selection");
            // Withdraws the requested scene, so that the advance below doesn't run into a scene
            // change and the next row starts with none pending.
            manager->setNextScene(nullptr);
        }
        // Whatever was left of the tally does not give the buttons back.
        advance(9000);
        EXPECT_FALSE(card->getButton(c.button)->isEnabled());
        EXPECT_FALSE(card->getButton(c.other)->isEnabled());
        EXPECT_EQ(level->continues, c.lead == Continues ? 1 : 0);
        scene->removeDialog(card.get());
        card = nullptr;
        // Each row starts its own level, so this one has to go first.
        levels.releaseCurrent();
    }
}

// Covers a card whose own level has been replaced by the time Continue is pressed. The new level
// must not be continued by mistake, and the player must not be left with a card that has no
// working button.
TEST_F(DialogShiftEndTest, AContinueWithNoLevelToReachKeepsTheCardUsable)
{
    struct Case
    {
        int shift;
        // Whether the press counts as leading on. If so, the card hides and its buttons fall
        // silent; if not, both buttons stay enabled.
        bool taken;
    };
    // Before a room's last shift the card closes itself; after it only the level would move on.
    const Case cases[] = {{3, true}, {5, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shift);
        player().setShiftIdAndFile(2, c.shift);
        startLevel("old");
        Tovan2::SmartPtr<DialogShiftEnd> card(openCard(results(1500, 1200, 1800)));
        ASSERT_NE(card, nullptr);
        advance(9000);
        // The card's own level is no longer the current one.
        CountingLevel* other = startLevel("new");

        // Captured around the press alone, so the message found in the log is known to come from
        // that command.
        testing::internal::CaptureStderr();
        press(card.get(), DialogShiftEnd::BUTTON_CONTINUE);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("no shift of its own to continue"), std::string::npos) << log;
        EXPECT_EQ(other->continues, 0);
        EXPECT_EQ(card->hasLeadOn(), c.taken);
        EXPECT_EQ(card->isHiding(), c.taken);
        EXPECT_EQ(card->getButton(DialogShiftEnd::BUTTON_CONTINUE)->isEnabled(), !c.taken);
        EXPECT_EQ(card->getButton(DialogShiftEnd::BUTTON_REPLAY)->isEnabled(), !c.taken);
        if (!c.taken)
        {
            // The card still leads on by its other button.
            press(card.get(), DialogShiftEnd::BUTTON_REPLAY);
            EXPECT_TRUE(card->hasLeadOn());
            ASSERT_NE(manager->getNext(), nullptr);
            EXPECT_EQ(manager->getNext()->getName(), "game");
            manager->setNextScene(nullptr);
        }
        scene->removeDialog(card.get());
        card = nullptr;
        levels.releaseCurrent();
    }
}

// Reaching a line means score >= line: 1200 against a target of 1200 wins, 1199 fails. Each row
// follows one outcome through the check marks, picture, sounds, bursts and closing line.
TEST_F(DialogShiftEndTest, ScoresAtTheLinesCountAsReached)
{
    struct Case
    {
        const char* what;
        int score;
        bool newBest;
        const char* targetCheck;
        const char* expertCheck;
        // The final picture: 0 below the target, 1 with the target reached, 3 with the expert
        // score reached as well.
        int frame;
        // Starts of the "V" sound. The last row expects one although both checks fail, because the
        // new best brings one of its own.
        int good;
        // Starts of the "X" sound, one for each check that fails.
        int bad;
        int targetBursts;
        int expertBursts;
        const char* closing;
    };
    const Case cases[] = {
        {"below the target", 1199, false, "FAIL", "FAIL", 0, 0, 2, 0, 0, "Try again"},
        {"exactly the target", 1200, false, "WIN", "FAIL", 1, 1, 1, 1, 0, "Next shift open"},
        {"exactly the expert score", 1800, false, "WIN", "WIN", 3, 2, 0, 1, 1, "Next shift open"},
        {"a new best below the target", 1000, true, "FAIL", "FAIL", 0, 1, 2, 0, 0, "Try again"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Sound counts carry on from card to card, so each row compares against a snapshot taken
        // before its own card opens.
        const std::map<std::string, int> before = playCounts();
        DialogShiftEnd* card = openCard(results(c.score, 1200, 1800, c.newBest));
        ASSERT_NE(card, nullptr);
        // A new best score holds the target line back by the badge's bounce.
        const int late = c.newBest ? 570 : 0;
        Effects seen;
        // Stops 10 ms before the target is decided, at 5150 normally and 5720 with a new best, to
        // note the effects that are already there.
        advance(5140 + late);
        collectEffects(card, seen);
        advance(10);
        // The expert line is still open at this point, so even a score of 1800 shows frame 1 here
        // and reaches 3 only with the next advance.
        EXPECT_EQ(card->getChild(DialogShiftEnd::PIC)->getFrame(), c.frame == 0 ? 0 : 1);
        const Effects atTarget = newEffects(card, seen);
        EXPECT_EQ(static_cast<int>(atTarget.size()), c.targetBursts);
        for (const auto& burst : atTarget)
        {
            // At the centre of the target's check mark, in the card's space.
            EXPECT_EQ(burst->getParent(), card);
            EXPECT_FLOAT_EQ(burst->getX(), 268.0f);
            EXPECT_FLOAT_EQ(burst->getY(), 120.0f);
        }
        // Marks the target's burst as seen; otherwise it could be counted again as the expert's.
        collectEffects(card, seen);
        // The expert line is decided 1000 ms after the target: 6150, or 6720 with a new best.
        advance(1000);
        EXPECT_EQ(card->getChild(DialogShiftEnd::PIC)->getFrame(), c.frame);
        EXPECT_EQ(static_cast<int>(newEffects(card, seen).size()), c.expertBursts);
        // Goes well past the end of the tally, so both checks, all sounds and the closing line are
        // in place.
        advance(3000);
        EXPECT_EQ(card->getChild(DialogShiftEnd::SPRITE_CHECKTARGETSCORE)->getImage(),
                  Tovan2::findImageByName(std::string(c.targetCheck) + ":shift"));
        EXPECT_EQ(card->getChild(DialogShiftEnd::SPRITE_CHECKEXPERTSCORE)->getImage(),
                  Tovan2::findImageByName(std::string(c.expertCheck) + ":shift"));
        std::map<std::string, int> counts = playCounts();
        // Starts of a sound since the snapshot. A sound missing from the snapshot counts as 0
        // there, and counts[id] likewise gives 0 for one that was never played.
        auto started = [&](const std::string& id)
        {
            auto earlier = before.find(id);
            return counts[id] - (earlier != before.end() ? earlier->second : 0);
        };
        EXPECT_EQ(started("SND_SHIFT_END_V:sound"), c.good);
        EXPECT_EQ(started("SND_SHIFT_END_X:sound"), c.bad);
        EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_SHIFT)), c.closing);
        scene->removeDialog(card);
    }
}

// The badge comes in just after the score has finished counting at 4400. Without a new best it
// stays at scale 0, its star stays invisible and the target line isn't delayed.
TEST_F(DialogShiftEndTest, OnlyANewBestScoreBringsTheBadgeAndItsStar)
{
    for (bool newBest : {false, true})
    {
        SCOPED_TRACE(newBest ? "new best" : "no new best");
        DialogShiftEnd* card = openCard(results(1500, 1200, 1800, newBest));
        ASSERT_NE(card, nullptr);
        Tovan2::Sprite* badge = extra(card, DialogShiftEnd::HIGH_SCORE);
        Tovan2::Sprite* star = extra(card, DialogShiftEnd::HIGH_SCORE_STAR);
        ASSERT_TRUE(badge && star);
        Effects seen;
        advance(4390);
        // The badge's own effects are noted here, before it appears, so the burst found next
        // belongs to its arrival.
        collectEffects(badge, seen);
        // At 4530 the bounce is at its largest, 1.5 times full size, with the star fully visible
        // and already turning.
        advance(140);
        EXPECT_FLOAT_EQ(badge->getScaleX(), newBest ? 1.5f : 0.0f);
        EXPECT_FLOAT_EQ(star->getAlpha(), newBest ? 1.0f : 0.0f);
        EXPECT_EQ(newEffects(badge, seen).size(), newBest ? 1u : 0u);
        EXPECT_EQ(newBest, star->getRotation() > 0.0f);
        // The target line waits for the bounce.
        advance(670);
        EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_TARGETSCOREVALUE)) == "1,200", !newBest);
        // The bounce settles at full size; the star has faded out again.
        advance(2500);
        EXPECT_FLOAT_EQ(badge->getScaleX(), newBest ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(star->getAlpha(), 0.0f);
        EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_TARGETSCOREVALUE)), "1,200");
        scene->removeDialog(card);
    }
}

// The text is 7 minus the grade, with the grade held to 0 to 6: 3 gives "grade 4", -2 is treated
// as 0 and gives "grade 7", 9 as 6 and gives "grade 1". The caption is set on opening, so no
// advance is needed.
TEST_F(DialogShiftEndTest, TheGradeLineGoesFromBestToWorst)
{
    struct Case
    {
        int grade;
        const char* text;
    };
    const Case cases[] = {{0, "grade 7"}, {3, "grade 4"}, {6, "grade 1"}, {-2, "grade 7"}, {9, "grade 1"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.grade);
        ShiftResult made = results(1500, 1200, 1800);
        made.minigameGrade = c.grade;
        DialogShiftEnd* card = openCard(made);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_MINIGAMEVALUE)), c.text);
        scene->removeDialog(card);
    }
}

// A shift without a minigame has no grade to show: its line stays out of the tally (caption, value
// and icon never shown), and the guinea pig's and the collectible's lines take the places above.
TEST_F(DialogShiftEndTest, AShiftWithoutAMiniGameShowsNoGradeLine)
{
    startLevel();
    ShiftResult made = results(1500, 1200, 1800);
    made.miniGamePlayed = false;
    // Grade 0 would read "grade 7" if it were shown, so the empty text below proves that
    // miniGamePlayed decides and not the grade's value.
    made.minigameGrade = 0;
    DialogShiftEnd* card = openCard(made);
    ASSERT_NE(card, nullptr);
    Tovan2::Sprite* caption = card->getChild(DialogShiftEnd::LABEL_MINIGAME);
    Tovan2::Sprite* pig = card->getChild(DialogShiftEnd::LABEL_GUINEAPIG);
    Tovan2::Sprite* pigValue = card->getChild(DialogShiftEnd::LABEL_GUINEAPIGVALUE);
    Tovan2::Sprite* special = card->getChild(DialogShiftEnd::LABEL_SPECIAL);
    ASSERT_TRUE(caption && pig && pigValue && special);
    // The description's rows: the grade's at 160, the guinea pig's at 185, the collectible's at 210.
    EXPECT_FLOAT_EQ(pig->getY(), 160.0f);
    EXPECT_FLOAT_EQ(pigValue->getY(), 160.0f);
    EXPECT_FLOAT_EQ(special->getY(), 185.0f);
    EXPECT_FLOAT_EQ(card->getChild(DialogShiftEnd::LABEL_SPECIALVALUE)->getY(), 185.0f);
    EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_MINIGAMEVALUE)), "");
    // Past the end of the tally: a line that was merely late would have appeared by now.
    advance(9000);
    EXPECT_FLOAT_EQ(caption->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(card->getChild(DialogShiftEnd::LABEL_MINIGAMEVALUE)->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(pigValue->getAlpha(), 1.0f);
    EXPECT_TRUE(card->getButton(DialogShiftEnd::BUTTON_CONTINUE)->isEnabled());
}

// Each row sets up a player, a shift and perhaps a collectible, then checks the finished card. A
// won shift 5 in room 5 has no closing line, while the same shift lost still has one. Rooms 0 and
// 7 show the plain "room title" instead of a numbered one.
TEST_F(DialogShiftEndTest, RoomsAndShiftsDecideThePictureTheClosingLineAndTheRecordLines)
{
    struct Case
    {
        int room;
        int shift;
        int score;
        bool guineaPigFound;
        bool collectible;
        bool collectibleFound;
        float pictureAlpha;
        float closingAlpha;
        const char* guineaPig;
        const char* special;
        const char* roomTitle;
    };
    const Case cases[] = {
        {1, 5, 1500, false, false, false, 0.0f, 1.0f, "Not found", "-", "Room 1: "},
        {2, 3, 1500, true, true, true, 1.0f, 1.0f, "Found", "1/1", "Room 2: Children's ward"},
        {2, 3, 1500, false, true, false, 1.0f, 1.0f, "Not found", "0/1", "Room 2: Children's ward"},
        {5, 5, 1500, false, false, false, 1.0f, 0.0f, "Not found", "-", "Room 5: "},
        {5, 5, 900, false, false, false, 1.0f, 1.0f, "Not found", "-", "Room 5: "},
        {0, 0, 1500, false, false, false, 1.0f, 1.0f, "Not found", "-", "room title"},
        {7, 2, 1500, false, false, false, 1.0f, 1.0f, "Not found", "-", "room title"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.room) + "/" + std::to_string(c.shift) + " score " +
                     std::to_string(c.score));
        // A fresh profile for every row. The second and third rows share room 2, shift 3, and a
        // guinea pig or collectible found in one would otherwise still count as found in the
        // other.
        players->deletePlayer("Ann");
        addPlayers({"Ann"});
        player().setShiftIdAndFile(c.room, c.shift);
        auto* profile = dynamic_cast<CarePlayer*>(&player());
        ASSERT_NE(profile, nullptr);
        if (c.guineaPigFound)
            profile->foundGuineaPig();
        // Places collectible 4 in this row's room and shift, or clears levelDesc so that the
        // previous row's collectible doesn't linger. The key must match the number passed to
        // foundBrindleObject below.
        run(c.collectible ? "levelDesc = { brindleObjects = { [4] = { room = " + std::to_string(c.room) +
                                ", shift = " + std::to_string(c.shift) + " } } }"
                          : std::string("levelDesc = nil"));
        if (c.collectibleFound)
            profile->foundBrindleObject(4);

        DialogShiftEnd* card = openCard(results(c.score, 1200, 1800));
        ASSERT_NE(card, nullptr);
        // The buttons follow the last line shown, whichever it is.
        advance(7200);
        const DialogShiftEnd::Child lead =
            c.score >= 1200 ? DialogShiftEnd::BUTTON_CONTINUE : DialogShiftEnd::BUTTON_NO;
        // At 7200 a card with no collectible is done. A collectible adds a line before the closing
        // one, so its buttons are still to come here, and the check after another 300 ms finds
        // them enabled.
        EXPECT_EQ(card->getButton(lead)->isEnabled(), !c.collectible || c.closingAlpha == 0.0f);
        advance(300);
        EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::PIC)), c.pictureAlpha);
        EXPECT_EQ(card->getChild(DialogShiftEnd::PIC)->getFrame(), c.score >= 1200 ? 1 : 0);
        EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::LABEL_SHIFT)), c.closingAlpha);
        EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_GUINEAPIGVALUE)), c.guineaPig);
        EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_SPECIALVALUE)), c.special);
        EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::LABEL_SPECIAL)), c.collectible ? 1.0f : 0.0f);
        EXPECT_EQ(textOf(extra(card, DialogShiftEnd::ROOM)), c.roomTitle);
        EXPECT_TRUE(card->getButton(lead)->isEnabled());
        scene->removeDialog(card);
    }
}

TEST_F(DialogShiftEndTest, ACardWithoutResultsShowsItsDescriptionsNumbers)
{
    // 900.7 is cut to 900 rather than rounded, and text in place of a number becomes 0. That makes
    // the expert score 0, so a score of 900 reaches it and the picture below ends on the expert
    // frame.
    describeCard({}, "score = 900.7, patients = 4, targetScore = 800, expertScore = 'many',");
    DialogShiftEnd* card = openBareCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getResults().score, 900);
    EXPECT_EQ(card->getResults().patients, 4);
    EXPECT_EQ(card->getResults().targetScore, 800);
    EXPECT_EQ(card->getResults().expertScore, 0);
    EXPECT_EQ(card->getChild(DialogShiftEnd::PIC)->getImage(), Tovan2::findImageByName("RESIDENT_:shift"));
    // Nothing says a minigame was played: no grade.
    EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_MINIGAMEVALUE)), "");
    // Just past 2650, from where a release skips to the final values.
    advance(2700);
    release(card);
    EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_SCOREVALUE)), "900");
    EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_PATIENTSVALUE)), "4");
    EXPECT_EQ(card->getChild(DialogShiftEnd::PIC)->getFrame(), DialogShiftEnd::FRAME_EXPERT);
    EXPECT_TRUE(card->getButton(DialogShiftEnd::BUTTON_CONTINUE)->isEnabled());
}

// A child can be lacking altogether or have the wrong class: BUTTON_YES is described as a Sprite,
// so getButton gives null for it. The card must name such children in the log, keep its timing and
// still lead on by the button that is left.
TEST_F(DialogShiftEndTest, MissingChildrenAreNamedOnceAndTheCardStillLeadsOn)
{
    describeCard({{"LABEL_SCORE", ""}, {"BUTTON_YES", "class = 'Sprite', x = 40, y = 265"}, {"MAP", ""}});
    // The message is written while the card opens, so the capture encloses just that call.
    testing::internal::CaptureStderr();
    DialogShiftEnd* card = openCard(results(900, 1200, 1800));
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(card, nullptr);
    EXPECT_NE(log.find("LABEL_SCORE, BUTTON_YES, MAP"), std::string::npos) << log;
    EXPECT_EQ(card->getButton(DialogShiftEnd::BUTTON_YES), nullptr);
    // The lines keep their times: the last one still ends at 7150.
    advance(7140);
    EXPECT_FALSE(card->getButton(DialogShiftEnd::BUTTON_NO)->isEnabled());
    advance(10);
    EXPECT_TRUE(card->getButton(DialogShiftEnd::BUTTON_NO)->isEnabled());
    // The score's value still counts to its end although its caption is gone.
    EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_SCOREVALUE)), "900");
    press(card, DialogShiftEnd::BUTTON_NO);
    ASSERT_NE(manager->getNext(), nullptr);
    EXPECT_EQ(manager->getNext()->getName(), "selection");
}

// The level is told of the end once the card goes, not when a button is pressed. It hears only if
// the card was shown, had been given results and its level is still the current one; each row with
// 0 breaks one of these conditions.
TEST_F(DialogShiftEndTest, TheLevelItWasMadeForHearsOfItsEndOnce)
{
    enum Leave
    {
        ContinueAndHide,
        RemovedFromScene,
        RemovedMidTally,
        DestroyedUnhidden,
        NeverShown,
        LevelReplaced,
        NoLevel,
        // Opened by a script (or a tool showing every dialog) with no results of a shift.
        NoResults,
    };
    struct Case
    {
        const char* what;
        Leave leave;
        int heard;
    };
    const Case cases[] = {
        {"continue hides the card", ContinueAndHide, 1},
        {"the scene removes the card", RemovedFromScene, 1},
        {"the scene removes the card mid-tally", RemovedMidTally, 1},
        {"the card is destroyed without a hide", DestroyedUnhidden, 1},
        {"the card is destroyed without ever being shown", NeverShown, 0},
        {"a new level is current when the card goes", LevelReplaced, 0},
        {"no level at all", NoLevel, 0},
        {"a card no shift handed its results", NoResults, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The count and the level's name live in Lua globals that outlast a row, so both are
        // cleared first.
        run("finishEnds = 0; finishedLevel = nil");
        if (c.leave != NoLevel)
            startLevel("old");
        Tovan2::SmartPtr<DialogShiftEnd> card;
        if (c.leave == DestroyedUnhidden || c.leave == NeverShown)
        {
            // Made outside any scene's list, as a card whose scene goes without hiding it.
            card = Tovan2::SmartPtr<DialogShiftEnd>(dynamic_cast<DialogShiftEnd*>(
                factory->createFromLua(run("return dialogs.DIALOG_SHIFTEND")).get()));
            ASSERT_NE(card, nullptr);
            card->setResults(results(1500, 1200, 1800));
            if (c.leave == DestroyedUnhidden)
                card->show();
        }
        else
        {
            card = Tovan2::SmartPtr<DialogShiftEnd>(
                c.leave == NoResults ? openBareCard() : openCard(results(1500, 1200, 1800)));
        }
        ASSERT_NE(card, nullptr);
        // 4000 falls while the score is still counting; 7200 is just past the tally's end at 7150.
        // In neither case may the level have heard anything yet.
        advance(c.leave == RemovedMidTally ? 4000 : 7200);
        EXPECT_EQ(finishEnds(), 0);
        switch (c.leave)
        {
        case ContinueAndHide:
            press(card.get(), DialogShiftEnd::BUTTON_CONTINUE);
            // Pressing Continue doesn't report the end by itself; the report comes as the card
            // goes during the following advance.
            EXPECT_EQ(finishEnds(), 0);
            advance(100);
            EXPECT_TRUE(card->isObsolete());
            break;
        case LevelReplaced:
            // The new level would count as well when it were told.
            startLevel("new");
            scene->removeDialog(card.get());
            break;
        case RemovedMidTally:
        {
            scene->removeDialog(card.get());
            EXPECT_EQ(finishEnds(), 1);
            // The rest of the tally never plays on the removed card.
            const std::string score = textOf(card->getChild(DialogShiftEnd::LABEL_SCOREVALUE));
            advance(6000);
            EXPECT_EQ(textOf(card->getChild(DialogShiftEnd::LABEL_SCOREVALUE)), score);
            EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::LABEL_TARGETSCORE)), 0.0f);
            EXPECT_FLOAT_EQ(alphaOf(card->getChild(DialogShiftEnd::LABEL_SHIFT)), 0.0f);
            EXPECT_FALSE(card->getChild(DialogShiftEnd::BUTTON_CONTINUE)->isVisible());
            EXPECT_FALSE(card->getButton(DialogShiftEnd::BUTTON_CONTINUE)->isEnabled());
            EXPECT_EQ(card->getAnimationGroup(), nullptr);
            break;
        }
        case RemovedFromScene:
        case NoLevel:
        case NoResults:
            scene->removeDialog(card.get());
            break;
        case DestroyedUnhidden:
        case NeverShown:
            break;
        }
        // Drops the test's reference. For a card that was never hidden this is the moment its
        // level is told; for one already removed, the count must not rise to 2.
        card = nullptr;
        advance(100);
        EXPECT_EQ(finishEnds(), c.heard);
        if (c.heard > 0)
        {
            EXPECT_EQ(run("return finishedLevel").toString(), "old");
        }
        // The row without a level has nothing to release.
        if (levels.getCurrent())
            levels.releaseCurrent();
    }
}

} // namespace
