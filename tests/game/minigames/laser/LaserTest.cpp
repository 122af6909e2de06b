// The laser minigame on the base: its configuration checks and the assignments it refuses, the
// start radius, the back and forward window, strokes traced by synthetic mouse drags with a stepped
// clock (fast moves tested pixel by pixel), completion at the end of the order map, the penalty of
// a wrong press, the dot's crosshairs, and the first-play tutorial page by page.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/scene/sprite/Sprite.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/laser/Laser.h"
#include "game/minigames/laser/LaserStroke.h"
#include "game/world/objects/Object.h"
#include "tests/support/InputRouting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

using testsupport::Mouse;

// Order maps of 100 × 20 strokes. "LINE": from 255 at x = 0 down to 0 at x = 99 along y = 10.
// "BEND": an L from (10, 5) right to (60, 5), then down to (60, 19); grey falls with the distance
// along it. "SHALLOW": like LINE but it never falls below 100.
uint8_t lineOrder(int x, int /*y*/)
{
    // One pixel along x is 255 / 99, about 2.6 grey levels or 0.01 of progress, so the default
    // window of 0.05 spans about 5 pixels. At x = 50 the value is 126.2, stored as 126, which
    // reads as 126 / 255 = 0.494. The row does not matter: only the distance from the path can
    // tell a point beside the line from one on it.
    return static_cast<uint8_t>(std::lround(255.0 * (1.0 - x / 99.0)));
}

// Left of x = 60 the grey depends on x alone, to the right of it on y alone. A point well below
// the first leg therefore has the same order as the point on the leg above it, and the grey by
// itself would not notice a cut corner.
uint8_t bendOrder(int x, int y)
{
    // The distance along the L of the nearest point of it; 64 pixels long.
    const double along = x < 60 ? std::max(0, x - 10) : 50.0 + std::max(0, y - 5);
    // The corner (60, 5) is 50 along: 255 × 14 / 64 = 55.8, stored as 56. The end (60, 19) is 50 +
    // 14 = 64 along and gives 0; the min keeps points beyond it at 0, where a negative value could
    // not be cast to a byte.
    return static_cast<uint8_t>(std::lround(255.0 * (1.0 - std::min(along, 64.0) / 64.0)));
}

// A map that ends at grey 100, for the test that a stroke finishes at its own lowest point instead
// of waiting for 0.
uint8_t shallowOrder(int x, int /*y*/)
{
    // From 255 at x = 0 to 255 − 155 = 100 at x = 99.
    return static_cast<uint8_t>(std::lround(255.0 - 155.0 * x / 99.0));
}

// Builds the pictures, order maps and Lua layout the tests share, and opens and steers games
// through them. A test sets the globals it needs, such as assignment or the seen tutorial, before
// openLaser(), because the game reads them while it opens.
class LaserTest : public minigametest::MiniGameTest
{
protected:
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        // The base's classes stay registered; Laser is added to them so that a layout with class =
        // 'Laser' can be created by the scene.
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(Laser::LUA_CLASS, Laser::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A failed ASSERT in the base's SetUp() only returns from that function, so it has to be
        // asked for here before its resources are used.
        if (HasFatalFailure())
            return;
        for (const char* dot : {"LASER_DOT", "LASER_FIRE", "LASER_CROSSHAIR_OK", "LASER_CROSSHAIR_OFF"})
            addImage("minigames", dot, 16, 16, 4);
        for (const char* background : {"LASER_BACKGROUND1", "LASER_BACKGROUND2", "LASER_BACKGROUND3"})
            addImage("minigames", background, 800, 600, 1);
        // The height of 10 matters: the item is placed at y = 100 by the script and is expected at
        // 110, below the bar.
        addImage("minigames", "BARPIC", 200, 10, 1);
        // A stroke needs its picture and one with the suffix _LINE. SMALL and BITS get both as
        // well, so that only their masks are a reason to refuse them.
        for (const char* name : {"LINE", "BEND", "SHALLOW", "SMALL", "BITS"})
        {
            addImage("minigames", name, 100, 20, 1);
            addImage("minigames", std::string(name) + "_LINE", 100, 20, 1);
        }
        greyMask("LINE_MASK", 100, 20, lineOrder);
        greyMask("BEND_MASK", 100, 20, bendOrder);
        greyMask("SHALLOW_MASK", 100, 20, shallowOrder);
        // Half as wide as the picture SMALL, which is 100 pixels across: the case of a map smaller
        // than its picture.
        greyMask("SMALL_MASK", 50, 20, lineOrder);
        // Made from a yes-or-no predicate instead of a grey one, so it has no order to follow and
        // has to be refused.
        addMask("minigames", "BITS_MASK", 100, 20, [](int, int) { return true; });
        // laser() fills in a window of −0.05 … 0.05 and a radius of 3 where a test gives none, and
        // omits the bar when leave is 'BAR'. getAssignment returns whatever the global assignment
        // holds when it is called. The other callbacks leave a trace to check: asked holds the
        // last "level:body", lines the animated lines in order, residentCalls the messages in
        // order, and shown the pages now open.
        run(R"(
            residentCalls = {}
            LINE = { name = 'LINE', imgPos = { 0, 0 }, linePos = { 0, 0 }, path = { { 0, 10 }, { 99, 10 } } }
            BEND = { name = 'BEND', imgPos = { 0, 40 }, linePos = { 0, 40 }, path = { { 10, 5 }, { 60, 5 }, { 60, 19 } } }
            assignment = { strokes = { LINE, BEND } }
            lines = {}
            function laser(fields, leave)
                local d = layout(fields)
                d.class = 'Laser'
                d.minigameID = 'LASER'
                d.allowedStartRadius = d.allowedStartRadius or 3
                d.allowedBackProgress = d.allowedBackProgress or -0.05
                d.allowedForwardProgress = d.allowedForwardProgress or 0.05
                if leave ~= 'BAR' then
                    table.insert(d.components, { class = 'Sprite', name = 'BAR', image = 'BARPIC', section = 'minigames' })
                end
                d.getAssignment = function(self, level, body)
                    asked = level .. ':' .. body
                    return assignment
                end
                d.getAnItemPosition = function(self, a, body) return { pos = { 100, 100 } } end
                d.setupLineAnimation = function(self, line) lines[#lines + 1] = line.name end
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

    // The fixture's members outlive TearDown(), so the held dialogs are let go by hand first;
    // otherwise they would still be referenced while the base takes down what they were created
    // in.
    void TearDown() override
    {
        lasers.clear();
        MiniGameTest::TearDown();
    }

    // An 8-bit order map "name" in the section "minigames": grey(x, y) at each pixel.
    void greyMask(const std::string& name, int width, int height,
                  const std::function<uint8_t(int, int)>& grey)
    {
        // Row by row, the pixel (x, y) at y × width + x. The cast makes the multiplication run in
        // size_t.
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        // The grey goes into the top byte, the alpha, over white: 126 becomes 0x7EFFFFFF. The mask
        // below is made from the alpha, so the colour bytes play no part.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = uint32_t(grey(x, y)) << 24 | 0x00FFFFFFu;
        // The picture takes the way through a PNG file and the resource code, so the mask is built
        // from a decoded frame and not straight from the numbers above.
        const std::string file = name + "_order.png";
        filestest::writeBytes(folder / file, picturetest::pngFromArgb(width, height, pixels));
        auto picture = std::make_shared<Tovan2::ResourceImage>(&drawing.renderer, file, "", 1, 0);
        // The picture and the mask share a name, so the picture is kept in a section of its own,
        // created at the first call and reused by the later ones.
        Tovan2::ResourceSectionPtr scratch = resources.getSection("mask pictures");
        if (!scratch)
            scratch = resources.addSection(std::make_shared<Tovan2::ResourceSection>("mask pictures"));
        scratch->store(name, picture);
        auto loaded = resources.getContentAs<Tovan2::ResourceImage>(name, "mask pictures");
        // ASSERT needs a void function and leaves only this one; the caller goes on, with the
        // failure recorded.
        ASSERT_TRUE(loaded && loaded->getImage() && loaded->getImage()->getFirstFrame()) << name;
        auto mask = std::make_shared<Tovan2::Mask>(*loaded->getImage()->getFirstFrame(),
                                                   Tovan2::Mask::KIND_ALPHA, 0.5f);
        // The mask was built here in memory, with no load step to set its state, so it is marked
        // as loaded by hand before it is stored.
        mask->markLoaded();
        // Needs the section "minigames" to exist; SetUp() calls this after its pictures have been
        // added there.
        resources.getSection("minigames")->store(name, mask);
        level.addResourceEntry("minigames", name);
    }

    // Has to come before openLaser(): a game opened while the profile lacks this entry starts in
    // tutorial mode, where a wrong press costs nothing and the resident's pages appear.
    void seenTutorial() { profile->getMgTutStat().insert("LASER"); }

    // Creates a game without showing it, which is enough to check its configuration. The fields
    // are Lua source spliced into a table, so they are written as "a = 1, b = 2". The level counts
    // from 0, while the script hears it from 1. Null when the layout did not give a Laser.
    Laser* makeLaser(const std::string& fields = "", int level = 0, const std::string& leave = "")
    {
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return laser({" + fields + "}, '" + leave + "')")));
        auto* game = dynamic_cast<Laser*>(made.get());
        if (!game)
            return nullptr;
        // Keeps the game alive for the raw pointer returned here, and makes it the one whose tree
        // mouse() sends to.
        lasers.push_back(made);
        game->setLevel(level);
        if (Object* resident = game->getResident())
        {
            // The resident's lookups are replaced by ones over the Lua table shown, which the
            // speak callbacks fill. Finding and removing a page then works on the same record that
            // showing it wrote.
            Tovan2::LuaVar& table = resident->getLuaTable();
            table["findMessageDialog"] =
                run("return function(self, id) return shown ~= nil and shown[id] end");
            table["removeMessageDialog"] =
                run("return function(self, id) if shown then shown[id] = nil end end");
        }
        return game;
    }

    // Shown as the station shows it, for a woman unless told, and stepped until play is on.
    Laser* openLaser(const std::string& fields = "", int level = 0, const std::string& gender = "female",
                     const std::string& skin = "light")
    {
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        // Gender and skin decide the body, and with it the background, the pictures and the
        // assignment asked for, so they are set before the game is made and given its station.
        patient->editProfile().gender = gender;
        patient->editProfile().skinColor = skin;
        Laser* game = makeLaser(fields, level);
        if (!game)
            return nullptr;
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        // A refused assignment closes the game without play ever starting, so a finished game ends
        // the wait too. The limit keeps a game that does neither from hanging the test.
        stepUntil([&] { return game->isActive() || game->isFinished(); }, 10000);
        return game;
    }

    // Sends to the root of the tree the newest game hangs in, not to the game itself, so the event
    // is routed down through the nodes as real input would be.
    void mouse(Mouse kind, const Tovan2::Point_t<float>& at)
    {
        Tovan2::GameNode* root = lasers.empty() ? nullptr : lasers.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // A point of the stroke's space on the screen.
    static Tovan2::Point_t<float> onScreen(LaserStroke* stroke, float x, float y)
    {
        // The qualified name calls GameNode's own conversion, whatever a derived class declares
        // under the same name.
        return stroke->GameNode::localToGlobal(x, y);
    }

    // Pressed at the first point, moved through the others with the button held, and released.
    void drag(const std::vector<Tovan2::Point_t<float>>& points)
    {
        // The list must not be empty, as front() and back() are used unchecked. The move comes
        // first so that the pointer is already at the start when the button goes down.
        mouse(Mouse::Move, points.front());
        mouse(Mouse::LeftDown, points.front());
        for (size_t i = 1; i < points.size(); ++i)
            mouse(Mouse::Move, points[i]);
        mouse(Mouse::LeftUp, points.back());
    }

    // The messages so far as "kind:id", joined by commas in the order they were shown, so one
    // comparison checks both the pages and their sequence.
    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    // Strong references to the games made by makeLaser(), the newest at the back. They keep a
    // test's raw pointers usable even after a game was abandoned or finished, until TearDown().
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> lasers;
};

TEST_F(LaserTest, ItsKeysAreReadAndAnAbsentKeyKeepsOne)
{
    Laser* game =
        makeLaser("allowedStartRadius = 7.5, allowedBackProgress = -0.25, allowedForwardProgress = 0.5");
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    EXPECT_FLOAT_EQ(game->getAllowedStartRadius(), 7.5f);
    EXPECT_FLOAT_EQ(game->getAllowedBackProgress(), -0.25f);
    EXPECT_FLOAT_EQ(game->getAllowedForwardProgress(), 0.5f);
    EXPECT_TRUE(truth("getClass('Laser') ~= nil"));

    // laser() puts its own values in place of missing keys, so they are taken out again after it
    // has run; passing no fields would test 3, −0.05 and 0.05 instead of absent keys.
    run("function defaults(fields) local d = laser(fields) d.allowedStartRadius = nil "
        "d.allowedBackProgress = nil d.allowedForwardProgress = nil return d end");
    // Created directly and held here, since makeLaser() would go through laser() and bring the
    // keys back.
    Tovan2::SmartPtr<Tovan2::Dialog> plain(scene->createDialog(run("return defaults({})")));
    auto* defaults = dynamic_cast<Laser*>(plain.get());
    ASSERT_NE(defaults, nullptr);
    EXPECT_FLOAT_EQ(defaults->getAllowedStartRadius(), 1.0f);
    EXPECT_FLOAT_EQ(defaults->getAllowedBackProgress(), 1.0f);
    EXPECT_FLOAT_EQ(defaults->getAllowedForwardProgress(), 1.0f);
}

// Values outside the range, NaN, strings, a window whose ends are crossed and a missing sprite.
// The game object still exists in these cases but is marked broken and says why in the log.
TEST_F(LaserTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        const char* leave;
        const char* logged;
    };
    for (const Case& c : {
             // 0/0 is a case of its own because NaN compares false with everything: a check that
             // only asks whether a value is below the minimum or above the maximum would let it
             // through. In the crossed window, 0.5 and 0.1 each lie within −1 … 1 and only the
             // pair is wrong.
             Case{"allowedStartRadius = -1", "", "\"allowedStartRadius\" is -1, not a number within 0 … 200"},
             Case{"allowedStartRadius = 1e9", "",
                  "\"allowedStartRadius\" is 1000000000, not a number within 0 … 200"},
             Case{"allowedStartRadius = 0/0", "",
                  "\"allowedStartRadius\" is NaN, not a number within 0 … 200"},
             Case{"allowedBackProgress = 'far'", "",
                  "\"allowedBackProgress\" is the string \"far\", not a number within -1 … 1"},
             Case{"allowedForwardProgress = 1e300", "",
                  "\"allowedForwardProgress\" is 1e+300, not a number within -1 … 1"},
             Case{"allowedBackProgress = 0.5, allowedForwardProgress = 0.1", "",
                  "is above \"allowedForwardProgress\""},
             Case{"penaltyTime = -5", "", "\"penaltyTime\" is -5, not a number within 0 … 3600000"},
             Case{"penaltyTime = 'long'", "",
                  "\"penaltyTime\" is the string \"long\", not a number within 0 … 3600000"},
             Case{"", "BAR", "no sprite \"BAR\""},
         })
    {
        // The capture surrounds only the making of the game: these faults have to be reported
        // then, before it is given a station or shown.
        testing::internal::CaptureStderr();
        Laser* game = makeLaser(c.fields, 0, c.leave);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields << c.leave;
        EXPECT_TRUE(game->isBroken()) << c.fields << c.leave;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

// Assignments the scene cannot be built from: the minigame closes as failed and the ward goes on.
TEST_F(LaserTest, AnAssignmentThatCannotBePlayedClosesTheMinigameAsFailed)
{
    seenTutorial();
    struct Case
    {
        const char* assignment;
        const char* logged;
    };
    // The cases go from the outside in: the assignment, its list of strokes, a stroke, its name,
    // its picture and order map, and last the points of its path. In the final case both points
    // have negative coordinates, so the whole path misses the map.
    for (const Case& c : {
             Case{"nil", "gave no table of \"strokes\""},
             Case{"{ strokes = 5 }", "gave no table of \"strokes\""},
             Case{"{ strokes = {} }", "fewer than the 1 rewards"},
             Case{"{ strokes = { 7 } }", "stroke 1 is no table"},
             Case{"{ strokes = { { path = LINE.path } } }", "stroke 1 has no \"name\""},
             Case{"{ strokes = { { name = { 'LINE', 'LINE' }, path = LINE.path } } }", "three names"},
             Case{"{ strokes = { { name = 'NONE', path = LINE.path } } }", "has no picture"},
             Case{"{ strokes = { { name = 'SMALL', path = LINE.path } } }", "smaller than its picture"},
             Case{"{ strokes = { { name = 'BITS', path = LINE.path } } }", "without grey levels"},
             Case{"{ strokes = { { name = 'LINE', path = { { 5, 5 } } } } }", "fewer than two points"},
             Case{"{ strokes = { { name = 'LINE', path = { { 5, 5 }, 'x' } } } }", "no point"},
             Case{"{ strokes = { { name = 'LINE', path = { { 0/0, 5 }, { 9, 5 } } } } }", "no point"},
             Case{"{ strokes = { { name = 'LINE', path = { { -50, -5 }, { -9, -5 } } } } }",
                  "off its order map"},
         })
    {
        // Set before the game opens, since the script hands out this global at the moment it is
        // asked.
        run(std::string("assignment = ") + c.assignment);
        // Unlike the configuration, the assignment is read while the game opens, so the capture
        // has to cover openLaser().
        testing::internal::CaptureStderr();
        Laser* game = openLaser();
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.assignment;
        EXPECT_TRUE(game->isBroken()) << c.assignment;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.assignment << "\n" << log;
        EXPECT_TRUE(stepUntil([&] { return game->isFinished(); }, 10000)) << c.assignment;
        // Back at 0 means the closing game has given up its hold on the ward; a value left over
        // would keep the ward paused after the minigame.
        EXPECT_EQ(ward->getPausedForMinigame(), 0) << c.assignment;
    }
}

TEST_F(LaserTest, TheSceneHoldsTheStrokesOfTheAssignmentWithTheFirstLineShown)
{
    seenTutorial();
    // Level 1 counted from 0, so the script hears 2.
    Laser* game = openLaser("", 1);
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->isBroken());
    // The script heard the level (1 … 5) and the body of a woman.
    EXPECT_EQ(text("asked"), "2:2");
    EXPECT_EQ(game->getBodyType(), Laser::BODY_NOT_MALE);
    LaserItem* item = game->getLaserItem();
    ASSERT_NE(item, nullptr);
    // Lowered by the bar's height.
    EXPECT_FLOAT_EQ(item->getX(), 100.0f);
    EXPECT_FLOAT_EQ(item->getY(), 110.0f);
    const std::vector<LaserStroke*> strokes = game->getStrokes();
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(game->currentStroke(), strokes[0]);
    EXPECT_TRUE(strokes[0]->getLine()->isVisible());
    EXPECT_FALSE(strokes[1]->getLine()->isVisible());
    EXPECT_TRUE(strokes[1]->getLine()->isInverse());
    // The bend's three path points; the two lines of the L share the corner.
    EXPECT_EQ(strokes[1]->getPath().getVertexCount(), 3);
    // Only the current stroke's line has been handed to the script for its animation. The second
    // follows when its turn comes.
    EXPECT_EQ(text("table.concat(lines, ',')"), "LINE's Stroke");
    // The dot is looked at after a frame has been stepped, so that the game has had an update in
    // play.
    step(kFrame);
    EXPECT_TRUE(game->getDot()->isVisible());
}

// The patient's gender and skin choose the body: its background, the number the scripts hear and
// the entry of a name table.
TEST_F(LaserTest, ThePatientChoosesTheBodyItsBackgroundAndItsPictures)
{
    seenTutorial();
    // The three names differ, so the name of the first stroke tells which entry was taken. The
    // second stroke has a single name, which serves for every body.
    run("assignment = { strokes = { { name = { 'BEND', 'LINE', 'SHALLOW' }, path = LINE.path }, LINE } }");
    struct Case
    {
        const char* gender;
        const char* skin;
        int body;
        const char* stroke;
    };
    // Skin makes a difference for men only: both women get the same body and the second name,
    // while a dark-skinned man gets the third.
    for (const Case& c : {Case{"male", "light", Laser::BODY_MALE, "BEND"},
                          Case{"male", "dark", Laser::BODY_MALE_DARK, "SHALLOW"},
                          Case{"female", "light", Laser::BODY_NOT_MALE, "LINE"},
                          Case{"female", "dark", Laser::BODY_NOT_MALE, "LINE"}})
    {
        const std::string what = std::string(c.gender) + ", " + c.skin;
        Laser* game = openLaser("", 0, c.gender, c.skin);
        ASSERT_NE(game, nullptr) << what;
        ASSERT_FALSE(game->isBroken()) << what;
        EXPECT_EQ(game->getBodyType(), c.body) << what;
        EXPECT_EQ(text("asked"), "1:" + std::to_string(c.body)) << what;
        auto* back = dynamic_cast<Tovan2::Sprite*>(game->findChild("BACK", true));
        ASSERT_NE(back, nullptr);
        // The background's number is the body's number, the same one the script hears after the
        // colon.
        EXPECT_EQ(back->getImage(),
                  minigame::findImage("LASER_BACKGROUND" + std::to_string(c.body) + ":minigames"))
            << what;
        EXPECT_EQ(game->getStrokes()[0]->getName(), c.stroke) << what;
    }
}

// A press within the start radius of the path's start fires; one farther off costs the penalty.
TEST_F(LaserTest, APressStartsTheStrokeOnlyWithinTheStartRadius)
{
    seenTutorial();
    struct Case
    {
        float below;
        bool fires;
    };
    // The points lie at x = 1, so 2.9 below is about 3.07 from the path's first point but 2.9 from
    // its line, and is expected to fire with a radius of 3. Even 8 below is row 18 of 20, still on
    // the map: it misses by distance alone. The order at x = 1 is 252 / 255 = 0.988, well inside
    // the window.
    for (const Case& c : {Case{0.0f, true}, Case{2.9f, true}, Case{3.5f, false}, Case{8.0f, false}})
    {
        Laser* game = openLaser("penaltyTime = 1500");
        ASSERT_NE(game, nullptr);
        LaserStroke* stroke = game->currentStroke();
        ASSERT_NE(stroke, nullptr);
        const Tovan2::Point_t<float> at = onScreen(stroke, 1.0f, 10.0f + c.below);
        mouse(Mouse::Move, at);
        // The crosshair tells the outcome beforehand: on the move alone, before the button goes
        // down, it shows whether a press here would fire.
        EXPECT_EQ(game->getDot()->getImage(),
                  c.fires ? game->getCrosshairOkImage() : game->getCrosshairOffImage())
            << c.below;
        mouse(Mouse::LeftDown, at);
        EXPECT_EQ(game->isFiring(), c.fires) << c.below;
        EXPECT_EQ(game->getPenaltyTime(), c.fires ? 0 : 1500) << c.below;
        mouse(Mouse::LeftUp, at);
        EXPECT_FALSE(game->isFiring());
        // Ends this game before the next round opens its own, whose penalty is expected to start
        // from 0 again.
        game->abandon();
    }
}

// With a window of −0.05 … 0.05 only the part of the stroke near where it was left can be taken up.
TEST_F(LaserTest, AStrokeIsTakenUpOnlyWithinTheBackAndForwardWindow)
{
    seenTutorial();
    Laser* game = openLaser("penaltyTime = 1000");
    ASSERT_NE(game, nullptr);
    LaserStroke* stroke = game->currentStroke();
    ASSERT_NE(stroke, nullptr);
    // Half-way is 0.5 ahead of the start: a wrong press.
    mouse(Mouse::LeftDown, onScreen(stroke, 50.0f, 10.0f));
    mouse(Mouse::LeftUp, onScreen(stroke, 50.0f, 10.0f));
    EXPECT_EQ(game->getPenaltyTime(), 1000);
    // A wrong press costs time but leaves the stroke where it was: the order still to be passed is
    // the full 1.0.
    EXPECT_FLOAT_EQ(stroke->getThreshold(), 1.0f);

    // Traced to the middle and let go: the threshold stays there.
    drag({onScreen(stroke, 0.0f, 10.0f), onScreen(stroke, 50.0f, 10.0f)});
    // About 126 / 255 = 0.494. The order counts down from 1 to 0, while the line's progress counts
    // up, so the line is expected to begin at 1 − (0.494 + 0.005) = 0.501.
    const float left = stroke->getThreshold();
    EXPECT_NEAR(left, lineOrder(50, 10) / 255.0f, 0.001f);
    EXPECT_NEAR(stroke->getProgress(), left, 0.001f);
    EXPECT_NEAR(stroke->getLine()->getMinProgress(), 1.0f - (left + 0.005f), 0.001f);
    // Still the one penalty from the press half-way: letting go in the middle of a stroke is free.
    EXPECT_EQ(game->getPenaltyTime(), 1000);

    struct Case
    {
        float x;
        bool fires;
    };
    // Back to the start is far behind, 10 pixels on is 0.1 ahead; 2 either side lies in the window.
    for (const Case& c : {Case{0.0f, false}, Case{60.0f, false}, Case{48.0f, true}, Case{52.0f, true}})
    {
        // Read afresh each round because penalties add up. With 0.494 left, x = 0 is 0.506 behind
        // and x = 60, order 0.392, is 0.102 ahead: both are refused. x = 48 at 0.514 and x = 52 at
        // 0.475 are about 0.02 to either side and fire.
        const int penalty = game->getPenaltyTime();
        const Tovan2::Point_t<float> at = onScreen(stroke, c.x, 10.0f);
        mouse(Mouse::LeftDown, at);
        EXPECT_EQ(game->isFiring(), c.fires) << c.x;
        EXPECT_EQ(game->getPenaltyTime(), penalty + (c.fires ? 0 : 1000)) << c.x;
        mouse(Mouse::LeftUp, at);
        step(500);
    }
    // The presses at 48 and 52 may move the threshold slightly, by about 0.02, hence the wider
    // tolerance.
    EXPECT_NEAR(stroke->getThreshold(), left, 0.03f);
}

TEST_F(LaserTest, ReachingTheEndOfTheMapFinishesTheStrokeAndShowsTheNextLine)
{
    seenTutorial();
    Laser* game = openLaser("", 1);
    ASSERT_NE(game, nullptr);
    // Taken before the drags, because currentStroke() moves on when a stroke is done and the
    // finished one is still to be examined.
    const std::vector<LaserStroke*> strokes = game->getStrokes();
    ASSERT_EQ(strokes.size(), 2u);
    testing::internal::CaptureStderr();
    // The last point has the order 0, the end of this map. The stroke is finished by the tracing
    // itself; the release that follows has nothing left to do.
    drag({onScreen(strokes[0], 0.0f, 10.0f), onScreen(strokes[0], 30.0f, 10.0f),
          onScreen(strokes[0], 99.0f, 10.0f)});
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(strokes[0]->isVisible());
    EXPECT_TRUE(strokes[0]->getLine()->isObsolete());
    EXPECT_EQ(game->currentStroke(), strokes[1]);
    EXPECT_TRUE(strokes[1]->getLine()->isVisible());
    EXPECT_EQ(text("table.concat(lines, ',')"), "LINE's Stroke,BEND's Stroke");
    EXPECT_FALSE(game->isFiring());
    EXPECT_NE(log.find("Laser: stroke 1 done"), std::string::npos) << log;
    EXPECT_NE(log.find("Laser: stroke 2 of 2 follows"), std::string::npos) << log;

    // The bend traced along its two legs finishes the second stroke: the goal of level 2.
    drag({onScreen(strokes[1], 10.0f, 5.0f), onScreen(strokes[1], 60.0f, 5.0f),
          onScreen(strokes[1], 60.0f, 19.0f)});
    EXPECT_FALSE(strokes[1]->isVisible());
    // After the last stroke there is no current one, so code that asks for it has to expect null.
    EXPECT_EQ(game->currentStroke(), nullptr);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    // The finish does not come with the last stroke at once; the clock has to run on until it
    // does.
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000));
    EXPECT_EQ(game->getRewards(), 2);
}

// One move straight from the start to the end of the bend cuts its corner: the steps are tested one
// by one, the laser stops at the first off the path, and the last accepted point stays before it.
TEST_F(LaserTest, AFastMoveIsTestedInStepsAndStopsWhereItLeavesThePath)
{
    seenTutorial();
    run("assignment = { strokes = { BEND } }");
    Laser* game = openLaser();
    ASSERT_NE(game, nullptr);
    LaserStroke* stroke = game->currentStroke();
    ASSERT_NE(stroke, nullptr);
    mouse(Mouse::LeftDown, onScreen(stroke, 10.0f, 5.0f));
    ASSERT_TRUE(game->isFiring());
    // The straight way falls 14 rows over 50 columns, 0.28 a pixel, and is 3 below the first leg
    // after about 10.7 columns, near (20.7, 8). That is where the limits of 25 and 8 below come
    // from. The grey still fits there, so it is the distance that stops the laser.
    mouse(Mouse::Move, onScreen(stroke, 60.0f, 19.0f));
    EXPECT_FALSE(game->isFiring());
    EXPECT_TRUE(stroke->isVisible());
    // Within the start radius of the first leg, a few pixels along.
    EXPECT_LT(game->getLastPoint().x, 25.0f);
    EXPECT_LE(game->getLastPoint().y, 8.0f);
    // Running off the path in the middle of a stroke only stops the laser; the penalty is for a
    // press in the wrong place.
    EXPECT_EQ(game->getPenaltyTime(), 0);
    mouse(Mouse::LeftUp, onScreen(stroke, 60.0f, 19.0f));

    // The same jump along a straight leg passes every step: one move reaches the corner.
    step(500);
    // The last accepted point lies within both the radius and the window, so a press there can
    // take the stroke up again.
    const Tovan2::Point_t<float> from = game->getLastPoint();
    mouse(Mouse::LeftDown, onScreen(stroke, from.x, from.y));
    ASSERT_TRUE(game->isFiring());
    mouse(Mouse::Move, onScreen(stroke, 60.0f, 5.0f));
    EXPECT_TRUE(game->isFiring());
    // The corner's order is 56 / 255 = 0.22. The jump there is far longer than the window of 0.05
    // and passes only because the steps between are tested in turn.
    EXPECT_NEAR(stroke->getThreshold(), bendOrder(60, 5) / 255.0f, 0.02f);
    mouse(Mouse::Move, onScreen(stroke, 60.0f, 19.0f));
    EXPECT_FALSE(stroke->isVisible());
}

// An order map whose path never falls to 0 still ends at its lowest point.
TEST_F(LaserTest, AMapThatNeverReachesZeroEndsAtItsLowestPoint)
{
    seenTutorial();
    run("assignment = { strokes = { { name = 'SHALLOW', path = LINE.path } } }");
    Laser* game = openLaser();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->isBroken());
    LaserStroke* stroke = game->currentStroke();
    ASSERT_NE(stroke, nullptr);
    // The grey 100 at x = 99 gives 100 / 255 = 0.392, read from the map and not assumed to be 0.
    EXPECT_NEAR(stroke->getFinishOrder(), 100.0f / 255.0f, 0.005f);
    drag({onScreen(stroke, 0.0f, 10.0f), onScreen(stroke, 99.0f, 10.0f)});
    EXPECT_FALSE(stroke->isVisible());
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000));
}

// Points outside the order map are misses, never a read past it.
TEST_F(LaserTest, PointsOffTheOrderMapAreMisses)
{
    // A radius of 20 brings these points close enough to the path, (5, 20) being 10 below it, so
    // that only the edge of the map can turn them away.
    seenTutorial();
    Laser* game = openLaser("allowedStartRadius = 20");
    ASSERT_NE(game, nullptr);
    LaserStroke* stroke = game->currentStroke();
    ASSERT_NE(stroke, nullptr);
    // One point past each edge of the 100 × 20 map. The −0.5 is there because a cast to int rounds
    // it towards zero, to row 0, and would take it for a point on the map.
    for (const Tovan2::Point_t<float>& p :
         {Tovan2::Point_t<float>(-1.0f, 10.0f), Tovan2::Point_t<float>(0.0f, -0.5f),
          Tovan2::Point_t<float>(100.0f, 10.0f), Tovan2::Point_t<float>(5.0f, 20.0f)})
    {
        float order = 0.0f;
        EXPECT_FALSE(stroke->orderAt(p, order)) << p.x << "," << p.y;
        EXPECT_FALSE(game->checkStrokePoint(p, *stroke)) << p.x << "," << p.y;
    }
    float order = 0.0f;
    // The far corner still belongs to the map: (99.9, 19.9) lies in the pixel (99, 19), whose grey
    // is 0.
    EXPECT_TRUE(stroke->orderAt(Tovan2::Point_t<float>(99.9f, 19.9f), order));
    EXPECT_FLOAT_EQ(order, 0.0f);
}

// The same press in two games, the first opened before the profile has seen the tutorial and the
// second after.
TEST_F(LaserTest, AWrongPressCostsTheLevelsPenaltyOutsideTheTutorialOnly)
{
    // In the tutorial.
    Laser* first = openLaser("penaltyTime = 2000");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->isTutorialMode());
    // Far from the strokes, which are 100 × 20 pictures placed near (100, 100).
    mouse(Mouse::LeftDown, Tovan2::Point_t<float>(700.0f, 500.0f));
    mouse(Mouse::LeftUp, Tovan2::Point_t<float>(700.0f, 500.0f));
    EXPECT_EQ(first->getPenaltyTime(), 0);
    // The first game is ended before the profile is changed and the second opened, so the two do
    // not run side by side.
    first->abandon();

    seenTutorial();
    Laser* game = openLaser("penaltyTime = 2000");
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->isTutorialMode());
    mouse(Mouse::LeftDown, Tovan2::Point_t<float>(700.0f, 500.0f));
    EXPECT_FALSE(game->isFiring());
    // The penalty is followed by the dot's animation, during which the game reports itself busy.
    EXPECT_TRUE(game->isBusy());
    mouse(Mouse::LeftUp, Tovan2::Point_t<float>(700.0f, 500.0f));
    EXPECT_EQ(game->getPenaltyTime(), 2000);
    // The dot shrinks and comes back as the crosshair.
    EXPECT_TRUE(stepUntil([&] { return !game->isBusy(); }, 2000));
    EXPECT_EQ(game->getDot()->getImage(), game->getCrosshairOffImage());
}

// The pages follow the player's acts: TUT1 at the opening, TUT2 at the first good press, TUT4 when
// it is let go part-way, TUT3 when the stroke is done. The step runs 0, 1, back to 0, then 2.
TEST_F(LaserTest, TheFirstPlayTutorialLeadsThroughOneStroke)
{
    run("assignment = { strokes = { LINE } }");
    Laser* game = openLaser();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_TRUE(game->isActive());
    EXPECT_EQ(residentCalls(), "message:MINIGAME_LASER_TUT1");
    EXPECT_EQ(game->getTutorialStep(), 0);
    LaserStroke* stroke = game->currentStroke();
    ASSERT_NE(stroke, nullptr);

    // A press on the start: the second page.
    mouse(Mouse::LeftDown, onScreen(stroke, 0.0f, 10.0f));
    EXPECT_EQ(residentCalls(), "message:MINIGAME_LASER_TUT1,message:MINIGAME_LASER_TUT2");
    EXPECT_EQ(game->getTutorialStep(), 1);
    // Let go part-way: the page that says to take it up again.
    mouse(Mouse::Move, onScreen(stroke, 40.0f, 10.0f));
    mouse(Mouse::LeftUp, onScreen(stroke, 40.0f, 10.0f));
    // Letting go takes the step back to 0, so the next good press is awaited just as the first one
    // was.
    EXPECT_EQ(game->getTutorialStep(), 0);
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_LASER_TUT4"));
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_LASER_TUT2"));
    step(500);

    // Taken up and finished: the closing page with its OK.
    drag({onScreen(stroke, 40.0f, 10.0f), onScreen(stroke, 99.0f, 10.0f)});
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_LASER_TUT4"));
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_LASER_TUT3"));
    EXPECT_EQ(game->getTutorialStep(), 2);
    EXPECT_EQ(game->getPenaltyTime(), 0);
    // The stroke is done, but the shift's finish waits for the OK on the closing page.
    EXPECT_FALSE(game->hasFinishRun());

    // Called directly in place of a click on the balloon. It ends the tutorial, enters it in the
    // profile so that it is not shown again, and lets the game finish.
    game->onResidentClick("ok", "MINIGAME_LASER_TUT3");
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_TRUE(profile->getMgTutStat().count("LASER") > 0);
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 10000));
    EXPECT_EQ(game->getRewards(), 1);
}

TEST_F(LaserTest, TheDotIsHiddenUntilPlayBeginsAndAfterItEnds)
{
    seenTutorial();
    Laser* game = openLaser();
    ASSERT_NE(game, nullptr);
    step(kFrame);
    EXPECT_TRUE(game->getDot()->isVisible());
    // Ended by hand in the middle of play, with a stroke still open; the dot has to go all the
    // same, by the next frame.
    game->finish();
    step(kFrame);
    EXPECT_FALSE(game->getDot()->isVisible());
    EXPECT_FALSE(game->isFiring());
}

} // namespace
