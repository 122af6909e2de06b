// The X-ray puzzle on the base, on a small film of its own (3 x 3 pieces of 40 pixels, the piece
// class in the test's script): the set-up (pieces fixed and scattered on the mask), the drag
// threshold, the border-or-connected rule, the snap range with its sounds, carrying by a click,
// the placements that pay, the front-most piece taken, hostile configurations and masks refused
// or survived with a log line, the first-play tutorial and the moves the log gives. Frames are
// stepped by a fixed clock.
#include "tests/game/minigames/MiniGameTest.h"

#include "engine/core/containers/Random.h"
#include "game/minigames/xray/XRay.h"
#include "game/world/objects/Object.h"
#include "tests/game/minigames/xray/XRayPlayer.h"
#include "tests/support/InputRouting.h"
#include "tests/support/game/TestSounds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace
{

using testsupport::Mouse;
using Point = Tovan2::Point_t<float>;

// The film's corner and its pieces' size; loose pieces' centres lie in the mask's band x 400 …
// 599, y 300 … 499 (the test's panel lies at the window's corner).
constexpr float kFilmX = 100.0f;
constexpr float kFilmY = 100.0f;
// The side of the 40 x 40 pictures added in SetUp and the step between cells in the script's
// film(), so the three have to change together. Half of it turns a corner into a centre: column 3,
// row 2 has its corner at 180,140 and its centre at 200,160.
constexpr float kPiece = 40.0f;

// SetUp loads the pictures, masks and a script whose xray() builds a puzzle table. makeXRay turns
// that table into a game without showing it, which is enough for configuration errors, and
// openXRay also shows it at a station and steps it until the play is on. The mouse helpers then
// send events to the game opened last, while the Lua tables of the pieces tell where each belongs.
class XRayTest : public minigametest::MiniGameTest
{
protected:
    // The base's classes are registered too, since the script also builds plain objects and
    // sprites; XRay's own class is what lets a table with class = 'XRay' become the game.
    void registerClasses(Tovan2::ObjectFactory& objectFactory) override
    {
        MiniGameTest::registerClasses(objectFactory);
        objectFactory.addFactory(XRay::LUA_CLASS, XRay::createFactory());
    }

    void SetUp() override
    {
        MiniGameTest::SetUp();
        // A fatal assertion in the base's SetUp leaves only that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // A fixed seed makes the scatter the same on each run; tests that open several games
        // reseed before each one.
        reseed(21);
        sounds = std::make_unique<gametest::TestSounds>(resources);
        for (const char* id : {"SND_PICK_UP_BONE", "SND_PLACE_BONE"})
            sounds->add("sound", id);
        addImage("minigames", "FILM_BACK", 800, 600);
        // One picture for each cell, numbered as film() numbers them by (row - 1) * 3 + col: row
        // 2, column 3 is PIECE6. The tests read frame 0 as a loose piece and frame 1 as one in
        // place.
        for (int i = 1; i <= 9; ++i)
            addImage("minigames", "PIECE" + std::to_string(i), 40, 40, 2);
        // The band lies well away from the film. A piece centred in it has its corner at 380,280
        // or beyond, while no place on the film has a corner past 180,180, so no piece starts
        // within the 10 pixels of its snap range.
        addMask("minigames", "SCATTER", 800, 600,
                [](int x, int y) { return x >= 400 && x < 600 && y >= 300 && y < 500; });
        // Two ways to have no room: TINY has all its bits set but is smaller than a piece, EMPTY
        // is large enough but has no bit set.
        addMask("minigames", "TINY", 10, 10, [](int, int) { return true; });
        addMask("minigames", "EMPTY", 800, 600, [](int, int) { return false; });
        // Only the middle cell is no border piece, and with noBorders set there is none. Pieces
        // connect when column and row differ by one step in total: 1,1 fits 2,1 but not 2,2, which
        // is two steps off. In xray(), leaving out pieces gives 3 and pieces = false removes the
        // field; versionFields replace single fields of the default film, and are not used when
        // versions is given. The speak functions record each call in order and mark the page in
        // shown, which the stubs set in makeXRay read back.
        run(R"(
            residentCalls = {}
            local Piece = class('TestPiece', 'Object')
            function Piece:isBorder() return not noBorders and (self.col ~= 2 or self.row ~= 2) end
            function Piece:connectsTo(other)
                return math.abs(self.col - other.col) + math.abs(self.row - other.row) == 1
            end
            function Piece:isInRange(x, y) return math.abs(x - self.ox) <= 10 and math.abs(y - self.oy) <= 10 end
            function Piece:snapToPosition() self.x = self.ox; self.y = self.oy end
            function film(extra)
                local objects = {}
                for row = 1, 3 do
                    for col = 1, 3 do
                        local i = (row - 1) * 3 + col
                        local x, y = 100 + (col - 1) * 40, 100 + (row - 1) * 40
                        objects[i] = { class = 'TestPiece', image = 'PIECE' .. i, section = 'minigames',
                                       x = x, y = y, ox = x, oy = y, col = col, row = row }
                    end
                end
                local version = { background = 'FILM_BACK:minigames', mask = 'SCATTER:minigames', objects = objects }
                for k, v in pairs(extra or {}) do version[k] = v end
                return version
            end
            function xray(fields, versionFields)
                local d = layout(fields)
                d.class = 'XRay'
                d.minigameID = 'XRAY'
                d.duration = fields.duration or 60000
                if d.pieces == nil then d.pieces = 3 elseif d.pieces == false then d.pieces = nil end
                if d.versions == nil then d.versions = { film(versionFields) } end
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

    // The games are let go first, while the scene and context they were built on still stand; the
    // sounds go last, after the base has taken down what may still play them.
    void TearDown() override
    {
        xrays.clear();
        MiniGameTest::TearDown();
        sounds.reset();
    }

    void reseed(uint64_t seed) { context->random = std::make_shared<Tovan2::Random>(seed); }
    // The id is the minigameID given by xray(). Without this entry the game opens in tutorial
    // mode, which adds pages and holds the last reward back until the closing OK.
    void seenTutorial() { profile->getMgTutStat().insert("XRAY"); }

    // Both strings are pasted between the braces of a Lua table, so they must be lists of fields
    // such as "pieces = 3, duration = 1000". A null result means that the script's table did not
    // become an XRay.
    XRay* makeXRay(const std::string& fields, int level, const std::string& version = "")
    {
        Tovan2::SmartPtr<Tovan2::Dialog> made(
            scene->createDialog(run("return xray({" + fields + "}, {" + version + "})")));
        auto* game = dynamic_cast<XRay*>(made.get());
        if (!game)
            return nullptr;
        // The local pointer ends with this function; this entry keeps the game alive for the raw
        // pointer returned, and makes it the one that mouse() addresses.
        xrays.push_back(made);
        game->setLevel(level);
        // The resident's page lookups are answered from the script's shown table, which speak
        // fills. That table is nil until the first page is spoken, hence the checks in both
        // functions.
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

    // Shown as the station shows it, for a patient, and stepped until the play is on.
    XRay* openXRay(const std::string& fields = "", int level = 0, const std::string& version = "")
    {
        WorkStation* at = stationWithPatient();
        if (!at || !patient)
            return nullptr;
        XRay* game = makeXRay(fields, level, version);
        if (!game)
            return nullptr;
        game->setStation(at);
        DialogCare::animateShow(game);
        scene->addChild(game);
        game->show();
        // Appending moves the game from the scene, where it was shown, to the ward's minigame
        // layer.
        if (Layer* layer = ward->layers().getLayer(Level::MINI_GAME_LAYER))
            Tovan2::GameTree::appendChild(game, layer);
        // The result is not checked here: a game that never becomes active is returned all the
        // same, so a test that depends on the play being on has to find that out by its own
        // assertions.
        stepUntil([&] { return game->isActive(); }, 10000);
        return game;
    }

    // The event enters at the root of the tree and not at the game, so it takes the same way
    // through the nodes as a player's input.
    void mouse(Mouse kind, const Point& at)
    {
        Tovan2::GameNode* root = xrays.empty() ? nullptr : xrays.back().get();
        while (root && root->getParent())
            root = root->getParent();
        testsupport::sendMouse(root, kind, at.x, at.y);
    }

    // A press at the point (hovered first), moved away by (dx, dy).
    void pressAndMove(const Point& at, float dx, float dy)
    {
        mouse(Mouse::Move, at);
        mouse(Mouse::LeftDown, at);
        mouse(Mouse::Move, Point(at.x + dx, at.y + dy));
    }

    // A drag of the piece from its centre to where its centre lies once in place (plus an offset).
    void dragHome(Object* piece, float offX = 0.0f, float offY = 0.0f)
    {
        // On top of the pile, so that the press takes this piece.
        Tovan2::GameTree::appendChild(piece, piece->getParent());
        const Point from = centre(piece);
        // 40 pixels is past the drag threshold of 30, so the piece is already held when the
        // pointer goes on to its place.
        pressAndMove(from, 40.0f, 0.0f);
        const Point to = home(piece);
        // The piece was taken at its centre, so the pointer aims half a piece beyond the home
        // corner, and the offset is then exactly how far the corner is from home: an offset of 5
        // is still in range, one of 11 is not.
        mouse(Mouse::Move, Point(to.x + kPiece / 2 + offX, to.y + kPiece / 2 + offY));
        mouse(Mouse::LeftUp, Point(to.x + kPiece / 2 + offX, to.y + kPiece / 2 + offY));
    }

    // Taken from the screen point, since that is what mouse events are given in.
    static Point centre(Object* piece)
    {
        const Point corner = piece->getScreenPoint();
        return Point(corner.x + kPiece / 2, corner.y + kPiece / 2);
    }

    // Read from ox and oy, which the scatter leaves alone; x and y change as the piece moves.
    static Point home(Object* piece)
    {
        return Point(static_cast<float>(Tovan2::LuaVar(piece->getLuaTable()["ox"]).toNumber()),
                     static_cast<float>(Tovan2::LuaVar(piece->getLuaTable()["oy"]).toNumber()));
    }

    // The loose piece of the film's column and row (1-based); null when it is not loose.
    static Object* loose(XRay& game, int col, int row)
    {
        // Only the loose list is searched, so a null result also serves the tests as proof that a
        // piece has been put in place.
        for (const Tovan2::SmartPtr<Object>& piece : game.getLoosePieces())
            if (Tovan2::LuaVar(piece->getLuaTable()["col"]).toInt() == col &&
                Tovan2::LuaVar(piece->getLuaTable()["row"]).toInt() == row)
                return piece.get();
        return nullptr;
    }

    // Gives a total, so a test notes it first and compares the difference after the step it looks
    // at.
    int played(const std::string& id)
    {
        int count = 0;
        for (const gametest::TestSounds::Play& play : sounds->sounding())
            count += play.id == id ? 1 : 0;
        return count;
    }

    std::string residentCalls() { return text("table.concat(residentCalls, ',')"); }

    std::unique_ptr<gametest::TestSounds> sounds;
    std::vector<Tovan2::SmartPtr<Tovan2::Dialog>> xrays;
};

TEST_F(XRayTest, TheSetUpFixesTheOthersAndScattersTheLoosePiecesOnTheMask)
{
    seenTutorial();
    // 12 asks for more loose pieces than the film has: all 9 stay loose and none is fixed. With 2,
    // the other 7 are fixed.
    for (int loose : {0, 2, 5, 9, 12})
    {
        reseed(300 + loose);
        XRay* game = openXRay("pieces = " + std::to_string(loose), 0);
        ASSERT_NE(game, nullptr);
        ASSERT_FALSE(game->isBroken());
        EXPECT_EQ(game->getVersionIndex(), 1);
        EXPECT_EQ(game->getLoosePieces().size(), std::min(loose, 9)) << loose;
        EXPECT_EQ(game->getFixedPieces().size(), 9 - std::min(loose, 9)) << loose;
        for (const Tovan2::SmartPtr<Object>& piece : game->getFixedPieces())
        {
            EXPECT_EQ(piece->getFrame(), 1);
            EXPECT_EQ(Point(piece->getX(), piece->getY()), home(piece.get()));
        }
        for (const Tovan2::SmartPtr<Object>& piece : game->getLoosePieces())
        {
            EXPECT_EQ(piece->getFrame(), 0);
            EXPECT_EQ(piece->getHighlightSound(), "");
            const Point c = centre(piece.get());
            // Later siblings are drawn in front, so walking from a loose piece to the end of the
            // list meets whatever could cover it.
            EXPECT_TRUE(c.x >= 400 && c.x < 600 && c.y >= 300 && c.y < 500) << c.x << "," << c.y;
            // In front of every fixed piece.
            for (Tovan2::GameNode* n = piece->getSibling(); n; n = n->getSibling())
                EXPECT_NE(dynamic_cast<Object*>(n)->getFrame(), 1) << "a fixed piece above a loose one";
        }
    }
}

TEST_F(XRayTest, OnlyAMovePastThirtyPixelsTurnsAPressIntoADrag)
{
    seenTutorial();
    XRay* game = openXRay("pieces = 3", 0);
    ASSERT_NE(game, nullptr);
    Object* piece = game->getLoosePieces()[0].get();
    game->moveTo(centre(piece));
    // The front-most piece at that point is the one hovered.
    Object* hovered = game->getHovered();
    // Another loose piece may lie over this one at its centre, so the checks below follow the
    // hovered piece and not the one first chosen.
    ASSERT_NE(hovered, nullptr);
    const Point at = centre(piece);
    ASSERT_TRUE(game->pressAt(at));
    // The axes are judged separately: 30 in both is about 42 pixels in a straight line and still
    // no drag, while 31 in x alone is one.
    EXPECT_FALSE(game->moveTo(Point(at.x + 30, at.y + 30)));
    EXPECT_EQ(game->getHeld(), nullptr);
    EXPECT_TRUE(game->isPressed());
    EXPECT_TRUE(game->moveTo(Point(at.x + 31, at.y)));
    EXPECT_EQ(game->getHeld(), hovered);
    EXPECT_EQ(game->getCarryMode(), XRay::CARRY_DRAG);
    EXPECT_EQ(game->getHovered(), nullptr);
    // From here the piece follows the pointer by the grab offset.
    const Point before(hovered->getX(), hovered->getY());
    // The move that passed the threshold took hold of the piece but did not shift it. The grab
    // offset counts from the press, so this next move brings the whole way at once: 31 in x and 20
    // in y.
    game->moveTo(Point(at.x + 31, at.y + 20));
    EXPECT_EQ(Point(hovered->getX(), hovered->getY()), Point(before.x + 31, before.y + 20));
}

TEST_F(XRayTest, AnInnerPieceSnapsOnlyOnceANeighbourIsInPlace)
{
    seenTutorial();
    // With all nine loose nothing is in place yet, so only border pieces can go first and the
    // middle one has to wait.
    XRay* game = openXRay("pieces = 9", 0);
    ASSERT_NE(game, nullptr);
    Object* middle = loose(*game, 2, 2);
    ASSERT_NE(middle, nullptr);
    EXPECT_FALSE(game->mayBeFixed(middle));
    dragHome(middle);
    // It was let go exactly over its place, so it is the rule and not the distance that keeps it
    // loose.
    EXPECT_NE(loose(*game, 2, 2), nullptr) << "no border and no neighbour: it stays loose";
    EXPECT_EQ(middle->getFrame(), 0);
    // A corner piece does not fit against the middle one; the edge piece above it does.
    dragHome(loose(*game, 1, 1));
    EXPECT_FALSE(game->mayBeFixed(middle));
    dragHome(loose(*game, 2, 1));
    EXPECT_TRUE(game->mayBeFixed(middle));
    dragHome(middle);
    EXPECT_EQ(loose(*game, 2, 2), nullptr);
    EXPECT_EQ(Point(middle->getX(), middle->getY()), home(middle));
    EXPECT_EQ(middle->getFrame(), 1);
}

TEST_F(XRayTest, InRangeThePieceSnapsWithOneSoundAndLeavingTheRangeSoundsOnce)
{
    seenTutorial();
    XRay* game = openXRay("pieces = 3", 0);
    ASSERT_NE(game, nullptr);
    Object* piece = nullptr;
    // The piece has to be allowed to snap and also be the front-most at its own centre, because
    // pressAndMove does not raise it first as dragHome does.
    for (const Tovan2::SmartPtr<Object>& p : game->getLoosePieces())
        if (game->mayBeFixed(p.get()) && game->pieceAt(centre(p.get())) == p.get())
            piece = p.get();
    ASSERT_NE(piece, nullptr);
    pressAndMove(centre(piece), 40.0f, 0.0f);
    ASSERT_EQ(game->getHeld(), piece);
    // Counted after the piece is taken, so that only the sound of entering the range is added.
    // Entering plays PICK_UP_SOUND and leaving plays PLACE_SOUND, whatever the names suggest.
    const int pickUps = played(XRay::PICK_UP_SOUND);
    const Point place = home(piece);
    // Within 10 pixels: snapped to the place, not under the pointer; again in range: no new sound.
    for (float dx : {8.0f, 4.0f})
    {
        mouse(Mouse::Move, Point(place.x + kPiece / 2 + dx, place.y + kPiece / 2));
        EXPECT_EQ(Point(piece->getX(), piece->getY()), place);
        EXPECT_TRUE(game->isSnapped());
    }
    EXPECT_EQ(played(XRay::PICK_UP_SOUND), pickUps + 1);
    const int places = played(XRay::PLACE_SOUND);
    // 11 is just past the range of 10. The piece returns to the pointer with its old grab offset
    // and lands at place.x + 11, as if it had never snapped.
    mouse(Mouse::Move, Point(place.x + kPiece / 2 + 11, place.y + kPiece / 2));
    EXPECT_EQ(Point(piece->getX(), piece->getY()), Point(place.x + 11, place.y));
    mouse(Mouse::Move, Point(place.x + kPiece / 2 + 30, place.y + kPiece / 2));
    // One sound for two moves: going from 11 to 30 stays outside the range and adds none.
    EXPECT_EQ(played(XRay::PLACE_SOUND), places + 1);
    // Let go out of range: it lies there, loose.
    mouse(Mouse::LeftUp, Point(place.x + kPiece / 2 + 30, place.y + kPiece / 2));
    EXPECT_EQ(game->getHeld(), nullptr);
    EXPECT_EQ(piece->getFrame(), 0);
    EXPECT_EQ(Point(piece->getX(), piece->getY()), Point(place.x + 30, place.y));
    EXPECT_EQ(game->getLoosePieces().size(), 3);
    // Taken again and let go in range: in place, drawn behind every other piece, with its sound.
    dragHome(piece, 5.0f, -5.0f);
    EXPECT_EQ(game->getLoosePieces().size(), 2);
    EXPECT_EQ(piece->getFrame(), 1);
    // The first child is drawn first, so a piece in place cannot cover a loose one.
    EXPECT_EQ(piece->getParent()->firstChild(), piece);
    // One more than before, from the release. The drag starts 30 pixels to the right of the place
    // and first goes 40 further right, so it does not leave the range on its way.
    EXPECT_EQ(played(XRay::PLACE_SOUND), places + 2);
}

TEST_F(XRayTest, AClickCarriesAPieceUntilTheNextClick)
{
    seenTutorial();
    XRay* game = openXRay("pieces = 3", 0);
    ASSERT_NE(game, nullptr);
    Object* piece = game->nextMove().piece;
    ASSERT_NE(piece, nullptr);
    const Point at = game->nextMove().from;
    mouse(Mouse::Move, at);
    mouse(Mouse::LeftDown, at);
    mouse(Mouse::LeftUp, at);
    // The pointer did not move between press and release, so this was a click: the piece stays in
    // hand with the button up.
    ASSERT_EQ(game->getHeld(), piece);
    EXPECT_EQ(game->getCarryMode(), XRay::CARRY_CLICK);
    const Point to = game->nextMove().to;
    mouse(Mouse::Move, to);
    EXPECT_EQ(Point(piece->getX(), piece->getY()), home(piece));
    // A press while carrying is not taken; the release puts the piece in place.
    mouse(Mouse::LeftDown, to);
    EXPECT_EQ(game->getHeld(), piece);
    mouse(Mouse::LeftUp, to);
    EXPECT_EQ(game->getHeld(), nullptr);
    EXPECT_EQ(piece->getFrame(), 1);
    EXPECT_EQ(game->getLoosePieces().size(), 2);
}

TEST_F(XRayTest, AClickOnAPieceAlreadyInRangePutsItInPlaceAtOnce)
{
    seenTutorial();
    XRay* game = openXRay("pieces = 3", 0);
    ASSERT_NE(game, nullptr);
    Object* piece = game->nextMove().piece;
    ASSERT_NE(piece, nullptr);
    const Point place = home(piece);
    // 6 pixels off on both axes is inside the range of 10. The click point below is the moved
    // piece's centre: 6 + 20 = 26 and -6 + 20 = 14.
    piece->setLocation(place.x + 6, place.y - 6);
    const Point at(place.x + 26, place.y + 14);
    mouse(Mouse::Move, at);
    mouse(Mouse::LeftDown, at);
    mouse(Mouse::LeftUp, at);
    // A click elsewhere would leave the piece carried; in range the same release places it, so
    // nothing is left in hand.
    EXPECT_EQ(game->getHeld(), nullptr);
    EXPECT_EQ(Point(piece->getX(), piece->getY()), place);
    EXPECT_EQ(piece->getFrame(), 1);
}

// Of five loose pieces at level 1, the first three placements sparkle and the last two pay.
TEST_F(XRayTest, TheLastLevelPlusOnePlacementsPay)
{
    seenTutorial();
    XRay* game = openXRay("pieces = 5", 1);
    ASSERT_NE(game, nullptr);
    for (int placed = 1; placed <= 5; ++placed)
    {
        ASSERT_TRUE(xraytest::playMove(*game)) << placed;
        // An in-the-way move places nothing.
        while (game->getLoosePieces().size() > 5 - placed)
            ASSERT_TRUE(xraytest::playMove(*game)) << placed;
        // Level 1 pays for two placements: the fourth brings the total to 1 and the fifth to 2.
        EXPECT_EQ(game->getRewards(), std::max(0, placed - 3)) << placed;
    }
    EXPECT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000));
}

TEST_F(XRayTest, OfOverlappingPiecesTheFrontMostIsHoveredAndTaken)
{
    seenTutorial();
    XRay* game = openXRay("pieces = 3", 0);
    ASSERT_NE(game, nullptr);
    Object* back = game->getLoosePieces()[0].get();
    Object* front = game->getLoosePieces()[1].get();
    // The pieces overlap from 460,360 to 490,390, so the point 475,375 lies on both and only their
    // order can decide.
    back->setLocation(450, 350);
    front->setLocation(460, 360);
    // Made the last child, the front piece also lies above the third loose piece, wherever the
    // scatter put that one.
    Tovan2::GameTree::appendChild(front, front->getParent());
    const Point at(475, 375);
    EXPECT_EQ(game->pieceAt(at), front);
    pressAndMove(at, 0.0f, 40.0f);
    EXPECT_EQ(game->getHeld(), front);
    EXPECT_EQ(back->getHighlight(), Object::HIGHLIGHT_NONE);
}

TEST_F(XRayTest, HostileConfigurationsAreRefusedWithALogLine)
{
    struct Case
    {
        const char* fields;
        const char* version;
        const char* logged;
    };
    // The first string sets fields of the puzzle, the second replaces fields of its one film. The
    // ends of both ranges are tried from outside: -1 and 65 for pieces, and 65 objects where 64
    // are allowed.
    for (const Case& c : {
             Case{"versions = {}", "", "\"versions\" lists no version"},
             Case{"versions = 'hand'", "", "\"versions\" lists no version"},
             Case{"versions = { 7 }", "", "version 1 is no table"},
             Case{"", "background = 'NOPE:minigames'", "has no picture \"NOPE:minigames\""},
             Case{"", "mask = 'NOPE:minigames'", "has no mask \"NOPE:minigames\""},
             Case{"", "objects = {}", "has no \"objects\""},
             Case{"", "objects = { { class = 'Sprite', image = 'PIECE1', section = 'minigames' } }",
                  "piece 1 is no Object"},
             Case{"", "objects = { { class = 'Object', image = 'PIECE1', section = 'minigames' } }",
                  "piece 1 has no method \"isBorder\""},
             Case{"pieces = -1", "", "\"pieces\" is -1, not a whole number within 0 … 64"},
             Case{"pieces = 'many'", "",
                  "\"pieces\" is the string \"many\", not a whole number within 0 … 64"},
             Case{"pieces = 1.5", "", "\"pieces\" is 1.5, not a whole number within 0 … 64"},
             Case{"pieces = 65", "", "\"pieces\" is 65, not a whole number within 0 … 64"},
             Case{"",
                  "objects = (function() local t = {} for i = 1, 65 do t[i] = film().objects[1] end return t "
                  "end)()",
                  "more than 64 \"objects\""},
         })
    {
        // Capturing starts before the game is made because the configuration is read, and refused,
        // while it is built; it need not be shown.
        testing::internal::CaptureStderr();
        XRay* game = makeXRay(c.fields, 0, c.version);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr) << c.fields << c.version;
        EXPECT_TRUE(game->isBroken()) << c.fields << c.version;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // Each refusal also says what follows from it, whatever the reason was.
        EXPECT_NE(log.find("it closes as failed"), std::string::npos) << log;
    }
}

// A mask too small for a piece, or without a set bit, is read within its size only: the pieces lie
// at their last draw, the play goes on, and each is logged as an error.
TEST_F(XRayTest, AMaskWithoutRoomLeavesThePiecesAtTheirLastDrawWithAnError)
{
    seenTutorial();
    for (const char* mask : {"TINY", "EMPTY"})
    {
        testing::internal::CaptureStderr();
        XRay* game = openXRay("pieces = 2", 0, std::string("mask = '") + mask + ":minigames'");
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_NE(game, nullptr);
        EXPECT_FALSE(game->isBroken()) << mask;
        EXPECT_EQ(game->getLoosePieces().size(), 2);
        EXPECT_NE(log.find("Error: XRay: piece"), std::string::npos) << log;
        EXPECT_NE(log.find("found no place on the mask"), std::string::npos) << log;
    }
}

TEST_F(XRayTest, WithoutABorderPieceNoneIsFixedAndTheCapEndsTheTries)
{
    seenTutorial();
    // isBorder reads this global at each call, so it has to be set before the set-up fixes its
    // pieces and is cleared once the game is open.
    run("noBorders = true");
    testing::internal::CaptureStderr();
    XRay* game = openXRay("pieces = 2", 0);
    const std::string log = testing::internal::GetCapturedStderr();
    run("noBorders = nil");
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->isBroken());
    EXPECT_EQ(game->getFixedPieces().size(), 0);
    EXPECT_EQ(game->getLoosePieces().size(), 9);
    // Nine pieces less two loose ones makes 7 to fix. With no border piece and nothing in place to
    // connect to, no piece can be the first, so all nine stay loose.
    EXPECT_NE(log.find("Error: XRay: only 0 of 7 pieces could be fixed"), std::string::npos) << log;
}

TEST_F(XRayTest, TheTutorialWalksThroughOnePiecePageByPage)
{
    // seenTutorial is left out here on purpose: the empty profile is what starts the tutorial.
    XRay* game = openXRay("pieces = 2", 0);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->isTutorialMode());
    EXPECT_TRUE(game->isActive());
    EXPECT_EQ(residentCalls(), "message:MINIGAME_XRAY_TUT1");
    XRay::Move move = game->nextMove();
    ASSERT_NE(move.piece, nullptr);
    ASSERT_TRUE(move.place);
    // Pressed: where it belongs; in range by a drag: let go; in place: well done.
    pressAndMove(move.from, 40.0f, 0.0f);
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_XRAY_TUT2"));
    mouse(Mouse::Move, move.to);
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_XRAY_TUT3_1"));
    mouse(Mouse::LeftUp, move.to);
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_XRAY_TUT4"));
    // Level 0 pays only for the last placement, and one of the two pieces is still loose.
    EXPECT_EQ(game->getRewards(), 0);
    // The last piece by clicks: the carried piece's page, then the closing OK before the reward.
    move = game->nextMove();
    ASSERT_TRUE(move.place);
    mouse(Mouse::Move, move.from);
    mouse(Mouse::LeftDown, move.from);
    // Taking the next piece closes the page that praised the first.
    EXPECT_FALSE(game->findMessageDialog("MINIGAME_XRAY_TUT4"));
    mouse(Mouse::LeftUp, move.from);
    mouse(Mouse::Move, move.to);
    mouse(Mouse::LeftDown, move.to);
    // The list is as long as after the first piece: the pages for taking and for being in range
    // are not spoken again for the second.
    EXPECT_EQ(residentCalls(), "message:MINIGAME_XRAY_TUT1,message:MINIGAME_XRAY_TUT2,"
                               "message:MINIGAME_XRAY_TUT3_1,message:MINIGAME_XRAY_TUT4");
    mouse(Mouse::LeftUp, move.to);
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_XRAY_TUT5"));
    step(2000);
    // All pieces are in place, yet the reward and the end wait for the closing OK, however much
    // time passes.
    EXPECT_EQ(game->getRewards(), 0);
    EXPECT_FALSE(game->hasFinishRun());
    game->removeMessageDialog("MINIGAME_XRAY_TUT5");
    game->onResidentClick("ok", "MINIGAME_XRAY_TUT5");
    // A second OK must change nothing: the reward checked at the end is still 1.
    game->onResidentClick("ok", "MINIGAME_XRAY_TUT5");
    EXPECT_FALSE(game->isTutorialMode());
    EXPECT_TRUE(profile->getMgTutStat().count("XRAY") > 0);
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 3000));
    EXPECT_EQ(game->getRewards(), 1);
}

TEST_F(XRayTest, ACarriedPieceInRangeShowsTheClickPage)
{
    XRay* game = openXRay("pieces = 2", 0);
    ASSERT_NE(game, nullptr);
    const XRay::Move move = game->nextMove();
    mouse(Mouse::Move, move.from);
    mouse(Mouse::LeftDown, move.from);
    mouse(Mouse::LeftUp, move.from);
    mouse(Mouse::Move, move.to);
    // Carrying by a click has its own page in range, TUT3_2, where a drag shows TUT3_1.
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_XRAY_TUT3_2"));
    // Out of range again: back to where it belongs; let go there: take a piece again.
    mouse(Mouse::Move, Point(move.to.x + 60, move.to.y));
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_XRAY_TUT2"));
    // The carried piece is let go by the release, 60 pixels from its place and so out of range,
    // which takes the tutorial back to its first page.
    mouse(Mouse::LeftDown, Point(move.to.x + 60, move.to.y));
    mouse(Mouse::LeftUp, Point(move.to.x + 60, move.to.y));
    EXPECT_TRUE(game->findMessageDialog("MINIGAME_XRAY_TUT1"));
    EXPECT_EQ(game->getHeld(), nullptr);
}

TEST_F(XRayTest, TheEndLetsTheHeldPieceGo)
{
    seenTutorial();
    XRay* game = openXRay("pieces = 3, duration = 1000", 0);
    ASSERT_NE(game, nullptr);
    const XRay::Move move = game->nextMove();
    pressAndMove(move.from, 40.0f, 0.0f);
    ASSERT_NE(game->getHeld(), nullptr);
    // The piece is still held with no release sent when the 1000 of play time run out, so the end
    // itself has to let it go.
    ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 20000));
    EXPECT_EQ(game->getHeld(), nullptr);
    EXPECT_FALSE(game->pressAt(move.from));
}

// The moves the game logs play it to its end, as the whole-program run plays it.
TEST_F(XRayTest, TheLoggedMovesPlayTheGameToItsEnd)
{
    seenTutorial();
    for (int level : {0, 4})
    {
        reseed(70 + level);
        testing::internal::CaptureStderr();
        XRay* game = openXRay("pieces = 6", level);
        ASSERT_NE(game, nullptr);
        size_t read = 0;
        std::string log;
        // The cap of 30 keeps a game whose logged moves lead nowhere from looping without end.
        for (int moves = 0; moves < 30 && !game->hasFinishRun(); ++moves)
        {
            // Reading the captured text also ends the capture, so a new one starts at once for the
            // lines of the next move.
            log += testing::internal::GetCapturedStderr();
            testing::internal::CaptureStderr();
            // The log grows over the rounds and read marks what was parsed before, so an old move
            // is not played twice.
            std::istringstream lines(log.substr(read));
            read = log.size();
            std::string line;
            Point from(-1, -1);
            Point to(-1, -1);
            int number = 0;
            // All new lines are read and a later move overwrites an earlier one, so the latest is
            // played. A line that does not give all five values of the first form is tried as a
            // piece in the way.
            while (std::getline(lines, line))
                if (std::sscanf(line.c_str(), "XRay: piece %d at %f,%f belongs at %f,%f", &number, &from.x,
                                &from.y, &to.x, &to.y) != 5)
                    std::sscanf(line.c_str(), "XRay: piece %d at %f,%f is in the way; it goes to %f,%f",
                                &number, &from.x, &from.y, &to.x, &to.y);
            // Still -1, so no move was logged in this round; the wait below then shows whether the
            // game has ended.
            if (from.x < 0)
                break;
            // The log counts pieces from 1 and getPiece from 0. The logged point must really show
            // that piece, or the press would take another.
            EXPECT_EQ(game->pieceAt(from), game->getPiece(number - 1)) << line;
            pressAndMove(from, to.x >= from.x ? 40.0f : -40.0f, 0.0f);
            mouse(Mouse::Move, to);
            mouse(Mouse::LeftUp, to);
            // One frame lets the game log its next move before the next round reads it.
            step(kFrame);
        }
        // Closes the capture that the loop's last round left open.
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(stepUntil([&] { return game->hasFinishRun(); }, 5000)) << level;
        EXPECT_EQ(game->getRewards(), level + 1);
    }
}

TEST_F(XRayTest, TheQuickPlayerWinsEveryLevel)
{
    for (int level = 0; level < MiniGame::LEVEL_COUNT; ++level)
    {
        reseed(40 + level);
        // One piece more than the level pays for: level 0 has two pieces and one reward.
        XRay* game = openXRay("pieces = " + std::to_string(level + 2), level);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(stepUntil(
            [&]
            {
                // Plays at most one move for each step. A false result is ignored, since the
                // player has nothing to do while the game is ending.
                xraytest::playMove(*game);
                return game->hasFinishRun();
            },
            20000))
            << level;
        EXPECT_EQ(game->getRewards(), level + 1);
    }
}

} // namespace
