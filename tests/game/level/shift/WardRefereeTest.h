#pragma once
// Fixture of the shift's referee in the game's own ward with the shipped heads-up display and story
// bar built over it (their menu and skip buttons are on the level from its build to its end), and a
// player whose presses go through the game's own input routing: an input handler over the tree
// that holds the level and, above it, the scene with its dialogs.
#include "engine/app/input/InputHandler.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/node/BoundingBox.h"
#include "engine/core/system/LogCapture.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/ShiftFlow.h"
#include "game/level/ShiftProgress.h"
#include "game/level/WardHolds.h"
#include "tests/game/level/shift/WardPatientsTest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace gametest
{

// The lines of the capture that hold the part.
inline int refereeCount(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line)
                                          { return line.find(part) != std::string::npos; }));
}

// The fault lines of the shift's and its characters' own decisions (the fixture loads no sounds or
// fonts: those lines are no decision of the shift).
inline int refereeFaults(const std::vector<std::string>& lines)
{
    return refereeCount(lines, "Error: CareLevel:") + refereeCount(lines, "Error: Level:") +
           refereeCount(lines, ": Character: \"") - refereeCount(lines, "Error: CareLevel: no ambient sound");
}

// A card of real size in the middle of the screen, with one button, that scripts open.
constexpr const char* kRefereeCard =
    "dialogs.SCRIPT_CARD = { class = 'Dialog', name = 'SCRIPT_CARD', x = 300, y = 250, width = 300,\n"
    "    height = 200, children = { { class = 'Button', name = 'OK', x = 100, y = 150, width = 80,\n"
    "    height = 30 } } }\n"
    "card = scene:createDialog('SCRIPT_CARD'); scene:openDialog(card)\n";

class WardRefereeTest : public WardPatientsTest
{
protected:
    void SetUp() override
    {
        WardPatientsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The display's and the balloons' pictures: a story's balloon has its real size.
        for (const char* name : {"hud", "default"})
        {
            ASSERT_TRUE(art->load(name, 2000)) << name;
            DataSections::handOn(art->section(name), resources, level);
        }
    }

    // Shift 1_5 (or the room's shift given) with the shipped display over it; the Lua globals "scene"
    // and "shift" set.
    CareLevel* buildWithDisplay(const std::string& edit, int room = 1, int shiftOfRoom = 5)
    {
        CareLevel* shift = buildShiftWithDisplay(roomShiftScript(room, shiftOfRoom), edit);
        setGlobal("scene", scene.get());
        setGlobal("shift", shift);
        defineSender();
        return shift;
    }

    // The same, begun and its first patient come, with the Lua globals "root" and "hero" set too;
    // null (and the test failed with the log) when it was not.
    CareLevel* startWithDisplay(const std::string& edit = "", int room = 1, int shiftOfRoom = 5)
    {
        CareLevel* shift = buildWithDisplay(edit, room, shiftOfRoom);
        if (!shift || !startToFirstPatient(*shift))
        {
            ADD_FAILURE() << (shift ? "no patient came" : "no shift was built") << "\n" << takeLog();
            return nullptr;
        }
        setGlobal("root", root.get());
        setGlobal("hero", dynamic_cast<Tovan2::GameNode*>(shift->tasks().getHero()));
        return shift;
    }

    // The display is there and its buttons shown: what the rows are about.
    void expectDisplay(CareLevel& shift)
    {
        Tovan2::GameNode* menu = shift.findChild("BUTTON_MENU", true);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        ASSERT_NE(shift.hud().getSkipButton(), nullptr);
    }

    // The shift started and its first patient come.
    bool startToFirstPatient(CareLevel& shift)
    {
        endBeginCard(&shift);
        return stepUntil(
            [&]
            {
                run("sendOne()");
                return truthOf("(ward.admitted or 0) > 0");
            },
            60000);
    }

    // The shift plays on (patients sent on, a story clicked on) until its results card shows; the
    // clock runs out once the row's time has passed (at once for 0; never for a time below 0, the
    // row has set it). The Lua "each" runs every frame. Without "send" nobody is sent on: the
    // patients left wait for the tail's rule.
    bool playToResults(CareLevel& shift, int boundMs, int clockAfterMs = 0, const std::string& each = "",
                       bool send = true)
    {
        int played = 0;
        bool clockOut = false;
        return stepUntil(
            [&]
            {
                if (auto* card = openDialog<TestShiftEndCard>("DIALOG_SHIFTEND"); card && card->getParent())
                    return true;
                if (!clockOut && clockAfterMs >= 0 && played >= clockAfterMs)
                {
                    shift.clock().setLevelDuration(static_cast<long long>(shift.clock().getElapsedTime()));
                    clockOut = true;
                }
                played += kFrame;
                if (!each.empty())
                    run(each);
                if (shift.story().isInStoryMode())
                    clickStory(&shift);
                else if (send)
                    run("sendOne()");
                return false;
            },
            boundMs);
    }

    // The player's presses go through the game's own input routing from now on: an input handler
    // over the root, with the scene and its dialogs hung above the level as the game draws them.
    void routeInput()
    {
        if (!scene->getParent())
            root->addChild(scene.get());
        input = std::make_unique<Tovan2::InputHandler>(root.get());
    }

    // A click of the left button at the point, delivered with the next frame's input.
    void click(float x, float y)
    {
        input->onMessage(
            Tovan2::Message(Tovan2::MessageId::MouseLeftDown,
                            std::make_shared<Tovan2::MouseMessageData>(
                                Tovan2::PointF(x, y), Tovan2::MouseMessageData::ButtonLeft, false)));
        input->onMessage(
            Tovan2::Message(Tovan2::MessageId::MouseLeftUp,
                            std::make_shared<Tovan2::MouseMessageData>(Tovan2::PointF(x, y), 0, false)));
    }

    // A key pressed and let go.
    void pressKey()
    {
        input->onMessage(
            Tovan2::Message(Tovan2::MessageId::KeyDown, std::make_shared<Tovan2::KeyboardMessageData>()));
        input->onMessage(
            Tovan2::Message(Tovan2::MessageId::KeyUp, std::make_shared<Tovan2::KeyboardMessageData>()));
    }

    // Every pressEveryMs (0: never) the player clicks the next of the ward, the display's menu and
    // the screen's four corners, in turn; the input handler delivers once a frame.
    void playerMoves() override
    {
        WardPatientsTest::playerMoves();
        if (!input)
            return;
        if (pressEveryMs > 0 && (sincePressMs += kFrame) >= pressEveryMs)
        {
            sincePressMs = 0;
            const Tovan2::PointF targets[] = {{500.0f, 420.0f}, menuPoint(),    {1.0f, 1.0f},
                                              {1022.0f, 1.0f},  {1.0f, 766.0f}, {1022.0f, 766.0f}};
            const Tovan2::PointF at = targets[pressed++ % (sizeof(targets) / sizeof(targets[0]))];
            click(at.x, at.y);
        }
        input->update(kFrame);
    }

    // The middle of the display's menu button.
    Tovan2::PointF menuPoint()
    {
        for (Tovan2::GameNode* child = root->firstChild(); child; child = child->getSibling())
            if (auto* shift = dynamic_cast<CareLevel*>(child))
                if (Tovan2::GameNode* menu = shift->findChild("BUTTON_MENU", true))
                {
                    const Tovan2::BoundingBox box = Tovan2::GameNode::getSubtreeBoundsIn(nullptr, menu, true);
                    return {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
                }
        return {1000.0f, 20.0f};
    }

    void expectNothingHeld(CareLevel& shift)
    {
        for (Level::HoldKind kind : {Level::HoldKind::WARD_PAUSE, Level::HoldKind::LEVEL_PAUSE,
                                     Level::HoldKind::SUSPENDED, Level::HoldKind::STORY})
            EXPECT_EQ(shift.holds().count(kind), 0);
        EXPECT_EQ(shift.getPausedForMinigame(), 0);
        EXPECT_FALSE(shift.clock().isPaused());
        EXPECT_FALSE(shift.isSuspended());
        EXPECT_FALSE(shift.story().isInStoryMode());
    }

    void TearDown() override
    {
        input.reset();
        WardPatientsTest::TearDown();
    }

    std::unique_ptr<Tovan2::InputHandler> input;
    int pressEveryMs = 0;
    int sincePressMs = 0;
    int pressed = 0;
};

} // namespace gametest
