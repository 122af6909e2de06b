// The ultrasound minigame on the base: its configuration and the layouts it refuses, the opening
// (the belly picture clipped to the screen, the script's initGame with the baby), the probe moved by
// synthetic mouse input (straight and mirrored), heartbeat time summed over separate finds with one
// reward per crossing, the arrow's turn, the beat display and the heartbeat loop, the running
// coordinates, the hidden cursor, the first-play tutorial page by page and the log lines a player
// can follow. Frames are stepped by a fixed clock.
#include "tests/game/minigames/MiniGameTest.h"
#include "tests/game/minigames/PlayersScreenCovers.h"

#include "engine/text/labels/Label.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/ultrasound/UltraSound.h"
#include "tests/game/minigames/ultrasound/UltraSoundPlayer.h"
#include "tests/support/InputRouting.h"
#include "tests/support/game/TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace
{

using testsupport::Mouse;

// The window (100 × 100) is centred on (400, 300) of the 800 × 600 screen; the baby lies at
// (150, 0) in the belly picture, which stands at the pointer.
constexpr float kViewX = 400.0f;
// The middle of the window. With the straight layout the belly stands where the pointer is, so the
// baby reaches this point when the pointer is at (400 - 150, 300) = (250, 300).
constexpr float kViewY = 300.0f;
constexpr float kBabyX = 150.0f;
constexpr float kPi = 3.14159265f;

// Each test builds its games through a script function that returns a complete layout, so a case
// overrides a field or leaves one component out and keeps the rest. The smart pointers in
// ultraGames keep the games alive, so the raw pointers the helpers return stay valid until
// TearDown.
class UltraSoundTest : public minigametest::MiniGameTest
{
protected:
    // The layout names its class as 'UltraSound', so the factory must be known before a test asks
    // the scene to create the dialog.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(UltraSound::LUA_CLASS, UltraSound::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fatal assertion in the base's SetUp returns only from that function, so it is checked
        // here before anything uses the resources.
        if (HasFatalFailure())
            return;
        sounds = std::make_unique<gametest::TestSounds>(resources);
        sounds->add("sound", "SND_FETUS_HEARTBEAT");
        // The last number is the frame count. The window and the lamp need two, since the tests
        // tell their off and on states apart as frame 0 and frame 1.
        addImage("minigames", "VIEWPIC", 100, 100, 2);
        addImage("minigames", "BABYPIC", 20, 20, 1);
        addImage("minigames", "ARROWPIC", 10, 40, 1);
        addImage("minigames", "LIGHTPIC", 10, 10, 2);
        addImage("minigames", "SCREENPIC", 800, 600, 1);
        for (const char* beat : {"ULTRASOUND_BEAT", "ULTRASOUND_BEAT_STATIC"})
            addImage("minigames", beat, 40, 20, 1);
        // Builds the layout for one case. A component whose name equals leave is dropped from the
        // list; BABY is a child of WORLD, so it is left out where WORLD is built. The message
        // functions write each call to residentCalls and mark its id in shown, which stands for
        // the balloons now open. The default initGame counts its calls and marks the baby, and a
        // case may pass its own instead.
        run(R"(
            residentCalls = {}
            function ultrasound(fields, leave)
                local d = layout(fields)
                d.class = 'UltraSound'
                d.minigameID = 'ULTRASOUND'
                d.duration = fields.duration or 60000
                local function add(c)
                    if c.name ~= leave then table.insert(d.components, c) end
                end
                local baby = { class = 'Sprite', name = 'BABY', image = 'BABYPIC', section = 'minigames', x = 150,
                               y = 0, anchor = 'center' }
                add({ class = 'Sprite', name = 'WORLD', x = 400, y = 300, children = { leave ~= 'BABY' and baby or nil } })
                add({ class = 'Sprite', name = 'VIEW', image = 'VIEWPIC', section = 'minigames', x = 400, y = 300,
                      anchor = 'center' })
                add({ class = 'Sprite', name = 'ARROW', image = 'ARROWPIC', section = 'minigames', x = 400, y = 300,
                      anchor = 'center' })
                add({ class = 'Sprite', name = 'BEAT', image = 'ULTRASOUND_BEAT_STATIC', section = 'minigames' })
                add({ class = 'Sprite', name = 'OFF', image = 'SCREENPIC', section = 'minigames' })
                add({ class = 'Sprite', name = 'LIGHT', image = 'LIGHTPIC', section = 'minigames' })
                add({ class = 'Sprite', name = 'FLASH', image = 'SCREENPIC', section = 'minigames', x = 400, y = 300,
                      anchor = 'center' })
                add({ class = 'Label', name = 'X' })
                add({ class = 'Label', name = 'Y' })
                d.initGame = d.initGame or function(self, babyObject)
                    initCalls = (initCalls or 0) + 1
                    babyObject.told = true
                end
                local function speak(kind)
                    return function(self, id, value, x, y)
                        residentCalls[#residentCalls + 1] = kind .. ':' .. id
                        shown = shown or {}
                        shown[id] = true
                        return self:newChild({ class = 'Sprite', name = id })
                    end
                end
                d.showResidentMessage = speak('message')
                d.showResidentOk = speak('ok')
                return d
            end
        )");
    }

    void TearDown() override
    {
        // The references to the games go before the base takes its world down, and the sounds go
        // only after it, so they outlast whatever the base still stops.
        ultraGames.clear();
        MiniGameTest::TearDown();
        sounds.reset();
    }

    // Marks the tutorial as done under the same id the layout gives as minigameID. It has to run
    // before the game is opened; a test that leaves it out gets the tutorial.
    void seenTutorial() { profile->getMgTutStat().insert("ULTRASOUND"); }

    // Creates the game without showing it. The fields are pasted as Lua source into the table
    // passed to ultrasound(), so a case can write any expression, such as 0/0. Null means that the
    // scene made no UltraSound; a refused layout still gives a game, marked as broken.
    UltraSound* makeUltraSound(const std::string& fields, int level, const std::string& leave = "")
    {
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return ultrasound({" + fields + "}, '" + leave + "')")));
        auto* game = dynamic_cast<UltraSound*>(made.get());
        if (!game)
            return nullptr;
        // The local smart pointer ends with this function, so this copy keeps the returned game
        // alive. The order matters too: moveMouse sends its input to the last game in the list.
        ultraGames.push_back(made);
        game->setLevel(level);
        // The resident's balloon functions are replaced by ones that read and clear the script's
        // shown table. A message thus counts as open from the call that shows it until its
        // removal, with no real balloon on the screen.
        if (Object* resident = game->getResident())
        {
            Tovan2::LuaVar& table = resident->getLuaTable();
            table["findMessageDialog"] =
                run("return function(self, id) return shown ~= nil and shown[id] end");
            table["removeMessageDialog"] =
                run("return function(self, id) if shown then shown[id] = nil end end");
        }
        return game;
    }

    // Shown as the station shows it, for a patient, and stepped into play.
    UltraSound* openUltraSound(const std::string& fields = "", int level = 0)
    {
        // The station and its patient come first, because the game is opened on their behalf;
        // without either the helper gives null and the caller's ASSERT stops the test.
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        UltraSound* game = makeUltraSound(fields, level);
        if (!game)
            return nullptr;
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        // The game moves from the scene to the ward's minigame layer, so that it is stepped and
        // receives the mouse from there.
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        step(kFrame);
        return game;
    }

    // Opens the game and steps until play is on, for at most 5000 ms. Null covers both a game that
    // did not open and one that never became active, so callers check just the pointer.
    UltraSound* openAndPlay(const std::string& fields = "", int level = 0)
    {
        UltraSound* game = openUltraSound(fields, level);
        if (!game || !stepUntil([&] { return game->isActive(); }, 5000))
            return nullptr;
        return game;
    }

    void moveMouse(float x, float y)
    {
        // The event enters at the root of the newest game's tree and finds its way down through
        // the ordinary input routing, so whatever would catch the mouse on the way is tested as
        // well.
        Tovan2::GameNode* top = ultraGames.empty() ? nullptr : ultraGames.back().get();
        while (top && top->getParent())
            top = top->getParent();
        testsupport::sendMouse(top, Mouse::Move, x, y);
    }

    // The pointer where the baby's origin comes to the window's middle, or that far left of it.
    void findBaby(float offsetX = 0.0f) { moveMouse(kViewX - kBabyX + offsetX, kViewY); }
    // Puts the baby at x = 400 - 200 = 200. That is outside the window, which spans 350 to 450,
    // yet still on the 800 wide screen, so the baby is lost without calling up the arrow.
    void loseBaby() { findBaby(-200.0f); }

    // Frames of kFrame ms; the rewards counted after each.
    std::vector<int> rewardsOver(UltraSound& game, int frames)
    {
        // One entry for each frame shows in which frame a reward came, which a final total would
        // hide.
        std::vector<int> counts;
        for (int k = 0; k < frames; ++k)
        {
            step(kFrame);
            counts.push_back(game.getRewards());
        }
        return counts;
    }

    // Counts the heartbeats sounding now that were started as loops. A result of 2 would mean that
    // a second loop was started over the first.
    int heartbeatLoops()
    {
        int count = 0;
        for (const gametest::TestSounds::Play& play : sounds->sounding())
            count += play.id == "SND_FETUS_HEARTBEAT:sound" && play.loop ? 1 : 0;
        return count;
    }

    // The calls in the order they were made, as "kind:id" joined by commas, so one comparison
    // checks both the pages and their order.
    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    std::unique_ptr<gametest::TestSounds> sounds;
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> ultraGames;
};

TEST_F(UltraSoundTest, TheClassReachesTheBaseAndFindsItsScreen)
{
    UltraSound* game = makeUltraSound("", 0);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    EXPECT_TRUE(truth("getClass('UltraSound') ~= nil"));
    EXPECT_NE(game->getWorld(), nullptr);
    EXPECT_NE(game->getLabelY(), nullptr);
    EXPECT_EQ(game->getHeartTimer().getDuration(), UltraSound::DEFAULT_HEART_DURATION_MS);
    // A fraction is cut off, not rounded: 1500.7 gives 1500 ms.
    EXPECT_EQ(makeUltraSound("heartDuration = 1500.7", 0)->getHeartTimer().getDuration(), 1500);
}

// Creation alone must find the fault: the games here are never shown. Each case either spoils
// heartDuration or leaves out one component, and the log must name the cause and say what follows
// from it.
TEST_F(UltraSoundTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        const char* leave;
        const char* logged;
    };
    for (const Case& c : {
             // The numbers lie on both sides of the range 1 … 3600000: 0 is just below it, while
             // 1e12 also checks that a large value is logged in full digits. NaN needs a case of
             // its own, since every ordered comparison with it is false and a plain range test can
             // let it through.
             Case{"heartDuration = 'long'", "",
                  "\"heartDuration\" is the string \"long\", not a number within 1 … 3600000"},
             Case{"heartDuration = 0/0", "", "\"heartDuration\" is NaN, not a number within 1 … 3600000"},
             Case{"heartDuration = 1e12", "",
                  "\"heartDuration\" is 1000000000000, not a number within 1 … 3600000"},
             Case{"heartDuration = -1", "", "\"heartDuration\" is -1, not a number within 1 … 3600000"},
             Case{"heartDuration = 0", "", "\"heartDuration\" is 0, not a number within 1 … 3600000"},
             Case{"", "WORLD", "no sprite \"WORLD\""},
             Case{"", "VIEW", "no sprite \"VIEW\""},
             Case{"", "BABY", "no sprite \"BABY\""},
             Case{"", "ARROW", "no sprite \"ARROW\""},
             Case{"", "BEAT", "no sprite \"BEAT\""},
             Case{"", "OFF", "no sprite \"OFF\""},
             Case{"", "LIGHT", "no sprite \"LIGHT\""},
             Case{"", "FLASH", "no sprite \"FLASH\""},
             Case{"", "X", "no labels"},
             Case{"", "Y", "no labels"},
         })
    {
        // The capture is opened and closed within each pass, because googletest allows only one
        // capture of stderr at a time and a case must not see the lines of the one before.
        testing::internal::CaptureStderr();
        UltraSound* game = makeUltraSound(c.fields, 0, c.leave);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields << c.leave;
        EXPECT_TRUE(game->isBroken()) << c.fields << c.leave;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

TEST_F(UltraSoundTest, ARefusedGameClosesAsFailedWithoutCallingTheScript)
{
    seenTutorial();
    UltraSound* game = openUltraSound("heartDuration = 'long'");
    ASSERT_NE(game, nullptr);
    // A refused game may lack the sprites a move would touch, so the pointer is moved before it
    // closes to check that it copes.
    moveMouse(100.0f, 100.0f);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // The ward must not stay paused for a game that was refused, or the shift would stand still
    // after it closed.
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
    EXPECT_TRUE(truth("initCalls == nil"));
    EXPECT_FALSE(game->getHideCursor().isActive());
}

TEST_F(UltraSoundTest, OpeningClipsTheBellyToTheScreenAndHandsTheBabyToTheScript)
{
    seenTutorial();
    UltraSound* game = openUltraSound();
    ASSERT_NE(game, nullptr);
    // Exactly one call: a second initGame would set the script's baby up twice.
    EXPECT_EQ(number("initCalls"), 1);
    EXPECT_TRUE(game->getBaby()->getLuaTable()["told"].toBool());
    const std::shared_ptr<Tovan2::ClipRegion>& clip = game->getWorld()->getClipRegion();
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->getRect(), nullptr);
    EXPECT_EQ(*clip->getRect(), Tovan2::Rectangle_t<float>(0.0f, 0.0f, 800.0f, 600.0f));
    // Heartbeat time must not run yet, as the game is open but play has not begun.
    EXPECT_FALSE(game->getHeartTimer().isActive());
    // The screen switches on once play starts: the flash grows and fades, the lamp lights.
    EXPECT_FLOAT_EQ(game->getFlash()->getScaleX(), 0.0f);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    // Longer than the switching on takes, so the values below are the ends of the animations and
    // not points along the way.
    step(400);
    EXPECT_FLOAT_EQ(game->getFlash()->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(game->getFlash()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(game->getOff()->getAlpha(), 0.0f);
    EXPECT_EQ(game->getLight()->getFrame(), 1);
}

TEST_F(UltraSoundTest, ThePointerMovesTheBellyStraightOrMirroredAboutTheWindow)
{
    seenTutorial();
    // Both passes run in one test, so the first game still exists during the second; the mouse
    // goes to the newer one.
    for (const bool inverse : {false, true})
    {
        UltraSound* game = openAndPlay(inverse ? "inverse = true" : "");
        ASSERT_NE(game, nullptr);
        moveMouse(250.0f, 320.0f);
        // Mirrored, the belly goes to twice the window's middle less the pointer: (800 - 250, 600
        // - 320) = (550, 280). A pointer right in the middle would give the same place both ways,
        // so the test uses one beside it.
        const Tovan2::Point_t<float> expected =
            inverse ? Tovan2::Point_t<float>(2 * kViewX - 250.0f, 2 * kViewY - 320.0f)
                    : Tovan2::Point_t<float>(250.0f, 320.0f);
        EXPECT_FLOAT_EQ(game->getWorld()->getX(), expected.x) << inverse;
        EXPECT_FLOAT_EQ(game->getWorld()->getY(), expected.y) << inverse;
        // Wherever the belly lies, the pointer the game names brings the baby to the window.
        const Tovan2::Point_t<float> at = game->pointerForBaby();
        // The belly must stand at (250, 300) in both passes. The straight pointer for that is the
        // same point, the mirrored one is (550, 300).
        moveMouse(at.x, at.y);
        EXPECT_NEAR(game->getBaby()->getScreenPoint().x, kViewX, 0.01f) << inverse;
        EXPECT_NEAR(game->getBaby()->getScreenPoint().y, kViewY, 0.01f) << inverse;
        step(kFrame);
        EXPECT_TRUE(game->isFound()) << inverse;
    }
}

TEST_F(UltraSoundTest, HeartbeatTimeAddsUpOverSeparateFinds)
{
    seenTutorial();
    // Level 2 asks for three rewards, so the first one does not end play and the timer can be seen
    // starting again.
    UltraSound* game = openAndPlay("heartDuration = 1000", 2);
    ASSERT_NE(game, nullptr);
    // 600 ms in view, lost for a second, then 400 ms more: the reward comes as the sum reaches 1000.
    findBaby();
    // Twelve frames of 50 ms make the 600 ms, still short of the duration.
    EXPECT_EQ(rewardsOver(*game, 12), std::vector<int>(12, 0));
    EXPECT_EQ(game->getHeartTimer().getTime(), 600);
    loseBaby();
    EXPECT_EQ(rewardsOver(*game, 20), std::vector<int>(20, 0));
    EXPECT_EQ(game->getHeartTimer().getTime(), 600);
    findBaby();
    const std::vector<int> counts = rewardsOver(*game, 8);
    // The eighth frame brings the sum to 600 + 8 × 50 = 1000, and reaching the duration exactly is
    // enough for the reward.
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(game->getHeartTimer().getTime(), 0);
    EXPECT_TRUE(game->getHeartTimer().isActive());
}

TEST_F(UltraSoundTest, OneLongFramePaysOneRewardAndTheGoalSwitchesTheScreenOff)
{
    seenTutorial();
    UltraSound* game = openAndPlay("heartDuration = 100", 1);
    ASSERT_NE(game, nullptr);
    // Lets the switching on run out first, so that its animations do not mix with the switching
    // off checked below.
    step(400);
    findBaby();
    // A single frame fifty times as long as the duration. It pays once and the rest is dropped, so
    // the timer stands at 0 and not at some remainder.
    step(5000);
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_EQ(game->getHeartTimer().getTime(), 0);
    // The second crossing reaches the goal: the screen switches off after its delay.
    step(60);
    // The first 60 ms fall short of 100, the second make 120 and pay the reward that reaches level
    // 1's goal of two.
    step(60);
    EXPECT_EQ(game->getRewards(), 2);
    // Heard on past the goal, the heartbeat pays no more and the screen switches off once.
    step(60);
    step(60);
    EXPECT_EQ(game->getRewards(), 2);
    // Covers the delay and twice the switching off time, with a frame to spare, so the lamp, the
    // cover and the flash have reached their final state.
    for (int t = 0; t < UltraSound::SWITCH_OFF_DELAY_MS + 2 * UltraSound::SWITCH_OFF_MS + kFrame; t += kFrame)
        step(kFrame);
    EXPECT_EQ(game->getLight()->getFrame(), 0);
    EXPECT_FLOAT_EQ(game->getOff()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(game->getFlash()->getScaleX(), 0.0f);
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
}

// A heartbeat longer than the play never pays within it.
TEST_F(UltraSoundTest, AHeartDurationLongerThanThePlayNeverPays)
{
    seenTutorial();
    UltraSound* game = openAndPlay("heartDuration = 3600000, duration = 3000");
    ASSERT_NE(game, nullptr);
    findBaby();
    // The play lasts 3000 ms and the limit here is far above it, so the game must end by its own
    // clock, with the baby in view all the while.
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 20000));
    EXPECT_EQ(game->getRewards(), 0);
}

// Zero points up and the angle grows clockwise, with y growing downwards as on the screen. The
// baby straight below gives π and to the left gives -π / 2, so the result is the signed short way
// round. The offset (30, -30), up and to the right, gives π / 4.
TEST_F(UltraSoundTest, TheArrowTurnsTowardsTheBaby)
{
    struct Case
    {
        float dx;
        float dy;
        float angle;
    };
    // The point the arrow turns about. It is not the origin, so an angle taken from the baby's
    // position alone would fail.
    const Tovan2::Point_t<float> q(100.0f, 100.0f);
    for (const Case& c : {Case{0.0f, -50.0f, 0.0f}, Case{50.0f, 0.0f, kPi / 2}, Case{0.0f, 50.0f, kPi},
                          Case{-50.0f, 0.0f, -kPi / 2}, Case{30.0f, -30.0f, kPi / 4}})
        EXPECT_NEAR(UltraSound::arrowAngle(Tovan2::Point_t<float>(q.x + c.dx, q.y + c.dy), q), c.angle, 1e-5f)
            << c.dx << "," << c.dy;
}

TEST_F(UltraSoundTest, TheArrowShowsOnlyWhileTheBabyIsOffTheScreen)
{
    seenTutorial();
    UltraSound* game = openAndPlay();
    ASSERT_NE(game, nullptr);
    // On the screen but outside the window: no arrow, a still display and no heartbeat.
    loseBaby();
    step(kFrame);
    // The baby stands at (200, 300): on the screen, so there is no arrow, but left of the window,
    // so it is not found.
    EXPECT_FALSE(game->isFound());
    EXPECT_FALSE(game->getArrow()->isVisible());
    EXPECT_EQ(game->getBeat()->getImage(), minigame::findImage(UltraSound::BEAT_STATIC_IMAGE));
    EXPECT_EQ(game->getView()->getFrame(), 0);
    EXPECT_EQ(heartbeatLoops(), 0);
    // Below the screen's bottom edge: the arrow points straight down.
    moveMouse(kViewX - kBabyX, kViewY + 400.0f);
    step(kFrame);
    EXPECT_TRUE(game->getArrow()->isVisible());
    // The belly is at (250, 700) and the baby at (400, 700), right below the arrow at (400, 300).
    EXPECT_NEAR(game->getArrow()->getRotation(), kPi, 1e-5f);
    // Off to the right: a quarter turn.
    moveMouse(kViewX - kBabyX + 500.0f, kViewY);
    step(kFrame);
    // The belly is at x = 750, which puts the baby at 900, beyond the right edge at 800 and level
    // with the arrow.
    EXPECT_NEAR(game->getArrow()->getRotation(), kPi / 2, 1e-5f);
}

TEST_F(UltraSoundTest, TheHeartbeatLoopsExactlyWhileTheBabyIsInView)
{
    seenTutorial();
    UltraSound* game = openAndPlay();
    ASSERT_NE(game, nullptr);
    findBaby();
    step(kFrame);
    EXPECT_TRUE(game->isHeartbeatPlaying());
    EXPECT_EQ(heartbeatLoops(), 1);
    EXPECT_EQ(game->getView()->getFrame(), 1);
    EXPECT_EQ(game->getBeat()->getImage(), minigame::findImage(UltraSound::BEAT_IMAGE));
    step(kFrame);
    // The second frame in view must keep the running loop and not start another, so the count
    // stays at 1.
    EXPECT_EQ(heartbeatLoops(), 1);
    loseBaby();
    step(kFrame);
    EXPECT_FALSE(game->isHeartbeatPlaying());
    EXPECT_EQ(heartbeatLoops(), 0);
    findBaby();
    step(kFrame);
    // A new find starts the sound again, so the stop must not have left the game believing that it
    // still plays.
    EXPECT_EQ(heartbeatLoops(), 1);
}

TEST_F(UltraSoundTest, TheHeartbeatStopsWhenPlayEnds)
{
    seenTutorial();
    // The duration is out of reach, so play ends by its clock while the baby is still in view. The
    // loop must stop although the baby was never lost.
    UltraSound* game = openAndPlay("heartDuration = 3600000, duration = 1000");
    ASSERT_NE(game, nullptr);
    findBaby();
    step(kFrame);
    EXPECT_EQ(heartbeatLoops(), 1);
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
    step(kFrame);
    EXPECT_FALSE(game->isHeartbeatPlaying());
    EXPECT_EQ(heartbeatLoops(), 0);
}

TEST_F(UltraSoundTest, TheCoordinatesFollowTheBellyAlsoOutOfPlay)
{
    seenTutorial();
    UltraSound* game = openAndPlay("heartDuration = 50");
    ASSERT_NE(game, nullptr);
    moveMouse(100.0f, 50.5f);
    step(kFrame);
    // The labels show the belly's position times 17.3141, to two decimals: 100 gives 1731.41 and
    // 50.5 gives 874.36.
    EXPECT_EQ(game->getLabelX()->getText().str(), "1731.41");
    EXPECT_EQ(game->getLabelY()->getText().str(), "874.36");
    // After the last reward play stops, yet the labels still show where the belly lies.
    findBaby();
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
    EXPECT_FALSE(game->isActive());
    // The belly is moved directly, not by the pointer, since play is over. By the same factor, -2
    // gives -34.63, which also checks the sign.
    game->getWorld()->setLocation(0.0f, -2.0f);
    step(kFrame);
    EXPECT_EQ(game->getLabelX()->getText().str(), "0.00");
    EXPECT_EQ(game->getLabelY()->getText().str(), "-34.63");
}

TEST_F(UltraSoundTest,
       TheCursorHidesInPlayOverTheScreenOnlyAndShowsOverTheMenuOrTheQuitQuestionAndAfterTheEnd)
{
    seenTutorial();
    UltraSound* game = openUltraSound("heartDuration = 50");
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->getHideCursor().isActive());
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    step(kFrame);
    EXPECT_TRUE(game->isOpened());
    // The probe stands in for the pointer over the machine's screen (800 x 600 from the corner)
    // only: beside it, where the time bar and the card lie, the player sees the pointer.
    struct Case
    {
        const char* where;
        float x;
        float y;
        bool hidden;
    };
    // Each move starts from the state the last one left, so the cases check that the cursor comes
    // back beyond the right and bottom edges and hides again on return.
    for (const Case& c :
         {Case{"over the screen", 400.0f, 300.0f, true}, Case{"right of it", 810.0f, 300.0f, false},
          Case{"below it", 400.0f, 610.0f, false}, Case{"back over it", 10.0f, 590.0f, true}})
    {
        moveMouse(c.x, c.y);
        step(kFrame);
        EXPECT_EQ(game->getHideCursor().isActive(), c.hidden) << c.where;
    }
    EXPECT_EQ(game->getHideCursor().getCursorId(), UltraSound::HIDDEN_CURSOR_ID);
    // The player's own screen over the shift (the game marks its menu and its quit question): the
    // pointer shows although play goes on, whatever the screen's name. A script's dialog does not
    // bring it back, whatever its name.
    context->currentScene = scene.get();
    // The shift runs: its start card has left, as it does in the game.
    if (Tovan2::Dialog* card = scene->findDialog("DIALOG_SHIFTBEGIN"))
        scene->removeDialog(card);
    // The pointer still rests at (10, 590), over the machine's screen, so only the cover can
    // change whether it hides. Play stays on under each cover, which shows that the cursor does
    // not simply follow isActive.
    for (const minigametest::ScreenCover& c : minigametest::kScreenCovers)
    {
        Tovan2::SmartPtr<Tovan2::Dialog> menu =
            minigametest::showCover(*scene, run(minigametest::coverDescription(c)), c);
        ASSERT_NE(scene->findDialog(c.name), nullptr);
        step(kFrame);
        EXPECT_TRUE(game->isActive()) << c.what;
        EXPECT_EQ(game->getHideCursor().isActive(), !c.playersOwn) << c.what;
        scene->removeDialog(menu.get());
        // With the cover gone the cursor hides again on the next frame, without a move of the
        // mouse.
        step(kFrame);
        EXPECT_TRUE(game->getHideCursor().isActive()) << c.what;
    }
    // Puts back the scene group that was current before the covers, so the end of the game runs as
    // in the other tests.
    context->currentScene = &sceneGroups;
    findBaby();
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
    step(kFrame);
    EXPECT_FALSE(game->getHideCursor().isActive());
}

TEST_F(UltraSoundTest, TheBabyHearsWhetherPlayIsOn)
{
    seenTutorial();
    UltraSound* game = openAndPlay("heartDuration = 50");
    ASSERT_NE(game, nullptr);
    step(kFrame);
    // The script's baby reads this field to know whether it may move, so it must be set during
    // play and cleared after it.
    EXPECT_TRUE(game->getBaby()->getLuaTable()["active"].toBool());
    findBaby();
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
    step(kFrame);
    EXPECT_FALSE(game->getBaby()->getLuaTable()["active"].toBool());
}

TEST_F(UltraSoundTest, TheTutorialWalksThroughOneFind)
{
    UltraSound* game = openUltraSound("heartDuration = 500");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_ULTRASOUND_TUT1"); }, 5000));
    // The first page sets play on at once.
    EXPECT_TRUE(game->isActive());
    EXPECT_EQ(game->getTutorialStep(), 0);
    findBaby();
    step(kFrame);
    EXPECT_EQ(residentCalls(), "message:MINIGAME_ULTRASOUND_TUT1,message:MINIGAME_ULTRASOUND_TUT2");
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_ULTRASOUND_TUT1"));
    // The second frame in view makes 100 ms of heartbeat. The loss must keep that sum, which the
    // wait for the last page relies on.
    step(kFrame);
    loseBaby();
    step(kFrame);
    EXPECT_EQ(game->getTutorialStep(), 2);
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_ULTRASOUND_TUT2"));
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_ULTRASOUND_TUT3"));
    step(kFrame);
    findBaby();
    step(kFrame);
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_ULTRASOUND_TUT3"));
    // The second page comes back on a new find, so the pages follow whether the baby is in view
    // and do not run through just once.
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_ULTRASOUND_TUT2"));
    // 100 ms before the loss and 400 after: the OK page, play held, the reward waiting for the OK.
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_ULTRASOUND_TUT4"); }, 1000));
    EXPECT_EQ(game->getTutorialStep(), 3);
    EXPECT_FALSE(game->isActive());
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_ULTRASOUND_TUT2"));
    // Time alone must not pay the reward or finish the game while the last page waits for its OK.
    step(2000);
    EXPECT_EQ(game->getRewards(), 0);
    EXPECT_EQ(game->getLight()->getFrame(), 1) << "the screen stays on";
    EXPECT_FALSE(game->hasFinishRun());
    game->removeMessageDialog("MINIGAME_ULTRASOUND_TUT4");
    // The balloon is removed before the click is reported, in the order a real OK takes. The click
    // ends the tutorial and records it in the profile; play stays off, because level 0 needs just
    // the one reward already earned.
    game->onResidentClick("ok", "MINIGAME_ULTRASOUND_TUT4");
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_FALSE(game->isActive());
    EXPECT_TRUE(profile->getMgTutStat().count("ULTRASOUND") > 0);
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 3000));
    EXPECT_EQ(game->getRewards(), 1);
}

// The pointer the log names brings the baby into the window as it wriggles.
TEST_F(UltraSoundTest, TheLoggedPointerFindsTheMovingBaby)
{
    seenTutorial();
    // The baby drifts right and down, a pixel every 50 ms each way, while play is on.
    run("function roam(self, baby) baby:setOnTick(function(b, ms) if b.active then b.x = b.x + ms / 50; "
        "b.y = b.y + ms / 50 end end) end");
    // roam takes the place of the default initGame. It moves the baby only while its active field
    // is set, one pixel each way for a 50 ms frame, so a pointer that was right once does not stay
    // right.
    UltraSound* game = openAndPlay("heartDuration = 400, initGame = roam", 2);
    ASSERT_NE(game, nullptr);
    testing::internal::CaptureStderr();
    int moves = 0;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            // Each check takes the log written since the last one and opens a new capture at once,
            // so the lines of the next frame are caught too. Other lines do not give both numbers
            // and are passed over.
            std::istringstream lines(testing::internal::GetCapturedStderr());
            testing::internal::CaptureStderr();
            std::string line;
            Tovan2::Point_t<float> at;
            while (std::getline(lines, line))
                if (std::sscanf(line.c_str(),
                                "UltraSound: the baby comes into view with the pointer at %f,%f", &at.x,
                                &at.y) == 2)
                {
                    moveMouse(at.x, at.y);
                    ++moves;
                }
            return game->hasFinishRun();
        },
        10000));
    // The last check left a capture open; it is closed here so that later output is not swallowed
    // and the next test can open its own.
    testing::internal::GetCapturedStderr();
    EXPECT_GE(moves, 1);
    // The baby has really drifted, so the rewards were not won on one that stood still.
    EXPECT_GT(game->getBaby()->getX(), kBabyX);
    EXPECT_EQ(game->getRewards(), 3);
}

// A first play above the first level: after the tutorial's OK the search goes on to the goal.
TEST_F(UltraSoundTest, AFirstPlayAboveTheFirstLevelGoesOnAfterTheTutorial)
{
    UltraSound* game = openUltraSound("heartDuration = 100", 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_ULTRASOUND_TUT1"); }, 5000));
    findBaby();
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_ULTRASOUND_TUT4"); }, 1000));
    EXPECT_FALSE(game->isActive());
    game->removeMessageDialog("MINIGAME_ULTRASOUND_TUT4");
    game->onResidentClick("ok", "MINIGAME_ULTRASOUND_TUT4");
    // One find is not enough for level 2, so the OK turns play back on, whereas on level 0 the
    // same click leaves it off.
    EXPECT_TRUE(game->isActive());
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
    // Three in all, so the find made in the tutorial counts towards the goal.
    EXPECT_EQ(game->getRewards(), 3);
}

TEST_F(UltraSoundTest, TheQuickPlayerWinsEveryLevel)
{
    // The profile is shared by all passes: level 0 goes through the tutorial, and the OK given
    // there records it, so the later levels open straight into play.
    for (int level = 0; level < MiniGame::LEVEL_COUNT; ++level)
    {
        UltraSound* game = openUltraSound("heartDuration = 300", level);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(stepUntil(
            [&]
            {
                // A move is tried at each check and its result ignored, since while the game opens
                // or closes there may be nothing to do.
                ultrasoundtest::playMove(*game);
                return game->hasFinishRun();
            },
            20000))
            << level;
        // Level 0 asks for one reward and each further level for one more, and no extra reward is
        // paid.
        EXPECT_EQ(game->getRewards(), level + 1);
    }
}

} // namespace
