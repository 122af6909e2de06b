// The yoga minigame on the base: its configuration checks, the pose it sets up (targets shown by the
// guide, level + 1 limbs moved with their guides lit), limbs stepped by synthetic mouse clicks, the
// hover highlight, READY judging every moved limb at once with its rewards and the finish a second
// after the blinks when a limb is wrong, the first-play tutorial page by page, and the log lines a
// player can follow. Frames are stepped by a fixed clock.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/core/containers/Random.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/widgets/buttons/Button.h"
#include "game/minigames/PatientLook.h"
#include "game/minigames/yoga/Yoga.h"
#include "game/world/objects/Object.h"
#include "tests/game/minigames/yoga/YogaPlayer.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace
{

using testsupport::Mouse;

// Limbs of 100 × 100 at (200, 100); limb i's mask is the band of columns 20 i … 20 i + 19, so a
// point in the band's middle takes that limb alone.
constexpr float kFigureX = 200.0f;
constexpr float kFigureY = 100.0f;

class YogaTest : public minigametest::MiniGameTest
{
protected:
    // The base's classes are registered first and Yoga is added to them, so that a Lua table with
    // class = 'Yoga' can be made into a game by createDialog.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(Yoga::LUA_CLASS, Yoga::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fatal failure in the base's SetUp only leaves that function. Without this check the
        // rest would run on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        // A fixed seed makes the draws repeat from run to run. Tests that need other poses call
        // reseed again before they open a game.
        reseed(11);
        // The sheets differ in their number of positions. The one with a single frame serves the
        // refused configuration, where a limb has no position to move to.
        for (int frames : {1, 2, 4})
        {
            addImage("minigames", "LIMB" + std::to_string(frames), 100, 100, frames);
            addImage("minigames", "GUIDE" + std::to_string(frames), 60, 60, frames);
        }
        addImage("minigames", "READYBUTTON", 80, 30, 4);
        for (const char* mark : {"YOGA_OK", "YOGA_WRONG"})
            addImage("minigames", mark, 20, 20, 4);
        // addFigure reads maskLeftOut and maskOfWrongSize, so a derived fixture must have set them
        // before this point.
        addFigure({4, 4, 4, 4, 4});
        // The Lua function yoga() fills in defaults and adds five limbs, each with a guide and a
        // highlight, then READY and an optional body. checkMarks = false stands for a missing
        // list, because a nil field could not be told from one left out. The component named by
        // leave is removed in a loop that runs backwards, since table.remove shifts the later
        // entries down. speak() builds the two page callbacks, which record "kind:id" in
        // residentCalls and mark the page in the global table shown.
        run(R"(
            residentCalls = {}
            function yoga(fields, leave, frames)
                local d = layout(fields)
                d.class = 'Yoga'
                d.minigameID = 'YOGA'
                d.duration = fields.duration or 60000
                if d.checkMarks == nil then
                    d.checkMarks = { { 10, 10 }, { 20, 10 }, { 30, 10 }, { 40, 10 }, { 50, 10 } }
                elseif d.checkMarks == false then
                    d.checkMarks = nil
                end
                for i = 1, 5 do
                    local n = frames[i]
                    table.insert(d.components, { class = 'Object', name = 'APPENDIX' .. i, x = 200, y = 100,
                                                 image = 'LIMB' .. n, section = 'minigames' })
                    table.insert(d.components, { class = 'Sprite', name = 'GUIDE' .. i, x = 400, y = 100,
                                                 image = 'GUIDE' .. n, section = 'minigames' })
                    table.insert(d.components, { class = 'Sprite', name = 'GUIDE' .. i .. '_HL', x = 400, y = 100,
                                                 image = 'GUIDE' .. n, section = 'minigames' })
                end
                table.insert(d.components, { class = 'Button', name = 'READY', x = 400, y = 300,
                                             image = 'READYBUTTON', section = 'minigames' })
                if fields.body then
                    table.insert(d.components, { class = 'Sprite', name = 'BODY', x = 200, y = 100,
                                                 image = fields.body, section = 'minigames' })
                end
                for i = #d.components, 1, -1 do
                    if d.components[i].name == leave then table.remove(d.components, i) end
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
        // The fixture's own references to the games are dropped before the base takes down its
        // part, so that no game is kept alive past that by this list.
        yogaGames.clear();
        MiniGameTest::TearDown();
    }

    // Replaces the generator as a whole, so the draws that follow depend on the seed alone. Call
    // it before the game is opened, as the pose is drawn by the time openYoga returns.
    void reseed(uint64_t seed) { context->random = std::make_shared<Tovan2::Random>(seed); }

    // Every look's figure: limb i of the frames given, its mask the band of columns 20 i … 20 i + 19
    // (a child's ending 40 pixels down), and a body.
    void addFigure(const std::array<int, Yoga::LIMBS>& frames)
    {
        // All the looks get a full set, not just the one a test wears: a game made without a
        // patient is still refused when the girl's mask is missing.
        for (const std::string look : minigame::PATIENT_LOOKS)
        {
            // A child's mask stops at row 40 while limbPoint aims at row 50, so the same click
            // hits a grown-up's limb and misses a child's. That tells a test which mask is in use.
            const bool child = look == "BOY" || look == "GIRL";
            addImage("minigames", "YOGA_BODY_" + look, 40, 80, 1);
            for (int i = 0; i < Yoga::LIMBS; ++i)
            {
                const std::string name = "YOGA_APPENDIX" + std::to_string(i + 1) + "_" + look;
                addImage("minigames", name, 100, 100, frames[static_cast<size_t>(i)]);
                if (name + "_MASK" == maskLeftOut)
                    continue;
                // Only the mask shrinks to 90 × 90. The limb's picture above stays 100 × 100,
                // which gives the mismatch the size check must find.
                const int size = name + "_MASK" == maskOfWrongSize ? 90 : 100;
                // Limb 2 takes columns 40 to 59. The five pictures lie on top of each other at the
                // same place, but their bands fill the width of 100 without overlapping, so a
                // point belongs to one limb at most.
                addMask("minigames", name + "_MASK", size, size,
                        [i, child](int x, int y)
                        { return x >= 20 * i && x < 20 * i + 20 && (!child || y < 40); });
            }
        }
    }

    // The age and gender of the next opened game's patient; none (no profile) when the age is negative.
    int patientAge = -1;
    std::string patientGender = "male";
    // Puts the game's id, the same as minigameID in the layout, among the tutorials the profile
    // has seen. It must run before the game is opened, otherwise the game starts with the
    // tutorial.
    void seenTutorial() { profile->getMgTutStat().insert("YOGA"); }

    // Makes the game from its Lua layout without showing it, which is enough to run the
    // configuration checks. The result is null only when the dialog made is not a Yoga. A refused
    // configuration still gives a game, with isBroken() true.
    Yoga* makeYoga(const std::string& fields, int level, const std::string& leave = "",
                   const std::string& frames = "{4, 4, 4, 4, 4}")
    {
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return yoga({" + fields + "}, '" + leave + "', " + frames + ")")));
        auto* game = dynamic_cast<Yoga*>(made.get());
        if (!game)
            return nullptr;
        // The local smart pointer ends with this function, so the list keeps the game alive for
        // the raw pointer that is returned.
        yogaGames.push_back(made);
        game->setLevel(level);
        // The resident's two page functions are replaced by ones that work on the table speak()
        // fills. A page thus counts as open from the moment it is shown until it is removed. The
        // lookup tests shown for nil because that table is only made with the first page.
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
    Yoga* openYoga(const std::string& fields = "", int level = 0,
                   const std::string& frames = "{4, 4, 4, 4, 4}")
    {
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        // The profile the patient gets when it is first asked for.
        if (patientAge >= 0)
        {
            Tovan2::LuaVar& table = patient->getLuaTable();
            table["profileNames"] = run("return { 'Mia' }");
            table["age"] = patientAge;
            table["gender"] = patientGender;
        }
        Yoga* game = makeYoga(fields, level, "", frames);
        if (!game)
            return nullptr;
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        // This is a single frame, and the game may not take input yet. Tests that click first wait
        // for isActive() with stepUntil.
        step(kFrame);
        return game;
    }

    // Climbs from the newest game to the top of its tree and sends the event there, so the event
    // has to find its own way down to the limb as a real one would.
    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        Tovan2::GameNode* root = yogaGames.empty() ? nullptr : yogaGames.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // The pointer is moved there before the press, so the hover follows it as it does for a real
    // mouse. Press and release share one point.
    void click(const Tovan2::Point_t<float>& at)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::LeftUp, at);
    }

    // The middle of limb i's band of the mask, on the screen.
    static Tovan2::Point_t<float> limbPoint(int i)
    {
        // For limb 2 this gives x = 200 + 40 + 10 = 250 and y = 100 + 50 = 150.
        return Tovan2::Point_t<float>(kFigureX + 20.0f * static_cast<float>(i) + 10.0f, kFigureY + 50.0f);
    }

    void clickReady(Yoga& game) { click(game.readyPoint()); }

    // Each moved limb clicked onto its target, but the ones named are left one click short.
    void putRight(Yoga& game, const std::set<int>& leaveOff = {})
    {
        for (int32_t limb : game.getChanged())
        {
            int clicks = game.clicksNeeded(limb);
            // A limb that needs 3 clicks gets 2 and stops one short. One that needs a single click
            // gets 2 instead of none, so it is still clicked but ends past its target: with four
            // positions, one too far.
            if (leaveOff.count(limb))
                clicks = clicks == 1 ? 2 : clicks - 1;
            for (int k = 0; k < clicks; ++k)
                click(limbPoint(limb));
        }
    }

    // The pages shown so far, in order and joined by commas, as "ok:A,message:B". A page shown
    // twice appears twice, so comparing the whole string also proves that nothing extra came.
    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    // Owns the games made during a test, the newest last. mouse() starts its climb from that last
    // one.
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> yogaGames;
    // Full name of a mask that addFigure leaves out. Empty means that none is left out, as the
    // names built there are never empty.
    std::string maskLeftOut;
    std::string maskOfWrongSize;
};

class YogaWithoutAMaskTest : public YogaTest
{
protected:
    // The name is set in the constructor because googletest builds the fixture before it calls
    // SetUp, where the figure's masks are added.
    YogaWithoutAMaskTest() { maskLeftOut = "YOGA_APPENDIX3_GIRL_MASK"; }
};

class YogaWithAMaskOfAnotherSizeTest : public YogaTest
{
protected:
    // Set in the constructor for the same reason: SetUp must already find the name when it adds
    // the masks.
    YogaWithAMaskOfAnotherSizeTest() { maskOfWrongSize = "YOGA_APPENDIX2_MAN_MASK"; }
};

TEST_F(YogaTest, TheClassReachesTheBaseAndFindsItsFigure)
{
    Yoga* game = makeYoga("", 0);
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    EXPECT_TRUE(truth("getClass('Yoga') ~= nil"));
    for (int i = 0; i < Yoga::LIMBS; ++i)
    {
        ASSERT_NE(game->getLimb(i), nullptr);
        EXPECT_NE(game->getGuide(i), nullptr);
        EXPECT_NE(game->getGuideHighlight(i), nullptr);
        // The limb's mask decides its clicks: its own band, not its whole picture.
        EXPECT_TRUE(game->getLimb(i)->isInside(limbPoint(i).x, limbPoint(i).y)) << i;
        // The point is the middle of the next limb's band, wrapping from limb 4 to limb 0. It lies
        // inside this limb's 100 × 100 picture but outside its mask, so a hit test on the picture
        // alone would fail here.
        EXPECT_FALSE(game->getLimb(i)->isInside(limbPoint((i + 1) % 5).x, limbPoint(0).y)) << i;
    }
    EXPECT_NE(game->getReady(), nullptr);
}

// The figure wears the patient's look, by gender and age band: its limbs and body show the look's
// pictures and the limbs click by the look's masks; a patient without a profile wears the default
// look.
TEST_F(YogaTest, ThePatientDoesThePoseInTheFigureOfItsLook)
{
    seenTutorial();
    // The ages sit on the edges of the bands: 17 is still a child and 18 grown up, 64 is still a
    // man and 65 a grandfather. The age of -1 opens the game without a profile.
    const struct
    {
        int age;
        const char* gender;
        const char* look;
    } cases[] = {{5, "male", "BOY"},        {17, "female", "GIRL"}, {18, "male", "MAN"},
                 {40, "female", "WOMAN"},   {64, "male", "MAN"},    {65, "male", "GRANDPA"},
                 {80, "female", "GRANDMA"}, {-1, "", "MAN"}};
    for (const auto& c : cases)
    {
        patientAge = c.age;
        patientGender = c.gender;
        // The body starts with the man's picture, so for the other looks the picture checked below
        // can only be right if the game has changed it.
        Yoga* game = openYoga("body = 'YOGA_BODY_MAN'", 0);
        ASSERT_NE(game, nullptr);
        ASSERT_FALSE(game->isBroken());
        EXPECT_EQ(game->patientLook(), c.look) << c.age << " " << c.gender;
        const bool child = std::string(c.look) == "BOY" || std::string(c.look) == "GIRL";
        for (int i = 0; i < Yoga::LIMBS; ++i)
        {
            const std::string name = "YOGA_APPENDIX" + std::to_string(i + 1) + "_" + c.look;
            Object* limb = game->getLimb(i);
            EXPECT_EQ(limb->getImage(), Tovan2::findImageByName(name, "minigames")) << name;
            // The hit test follows the picture shown: half way down the band only a grown-up's
            // limb is there.
            EXPECT_EQ(limb->isInside(limbPoint(i).x, limbPoint(i).y), !child) << name;
        }
        auto* body = dynamic_cast<Tovan2::Sprite*>(game->findChild("BODY", true));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getImage(), Tovan2::findImageByName(std::string("YOGA_BODY_") + c.look, "minigames"))
            << c.look;
    }
}

TEST_F(YogaTest, ThePoseStartsFromTheGuideWithLevelPlusOneLimbsMoved)
{
    seenTutorial();
    for (int level = 0; level < MiniGame::LEVEL_COUNT; ++level)
    {
        // Another seed for each level, set before the game is opened, so that the levels do not
        // all draw from the same sequence.
        reseed(100 + level);
        Yoga* game = openYoga("", level);
        ASSERT_NE(game, nullptr);
        ASSERT_FALSE(game->isBroken());
        const auto& changed = game->getChanged();
        ASSERT_EQ(changed.size(), level + 1);
        std::set<int> moved;
        for (int k = 0; k < changed.size(); ++k)
        {
            moved.insert(changed[k]);
            if (k > 0)
            {
                EXPECT_LT(changed[k - 1], changed[k]) << "ascending and without repeats";
            }
        }
        // The guide, its highlight and the limb's tag must all carry the target, whether the limb
        // was moved or not. Only the limb's own frame and the highlight's visibility depend on the
        // move: at level 0 one limb is off its target and four highlights stay hidden.
        for (int i = 0; i < Yoga::LIMBS; ++i)
        {
            const int target = game->getTargetFrame(i);
            EXPECT_EQ(game->getGuide(i)->getFrame(), target);
            EXPECT_EQ(game->getGuideHighlight(i)->getFrame(), target);
            EXPECT_EQ(game->getLimb(i)->getTag(), target);
            const bool isMoved = moved.count(i) > 0;
            EXPECT_EQ(game->getLimb(i)->getFrame() != target, isMoved) << "level " << level << " limb " << i;
            EXPECT_EQ(game->getGuideHighlight(i)->isVisible(), isMoved) << "level " << level << " limb " << i;
        }
        // READY starts switched off although the pose is complete. It takes a click on a moved
        // limb to switch it on.
        EXPECT_FALSE(game->getReady()->isEnabled());
    }
}

TEST_F(YogaTest, AClickStepsAMovedLimbAndLeavesTheOthers)
{
    seenTutorial();
    Yoga* game = openYoga("", 1);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    const int moved = game->getChanged()[0];
    int still = 0;
    // Level 1 moves two limbs, so the search for one that was not moved ends at index 2 at the
    // latest.
    while (still == game->getChanged()[0] || still == game->getChanged()[1])
        ++still;
    const int stillFrame = game->getLimb(still)->getFrame();
    click(limbPoint(still));
    EXPECT_EQ(game->getLimb(still)->getFrame(), stillFrame);
    EXPECT_FALSE(game->getReady()->isEnabled());

    const int start = game->getLimb(moved)->getFrame();
    for (int k = 1; k <= 4; ++k)
    {
        click(limbPoint(moved));
        EXPECT_EQ(game->getLimb(moved)->getFrame(), (start + k) % 4);
        // READY is on from the first click, while the other moved limb has not been touched and
        // this one may still be off its target. Outside the tutorial it asks for a click, not for
        // a right pose.
        EXPECT_TRUE(game->getReady()->isEnabled());
        step(kFrame);
    }
    // Four clicks on a limb of four positions bring it back to where it started.
    EXPECT_EQ(game->getLimb(moved)->getFrame(), start);
    // The old positions dissolved and went.
    step(1000);
    // Counts the children of the limb's parent that bear the limb's name, the limb included. One
    // means that nothing is left of the four steps.
    int sprites = 0;
    for (Tovan2::GameNode* child = game->getLimb(moved)->getParent()->firstChild(); child;
         child = child->getSibling())
        sprites += child->getName() == game->getLimb(moved)->getName() ? 1 : 0;
    EXPECT_EQ(sprites, 1);
    EXPECT_FLOAT_EQ(game->getLimb(moved)->getAlpha(), 1.0f);
}

TEST_F(YogaTest, TheHoverLightsOnlyTheMovedLimbUnderThePointer)
{
    seenTutorial();
    Yoga* game = openYoga("", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    const int moved = game->getChanged()[0];
    // Level 0 moves a single limb, so its neighbour is certain to be one that was not moved. The
    // remainder wraps limb 4 round to limb 0.
    const int still = (moved + 1) % 5;
    mouse(Mouse::Move, limbPoint(moved));
    // The mouse is not moved again during these frames, so the highlight has to hold by itself and
    // not just for the frame of the event.
    for (int frame = 0; frame < 3; ++frame)
    {
        step(kFrame);
        EXPECT_EQ(game->getLimb(moved)->getHighlight(), Object::HIGHLIGHT_HOVERED);
    }
    mouse(Mouse::Move, limbPoint(still));
    step(kFrame);
    EXPECT_EQ(game->getLimb(moved)->getHighlight(), Object::HIGHLIGHT_NONE);
    EXPECT_EQ(game->getLimb(still)->getHighlight(), Object::HIGHLIGHT_NONE);
}

TEST_F(YogaTest, ReadyWithEveryLimbRightPaysEachAndEndsByTheGoal)
{
    seenTutorial();
    Yoga* game = openYoga("", 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    putRight(*game);
    // Capturing starts after the opening and the clicks, so the log holds what READY and the
    // frames after it write, not the lines from the start of the game.
    testing::internal::CaptureStderr();
    clickReady(*game);
    EXPECT_TRUE(game->isJudged());
    EXPECT_FALSE(game->isInputOn());
    EXPECT_FALSE(game->getReady()->isEnabled());
    // The rewards come as the marks have popped: 600 ms of blinks, 100 of fading, 400 of frames.
    EXPECT_EQ(game->getRewards(), 0);
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 3000));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game->getRewards(), 3);
    // The log counts limbs from one while getChanged() holds indexes from zero, hence the + 1.
    for (int32_t limb : game->getChanged())
        EXPECT_NE(log.find("Yoga: limb " + std::to_string(limb + 1) + " right"), std::string::npos) << log;
    EXPECT_NE(log.find("Yoga: 3 of 3 limbs right"), std::string::npos) << log;
}

TEST_F(YogaTest, OneWrongLimbOfThreePaysTwoAndFinishesASecondAfterTheBlinks)
{
    seenTutorial();
    Yoga* game = openYoga("", 2);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    // The middle one of the three, so right limbs both before and after the wrong one have to be
    // paid.
    const int wrong = game->getChanged()[1];
    putRight(*game, {wrong});
    testing::internal::CaptureStderr();
    clickReady(*game);
    // Clicks after READY change nothing.
    const int frame = game->getLimb(wrong)->getFrame();
    click(limbPoint(wrong));
    EXPECT_EQ(game->getLimb(wrong)->getFrame(), frame);
    // 600 ms of blinks and 1000 ms of waiting: not before 1600 ms.
    for (int elapsed = 0; elapsed < 1550; elapsed += kFrame)
    {
        step(kFrame);
        ASSERT_FALSE(game->hasFinishRun()) << elapsed;
    }
    // Both rewards are already there before the finish, and the same count after it shows that the
    // finish adds none.
    EXPECT_EQ(game->getRewards(), 2);
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 200));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(game->getRewards(), 2);
    EXPECT_NE(log.find("Yoga: limb " + std::to_string(wrong + 1) + " wrong"), std::string::npos) << log;
    EXPECT_NE(log.find("Yoga: 2 of 3 limbs right"), std::string::npos) << log;
}

TEST_F(YogaTest, TheTutorialWalksThroughOneLimbPageByPage)
{
    // The profile has no entry for the game here, as seenTutorial() is not called, so the game
    // opens in tutorial mode.
    Yoga* game = openYoga("", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_YOGA_TUT1"); }, 5000));
    // The second limb, one position past its target; nothing moves before the OK.
    ASSERT_EQ(game->getChanged().size(), 1);
    EXPECT_EQ(game->getChanged()[0], 1);
    // The tutorial's draw is fixed: limb index 1, one past its target. With four positions that
    // leaves three clicks to bring it back.
    EXPECT_EQ(game->getLimb(1)->getFrame(), (game->getTargetFrame(1) + 1) % 4);
    EXPECT_FALSE(game->isActive());
    click(limbPoint(1));
    EXPECT_EQ(game->getLimb(1)->getFrame(), (game->getTargetFrame(1) + 1) % 4);

    // The OK of a balloon does two things, in this order: it takes the page down, then tells the
    // game. The test does both by hand because its pages are plain sprites without a button.
    game->removeMessageDialog("MINIGAME_YOGA_TUT1");
    game->onResidentClick("ok", "MINIGAME_YOGA_TUT1");
    EXPECT_TRUE(game->isActive());
    EXPECT_EQ(residentCalls(), "ok:MINIGAME_YOGA_TUT1,message:MINIGAME_YOGA_TUT2");
    // Two off: page 3, READY off; three off: nothing new; back on target: page 4 and READY.
    click(limbPoint(1));
    EXPECT_EQ(residentCalls(), "ok:MINIGAME_YOGA_TUT1,message:MINIGAME_YOGA_TUT2,message:MINIGAME_YOGA_TUT3");
    EXPECT_FALSE(game->getReady()->isEnabled());
    click(limbPoint(1));
    EXPECT_EQ(residentCalls(), "ok:MINIGAME_YOGA_TUT1,message:MINIGAME_YOGA_TUT2,message:MINIGAME_YOGA_TUT3");
    EXPECT_FALSE(game->getReady()->isEnabled());
    click(limbPoint(1));
    EXPECT_EQ(game->clicksNeeded(1), 0);
    EXPECT_NE(residentCalls().find("message:MINIGAME_YOGA_TUT4"), std::string::npos) << residentCalls();
    EXPECT_TRUE(game->getReady()->isEnabled());

    clickReady(*game);
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_YOGA_TUT5"));
    // The last reward of the tutorial waits for the page's OK.
    step(2000);
    EXPECT_EQ(game->getRewards(), 0);
    EXPECT_FALSE(game->hasFinishRun());
    game->removeMessageDialog("MINIGAME_YOGA_TUT5");
    game->onResidentClick("ok", "MINIGAME_YOGA_TUT5");
    EXPECT_FALSE(game->isTutorialMode());
    // The tutorial is entered in the profile at the OK of the last page, before the game has
    // finished.
    EXPECT_TRUE(profile->getMgTutStat().count("YOGA") > 0);
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 3000));
    EXPECT_EQ(game->getRewards(), 1);
}

TEST_F(YogaTest, ATutorialLimbOfTwoPositionsOffersReadyAtTheFirstClick)
{
    // The frames given to openYoga only choose the layout's pictures. The look's own pictures for
    // the second limb must have two positions as well, so the figure is added again.
    addFigure({4, 2, 4, 4, 4});
    Yoga* game = openYoga("", 0, "{4, 2, 4, 4, 4}");
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->findMessageDialog("MINIGAME_YOGA_TUT1"); }, 5000));
    game->removeMessageDialog("MINIGAME_YOGA_TUT1");
    game->onResidentClick("ok", "MINIGAME_YOGA_TUT1");
    // With two positions, one past the target is also one click before it, so the first click
    // already brings the limb home.
    click(limbPoint(1));
    EXPECT_EQ(game->clicksNeeded(1), 0);
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_YOGA_TUT4"));
    // Page 2 came up with the OK of page 1, so the game must have taken it down by the time page 4
    // is offered.
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_YOGA_TUT2"));
    EXPECT_TRUE(game->getReady()->isEnabled());
}

TEST_F(YogaTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        const char* leave;
        const char* frames;
        const char* logged;
    };
    // Each case spoils one thing: a component left out, a limb with a single position, or a bad
    // checkMarks list. In the last one 0/0 is not a number, so an entry with two values is still
    // refused as a point. The logged numbers count from one, as Lua does.
    for (const Case& c : {
             Case{"", "APPENDIX3", "{4, 4, 4, 4, 4}", "no object \"APPENDIX3\""},
             Case{"", "GUIDE5", "{4, 4, 4, 4, 4}", "no sprite \"GUIDE5\""},
             Case{"", "GUIDE2_HL", "{4, 4, 4, 4, 4}", "no sprite \"GUIDE2_HL\""},
             Case{"", "READY", "{4, 4, 4, 4, 4}", "no button \"READY\""},
             Case{"", "", "{4, 1, 4, 4, 4}", "limb 2 has 1 position(s)"},
             Case{"checkMarks = false", "", "{4, 4, 4, 4, 4}",
                  "\"checkMarks\" is missing, not a list of points"},
             Case{"checkMarks = { {1, 2}, {3, 4}, 'far', {5, 6}, {7, 8} }", "", "{4, 4, 4, 4, 4}",
                  "\"checkMarks\"[3] is the string \"far\", not a point for limb 3"},
             Case{"checkMarks = { {1, 2}, {3, 4}, {5, 6}, {7, 8}, {0/0, 1} }", "", "{4, 4, 4, 4, 4}",
                  "\"checkMarks\"[5] is a table, not a point for limb 5"},
         })
    {
        // The log is captured afresh for each case, so a line from an earlier case cannot satisfy
        // a later one.
        testing::internal::CaptureStderr();
        Yoga* game = makeYoga(c.fields, 0, c.leave, c.frames);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields << c.leave;
        EXPECT_TRUE(game->isBroken()) << c.fields << c.leave;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

TEST_F(YogaWithoutAMaskTest, AMissingMaskIsRefused)
{
    testing::internal::CaptureStderr();
    Yoga* game = makeYoga("", 0);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(game, nullptr);
    // No patient was set, so the girl's look is not the one worn. The game is refused all the
    // same, because its checks look beyond the look in use.
    EXPECT_TRUE(game->isBroken());
    EXPECT_NE(log.find("no mask \"YOGA_APPENDIX3_GIRL_MASK:minigames\""), std::string::npos) << log;
}

TEST_F(YogaWithAMaskOfAnotherSizeTest, AMaskThatDoesNotFitItsLimbIsRefused)
{
    testing::internal::CaptureStderr();
    Yoga* game = makeYoga("", 0);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isBroken());
    // The text searched for stops after the limb's size, so what the line says behind it is left
    // open.
    EXPECT_NE(
        log.find("the mask \"YOGA_APPENDIX2_MAN_MASK\" (90 x 90, 1 frames) does not fit its limb (100 x 100"),
        std::string::npos)
        << log;
}

TEST_F(YogaTest, ARefusedGameClosesAsFailedWithoutAPose)
{
    seenTutorial();
    Yoga* game = openYoga("checkMarks = false", 0);
    ASSERT_NE(game, nullptr);
    // No limbs were drawn, so the click and the READY command that follow have nothing to work on.
    EXPECT_EQ(game->getChanged().size(), 0);
    click(limbPoint(0));
    // The command goes straight to the game and not through the button, so it is the game itself
    // that has to refuse to judge.
    game->onCommand(Yoga::READY_COMMAND, game->getReady());
    EXPECT_FALSE(game->isJudged());
    EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000));
    // The ward's pause count must be back at zero, or the ward would stay paused after a game that
    // failed to start.
    EXPECT_EQ(ward->getPausedForMinigame(), 0);
}

// The points the game logs take the limb the line names, and READY; clicked as often as the lines
// say, every limb is right.
TEST_F(YogaTest, TheLoggedPointsPlayTheGameToItsEnd)
{
    seenTutorial();
    // Capturing starts before the game is opened, because the lines with the points are written
    // between the opening and the moment it becomes active.
    testing::internal::CaptureStderr();
    Yoga* game = openYoga("", 4);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(stepUntil([&] { return game->isActive(); }, 5000));
    std::istringstream lines(testing::internal::GetCapturedStderr());
    std::string line;
    int limbs = 0;
    // Minus one marks that no READY line was found. The check after the loop stops the test before
    // it clicks a point that was never read.
    Tovan2::Point_t<float> ready(-1.0f, -1.0f);
    while (std::getline(lines, line))
    {
        int number = 0;
        int clicks = 0;
        Tovan2::Point_t<float> at;
        // sscanf returns how many values it read, so 4 means that the number, both coordinates and
        // the click count were all there. A line that falls short is tried as the READY line
        // instead, and one that does not match that either leaves ready as it was.
        if (std::sscanf(line.c_str(), "Yoga: limb %d at %f,%f needs %d clicks", &number, &at.x, &at.y,
                        &clicks) == 4)
        {
            ++limbs;
            EXPECT_EQ(game->limbAt(at.x, at.y), game->getLimb(number - 1)) << line;
            EXPECT_EQ(clicks, game->clicksNeeded(number - 1)) << line;
            // Clicking while the lines are still being read is fine: the log was copied before the
            // loop, and the clicks on one limb do not change the count of another.
            for (int k = 0; k < clicks; ++k)
                click(at);
        }
        else
            std::sscanf(line.c_str(), "Yoga: ready at %f,%f", &ready.x, &ready.y);
    }
    // Level 4 moves level + 1 = 5 limbs, the whole figure, so a line is expected for every limb.
    EXPECT_EQ(limbs, 5);
    ASSERT_GE(ready.x, 0.0f);
    click(ready);
    EXPECT_TRUE(game->isJudged());
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 3000));
    EXPECT_EQ(game->getRewards(), 5);
}

TEST_F(YogaTest, TheQuickPlayerWinsEveryLevel)
{
    for (int level = 0; level < MiniGame::LEVEL_COUNT; ++level)
    {
        reseed(40 + level);
        Yoga* game = openYoga("", level);
        ASSERT_NE(game, nullptr);
        // The player makes at most one move each time the condition is checked. Its result is
        // ignored, since there is nothing to do while the game opens, blinks or waits. The
        // tutorial was not marked as seen, so at level 0 the player also has to confirm its pages.
        ASSERT_TRUE(stepUntil(
            [&]
            {
                yogatest::playMove(*game);
                return game->hasFinishRun();
            },
            20000))
            << level;
        EXPECT_EQ(game->getRewards(), level + 1);
    }
}

} // namespace
