// The blood pressure minigame on the base: its configuration and refusals, the pump and the valve,
// the needle's sinking and twitches, answers by clicks on the dial, the failure's delay and blink,
// and the first-play tutorial, played by synthetic mouse input with a stepped clock.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/scene/modifiers/ModifierGroup.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/bloodpressure/BloodPressure.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/objects/Object.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using testsupport::Mouse;
using G = BloodPressureGauge;

// Fixture that builds the game from a Lua table, puts it on a station in the ward and drives it
// with mouse events and a stepped clock. Tests of configuration stop at makeGauge, which only
// constructs the game. Tests of play use openGauge, which also seats a patient, shows the game and
// steps one frame. The Lua side stands in for the resident: it records the pages asked for and
// which of them are still up.
class BloodPressureTest : public minigametest::MiniGameTest
{
protected:
    // Adds the game's class on top of the base's, so that a dialog table with class =
    // 'BloodPressure' can be built by the scene.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(BloodPressure::LUA_CLASS, BloodPressure::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fatal assertion in the base's SetUp only returns from that function, so it has to be
        // asked about here before its state is used.
        if (HasFatalFailure())
            return;
        // The last argument matters to the tests: the blink test expects a blinking box to go
        // through three different frames, and the armband must reach a frame above 3.
        addImage("minigames", "BLOODPRESSURE_CHECKBOX", 32, 32, 3);
        addImage("minigames", "BLOODPRESSURE_CHECKMARK", 24, 24, 1);
        addImage("minigames", "BLOODPRESSURE_CROSS", 24, 24, 1);
        addImage("minigames", "NEEDLE", 100, 100, 1);
        addImage("minigames", "DIAL", 250, 250, 1);
        addImage("minigames", "DIAL_WOMAN", 250, 250, 1);
        addImage("minigames", "DIAL_CHILD", 250, 250, 1);
        addImage("minigames", "RING", 210, 210, 1);
        addImage("minigames", "LAMP", 20, 20, 3);
        addImage("minigames", "CUFF", 200, 100, 6);
        addImage("minigames", "BULB", 80, 120, 3);
        addImage("minigames", "GLOW", 40, 40, 1);
        // The Lua builder fills in defaults with "or", which keeps an explicit 0 because 0 is true
        // in Lua; the refusal tests rely on that. The checkbox is defaulted only when it is nil,
        // so checkbox = false reaches the game as false. A part whose name equals "without" is
        // left out of gameSprites. Each speak() function logs "kind:id", marks the id in the
        // global table "shown" and returns a new child sprite in place of a balloon.
        run(R"(
            residentCalls = {}
            function bloodpressure(fields, without)
                local d = layout(fields)
                d.class = 'BloodPressure'
                d.minigameID = 'BLOODPRESSURE'
                d.checkCount = d.checkCount or 5
                d.pumpAngleMin = d.pumpAngleMin or 40
                d.pumpAngleMax = d.pumpAngleMax or 40
                d.angleDecreasePerSecondUp = d.angleDecreasePerSecondUp or 10
                d.angleDecreasePerSecondDown = d.angleDecreasePerSecondDown or 90
                if d.checkbox == nil then d.checkbox = { class = 'Button', name = 'CHECK' } end
                d.gaugeImage = { 'DIAL_CHILD:minigames', 'DIAL_WOMAN:minigames', 'DIAL:minigames' }
                d.checkBackImage = { 'RING:minigames', 'RING:minigames', 'RING:minigames' }
                local parts = {
                    { class = 'Sprite', name = 'GAUGE', image = 'DIAL', section = 'minigames', x = 400, y = 300, anchor = 'center' },
                    { class = 'Sprite', name = 'CHECKBACK', image = 'RING', section = 'minigames', x = 400, y = 300, anchor = 'center' },
                    { class = 'Sprite', name = 'LIGHT', image = 'LAMP', section = 'minigames', x = 460, y = 360, anchor = 'center' },
                    { class = 'Sprite', name = 'ARROW_SHADOW', image = 'NEEDLE', section = 'minigames', x = 403, y = 304, anchor = 'center' },
                    { class = 'Sprite', name = 'ARROW', image = 'NEEDLE', section = 'minigames', x = 400, y = 300, anchor = 'center' },
                    { class = 'Sprite', name = 'ARMBAND', image = 'CUFF', section = 'minigames', x = 100, y = 500 },
                    { class = 'Button', name = 'PUMP', image = 'BULB', section = 'minigames', x = 650, y = 420 },
                    { class = 'Sprite', name = 'MARK', image = 'GLOW', section = 'minigames', anchor = 'center' },
                }
                d.gameSprites = {}
                for _, part in ipairs(parts) do
                    if part.name ~= without then table.insert(d.gameSprites, part) end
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
                d.showResidentYesNo = speak('yesno')
                return d
            end
        )");
    }

    void TearDown() override
    {
        // The test's references to the games go first, while the base's scene and ward are still
        // there for the games to be destroyed in.
        made.clear();
        MiniGameTest::TearDown();
    }

    // Uses the minigameID of the Lua table as its key. Call it before openGauge: a game opened
    // without it starts in tutorial mode.
    void seenTutorial() { profile->getMgTutStat().insert("BLOODPRESSURE"); }

    // Pastes "fields" between the braces of a Lua table constructor and "without" between single
    // quotes, so both must be valid Lua at that place. Returns null when the scene built something
    // other than this game. The raw pointer stays usable as long as "made" holds its reference.
    BloodPressure* makeGauge(const std::string& fields = "", int level = 0, const std::string& without = "")
    {
        Tovan2::SmartPtr<Tovan2::Dialog> dialog(
            scene->createDialog(run("return bloodpressure({" + fields + "}, '" + without + "')")));
        auto* game = dynamic_cast<BloodPressure*>(dialog.get());
        if (!game)
            return nullptr;
        // Kept even for a refused game, and kept last in the list: mouse() plays the game at the
        // back.
        made.push_back(dialog);
        // The level is given after construction and before anything is checked, since some
        // configurations are refused only at certain levels.
        game->setLevel(level);
        if (Object* resident = game->getResident())
        {
            Tovan2::LuaVar& table = resident->getLuaTable();
            // These two replace the resident's own lookups with ones on "shown", the table speak()
            // fills. A page asked for through speak() is therefore found until it is removed,
            // although no real balloon exists.
            table["findMessageDialog"] =
                run("return function(self, id) return shown ~= nil and shown[id] end");
            table["removeMessageDialog"] =
                run("return function(self, id) if shown then shown[id] = nil end end");
        }
        return game;
    }

    // Shown as the station shows it, for a patient (a woman of 40 unless told), and stepped into play.
    BloodPressure* openGauge(const std::string& fields = "", int level = 0, const std::string& without = "",
                             int age = 40, const std::string& gender = "female")
    {
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        // Set before the game is made and shown, because the choice of gauge depends on the
        // patient's age and gender.
        patient->editProfile().name = "Ada";
        patient->editProfile().age = age;
        patient->editProfile().gender = gender;
        BloodPressure* game = makeGauge(fields, level, without);
        if (!game)
            return nullptr;
        // The station is given before show(), so the game already knows its place and patient when
        // it opens.
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        // Moves the game under the ward's minigame layer when there is one. The climb in mouse()
        // then starts from there and ends at the root of that tree.
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        // One frame lets the opening take effect; the tutorial test reads the first page right
        // after this. It does not promise that play has begun, so tests that need that wait for
        // isActive().
        step(kFrame);
        return game;
    }

    // Sends the event to the root of the tree that holds the newest game, not to the button
    // itself. The event has to find its way down to the target, so a covered or closed button
    // fails the test as it would fail a player.
    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        Tovan2::GameNode* root = made.empty() ? nullptr : made.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // The move comes first so that the pointer is already over the target when the button goes
    // down.
    void click(const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // Presses the pump by the mouse until the valve opens; false when it does not within 40 presses.
    bool pumpUntilTheValveOpens(BloodPressure* game)
    {
        // The limit of 40 turns a pump that does not work into a false result instead of an
        // endless loop.
        for (int i = 0; i < 40 && game->isPumping(); ++i)
        {
            click(BloodPressure::screenCentre(game->getPump()));
            // Time passes between presses, so the needle also sinks a little on the way up, as it
            // does for a player.
            step(kFrame);
        }
        return !game->isPumping();
    }

    // The box of a sector that no reading twitches in.
    static int wrongSector(BloodPressure* game)
    {
        // Takes the lowest sector that no reading names: with five sectors and readings in 0, 1
        // and 3 the answer is 2. It gives -1 when every sector has a reading. The answer stays the
        // same while the readings do, which lets a test ask for the same box twice.
        for (int s = 0; s < game->getCheckCount(); ++s)
        {
            bool target = false;
            for (int j = 0; j < game->getReadingCount(); ++j)
                target = target || game->getTargetCheck(j) == s;
            if (!target)
                return s;
        }
        return -1;
    }

    // Worked out anew at each call, so a click follows the box if the gauge has moved.
    Tovan2::Point_t<float> boxCentre(BloodPressure* game, int sector)
    {
        return BloodPressure::screenCentre(game->getCheckbox(sector));
    }

    // The calls in the order they were made. The list is emptied only in SetUp, so it runs on
    // across several games opened in one test.
    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    // Owns the games made by the test; the last one is the one the mouse plays.
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> made;
};

TEST_F(BloodPressureTest, ItsKeysAreReadInRadiansAndTheBoxesLieOnTheDialInTheirSectors)
{
    BloodPressure* game =
        makeGauge("checkCount = 5, pumpAngleMin = 30, pumpAngleMax = 45, rotationMax = -0.5, "
                  "angleDecreasePerSecondUp = 20, angleDecreasePerSecondDown = 80");
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->isBroken());
    // The keys are in degrees and the game keeps radians: 30 degrees is 0.5236 and 45 degrees is
    // 0.7854.
    EXPECT_NEAR(game->getPumpAngleMin(), 0.5235988f, 1e-6f);
    EXPECT_NEAR(game->getPumpAngleMax(), 0.7853982f, 1e-6f);
    // Degrees per second become radians per millisecond, a factor of pi / 180 / 1000 = 1.7453e-5.
    // For 20 degrees per second that is about 3.49e-4.
    EXPECT_NEAR(game->getAngleDecreaseUp(), 20.0f * 1.7453292e-05f, 1e-9f);
    EXPECT_NEAR(game->getAngleDecreaseDown(), 80.0f * 1.7453292e-05f, 1e-9f);
    // The end of the scale is 2.5 pi shifted by rotationMax: 7.8540 - 0.5 = 7.3540.
    EXPECT_NEAR(game->getScale().endAngle, 7.3539815f, 1e-6f);
    EXPECT_EQ(game->getLight()->getParent(), game->getGauge());
    // The needle's own screen point is the centre of the dial, from which sector offsets are
    // measured.
    const Tovan2::Point_t<float> pivot = game->getArrow()->getScreenPoint();
    for (int i = 0; i < 5; ++i)
    {
        Tovan2::Button* box = game->getCheckbox(i);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTag(), i);
        // A box starts out disabled and deaf to input; the opening of the valve changes both.
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isSelfInputActive());
        EXPECT_EQ(box->getBlendMode(), 1);
        const Tovan2::Point_t<float> centre = boxCentre(game, i);
        // Turns the placement round: the offset of a box's centre from the pivot must fall back
        // into the sector the box was laid out for. This would catch a box placed in a
        // neighbouring sector or on the wrong side.
        EXPECT_EQ(G::sectorAtOffset(game->getScale(), centre.x - pivot.x, centre.y - pivot.y), i);
    }
    EXPECT_TRUE(truth("getClass('BloodPressure') ~= nil"));
}

// By the patient's look: a child's gauge under 18, else a woman's or a man's, seniors too.
TEST_F(BloodPressureTest, AChildAWomanAndAManEachGetTheirGauge)
{
    seenTutorial();
    struct Case
    {
        int age;
        const char* gender;
        const char* gauge;
    };
    // 17 and 18 lie on either side of the child's limit. A girl of 5 and a boy of 17 show that
    // gender plays no part below it, and 70 and 80 that seniors get the same gauge as other
    // adults.
    for (const Case& c :
         {Case{5, "female", "DIAL_CHILD"}, Case{17, "male", "DIAL_CHILD"}, Case{18, "female", "DIAL_WOMAN"},
          Case{40, "male", "DIAL"}, Case{80, "female", "DIAL_WOMAN"}, Case{70, "male", "DIAL"}})
    {
        BloodPressure* game = openGauge("", 0, "", c.age, c.gender);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getGauge()->getImage(), minigame::findImage(std::string(c.gauge) + ":minigames"))
            << c.age << " " << c.gender;
    }
}

TEST_F(BloodPressureTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        int level;
        const char* without;
    };
    // A checkCount of 4 is accepted at level 0 in other tests and refused here at level 4, so the
    // level is part of the check. In Lua 0/0 is NaN, for which every ordering comparison is false,
    // so a plain "too small or too large" test would let it through. A downward speed of 0 would
    // leave the needle up for good after the valve opens. The last three cases each leave out one
    // required sprite.
    for (const Case& c :
         {Case{"checkCount = 0", 0, ""}, Case{"checkCount = -3", 0, ""}, Case{"checkCount = 3", 3, ""},
          Case{"checkCount = 4", 4, ""}, Case{"checkCount = 12", 0, ""}, Case{"checkCount = 1000000", 0, ""},
          Case{"rotationMax = -5", 0, ""}, Case{"rotationMax = 1.3", 0, ""}, Case{"rotationMax = 0/0", 0, ""},
          Case{"pumpAngleMin = 0, pumpAngleMax = 0", 0, ""},
          Case{"pumpAngleMin = 50, pumpAngleMax = 10", 0, ""}, Case{"angleDecreasePerSecondDown = 0", 0, ""},
          Case{"angleDecreasePerSecondUp = -1", 0, ""}, Case{"checkbox = false", 0, ""},
          Case{"checkbox = { class = 'Sprite' }", 0, ""}, Case{"", 0, "ARROW"}, Case{"", 0, "PUMP"},
          Case{"", 0, "MARK"}})
    {
        // The capture encloses only the making of the game, so the refusal has to be logged by
        // then and not at the first frame of play.
        testing::internal::CaptureStderr();
        BloodPressure* game = makeGauge(c.fields, c.level, c.without);
        const std::string log = testing::internal::GetCapturedStderr();
        // A refusal still yields a game, marked broken, so that it can be opened and close itself.
        ASSERT_NE(game, nullptr) << c.fields;
        EXPECT_TRUE(game->isBroken()) << c.fields << " at level " << c.level << " without " << c.without;
        EXPECT_NE(log.find("MiniGame \"BLOODPRESSURE\": "), std::string::npos) << log;
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

TEST_F(BloodPressureTest, ARefusedGaugeClosesAsFailedAndReleasesTheWard)
{
    seenTutorial();
    // Level 2 asks for three readings, which two sectors cannot hold.
    BloodPressure* game = openGauge("checkCount = 2", 2);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // A game that closes itself must also give back the ward's pause, or the shift behind it would
    // stand still.
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

TEST_F(BloodPressureTest, APumpLiftsTheNeedleWithinItsRangeAndNoHigherThanTheTop)
{
    seenTutorial();
    BloodPressure* game = openGauge("pumpAngleMin = 10, pumpAngleMax = 20, checkCount = 4", 0);
    ASSERT_NE(game, nullptr);
    const float before = game->getNeedleAngle();
    EXPECT_FLOAT_EQ(before, G::REST_ANGLE);
    // Called directly with no step before the next reading of the angle, so no sinking is mixed
    // into the lift.
    game->pump();
    // 10 to 20 degrees is 0.1745 to 0.3491 radians; the 1e-5 allows for float rounding.
    EXPECT_GE(game->getNeedleAngle() - before, 10.0f * 0.017453292f - 1e-5f);
    EXPECT_LE(game->getNeedleAngle() - before, 20.0f * 0.017453292f + 1e-5f);
    EXPECT_EQ(game->getLight()->getFrame(), BloodPressure::LAMP_PUMPED);
    // Each pump that leaves the valve shut starts the wait for the idle hint afresh.
    EXPECT_EQ(game->getIdleTimer(), BloodPressure::IDLE_HINT_MS);
    EXPECT_TRUE(game->isPumping());
    // From just under the top, a pump stops at the top (and opens the valve).
    game->setNeedleAngle(G::MAX_ANGLE - 0.01f);
    // Only 0.01 is left to the top while the smallest pump here is 0.1745, so the lift has to be
    // cut off at the top.
    game->pump();
    EXPECT_FLOAT_EQ(game->getNeedleAngle(), G::MAX_ANGLE);
    EXPECT_FALSE(game->isPumping());
}

TEST_F(BloodPressureTest, TheValveOpensAtATenthOfASectorBeforeTheEndAndTheNeedleThenSinksFaster)
{
    seenTutorial();
    // Equal limits take the chance out of the pump: each press lifts exactly 1 degree, 0.01745
    // radians, which the steps below are measured against.
    BloodPressure* game = openGauge("pumpAngleMin = 1, pumpAngleMax = 1, checkCount = 4, "
                                    "angleDecreasePerSecondUp = 10, angleDecreasePerSecondDown = 90",
                                    0);
    ASSERT_NE(game, nullptr);
    const float valve = game->getScale().valveAngle();
    // The end, 7.8540, less a tenth of one of four sectors over a sweep of 1.5 pi: 0.1 * 4.7124 /
    // 4 = 0.1178, which leaves 7.7362.
    EXPECT_NEAR(valve, 7.736f, 1e-3f);
    // 0.02 below the valve plus a lift of 0.01745 ends 0.00255 short, so the valve must stay shut.
    game->setNeedleAngle(valve - 0.02f);
    game->pump();
    EXPECT_TRUE(game->isPumping());
    float at = game->getNeedleAngle();
    step(100);
    // 10 degrees per second for 100 ms is 1 degree, about 0.0175 radians.
    EXPECT_NEAR(at - game->getNeedleAngle(), 100.0f * 10.0f * 1.7453292e-05f, 1e-4f);
    // From 0.001 below, the same lift goes past the valve angle and opens it.
    game->setNeedleAngle(valve - 0.001f);
    game->pump();
    EXPECT_FALSE(game->isPumping());
    EXPECT_FALSE(game->getPump()->isEnabled());
    EXPECT_EQ(game->getLight()->getFrame(), BloodPressure::LAMP_OPEN);
    // -1 means no hint is pending: the player has nothing to pump while the valve is open.
    EXPECT_EQ(game->getIdleTimer(), -1);
    EXPECT_TRUE(game->isReleasePlaying());
    for (int i = 0; i < 4; ++i)
    {
        // An answer needs both states, so the release has to switch on both.
        EXPECT_TRUE(game->getCheckbox(i)->isEnabled()) << i;
        EXPECT_TRUE(game->getCheckbox(i)->isSelfInputActive()) << i;
    }
    at = game->getNeedleAngle();
    step(100);
    // At 90 degrees per second the same 100 ms sink the needle by 9 degrees, about 0.157 radians.
    EXPECT_NEAR(at - game->getNeedleAngle(), 100.0f * 90.0f * 1.7453292e-05f, 1e-4f);
    // Back at rest: pumping again, the lamp off, the hiss stopped; the idle hint stays off.
    EXPECT_TRUE(stepUntil([&] { return game->isPumping(); }, 10000));
    EXPECT_FLOAT_EQ(game->getNeedleAngle(), G::REST_ANGLE);
    EXPECT_TRUE(game->getPump()->isEnabled());
    EXPECT_EQ(game->getLight()->getFrame(), BloodPressure::LAMP_OFF);
    EXPECT_FALSE(game->isReleasePlaying());
    EXPECT_EQ(game->getArmband()->getFrame(), 0);
    game->pump();
    // The valve is shut again here, yet a pump after the first release no longer starts the wait.
    EXPECT_EQ(game->getIdleTimer(), -1);
}

TEST_F(BloodPressureTest, EveryReadingTwitchesOncePerReleaseAtItsAngleAndLogsItsBox)
{
    seenTutorial();
    // Level 2 gives three readings, and the long duration keeps the clock from ending the game
    // during two full releases.
    BloodPressure* game = openGauge("checkCount = 5, duration = 60000", 2);
    ASSERT_NE(game, nullptr);
    // The second round shows that the twitches are armed again after the needle has come to rest.
    for (int release = 0; release < 2; ++release)
    {
        testing::internal::CaptureStderr();
        ASSERT_TRUE(pumpUntilTheValveOpens(game));
        EXPECT_GT(game->getArmband()->getFrame(), 3);
        float lowest = game->getNeedleAngle();
        // Ends normally when the game goes back to pumping. The second condition stops the loop if
        // the needle sinks more than 1 radian past its rest instead.
        while (!game->isPumping() && lowest > G::REST_ANGLE - 1.0f)
        {
            step(kFrame);
            lowest = game->getNeedleAngle();
        }
        const std::string log = testing::internal::GetCapturedStderr();
        std::istringstream lines(log);
        std::string line;
        std::vector<int> seen;
        while (std::getline(lines, line))
        {
            int n = 0;
            int sector = 0;
            int x = 0;
            int y = 0;
            // Only a line that fills all four numbers is a twitch; other log lines are passed
            // over.
            if (std::sscanf(line.c_str(), "BloodPressure: twitch %d in sector %d, its box at %d,%d", &n,
                            &sector, &x, &y) != 4)
                continue;
            seen.push_back(n);
            // The log counts readings from 1 while the game counts them from 0.
            EXPECT_EQ(sector, game->getTargetCheck(n - 1)) << line;
            const Tovan2::Point_t<float> box = boxCentre(game, sector);
            // The log holds whole pixels and the centre is a float, so they may differ by up to
            // one.
            EXPECT_LE(std::abs(x - box.x), 1.0f) << line;
            EXPECT_LE(std::abs(y - box.y), 1.0f) << line;
        }
        // Each reading once, the highest angle first.
        ASSERT_EQ(seen.size(), 3u) << log;
        // The needle sinks, so the readings must come in order of falling angle, whatever their
        // indices.
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_GT(game->getTargetAngle(seen[i - 1] - 1), game->getTargetAngle(seen[i] - 1));
    }
}

TEST_F(BloodPressureTest, TheLoggedPumpPointPumpsWhenClicked)
{
    seenTutorial();
    // Captured from before the opening, because the pump's position may be logged at any point
    // until play begins.
    testing::internal::CaptureStderr();
    BloodPressure* game = openGauge("checkCount = 5", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    const std::string log = testing::internal::GetCapturedStderr();
    int x = 0;
    int y = 0;
    const size_t at = log.find("BloodPressure: pump at ");
    ASSERT_NE(at, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + at, "BloodPressure: pump at %d,%d", &x, &y), 2);
    click(Tovan2::Point_t<float>(static_cast<float>(x), static_cast<float>(y)));
    EXPECT_GT(game->getNeedleAngle(), G::REST_ANGLE);
}

TEST_F(BloodPressureTest, RightBoxesPayAndTheLastRightAnswerWins)
{
    seenTutorial();
    BloodPressure* game = openGauge("checkCount = 5, duration = 60000", 2);
    ASSERT_NE(game, nullptr);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(pumpUntilTheValveOpens(game));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("BloodPressure: the boxes take answers\n"), std::string::npos) << log;
    // No time is stepped between these clicks: a right box counts as soon as the valve is open,
    // without waiting for its twitch.
    for (int j = 0; j < 3; ++j)
    {
        const int sector = game->getTargetCheck(j);
        click(boxCentre(game, sector));
        EXPECT_EQ(game->getAnswer(j), sector);
        EXPECT_FALSE(game->getCheckbox(sector)->isEnabled());
        // The sign of an answer is added as the box's last child.
        auto* sign = dynamic_cast<Tovan2::Sprite*>(game->getCheckbox(sector)->lastChild());
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->getImage(), minigame::findImage("BLOODPRESSURE_CHECKMARK:minigames"));
        // Checking it again changes nothing.
        click(boxCentre(game, sector));
        EXPECT_EQ(game->answeredCount(), j + 1);
    }
    EXPECT_EQ(game->getRewards(), 3);
    // With the last reading answered there is nothing left to pump for.
    EXPECT_FALSE(game->getPump()->isEnabled());
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // A win raises the result kept under the minigameID, and does so once.
    EXPECT_EQ(calls(), "inc:BLOODPRESSURE");
}

TEST_F(BloodPressureTest, AWrongAnswerEndsTheGameOneAndAHalfSecondsAfterTheLastAndTheRightBoxLeftBlinks)
{
    seenTutorial();
    BloodPressure* game = openGauge("checkCount = 5, duration = 60000", 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(pumpUntilTheValveOpens(game));
    click(boxCentre(game, game->getTargetCheck(0)));
    click(boxCentre(game, game->getTargetCheck(1)));
    // Chosen after two right answers, so the third reading stays open and its box is the one that
    // must blink later.
    const int wrong = wrongSector(game);
    click(boxCentre(game, wrong));
    auto* cross = dynamic_cast<Tovan2::Sprite*>(game->getCheckbox(wrong)->lastChild());
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->getImage(), minigame::findImage("BLOODPRESSURE_CROSS:minigames"));
    EXPECT_EQ(game->getRewards(), 2);
    // One wrong answer closes the remaining boxes at once, even though the game itself ends later.
    EXPECT_FALSE(game->getCheckbox(game->getTargetCheck(2))->isSelfInputActive());
    step(1400);
    EXPECT_FALSE(game->hasFinishRun());
    // 1400 ms is still within the delay of 1500, and 1600 in total is past it.
    step(200);
    EXPECT_TRUE(game->hasFinishRun());
    EXPECT_FALSE(game->isReleasePlaying());

    // The failure's group gets a blink of the right box that was not checked, and only of it: the
    // right boxes checked, the wrong one and the others keep their frame.
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("blink");
    ASSERT_NE(group, nullptr);
    // Called on a group of the test's own, so the blink can be stepped and watched here.
    game->attachEndAnimation(group);
    ASSERT_TRUE(group->hasContents());
    const int left = game->getTargetCheck(2);
    // One set per box, so repeated frames count once and the size tells how many different frames
    // a box showed.
    std::vector<std::set<int>> frames(static_cast<size_t>(game->getCheckCount()));
    // 170 * 3 * 4 is 2040 ms, sampled every 10 ms, which makes 204 looks at each box.
    for (int t = 0; t < 170 * 3 * 4; t += 10)
    {
        step(10);
        for (int box = 0; box < game->getCheckCount(); ++box)
            frames[static_cast<size_t>(box)].insert(game->getCheckbox(box)->getFrame());
    }
    for (int box = 0; box < game->getCheckCount(); ++box)
        EXPECT_EQ(frames[static_cast<size_t>(box)].size(), box == left ? 3u : 1u) << "box " << box;
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 20000));
    // A loss resets the result where a win raises it.
    EXPECT_EQ(calls(), "reset:BLOODPRESSURE");
}

TEST_F(BloodPressureTest, AClickOffTheRingOrOnAClosedBoxAnswersNothing)
{
    seenTutorial();
    BloodPressure* game = openGauge("checkCount = 5, duration = 60000", 0);
    ASSERT_NE(game, nullptr);
    // Before the valve opens the boxes are closed.
    const int sector = game->getTargetCheck(0);
    // The box of a real reading, so that only its being closed can keep the click from counting.
    click(boxCentre(game, sector));
    EXPECT_EQ(game->answeredCount(), 0);
    ASSERT_TRUE(pumpUntilTheValveOpens(game));
    const Tovan2::Point_t<float> pivot = game->getArrow()->getScreenPoint();
    click(pivot);
    // The pivot and a point 30 pixels beside it lie inside the ring of boxes, where a click
    // belongs to no sector.
    click({pivot.x + 30.0f, pivot.y});
    EXPECT_EQ(game->answeredCount(), 0);
    EXPECT_EQ(game->boxAt(pivot.x, pivot.y), nullptr);
    const Tovan2::Point_t<float> centre = boxCentre(game, sector);
    EXPECT_EQ(game->boxAt(centre.x, centre.y), game->getCheckbox(sector));
    // The hover mark sits on the box under the pointer.
    mouse(Mouse::Move, centre);
    step(kFrame);
    EXPECT_TRUE(game->getMark()->isVisible());
    // The mark is made a child of the hovered box, so it moves with that box.
    EXPECT_EQ(game->getMark()->getParent(), game->getCheckbox(sector));
}

TEST_F(BloodPressureTest, TheFirstPlayTutorialWalksThroughOneReadingAndEndsWithItsReward)
{
    // No seenTutorial() here: an unseen game opens in its tutorial.
    BloodPressure* game = openGauge("checkCount = 4", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_EQ(game->getTutorialPhase(), 0);
    // The first page is a plain message without an OK; pumping is what moves the tutorial on.
    EXPECT_EQ(residentCalls(), "message:MINIGAME_BLOODPRESSURE_TUT1");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(pumpUntilTheValveOpens(game));
    // The boxes wait for the tutorial's pages.
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("the boxes take answers"), std::string::npos);
    EXPECT_EQ(game->getTutorialPhase(), 2);
    EXPECT_EQ(residentCalls(), "message:MINIGAME_BLOODPRESSURE_TUT1,ok:MINIGAME_BLOODPRESSURE_TUT2");
    // The needle stands until the page is confirmed.
    const float held = game->getNeedleAngle();
    step(500);
    EXPECT_FLOAT_EQ(game->getNeedleAngle(), held);
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT2");
    EXPECT_EQ(game->getTutorialPhase(), 3);
    // The needle sinks again in phase 3 until the twitch, where phase 4 holds it still with the
    // next page.
    EXPECT_TRUE(stepUntil([&] { return game->getTutorialPhase() == 4; }, 20000));
    EXPECT_NE(residentCalls().find("ok:MINIGAME_BLOODPRESSURE_TUT3"), std::string::npos);
    const float frozen = game->getNeedleAngle();
    step(500);
    EXPECT_FLOAT_EQ(game->getNeedleAngle(), frozen);
    // Noted while everything is held, to compare with the gauge's place once the needle has come
    // down.
    const Tovan2::Point_t<float> gaugeAt = game->getGauge()->getLocation();
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT3");
    EXPECT_EQ(game->getTutorialPhase(), 5);
    step(kFrame);
    EXPECT_LT(game->getNeedleAngle(), frozen);
    testing::internal::CaptureStderr();
    // Only in phase 6 do the boxes open, unlike ordinary play, where the valve opens them.
    EXPECT_TRUE(stepUntil([&] { return game->getTutorialPhase() == 6; }, 20000));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("BloodPressure: the boxes take answers\n"),
              std::string::npos);
    // Whatever moved the gauge on the way must have put it back to within two pixels.
    EXPECT_NEAR(game->getGauge()->getX(), gaugeAt.x, 2.0f);
    EXPECT_NE(residentCalls().find("message:MINIGAME_BLOODPRESSURE_TUT4"), std::string::npos);
    // The clock stood all along.
    EXPECT_EQ(game->getElapsed(), 0);
    click(boxCentre(game, game->getTargetCheck(0)));
    EXPECT_EQ(game->getTutorialPhase(), 8);
    EXPECT_NE(residentCalls().find("ok:MINIGAME_BLOODPRESSURE_TUT5"), std::string::npos);
    // The right answer is held back from the rewards until the last page is confirmed, when the
    // count goes to 1.
    EXPECT_EQ(game->getRewards(), 0);
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT5");
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_EQ(game->getRewards(), 1);
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // Finishing marks the tutorial as seen, so the next game opens in ordinary play.
    EXPECT_EQ(profile->getMgTutStat().count("BLOODPRESSURE"), 1u);
}

TEST_F(BloodPressureTest, AWrongBoxInTheTutorialOffersAnotherGoOrEndsTheGame)
{
    for (const char* answer : {"yes", "no"})
    {
        // Each round must start as a first play, whatever the round before recorded.
        profile->getMgTutStat().clear();
        BloodPressure* game = openGauge("checkCount = 4", 0);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(pumpUntilTheValveOpens(game));
        game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT2");
        ASSERT_TRUE(stepUntil([&] { return game->getTutorialPhase() == 4; }, 20000));
        game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT3");
        ASSERT_TRUE(stepUntil([&] { return game->getTutorialPhase() == 6; }, 20000));
        click(boxCentre(game, wrongSector(game)));
        // The wrong answer leads to a question in phase 9 and not straight to the failure.
        EXPECT_EQ(game->getTutorialPhase(), 9) << answer;
        EXPECT_NE(residentCalls().find("yesno:MINIGAME_BLOODPRESSURE_TUT6"), std::string::npos);
        game->getLuaTable().callMethodField("_onResidentClick", answer, "MINIGAME_BLOODPRESSURE_TUT6");
        if (std::string(answer) == "yes")
        {
            EXPECT_EQ(game->getTutorialPhase(), 0);
            EXPECT_TRUE(game->isTutorialMode());
            EXPECT_EQ(game->answeredCount(), 0);
            EXPECT_TRUE(game->getPump()->isEnabled());
            // "Yes" must also take the cross off the box. wrongSector() finds the same box as
            // before because the readings have not changed.
            EXPECT_EQ(game->getCheckbox(wrongSector(game))->lastChild(), nullptr);
            // Played again, the readings are the same.
            ASSERT_TRUE(pumpUntilTheValveOpens(game));
            EXPECT_EQ(game->getTutorialPhase(), 2);
        }
        else
        {
            EXPECT_FALSE(game->isTutorialMode());
            // "No" leaves the tutorial, and the wrong answer then counts with the usual delay of
            // 1500 ms.
            step(1400);
            EXPECT_FALSE(game->hasFinishRun());
            step(200);
            EXPECT_TRUE(game->hasFinishRun());
        }
    }
}

// Pumping instead of answering at rest goes back to the tutorial's first page; a box clicked then
// must not take the tutorial's only reading, or its pages could never end.
TEST_F(BloodPressureTest, APumpAtRestInTheTutorialClosesTheBoxesUntilTheTutorialComesRound)
{
    BloodPressure* game = openGauge("checkCount = 4", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(pumpUntilTheValveOpens(game));
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT2");
    ASSERT_TRUE(stepUntil([&] { return game->getTutorialPhase() == 4; }, 20000));
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT3");
    ASSERT_TRUE(stepUntil([&] { return game->getTutorialPhase() == 6; }, 20000));
    game->pump();
    // The box had been open in phase 6; going back to phase 0 has to close it again, which the
    // click below tries.
    EXPECT_EQ(game->getTutorialPhase(), 0);
    click(boxCentre(game, game->getTargetCheck(0)));
    EXPECT_EQ(game->answeredCount(), 0);
    // Round again, the box answers and the tutorial ends with its reward.
    ASSERT_TRUE(pumpUntilTheValveOpens(game));
    // The second round has to pass through the same pages before the boxes open; nothing is
    // carried over from the first.
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT2");
    ASSERT_TRUE(stepUntil([&] { return game->getTutorialPhase() == 4; }, 20000));
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT3");
    ASSERT_TRUE(stepUntil([&] { return game->getTutorialPhase() == 6; }, 20000));
    click(boxCentre(game, game->getTargetCheck(0)));
    EXPECT_EQ(game->getTutorialPhase(), 8);
    game->getLuaTable().callMethodField("_onResidentClick", "ok", "MINIGAME_BLOODPRESSURE_TUT5");
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
}

TEST_F(BloodPressureTest, AnIdlePumpInTheTutorialBringsTheRemindingPage)
{
    BloodPressure* game =
        openGauge("checkCount = 4, pumpAngleMin = 5, pumpAngleMax = 5, angleDecreasePerSecondUp = 0", 0);
    ASSERT_NE(game, nullptr);
    game->pump();
    // 3900 ms stays short of the four seconds, and the 200 that follow go past them to 4100.
    step(3900);
    EXPECT_EQ(residentCalls().find("TUT7"), std::string::npos);
    step(200);
    EXPECT_NE(residentCalls().find("message:MINIGAME_BLOODPRESSURE_TUT7"), std::string::npos);
    // A pump that opens the valve turns the page: the reminder goes with the first page.
    game->setNeedleAngle(game->getScale().valveAngle() - 0.01f);
    // The 0.01 left to the valve is less than one pump of 5 degrees, 0.0873 radians, so this press
    // opens it.
    game->pump();
    ASSERT_FALSE(game->isPumping());
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_BLOODPRESSURE_TUT7"));
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_BLOODPRESSURE_TUT2"));
}

// With the game's hint manager: the balloons it opens in the scene.
class BloodPressureHintTest : public BloodPressureTest
{
protected:
    // The hint's balloon is a dialog class of its own, which the scene can build only once it is
    // registered.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        BloodPressureTest::registerClasses(objectFactory);
        objectFactory.addFactory(DialogHint::LUA_CLASS, DialogHint::createFactory());
    }

    void registerLuaClasses(Tovan2::LuaState& luaState) override
    {
        BloodPressureTest::registerLuaClasses(luaState);
        DialogHint::registerLuaClass(luaState);
    }

    void SetUp() override
    {
        BloodPressureTest::SetUp();
        if (HasFatalFailure())
            return;
        run(R"(
            dialogs = dialogs or {}
            dialogs.hint = { class = 'DialogHint', name = 'DIALOG_HINT', width = 200, height = 100,
                components = { { class = 'Label', name = 'TIP_HEADER' }, { class = 'Label', name = 'TIP_TEXT' },
                               { class = 'Button', name = 'BUTTON_OK', width = 40, height = 20 } } }
        )");
        texts["HINT_18"] = "Keep pumping";
        // Builds the balloon once to prove that the template above works; otherwise a broken
        // template would look like a hint that did not come. The next line removes it, so the
        // tests start with no hint open.
        ASSERT_NE(dynamic_cast<DialogHint*>(scene->getDialog(DialogHint::DIALOG_NAME)), nullptr);
        scene->removeAllDialogs();
        manager = std::make_shared<HintManager>();
        // The service holds a plain pointer to the manager, so the manager must outlive it.
        installed = std::make_unique<Tovan2::ScopedService<iHintServices>>(manager.get());
    }

    void TearDown() override
    {
        // The service is withdrawn before the manager it points to is destroyed.
        installed.reset();
        manager.reset();
        // The test points the current scene at its own scene, and a failed assertion can leave it
        // there; it is put back before the base tears that scene down.
        context->currentScene = &sceneGroups;
        BloodPressureTest::TearDown();
    }

    // Counts only balloons that are on show: a dialog that is already obsolete or has no parent
    // may still be in the scene's list.
    std::vector<int> openHints() const
    {
        std::vector<int> found;
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (auto* hint = dynamic_cast<DialogHint*>(dialog.get());
                hint && !hint->isObsolete() && hint->getParent())
                found.push_back(hint->getHintId());
        return found;
    }

    std::shared_ptr<HintManager> manager;
    std::unique_ptr<Tovan2::ScopedService<iHintServices>> installed;
};

// Four seconds after the last pump with the valve still shut, the pump hint comes in play; in the
// first-play tutorial the resident's reminder comes instead.
TEST_F(BloodPressureHintTest, AnIdlePumpBringsThePumpHintOutsideTheTutorial)
{
    for (bool tutorial : {true, false})
    {
        profile->getMgTutStat().clear();
        if (!tutorial)
            seenTutorial();
        // Forgets the pages of the round before; otherwise the tutorial's reminder would still be
        // found in the round that must not have it.
        run("shown = nil");
        BloodPressure* game =
            openGauge("checkCount = 4, pumpAngleMin = 5, pumpAngleMax = 5, angleDecreasePerSecondUp = 0", 0);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
        // The hint manager opens its balloon in the current scene.
        context->currentScene = scene.get();
        game->pump();
        // Stops 100 ms short of the limit, and the next step of 200 goes 100 past it.
        step(BloodPressure::IDLE_HINT_MS - 100);
        EXPECT_TRUE(openHints().empty()) << tutorial;
        step(200);
        // The two reminders exclude each other: the balloon comes only outside the tutorial, the
        // resident's page only within it.
        EXPECT_EQ(openHints(), tutorial ? std::vector<int>() : std::vector<int>{BloodPressure::PUMP_HINT})
            << tutorial;
        EXPECT_EQ(game->findMessageDialog("MINIGAME_BLOODPRESSURE_TUT7"), tutorial) << tutorial;
        // Clears up before the next round: the scene is switched back, its dialogs and the test's
        // references are dropped, and a frame passes so that the second game starts without the
        // first.
        context->currentScene = &sceneGroups;
        scene->removeAllDialogs();
        made.clear();
        step(kFrame);
    }
}

} // namespace
