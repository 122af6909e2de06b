// The shift's results: what the results card is handed, what the player's profile keeps (the
// shift's record, money, losing streak, unlocks) saved once, the losing-streak hint on the card,
// and the play record handed to the play-session recorder.
#include "engine/core/property/PropertyValue.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "tests/game/level/shift/ShiftTest.h"

#include <string>

namespace gametest
{
namespace
{

// Plays short shifts of one room and shift on the fixture's profile and checks what the finish
// hands on. playShift() builds a running level, gives it the wanted score, ends the shift and
// returns the results card; endShift() then takes the dialogs and the level down so that another
// shift can start. The profile lives on between the shifts of one test, so best score, money and
// losing streak carry over from one playShift() to the next. Tests that need the level's own
// time-up, or hooks that run during the build, create the level themselves and still leave through
// endShift().
class ShiftResultsTest : public ShiftTest
{
protected:
    // A shift of the profile's room and shift that ends with the score; its results card.
    TestShiftEndCard* playShift(int score, const std::string& fields = "")
    {
        // The fields are extra script entries for the level's description, so a test can add a
        // resident or replace a hook. Both a level that fails to start and a missing card come
        // back as null, which is why callers assert on the card before they read it.
        CareLevel* level = runningShift(wardDescription(fields));
        if (!level)
            return nullptr;
        // Both calls take the same number, yet the card shows it once: playShift(12) gives a score
        // of 12, not 24.
        level->score().countPlayHearts(score);
        level->addBonusHearts(score, 0.0f, 0.0f, false, Level::HeartsShow::FLY, "test");
        level->flow().shiftFinish();
        lastLevel = level;
        return openDialog<TestShiftEndCard>("DIALOG_SHIFTEND");
    }

    // Needed between two shifts of one test. The dialogs go first, then the current level is
    // released, and a step of zero time lets the game react without moving the clock. lastLevel is
    // cleared because the level it points to has been given up.
    void endShift()
    {
        scene->removeAllDialogs();
        levels->context.releaseCurrent();
        step(0);
        lastLevel = nullptr;
    }

    // The level of the latest playShift(), not owned here; null before the first one and after
    // endShift().
    CareLevel* lastLevel = nullptr;
};

TEST_F(ShiftResultsTest, TheCardIsHandedTheShiftsResults)
{
    // The resident's description names the kind that the card must report as residentKind. The
    // second shift below leaves these fields out and so expects an empty kind.
    TestShiftEndCard* card =
        playShift(12, "residentDesc = {class = 'Character', characterKind = 'nurse'},"
                      "createCharacter = function(self, desc) return self:add(desc) end");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getParent(), scene.get());
    ASSERT_EQ(card->results.size(), 1u);
    const ShiftResult& result = card->results[0];
    EXPECT_EQ(result.score, 12);
    EXPECT_TRUE(result.newHighScore);
    EXPECT_EQ(result.targetScore, 10);
    EXPECT_EQ(result.expertScore, 20);
    EXPECT_EQ(result.residentKind, "nurse");
    EXPECT_EQ(result.minigameGrade, 0);
    EXPECT_FALSE(result.miniGamePlayed) << "no minigame came to its end";
    EXPECT_TRUE(lastLevel->flow().hasShiftFinished());
    // The finish has two stages: the state moves on to FINISHED when onShiftFinishEnd() is called.
    run("level:onShiftFinishEnd()");
    EXPECT_EQ(lastLevel->flow().getShiftState(), CareLevel::FINISHED);
    endShift();
    // The same score again is no new best.
    card = playShift(12);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->results.at(0).newHighScore);
    EXPECT_EQ(card->results.at(0).residentKind, "");
}

// A new best must be higher than the stored one, which starts at 0. A score of 0 therefore does
// not count as a best, while 1 in the next shift does.
TEST_F(ShiftResultsTest, AFirstShiftThatEarnedNothingHasNoBestScoreToShow)
{
    TestShiftEndCard* card = playShift(0);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->results.at(0).newHighScore);
    EXPECT_EQ(profile->getShiftStats(2, 3).highestHeartScore, 0) << "the shift was ended all the same";
    endShift();
    card = playShift(1);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->results.at(0).newHighScore);
}

TEST_F(ShiftResultsTest, EachShiftIsSavedOnceWithAllItsChanges)
{
    struct Case
    {
        int score;
        int money;
        int losingStreak;
        int completedLevel;
        // 10 × room + shift of the last open shift.
        int unlocked;
    };
    // Room 2 shift 3 is played; targets 10 and 20. The record only rises.
    const Case cases[] = {
        {5, 0, 1, 0, 11}, {20, 20, 0, 2, 24}, {12, 32, 0, 2, 24}, {3, 32, 1, 2, 24}, {10, 42, 0, 2, 24},
    };
    int finished = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.score);
        TestShiftEndCard* card = playShift(c.score);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(players->saves, 1);
        // Set back before the level is left, so a save made by endShift() or by the start of the
        // next shift would show up in the next count.
        players->saves = 0;
        EXPECT_EQ(profile->getMoney(), c.money);
        EXPECT_EQ(profile->getLosingStreak(), c.losingStreak);
        const ShiftStatistics& record = profile->getShiftStats(2, 3);
        EXPECT_EQ(record.completedLevel, c.completedLevel);
        // Lost shifts count as finished too, so the number rises by one in every case.
        EXPECT_EQ(record.numTimedShiftFinished, ++finished);
        EXPECT_EQ(10 * profile->getUnlockedRoom() + profile->getUnlockedShift(), c.unlocked);
        endShift();
    }
    EXPECT_EQ(profile->getShiftStats(2, 3).highestHeartScore, 20);
}

TEST_F(ShiftResultsTest, ThreeLossesInARowShowTheLosingHintOnTheCard)
{
    // Held here for the whole test, so the sprite outlives each card it is attached to; the hints
    // object is given a plain pointer.
    Tovan2::SmartPtr<Tovan2::Sprite> hintDialog(new Tovan2::Sprite());
    hints->hintDialog = hintDialog.get();
    const int scores[] = {1, 2, 3, 4, 15, 1, 1, 1};
    // The streak after each shift is 1, 2, 3, 4, 0, 1, 2, 3. The hint comes from the third loss
    // on, repeats on the fourth, and after the win with 15 it takes three new losses to return.
    const bool hinted[] = {false, false, true, true, false, false, false, true};
    for (size_t index = 0; index < std::size(scores); ++index)
    {
        SCOPED_TRACE(index);
        hints->hints.clear();
        TestShiftEndCard* card = playShift(scores[index]);
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(hints->hints.size(), hinted[index] ? 1u : 0u);
        if (hinted[index])
        {
            EXPECT_EQ(hints->hints[0].id, 25);
            EXPECT_EQ(hintDialog->getParent(), card);
            EXPECT_FLOAT_EQ(hintDialog->getX(), 580.0f);
            EXPECT_FLOAT_EQ(hintDialog->getY(), 390.0f);
        }
        endShift();
    }
}

TEST_F(ShiftResultsTest, TheResultsRecordAndSaveComeOncePerShiftHoweverOftenTheFinishIsReached)
{
    struct Case
    {
        const char* name;
        const char* again;
    };
    const Case cases[] = {
        {"a second finish", "level:shiftFinish()"},
        {"a script calls the finish after the level's own", "level:onShiftFinish()"},
        // The begin card's end puts the shift back to running while the time is still up.
        {"a second time-up", "level:shiftStartEnd()"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstalledRecorder recording;
        CareLevel* level = runningShift(wardDescription());
        ASSERT_NE(level, nullptr);
        // Money and finished shifts add up over the cases, so each case compares against its own
        // starting values.
        const int moneyBefore = profile->getMoney();
        const int finishedBefore = profile->getShiftStats(2, 3).numTimedShiftFinished;
        level->score().countPlayHearts(12);
        level->addBonusHearts(12, 0.0f, 0.0f, false, Level::HeartsShow::FLY, "test");
        // The shift runs out by itself here instead of through a direct shiftFinish(), so the
        // level's own finish has been reached before the script line reaches it again.
        ASSERT_TRUE(stepUntil([&] { return level->flow().getShiftState() == CareLevel::FINISHING; }, 4000));
        auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND");
        ASSERT_NE(card, nullptr);
        run(c.again);
        // Gives a repeated finish time to show itself, as the time-up case acts in a later frame
        // and not within the script call.
        for (int ms = 0; ms < 500; ms += kFrame)
            step(kFrame);
        EXPECT_EQ(level->flow().getShiftState(), CareLevel::FINISHING);
        EXPECT_EQ(card->results.size(), 1u);
        // The same card object must still be open; a second finish must neither replace it nor
        // hand it another result.
        EXPECT_EQ(openDialog<TestShiftEndCard>("DIALOG_SHIFTEND"), card);
        EXPECT_EQ(players->saves, 1);
        EXPECT_EQ(profile->getMoney() - moneyBefore, 12);
        EXPECT_EQ(profile->getShiftStats(2, 3).numTimedShiftFinished - finishedBefore, 1);
        // The record is a list of children that could hold the same name twice, so the entries are
        // counted and not just looked up.
        int scores = 0;
        for (const auto& entry : level->record().get()->getChildren())
            scores += entry->getName() == "score" ? 1 : 0;
        EXPECT_EQ(scores, 1);
        players->saves = 0;
        endShift();
    }
}

TEST_F(ShiftResultsTest, AScriptThatEndsTheLevelWhileItIsBuiltLeavesItsRecordAlone)
{
    struct Case
    {
        const char* name;
        const char* fields;
    };
    // An event's hook gets the event as self, so the second case first stores the level in the
    // global ward. This relies on the level's hook running before the event's.
    const Case cases[] = {
        {"the level's own hook", "onLevelInitialized = function(self) self:onLevelEndContinue() end"},
        {"the event's hook", "onLevelInitialized = function(self) ward = self end, "
                             "eventDesc = {class = 'Event', onInitialized = function(self) "
                             "ward:onLevelEndContinue() end}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstalledRecorder recording;
        CareLevel* level = makeShift(wardDescription(c.fields));
        ASSERT_NE(level, nullptr);
        // Ending the level hands its record over and leaves the level without one. The rest of the
        // build must cope with that null and must not start or submit another, hence exactly one
        // event.
        EXPECT_EQ(level->record().get(), nullptr);
        ASSERT_EQ(recording.recorder.getSessions().size(), 1);
        EXPECT_EQ(recording.recorder.getSessions()[0]->getEvents().size(), 1);
        // Drops the script's global reference to the level before the level is released.
        run("ward = nil");
        endShift();
    }
}

TEST_F(ShiftResultsTest, AClosedPlaySessionTakesNoRecord)
{
    InstalledRecorder recording;
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(recording.recorder.getSessions().size(), 1);
    // Closed before the level ends, so the record that onLevelEndContinue() would submit is not
    // added to the session.
    recording.recorder.setOpen(false);
    level->onLevelEndContinue();
    endShift();
    EXPECT_EQ(recording.recorder.getSessions()[0]->getEvents().size(), 0);
}

TEST_F(ShiftResultsTest, TheBestMiniGameGradeIsKept)
{
    struct Case
    {
        int timeOuts;
        int kept;
    };
    // A lower grade is better: 3 is kept, 9 does not replace it, 1 does, and 2 leaves 1 in place.
    // The card shows the shift's own grade, capped at 6, so nine time-outs give 6 there.
    const Case cases[] = {{3, 3}, {9, 3}, {1, 1}, {2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timeOuts);
        CareLevel* level = runningShift(wardDescription());
        ASSERT_NE(level, nullptr);
        for (int n = 0; n < c.timeOuts; ++n)
            level->score().incMiniGameGrade();
        level->flow().shiftFinish();
        auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->results.at(0).minigameGrade, std::min(c.timeOuts, 6));
        EXPECT_EQ(profile->getShiftStats(2, 3).minigameGrade, c.kept);
        endShift();
    }
}

TEST_F(ShiftResultsTest, AScriptThatReplacesTheFinishGetsNoResults)
{
    // 15 is above the target of 10 and would normally pay out. With the hook replaced there is no
    // card, no save and no money, so all three hang on the level's own onShiftFinish.
    TestShiftEndCard* card = playShift(15, "onShiftFinish = function(self) end");
    EXPECT_EQ(card, nullptr);
    EXPECT_EQ(players->saves, 0);
    EXPECT_EQ(profile->getMoney(), 0);
}

TEST_F(ShiftResultsTest, TheWalkedDistanceAddsUpToItsTrophy)
{
    CareLevel* level = runningShift(wardDescription());
    ASSERT_NE(level, nullptr);
    CareTrophyManager* trophies = profile->getTrophyManager();
    ASSERT_NE(trophies, nullptr);
    // The distance adds up to 540000, 540095, 540096 and 540106. The trophy arrives with the step
    // from 540095 to 540096 and stays awarded. Floats of this size still hold whole numbers
    // exactly, so a step of 1 is not lost.
    const float walks[] = {540000.0f, 95.0f, 1.0f, 10.0f};
    const bool awarded[] = {false, false, true, true};
    for (size_t index = 0; index < std::size(walks); ++index)
    {
        level->addWalkedDistance(walks[index]);
        EXPECT_EQ(trophies->isAwarded(8), awarded[index]) << index;
    }
    EXPECT_FLOAT_EQ(profile->getGameStats().pixelsTraveled, 540106.0f);
}

TEST_F(ShiftResultsTest, ThePlayRecordGoesToTheRecorderOnce)
{
    InstalledRecorder recording;
    CareLevel* level = runningShift(wardDescription("eventDesc = {class = 'Event', won = true}"));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(recording.recorder.getSessions().size(), 1);
    EXPECT_TRUE(recording.recorder.isOpen());
    EXPECT_EQ(recording.recorder.getSessions()[0]->getCount(), 1);
    run("level:bm_incNumGoldPatients(); level:bm_incNumGoldPatients(); level:bm_incSpecialStationCount()");
    // A restock without a shortage records nothing; after one it records the shortage's length.
    run("level:bm_onRestockBathrobes()");
    EXPECT_EQ(recording.recorder.getSessions()[0]->getEvents().size(), 0);
    // Time that passes before the shortage must not count: the restock has to report 300, not 800.
    for (int ms = 0; ms < 500; ms += kFrame)
        step(kFrame);
    run("level:bm_activateNoClothesTimer()");
    for (int ms = 0; ms < 300; ms += kFrame)
        step(kFrame);
    // The first restock ends the shortage and records it; the second finds none running and adds
    // nothing.
    run("level:bm_onRestockBathrobes(); level:bm_onRestockBathrobes()");
    ASSERT_EQ(recording.recorder.getSessions()[0]->getEvents().size(), 1);
    // Events are stored under a base type, so the cast checks that this one is a property node
    // before its name and values are read.
    auto restock =
        std::dynamic_pointer_cast<Tovan2::PropertyNode>(recording.recorder.getSessions()[0]->getEvents()[0]);
    ASSERT_NE(restock, nullptr);
    EXPECT_EQ(restock->getName(), "Restock");
    EXPECT_EQ(restock->getString("time"), "300");

    // 21 passes both the target of 10 and the expert target of 20, so both flags in the record are
    // true.
    level->score().countPlayHearts(21);

    level->addBonusHearts(21, 0.0f, 0.0f, false, Level::HeartsShow::FLY, "test");
    level->flow().shiftFinish();
    level->onLevelEndContinue();
    const auto& events = recording.recorder.getSessions()[0]->getEvents();
    ASSERT_EQ(events.size(), 2);
    auto record = std::dynamic_pointer_cast<Tovan2::PropertyNode>(events[1]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getName(), "GamePlayDataPerShift");
    // Values are compared as text. "level" joins room 2 and shift 3 into 23; the two gold
    // patients, the one special station and the one shortage come from the script calls above, and
    // eventWon from the event's description.
    const std::pair<const char*, const char*> entries[] = {
        {"level", "23"},
        {"Room", "2"},
        {"Shift", "3"},
        {"score", "21"},
        {"target", "true"},
        {"expert", "true"},
        {"specialStationCount", "1"},
        {"noclothes", "1"},
        {"numGoldPatients", "2"},
        {"numPatientsLostOnEnter", "0"},
        {"numPatientsLostShift", "0"},
        {"eventWon", "true"},
    };
    for (const auto& [key, value] : entries)
    {
        ASSERT_TRUE(record->hasProperty(key)) << key;
        EXPECT_EQ(record->getString(key), value) << key;
    }
    EXPECT_TRUE(record->hasProperty("time"));
    // Submitting the record also closes the recorder and stamps the session's end, which is why
    // endShift() below cannot add a third event.
    EXPECT_FALSE(recording.recorder.isOpen());
    EXPECT_NE(recording.recorder.getSessions()[0]->getEnd(), 0u);
    // Leaving the level submits nothing more.
    endShift();
    EXPECT_EQ(recording.recorder.getSessions()[0]->getEvents().size(), 2);
}

TEST_F(ShiftResultsTest, ALevelThatRecordedNoShiftIsAStoryRecord)
{
    InstalledRecorder recording;
    // A bare level without the ward's shift settings. With its record emptied, the end of the
    // level has no shift entries to go by and names the record StoryData.
    CareLevel* level = makeShift("{class = 'CareLevel'}");
    ASSERT_NE(level, nullptr);
    // Stripped of what the level wrote when it was built.
    level->record().get()->clear();
    level->onLevelEndContinue();
    ASSERT_EQ(recording.recorder.getSessions()[0]->getEvents().size(), 1);
    auto record =
        std::dynamic_pointer_cast<Tovan2::PropertyNode>(recording.recorder.getSessions()[0]->getEvents()[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getName(), "StoryData");
    // The record was cleared before the end, so the time must be written as the level ends.
    EXPECT_TRUE(record->hasProperty("time"));
}

} // namespace
} // namespace gametest
