/*
 * Checks how a balloon builds its frame out of picture pieces, lays out its message and content,
 * stays on the screen, and shows and hides itself. The fixture registers the classes with the
 * factory and stores plainly coloured pieces of known sizes, so that each expected size and pixel
 * can be worked out by hand. A test makes its balloon from a Lua description, which also sets the
 * Lua global b, and then drives it through C++ setters, Lua assignments and timed frames. The
 * fixture holds each balloon until TearDown, so a test may go on reading one that has become
 * obsolete.
 */
#include "game/shell/dialogs/BalloonDialog.h"

#include "engine/core/context/Services.h"
#include "game/level/Layer.h"
#include "game/level/Level.h"
#include "game/level/LevelContext.h"

#include "engine/render/images/Image.h"
#include "tests/game/shell/dialogs/ShellDialogTest.h"
#include "tests/support/game/TestLevelServices.h"

#include <string>

namespace
{

using namespace shelltest;

// Every piece in a colour of its own, so that a pixel tells which piece lies there.
constexpr uint32_t kPieceColours[BalloonDialog::PieceCount] = {
    0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u, 0xFF500000u,
    0xFF600000u, 0xFF700000u, 0xFF800000u, 0xFF900000u,
};
// The tip and the bubble have colours that no frame piece uses, so a tip pixel cannot be mistaken
// for the border it covers.
constexpr uint32_t TIP_COLOUR = 0xFF00A000u;
constexpr uint32_t BUBBLE_COLOUR = 0xFF0000A0u;
// Zero alpha over white. Pixels are compared as whole values, so an untouched pixel has to match
// in its colour bits too, not only in being transparent.
constexpr uint32_t CLEAR = 0x00FFFFFFu;

// Corners 8 × 8, edges and the inner tile 10 wide or 10 high; the tip 12 × 10 hangs 2 below the
// 8 high bottom border, the bubble 6 × 6 does not.
class BalloonDialogTest : public ShellDialogTest
{
protected:
    // Runs after the base fixture has made the factory, the resources and the section that the
    // pieces are added to. The classes are registered and the pieces stored before a test makes
    // its first balloon.
    void SetUp() override
    {
        ShellDialogTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the lines below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        factory->addFactory("SpriteExt", SpriteExt::createFactory());
        factory->addFactory(BalloonDialog::LUA_CLASS, BalloonDialog::createFactory());
        // Row by row from the top left. The widths, the heights and kPieceColours are read with
        // the same index, so all four lists must keep this order.
        const char* names[BalloonDialog::PieceCount] = {
            "BALLOON_TOPLEFT",    "BALLOON_TOP",    "BALLOON_TOPRIGHT",
            "BALLOON_LEFT",       "BALLOON_CENTER", "BALLOON_RIGHT",
            "BALLOON_BOTTOMLEFT", "BALLOON_BOTTOM", "BALLOON_BOTTOMRIGHT",
        };
        // Corners and side edges are 8 wide and the middle column 10; below, the top and bottom
        // rows are 8 high and the middle row 10. A frame of c columns and r rows therefore
        // measures 16 + 10c by 16 + 10r.
        const int widths[] = {8, 10, 8, 8, 10, 8, 8, 10, 8};
        const int heights[] = {8, 8, 8, 10, 10, 10, 8, 8, 8};
        for (int i = 0; i < BalloonDialog::PieceCount; ++i)
            piece(names[i], widths[i], heights[i], kPieceColours[i]);
        piece("BALLOON_TIP", 12, 10, TIP_COLOUR);
        piece("BALLOON_BUBBLE", 6, 6, BUBBLE_COLOUR);
    }

    // Adds a picture of one solid colour to the fixture's section, then stores the same resource
    // under the same name in the "default" section.
    void piece(const std::string& name, int width, int height, uint32_t colour)
    {
        addPicture(name, width, height, dialogtest::solid(colour));
        resources->getSection("default")->store(name, section->find(name));
    }

    // A balloon made by the factory from the description, kept by the test.
    BalloonDialog* balloon(const std::string& description)
    {
        Tovan2::SmartPtr<Tovan2::FactoryNode> made =
            factory->createFromLua(run("return { class = 'BalloonDialog', " + description + " }"));
        auto* made_balloon = dynamic_cast<BalloonDialog*>(made.get());
        if (made_balloon)
        {
            // The reference kept here outlives the local one, so the raw pointer returned stays
            // valid until TearDown. The global b is moved to the newest balloon, so a Lua line in
            // a test reaches the one made last. If the factory makes no BalloonDialog, null is
            // returned and b is left alone, which is why callers assert first.
            kept.push_back(Tovan2::SmartPtr<Tovan2::GameNode>(made_balloon));
            made_balloon->getLuaTable().push();
            lua_setglobal(L, "b");
        }
        return made_balloon;
    }

    // Reads from the built image, so the balloon must have been laid out with drawing before this
    // is called.
    static uint32_t pixel(BalloonDialog& b, int x, int y) { return pixelAt(*b.getImage(), x, y); }

    // Lets go of both holders, the Lua global and the kept list, while the base fixture is still
    // up, and only then tears that down.
    void TearDown() override
    {
        run("b = nil");
        kept.clear();
        ShellDialogTest::TearDown();
    }

    gametest::TestLevelServices level;
    std::vector<Tovan2::SmartPtr<Tovan2::GameNode>> kept;
};

// For 50 × 40 the inner size lacks 34 and 24 beyond the corners' 16, which rounds up to 4 columns
// and 3 rows: 56 × 46. The point tip hangs 2 lower, so the image is 48 high. A left tip starts
// after the corner, its middle at 8 + 6 = 14; a right one ends before the corner, at 56 - 8 - 6 =
// 42.
TEST_F(BalloonDialogTest, TheFrameGrowsInWholePiecesAroundTheInnerSizeAndTheTip)
{
    struct Case
    {
        const char* tip;
        float minWidth;
        float minHeight;
        float width;
        float height;
        float tipX;
        float tipY;
        // The frame's height less the height asked for, without the tip's overhang: 46 - 40 = 6,
        // even where the image is 48 high.
        float extraHeight;
    };
    const Case cases[] = {
        // Narrower than the tip: two columns for the 12 wide tip; no rows for no height.
        {"tipType = 'point'", 0, 0, 36, 18, 18, 18, 16},
        // No tip and no inner width: the corners alone; the tip point at the bottom's middle.
        {"tipType = 'none'", 0, 0, 16, 16, 8, 16, 16},
        {"tipType = 'point', tipSide = 'left'", 50, 40, 56, 48, 14, 48, 6},
        {"tipType = 'point', tipSide = 'right'", 50, 40, 56, 48, 42, 48, 6},
        // A tip no taller than the border leaves the image as tall as the frame.
        {"tipType = 'bubble'", 50, 40, 56, 46, 28, 46, 6},
        // Without a tip piece, a side is ignored: the middle.
        {"tipType = 'none', tipSide = 'left'", 50, 40, 56, 46, 28, 46, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tip);
        BalloonDialog* b = balloon(c.tip);
        ASSERT_NE(b, nullptr);
        b->setMinWidth(c.minWidth);
        b->setMinHeight(c.minHeight);
        b->buildFrame(false);
        EXPECT_FLOAT_EQ(b->getWidth(), c.width);
        EXPECT_FLOAT_EQ(b->getHeight(), c.height);
        EXPECT_FLOAT_EQ(b->getTipPoint().x, c.tipX);
        EXPECT_FLOAT_EQ(b->getTipPoint().y, c.tipY);
        EXPECT_FLOAT_EQ(b->getExtraHeight(), c.extraHeight);
        ASSERT_NE(b->getImage(), nullptr);
        // The drawn image has to be as wide as the width reported, or the pieces would be placed
        // for one size and shown at another.
        EXPECT_EQ(b->getImage()->getFirstFrame()->getPixelRect().width, static_cast<int>(c.width));
    }
}

// The tip is 12 wide in the middle of 56, so it covers x 22 to 33, and y 38 to 47 over the bottom
// border. The border ends at y 45, so rows 46 and 47 hold the tip alone and must be clear on both
// sides. The spots are mostly first and last pixels of a piece, where an error of one would show.
TEST_F(BalloonDialogTest, ThePiecesAreCopiedToTheirPlacesAndBesideTheTipIsClear)
{
    BalloonDialog* b = balloon("tipType = 'point'");
    ASSERT_NE(b, nullptr);
    b->setMinWidth(50);
    b->setMinHeight(40);
    b->buildFrame(false);
    // 56 × 48: corners at x 0 and 48, rows at y 8, 18, 28, the bottom border at y 38, the tip at x 22.
    struct Spot
    {
        int x;
        int y;
        uint32_t colour;
    };
    const Spot spots[] = {
        {0, 0, kPieceColours[0]},
        {7, 7, kPieceColours[0]},
        {8, 0, kPieceColours[1]},
        {47, 7, kPieceColours[1]},
        {48, 0, kPieceColours[2]},
        {55, 7, kPieceColours[2]},
        {0, 8, kPieceColours[3]},
        {7, 37, kPieceColours[3]},
        {8, 8, kPieceColours[4]},
        {47, 37, kPieceColours[4]},
        {48, 8, kPieceColours[5]},
        {0, 38, kPieceColours[6]},
        {8, 38, kPieceColours[7]},
        {21, 45, kPieceColours[7]},
        {48, 45, kPieceColours[8]},
        {22, 38, TIP_COLOUR},
        {33, 47, TIP_COLOUR},
        {0, 46, CLEAR},
        {21, 47, CLEAR},
        {34, 46, CLEAR},
        {55, 47, CLEAR},
    };
    for (const Spot& spot : spots)
    {
        SCOPED_TRACE(std::to_string(spot.x) + ", " + std::to_string(spot.y));
        EXPECT_EQ(pixel(*b, spot.x, spot.y), spot.colour);
    }
}

// A negative width leaves the label to its own width, while 120 in the second layout sets it: 120
// + 2 × 5 = 130. The forced height of 70 then takes the place of the sum of paddings, text and
// content.
TEST_F(BalloonDialogTest, TheMessageWrapsAndTheContentSitsBelowItInTheMiddleOfTheFrame)
{
    BalloonDialog* b = balloon("tipType = 'none', content = { class = 'Sprite', width = 30, height = 15 },"
                               " components = nil");
    ASSERT_NE(b, nullptr);
    auto* label = new Tovan2::Label();
    label->setName("message");
    label->setFont(labeltest::monoFont(LINE_HEIGHT));
    label->setAutoFitHeight(true);
    b->addChild(label);
    label->setText("Ward two");
    b->setSidePadding(5);
    b->setTopPadding(4);
    b->setBottomPadding(6);
    b->layoutMessage(-1.0f, false);
    // The label is 80 wide: the inner width 80 + 2 × 5; the height 4 + 20 + 15 + 6 = 45.
    EXPECT_FLOAT_EQ(b->getMinWidth(), 90.0f);
    EXPECT_FLOAT_EQ(b->getMinHeight(), 45.0f);
    // Frame: 8 + 8 × 10 + 8 = 96 wide, 8 + 3 × 10 + 8 = 46 high: one pixel more, half of it added.
    EXPECT_FLOAT_EQ(b->getWidth(), 96.0f);
    EXPECT_FLOAT_EQ(b->getExtraHeight(), 1.0f);
    // Half of the one extra pixel is floored to 0, so the label stays at the top padding of 4 and
    // the content follows at 4 + 20 = 24.
    EXPECT_FLOAT_EQ(label->getY(), 4.0f);
    EXPECT_FLOAT_EQ(b->getContents()->getY(), 24.0f);
    // The pivot follows the tip point, which without a tip piece is the middle of the bottom edge.
    EXPECT_FLOAT_EQ(b->getPivot().x, b->getTipPoint().x);
    EXPECT_FLOAT_EQ(b->getPivot().y, b->getTipPoint().y);

    run("b.forcedHeight = 70");
    b->layoutMessage(120.0f, true);
    EXPECT_FLOAT_EQ(b->getMinWidth(), 130.0f);
    EXPECT_FLOAT_EQ(b->getMinHeight(), 70.0f);
    EXPECT_EQ(b->getImage(), nullptr) << "a size-only layout draws nothing";
}

// The shift that centres message and content must not add up from one layout to the next. In the
// first case 46 - 39 = 7 gives 3, so the label goes from 4 to 7 and the content to 7 + 20 = 27 in
// every round, not to 10 and 30 in the second.
TEST_F(BalloonDialogTest, LayingOutAgainKeepsTheMessageAndContentWhereTheFirstLayoutPutThem)
{
    struct Case
    {
        const char* what;
        const char* forced;
        float labelY;
        float contentY;
    };
    const Case cases[] = {
        // Inner height 4 + 20 + 15 = 39, the frame 46: both move down by 3.5, floored.
        {"computed height", "nil", 7.0f, 27.0f},
        // Inner height 30, the frame 36: both move down by 3 from where they stood.
        {"forced height", "30", 7.0f, 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BalloonDialog* b = balloon("tipType = 'none', doPopIn = false,"
                                   " content = { class = 'Sprite', width = 30, height = 15 }");
        ASSERT_NE(b, nullptr);
        run(std::string("b.forcedHeight = ") + c.forced);
        auto* label = new Tovan2::Label();
        label->setName("message");
        label->setFont(labeltest::monoFont(LINE_HEIGHT));
        label->setAutoFitHeight(true);
        b->addChild(label);
        label->setText("Ward two");
        // With a forced height the children move from where they stand, so the label is put at 4
        // beforehand; the content starts at 0 and ends at 3.
        label->setY(4.0f);
        b->setTopPadding(4);
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round);
            // The middle round lays out directly and the others through onShow, so both ways in,
            // and a change between them, must give the same places.
            if (round == 1)
                b->layoutMessage(-1.0f, false);
            else
                b->onShow();
            EXPECT_FLOAT_EQ(label->getY(), c.labelY);
            EXPECT_FLOAT_EQ(b->getContents()->getY(), c.contentY);
        }
    }
}

// A line is 20 high and a character 10 wide. One line needs a frame of 26 and 2 more for the tip,
// 28 in all; two lines need 48. So the nine words, 81 characters long, fit above a tip at 40 only
// as one line of 810, and a tip at 10 leaves too little room at any width.
TEST_F(BalloonDialogTest, ABalloonNearTheTopOfTheScreenStaysOnIt)
{
    struct Case
    {
        const char* text;
        float tipY;
        // A value of 0 asks nothing of the width, for the cases where the balloon is moved instead
        // of widened.
        float expectWidthAtLeast;
        bool tipOnTarget;
        bool wordWrap = false;
    };
    const Case cases[] = {
        // One line: moved down until its top edge is at 0.
        {"Hello", 20.0f, 0.0f, false},
        // Several lines: widened until they fit above the tip.
        {"one two three four five six seven eight nine ten eleven twelve", 60.0f, 210.0f, true},
        // Wrapped words: two lines up to 800 wide, one at the last step, 810, where it fits.
        {"abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefgh abcdefghi", 40.0f, 810.0f,
         true, true},
        // Even 810 wide it does not fit: back to its width, moved down.
        {"one two three four five six seven eight nine ten eleven twelve", 10.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.tipY));
        BalloonDialog* b = balloon("tipType = 'point'");
        ASSERT_NE(b, nullptr);
        auto* label = new Tovan2::Label();
        label->setName("message");
        label->setFont(labeltest::monoFont(LINE_HEIGHT));
        label->setAutoFitHeight(true);
        // Starts narrow so that the longer texts wrap into many lines and setTipPosition has
        // something to widen.
        label->setMaxWidth(100.0f);
        if (c.wordWrap)
            label->setWrapStyle(Tovan2::Label::WrapWordWrap);
        b->addChild(label);
        label->setText(c.text);
        b->layoutMessage(-1.0f, false);
        b->setTipPosition(300.0f, c.tipY);
        EXPECT_GE(b->getScreenY() - b->getAnchor().y, 0.0f);
        EXPECT_GE(b->getWidth(), c.expectWidthAtLeast);
        // Where the tip ended up: on the target if widening was enough, below it if the balloon
        // had to be pushed down.
        const float tipScreenY = b->getY() - b->getAnchor().y + b->getTipPoint().y;
        if (c.tipOnTarget)
            EXPECT_FLOAT_EQ(tipScreenY, c.tipY);
        else
            EXPECT_GT(tipScreenY, c.tipY);
        EXPECT_NE(b->getImage(), nullptr);
    }
}

// The delay of 500 is not waited for: with the pop-out off, the owner is told and the balloon is
// obsolete before onHide returns.
TEST_F(BalloonDialogTest, WithoutThePopOutItEndsAtOnceAndTellsItsOwner)
{
    BalloonDialog* b = balloon("doPopOut = false");
    ASSERT_NE(b, nullptr);
    b->setDoPopOut(false);
    run("owner = { removeMessageDialog = function(self, id) removed = id end }\n"
        "b.owner = owner; b.dialogId = 'greeting'");
    b->onHide(500);
    EXPECT_EQ(global("removed"), "greeting");
    EXPECT_TRUE(b->isObsolete());
    // A balloon hides once.
    run("removed = nil");
    // The global was cleared just before, so a second call to the owner would set it again and
    // show up here.
    b->onHide(0);
    EXPECT_EQ(global("removed"), "nil");
    run("owner = nil");
}

// Twenty frames of 16 ms, 320 ms in all, are enough for the pop-in to end, drop its animation and
// leave the balloon opaque. Hiding turns the children's input off at once, but the balloon stays
// through the delay of 100: it is still there after 50 ms and gone after 530.
TEST_F(BalloonDialogTest, PopsInWithChildrenInputOffThenTurnsItOn)
{
    BalloonDialog* b = balloon("tipType = 'none'");
    ASSERT_NE(b, nullptr);
    scene->addChild(b);
    b->onShow();
    EXPECT_FALSE(b->isChildrenInputActive());
    ASSERT_NE(b->getPopAnimation(), nullptr);
    for (int i = 0; i < 20; ++i)
        frame(16);
    EXPECT_TRUE(b->isChildrenInputActive());
    EXPECT_EQ(b->getPopAnimation(), nullptr);
    EXPECT_FLOAT_EQ(b->getAlpha(), 1.0f);

    // Counts the calls instead of storing the id, so that telling the owner twice in the frames
    // after the pop-out would give 2.
    run("owner = { removeMessageDialog = function(self, id) removed = (removed or 0) + 1 end }; b.owner = "
        "owner");
    b->onHide(100);
    EXPECT_FALSE(b->isChildrenInputActive());
    frame(50);
    EXPECT_FALSE(b->isObsolete());
    for (int i = 0; i < 30; ++i)
        frame(16);
    EXPECT_TRUE(b->isObsolete());
    EXPECT_EQ(global("removed"), "1");
    run("owner = nil");
}

// The balloon is given no parent here; onShow finds the layer through the installed current level
// service and joins it. The position set before must survive that, so the tip is still at 200,
// 150.
TEST_F(BalloonDialogTest, ShowingJoinsTheCurrentLevelsBalloonLayerAtItsTip)
{
    LevelContext levels;
    Tovan2::ScopedService<iCurrentLevel> installed(&levels);
    auto* current = new Level();
    Tovan2::SmartPtr<Layer> balloons(new Layer());
    scene->addChild(balloons.get());
    current->layers().setRole(Level::BALLOON_LAYER, balloons);
    levels.makeCurrent(current);

    BalloonDialog* b = balloon("tipType = 'point', doPopIn = false");
    ASSERT_NE(b, nullptr);
    b->setTipPosition(200.0f, 150.0f);
    b->onShow();
    EXPECT_EQ(b->getParent(), balloons.get());
    EXPECT_TRUE(b->isChildrenInputActive()) << "without the pop-in the balloon is ready at once";
    EXPECT_FLOAT_EQ(b->getX() - b->getAnchor().x + b->getTipPoint().x, 200.0f);
    EXPECT_FLOAT_EQ(b->getY() - b->getAnchor().y + b->getTipPoint().y, 150.0f);
    b->setObsolete(true);
    levels.releaseCurrent();
}

// Another node is added after the balloon, so it lies in front until the second onShow. That call
// must also take back the obsolete mark, and the balloon must be the last child again, with no
// sibling after it.
TEST_F(BalloonDialogTest, ShowingAgainBringsTheBalloonBackToTheFrontOfItsLayer)
{
    LevelContext levels;
    Tovan2::ScopedService<iCurrentLevel> installed(&levels);
    auto* current = new Level();
    Tovan2::SmartPtr<Layer> balloons(new Layer());
    scene->addChild(balloons.get());
    current->layers().setRole(Level::BALLOON_LAYER, balloons);
    levels.makeCurrent(current);

    BalloonDialog* b = balloon("tipType = 'none', doPopIn = false");
    ASSERT_NE(b, nullptr);
    b->onShow();
    Tovan2::SmartPtr<Tovan2::GameNode> later(new Tovan2::GameNode("later"));
    balloons->addChild(later.get());
    b->setObsolete(true);
    b->onShow();
    EXPECT_EQ(b->getParent(), balloons.get());
    EXPECT_FALSE(b->isObsolete());
    EXPECT_EQ(later->getSibling(), b) << "the balloon shown again is not on top";
    EXPECT_EQ(b->getSibling(), nullptr);
    b->setObsolete(true);
    levels.releaseCurrent();
}

// The method replaced is the one that turns the children's input on, so the input staying off
// after the pop-in shows that it did not run as well.
TEST_F(BalloonDialogTest, ADescriptionsShowEndRunsInsteadOfTheMethod)
{
    BalloonDialog* b = balloon("tipType = 'none', onShowEnd = function(self) ended = true end");
    ASSERT_NE(b, nullptr);
    scene->addChild(b);
    b->onShow();
    for (int i = 0; i < 20; ++i)
        frame(16);
    EXPECT_EQ(global("ended"), "true");
    EXPECT_FALSE(b->isChildrenInputActive());
}

// The first id proves that assigning textId reaches the child named "message"; the unknown id must
// then leave that text standing rather than empty it.
TEST_F(BalloonDialogTest, ATextIdTheTableLacksChangesNothing)
{
    texts["HELLO"] = "Hello there";
    BalloonDialog* b = balloon("tipType = 'none'");
    ASSERT_NE(b, nullptr);
    auto* label = new Tovan2::Label();
    label->setName("message");
    b->addChild(label);
    run("b.textId = 'HELLO'");
    EXPECT_EQ(label->getText().str(), "Hello there");
    run("b.textId = 'NO_SUCH_TEXT'");
    EXPECT_EQ(label->getText().str(), "Hello there");
}

// Tip names are turned into enum values, and the content becomes a child that Lua can reach as
// b.contents. Unknown names fall back to the point tip and the centre.
TEST_F(BalloonDialogTest, TheDescriptionSetsTheTipAndReplacesTheContent)
{
    BalloonDialog* b =
        balloon("tipType = 'bubble', tipSide = 'right', content = { class = 'Sprite', name = 'inside' }");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTipType(), BalloonDialog::TipBubble);
    EXPECT_EQ(b->getTipSide(), BalloonDialog::TipRight);
    EXPECT_EQ(b->getContents()->getName(), "inside");
    EXPECT_EQ(b->getContents()->getParent(), b);
    EXPECT_EQ(global("b.contents.name"), "inside");

    BalloonDialog* other = balloon("tipType = 'sideways', tipSide = 'up'");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getTipType(), BalloonDialog::TipPoint);
    EXPECT_EQ(other->getTipSide(), BalloonDialog::TipCenter);
}

} // namespace
