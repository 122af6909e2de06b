// The window's platform-neutral behaviour: cursor choice and animation, the mouse mapping, full
// screen switching with its fall-back, and the minimised flag.
#include "tests/app/window/WindowTestSupport.h"
#include "tests/core/system/FakeDesktop.h"
#include "tests/support/CaseName.h"

#include "engine/core/message/MessageIds.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tovan2::test
{
namespace
{

// The frames are built with a null third argument; the cursor tests depend on how many frames
// there are and on the timing, not on what a frame would draw.
std::shared_ptr<Image> imageWithFrames(int count)
{
    std::vector<std::shared_ptr<ImageFrame>> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(std::make_shared<ImageFrame>(PointF(), Rectangle_t<int>(0, 0, 16, 16), nullptr));
    return std::make_shared<Image>(frames);
}

class GameWindowTest : public testing::Test
{
protected:
    GameWindowTest() : recorder(sender), window(&sender)
    {
        // The base window has no system window: the pointer reads as the screen position.
        desktop.screenX = 10;
        // The point (10, 10) lies inside the default 800 by 600 window, so a test starts with the
        // mouse in the view unless it calls mouseAt().
        desktop.screenY = 10;
    }

    // Moves the fake pointer without telling the window. The new place takes effect when
    // updateCursor(), animateCursor() or getMousePosition() next reads it.
    void mouseAt(int x, int y)
    {
        desktop.screenX = x;
        desktop.screenY = y;
    }

    // The order of declaration matters: the sender must exist before the recorder registers with
    // it and before the window is given its address, and it must outlive both when the members are
    // destroyed in reverse.
    testsupport::FakeDesktop desktop;
    MessageSender sender;
    MessageRecorder recorder;
    ScriptedWindow window;
    // Its address alone is used, as the identity under which cursor ids are added and removed.
    int owner = 0;
};

using testsupport::operator<<;

struct CursorChoiceCase
{
    const char* name;
    std::vector<int32_t> ownedIds;
    // An id such as 1001 counts as custom and can win only while this is on; an id such as 3
    // competes either way.
    bool customEnabled;
    int32_t wanted;
};

class CursorChoice : public testing::TestWithParam<CursorChoiceCase>
{
};

// Zero is the answer when no owned id is allowed. It also beats a negative id, so {-5} gives 0.
// With {3, 1001} the result is 1001 while custom cursors are on and falls back to 3 while they are
// off.
TEST_P(CursorChoice, TheLargestAllowedOwnedIdWins)
{
    MessageSender sender;
    ScriptedWindow window(&sender);
    int owner = 0;
    for (int32_t id : GetParam().ownedIds)
        window.addCursorOwner(id, &owner);
    // The switch is set after the owners were added, so the choice has to follow the current
    // setting and not the one in force when an id was added.
    window.setCustomCursorsEnabled(GetParam().customEnabled);
    EXPECT_EQ(window.wantedCursorId(), GetParam().wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CursorChoice,
    testing::Values(CursorChoiceCase{"NoOwner", {}, true, 0},
                    CursorChoiceCase{"CustomIdWhileCustomCursorsAreOff", {3, 1001}, false, 3},
                    CursorChoiceCase{"CustomIdWhileCustomCursorsAreOn", {3, 1001}, true, 1001},
                    CursorChoiceCase{"NegativeId", {-5}, true, 0},
                    CursorChoiceCase{"LargestOfThree", {1, 7, 4}, true, 7},
                    CursorChoiceCase{"OnlyACustomIdWhileOff", {1001}, false, 0}),
    testsupport::NameField());

// One owner may hold several ids at a time. Taking back 7 must leave its claim on 3 alone, so
// removal goes by the pair of id and owner.
TEST_F(GameWindowTest, AnOwnerWhoLeftNoLongerCounts)
{
    window.addCursorOwner(7, &owner);
    window.addCursorOwner(3, &owner);
    window.removeCursorOwner(7, &owner);
    EXPECT_EQ(window.wantedCursorId(), 3);
}

TEST_F(GameWindowTest, UpdateCursorShowsTheWantedSystemCursorAndSignalsOnlyAChange)
{
    window.addCursorOwner(GameWindow::CURSOR_TEXT, &owner);
    window.updateCursor();
    EXPECT_EQ(window.getCurrentCursorId(), GameWindow::CURSOR_TEXT);
    EXPECT_EQ(window.shownCursor, GameWindow::CURSOR_TEXT);
    EXPECT_EQ(recorder.ids(), std::vector<int32_t>{MessageId::CursorChanged});

    // Nothing changed since the last call, so the repeated update, which the input handler makes
    // every frame, must stay silent.
    recorder.clear();
    window.updateCursor();
    EXPECT_TRUE(recorder.ids().empty());
}

TEST_F(GameWindowTest, OutsideTheViewTheArrowShowsWhateverTheOwnersAsk)
{
    window.addCursorOwner(GameWindow::CURSOR_HAND, &owner);
    window.updateCursor();
    recorder.clear();

    // One pixel left of the view is already outside.
    mouseAt(-1, 10);
    window.updateCursor();
    EXPECT_EQ(window.shownCursor, GameWindow::CURSOR_ARROW);
    EXPECT_EQ(window.getCurrentCursorId(), GameWindow::CURSOR_HAND); // the choice is kept
    // The chosen id is still the hand, yet the shown shape went from hand to arrow, and that
    // counts as a change to signal.
    EXPECT_EQ(recorder.ids(), std::vector<int32_t>{MessageId::CursorChanged});

    // A width of 800 covers x from 0 to 799. The pointer goes from one outside place to another,
    // so the arrow stays and no second message is sent.
    mouseAt(800, 10); // the right edge is outside
    recorder.clear();
    window.updateCursor();
    EXPECT_EQ(window.shownCursor, GameWindow::CURSOR_ARROW);
    EXPECT_TRUE(recorder.ids().empty());
}

TEST_F(GameWindowTest, AnImageCursorHidesTheSystemCursorWhileTheMouseIsInTheView)
{
    window.registerCursor(1001, imageWithFrames(2), Point_t<int>(3, 4), 0);
    // Registering an image sends the message by itself, before any owner asks for the id and
    // before updateCursor() runs.
    EXPECT_EQ(recorder.ids(), std::vector<int32_t>{MessageId::CursorChanged});
    window.addCursorOwner(1001, &owner);
    window.updateCursor();
    EXPECT_TRUE(window.isCustomCursorShown());
    // The system cursor is switched off because the image takes its place; otherwise two pointers
    // would be visible.
    EXPECT_EQ(window.shownCursor, GameWindow::CURSOR_NONE);
    ASSERT_NE(window.currentCustomCursor(), nullptr);
    EXPECT_EQ(window.currentCustomCursor()->hotSpot.x, 3);

    // With a height of 600, y = 600 is the first row below the view. The system arrow must come
    // back there, as the image cursor is no longer shown.
    mouseAt(10, 600);
    window.updateCursor();
    EXPECT_FALSE(window.isCustomCursorShown());
    EXPECT_EQ(window.shownCursor, GameWindow::CURSOR_ARROW);
}

// The id is still chosen although it has no image. Neither an image nor a system shape appears, so
// a missing registration does not fall back to the arrow.
TEST_F(GameWindowTest, AnUnregisteredImageCursorShowsNothing)
{
    window.addCursorOwner(1002, &owner);
    window.updateCursor();
    EXPECT_EQ(window.getCurrentCursorId(), 1002);
    EXPECT_FALSE(window.isCustomCursorShown());
    EXPECT_EQ(window.shownCursor, GameWindow::CURSOR_NONE);
}

TEST_F(GameWindowTest, AnimationStepsWholeFramesWrapsAndSignalsOnce)
{
    window.registerCursor(1001, imageWithFrames(4), Point_t<int>(), 100);
    window.addCursorOwner(1001, &owner);
    window.updateCursor();
    // Drops the messages from registering and first showing the cursor, so that what follows
    // counts the animation's own.
    recorder.clear();

    // 250 ms at 100 ms a frame makes two whole steps, and the remaining 50 ms are kept for the
    // next call. Two frames passed, but one message is enough.
    window.animateCursor(250);
    EXPECT_EQ(window.currentCustomCursor()->frame, 2);
    EXPECT_EQ(window.currentCustomCursor()->elapsed, 50);
    EXPECT_EQ(recorder.ids(), std::vector<int32_t>{MessageId::CursorChanged});

    window.animateCursor(250); // 300 ms: frames 3, 0, 1
    EXPECT_EQ(window.currentCustomCursor()->frame, 1);

    recorder.clear();
    // The last call used up its time exactly, so 10 ms stay far below the 100 ms of a frame: no
    // step, and therefore no message.
    window.animateCursor(10);
    EXPECT_TRUE(recorder.ids().empty());
}

TEST_F(GameWindowTest, TheCursorShownKeepsAnimatingThroughFramesShorterThanItsFrameTime)
{
    // As the input handler runs it: the cursor chosen, then animated, every 16 ms frame.
    window.registerCursor(1001, imageWithFrames(4), Point_t<int>(), 100);
    window.addCursorOwner(1001, &owner);
    // Ten rounds of 16 ms make 160 ms: one step of 100 ms with 60 ms left. If updateCursor()
    // restarted a cursor that is already chosen, the elapsed time would never get past 16 ms and
    // the image would stand still.
    for (int frame = 0; frame < 10; ++frame)
    {
        window.updateCursor();
        window.animateCursor(16);
    }
    EXPECT_EQ(window.currentCustomCursor()->frame, 1);
    EXPECT_EQ(window.currentCustomCursor()->elapsed, 60);
}

TEST_F(GameWindowTest, ChoosingAnotherImageCursorStartsItOnItsFirstFrame)
{
    int other = 0;
    window.registerCursor(1001, imageWithFrames(4), Point_t<int>(), 100);
    window.registerCursor(1002, imageWithFrames(4), Point_t<int>(), 100);
    window.addCursorOwner(1001, &owner);
    window.updateCursor();
    // Leaves 1001 on frame 1 with 50 ms elapsed, a state that must not be there when it is chosen
    // again.
    window.animateCursor(150);
    // 1002 is larger than 1001 and takes over while the first owner keeps its claim, which lets
    // 1001 return later without being added again.
    window.addCursorOwner(1002, &other);
    window.updateCursor();
    window.animateCursor(250);
    ASSERT_EQ(window.currentCustomCursor()->frame, 2);
    // Back to the first: it starts over too.
    window.removeCursorOwner(1002, &other);
    window.updateCursor();
    EXPECT_EQ(window.getCurrentCursorId(), 1001);
    EXPECT_EQ(window.currentCustomCursor()->frame, 0);
    EXPECT_EQ(window.currentCustomCursor()->elapsed, 0);
}

TEST_F(GameWindowTest, AnImageCursorOutsideTheViewDoesNotAnimate)
{
    window.registerCursor(1001, imageWithFrames(4), Point_t<int>(), 100);
    window.addCursorOwner(1001, &owner);
    window.updateCursor();
    // The pointer leaves after the last updateCursor(), so animateCursor() has to look at the
    // position itself and not rely on the earlier choice.
    mouseAt(900, 10);
    window.animateCursor(250);
    EXPECT_EQ(window.currentCustomCursor()->frame, 0);
}

TEST_F(GameWindowTest, ClearingTheImagesKeepsTheIdsWithoutACursor)
{
    window.registerCursor(1001, imageWithFrames(1), Point_t<int>(), 0);
    window.addCursorOwner(1001, &owner);
    window.updateCursor();
    window.clearCursorImages();
    // No updateCursor() runs in between: the current cursor must be gone as soon as the images
    // are, even though its owner is still registered.
    EXPECT_EQ(window.currentCustomCursor(), nullptr);
    EXPECT_FALSE(window.isCustomCursorShown());
}

// One row is applied to both axes with the same scale and offset. The result is pixel * scale -
// offset, so 10 at scale 2 and offset 5 gives 15.
struct MappingCase
{
    const char* name;
    float pixel;
    float scale;
    float offset;
    float expected;
};

class MouseMapping : public testing::TestWithParam<MappingCase>
{
};

// A result below zero becomes -1, and one past the right edge becomes the width: 5000 gives 800.
// The far larger 65531 gives -1 instead of the edge, and so does a NaN, which fails every ordered
// comparison and would slip through a plain clamp.
TEST_P(MouseMapping, ScalesOffsetsAndClamps)
{
    ScriptedWindow window(nullptr, 800, 600);
    ViewMapping mapping;
    mapping.scaleX = mapping.scaleY = GetParam().scale;
    mapping.offsetX = mapping.offsetY = GetParam().offset;
    window.setViewMapping(mapping);
    EXPECT_FLOAT_EQ(window.toGameX(GetParam().pixel), GetParam().expected);
    // Height 600 clamps where width 800 does not.
    const float y = window.toGameY(GetParam().pixel);
    // Both 799.5 and 800 turn into 600 on this axis, while -1 and 15 pass unchanged.
    EXPECT_FLOAT_EQ(y, GetParam().expected >= 600 ? 600.0f : GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseMapping,
                         testing::Values(MappingCase{"Unscaled", 10, 1, 0, 10},
                                         MappingCase{"ScaledAndOffset", 10, 2, 5, 15},
                                         MappingCase{"LeftOfTheWindow", -3, 1, 0, -1},
                                         MappingCase{"LeftOfTheOffset", 10, 1, 20, -1},
                                         MappingCase{"FarBeyondTheWindow", 65531, 1, 0, -1},
                                         MappingCase{"FractionKept", 799.5f, 1, 0, 799.5f},
                                         MappingCase{"RightEdge", 800, 1, 0, 800},
                                         MappingCase{"BeyondTheRightEdge", 5000, 1, 0, 800},
                                         MappingCase{"NotANumber", std::nanf(""), 1, 0, -1}),
                         testsupport::NameField());

// x is -40 * 0.5 - 10 = -30 and y keeps the default mapping, so both lie outside the window.
// Unlike toGameX() and toGameY(), this call returns them as they are.
TEST_F(GameWindowTest, TheMousePositionIsMappedAndTruncatedButNotClamped)
{
    ViewMapping mapping;
    mapping.scaleX = 0.5f;
    mapping.offsetX = 10.0f;
    window.setViewMapping(mapping);
    mouseAt(-40, 2000);
    Point_t<int> at = window.getMousePosition();
    EXPECT_EQ(at.x, -30);
    EXPECT_EQ(at.y, 2000);
}

TEST_F(GameWindowTest, FullScreenRecreatesShowsAndReportsTheRequest)
{
    window.setFullscreen(true);
    EXPECT_TRUE(window.isFullscreen());
    // The old window goes before the new one is created, and showing comes last.
    EXPECT_EQ(window.log, (std::vector<std::string>{"destroy", "create(full)", "show"}));
    EXPECT_EQ(recorder.ids(), std::vector<int32_t>{MessageId::DisplayChanged});
    EXPECT_TRUE(recorder.flagOf(MessageId::DisplayChanged));

    window.log.clear();
    recorder.clear();
    // Asking for the mode already in force must not tear the window down or send a message.
    window.setFullscreen(true);
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(recorder.ids().empty());
}

// The old window is already destroyed when the full screen creation fails, so a windowed one has
// to be created in its place. The message carries the mode that was asked for, not the one
// reached; isFullscreen() tells the latter.
TEST_F(GameWindowTest, AFailedFullScreenFallsBackToWindowedAndStillReportsTrue)
{
    window.failFullscreen = true;
    window.setFullscreen(true);
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(window.log, (std::vector<std::string>{"destroy", "create(full)", "create(windowed)", "show"}));
    EXPECT_TRUE(recorder.flagOf(MessageId::DisplayChanged));
}

// Here the refusal is known before anything is destroyed, so the existing window is merely shown
// again and no creation is logged. The message still goes out with the requested mode.
TEST_F(GameWindowTest, AFullScreenKnownToBeRefusedKeepsTheWindowAndStillReportsTrue)
{
    window.refuseFullscreen = true;
    window.setFullscreen(true);
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(window.log, std::vector<std::string>{"show"});
    EXPECT_EQ(recorder.ids(), std::vector<int32_t>{MessageId::DisplayChanged});
    EXPECT_TRUE(recorder.flagOf(MessageId::DisplayChanged));

    // Leaving full screen is never refused.
    window.refuseFullscreen = false;
    // Really enters full screen first, since leaving it could not be tested from a windowed state.
    window.setFullscreen(true);
    window.log.clear();
    window.refuseFullscreen = true;
    window.setFullscreen(false);
    EXPECT_FALSE(window.isFullscreen());
    EXPECT_EQ(window.log, (std::vector<std::string>{"destroy", "create(windowed)", "show"}));
}

TEST_F(GameWindowTest, MinimisingSignalsEachChangeOnce)
{
    // The second call repeats the state and sends nothing, so three calls leave two messages:
    // true, then false.
    window.setMinimized(true);
    window.setMinimized(true);
    window.setMinimized(false);
    EXPECT_EQ(recorder.ids(),
              (std::vector<int32_t>{MessageId::MinimizedChanged, MessageId::MinimizedChanged}));
    EXPECT_TRUE(recorder.messages[0].getDataAs<TemplateMessageData<bool>>()->value);
    EXPECT_FALSE(recorder.messages[1].getDataAs<TemplateMessageData<bool>>()->value);
}

// The scripted screen is 1280 by 1024. A window exactly as wide or as high as the screen does not
// fit, and one such side is enough to fail.
TEST_F(GameWindowTest, FitsOnScreenOnlyWhenSmallerBothWays)
{
    EXPECT_TRUE(ScriptedWindow(nullptr, 800, 600).fitsOnScreen());
    EXPECT_FALSE(ScriptedWindow(nullptr, 1280, 600).fitsOnScreen());
    EXPECT_FALSE(ScriptedWindow(nullptr, 800, 1024).fitsOnScreen());
}

} // namespace
} // namespace Tovan2::test
