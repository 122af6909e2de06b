// Conversion of SDL events into window events, and the key and button state it keeps.
#include "platform/window/WindowEvent.h"
#include "platform/os/VirtualKeys.h"
#include "tests/support/CaseName.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

using platform::window::Event;
using platform::window::EventKind;
namespace vk = platform::os::vk;

// GoogleTest builds a new fixture for each test, so keys and buttons held in one reader never
// carry over into another test.
class WindowEventTest : public testing::Test
{
protected:
    platform::window::EventReader reader;

    // Starts from a fresh Event, so nothing of an earlier conversion can show in the result.
    Event convert(const SDL_Event& sdl)
    {
        Event out;
        reader.convert(sdl, out);
        return out;
    }

    SDL_Event key(bool down, SDL_Keycode sym, SDL_Scancode scancode)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        // Only Num Lock is set, never a Ctrl bit. The control flag expected for a pressed Ctrl key
        // must therefore come from the key itself.
        event.key.keysym.mod = KMOD_NUM;
        return event;
    }

    // Here `which` is the button number; SDL's own field of that name holds the mouse id, which
    // the touch test sets.
    SDL_Event button(bool down, uint8_t which)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = which;
        event.button.clicks = 1;
        return event;
    }
};

TEST_F(WindowEventTest, KeysAreTrackedBySideAndReadAsEitherSide)
{
    Event down = convert(key(true, SDLK_RCTRL, SDL_SCANCODE_RCTRL));
    EXPECT_EQ(down.kind, EventKind::KeyDown);
    EXPECT_EQ(down.virtualKey, vk::RControl);
    EXPECT_TRUE(down.control);
    // The right key answers for itself and for the side-neutral Control, but not for the left key.
    EXPECT_TRUE(reader.isVirtualKeyDown(vk::Control));
    EXPECT_FALSE(reader.isVirtualKeyDown(vk::LControl));

    Event up = convert(key(false, SDLK_RCTRL, SDL_SCANCODE_RCTRL));
    EXPECT_EQ(up.kind, EventKind::KeyUp);
    // The release is recorded before the event is filled in, so the event for letting go of Ctrl
    // no longer reports it as held.
    EXPECT_FALSE(up.control);
    EXPECT_FALSE(reader.isVirtualKeyDown(vk::Control));
}

TEST_F(WindowEventTest, ButtonsHeldAreKeptAcrossEvents)
{
    // The mask already includes the button this event presses, and on release it no longer
    // includes the one let go.
    EXPECT_EQ(convert(button(true, SDL_BUTTON_LEFT)).heldButtons, platform::window::button::Left);
    EXPECT_EQ(convert(button(true, SDL_BUTTON_RIGHT)).heldButtons,
              platform::window::button::Left | platform::window::button::Right);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The motion event is given no button state, so the mask can only come from the presses the
    // reader remembers.
    EXPECT_EQ(convert(motion).heldButtons, platform::window::button::Left | platform::window::button::Right);
    EXPECT_EQ(convert(button(false, SDL_BUTTON_LEFT)).heldButtons, platform::window::button::Right);
    // Extra buttons are no engine button.
    Event extra = convert(button(true, SDL_BUTTON_X1));
    EXPECT_EQ(extra.button, 0);
}

TEST_F(WindowEventTest, TouchMouseEmulationIsLeftOut)
{
    SDL_Event event = button(true, SDL_BUTTON_LEFT);
    // SDL marks mouse events it makes up from touches with this id. They must yield no event and
    // leave the held buttons alone too, or a press would count in the mask without ever having
    // been delivered.
    event.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_EQ(convert(event).kind, EventKind::None);
    EXPECT_EQ(reader.heldMouseButtons(), 0);
}

using testsupport::operator<<;

struct WheelCase
{
    const char* name;
    int y;
    // 0 stands for no precise value; the whole notches in y count then.
    float preciseY;
    uint32_t direction;
    float notches;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class WheelConversion : public WindowEventTest, public testing::WithParamInterface<WheelCase>
{
};

TEST_P(WheelConversion, GivesNotchesAwayFromTheUserAsPositive)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = GetParam().y;
    event.wheel.preciseY = GetParam().preciseY;
    event.wheel.direction = GetParam().direction;
    Event out = convert(event);
    EXPECT_EQ(out.kind, EventKind::MouseWheel);
    EXPECT_FLOAT_EQ(out.wheel, GetParam().notches);
}

// A flipped direction means SDL reports the values with their sign reversed, so 2 becomes -2. The
// half notch has y = 0 and would be lost if only the whole value were read.
INSTANTIATE_TEST_SUITE_P(Cases, WheelConversion,
                         testing::Values(WheelCase{"WholeNotchWithoutPreciseValue", 1, 0,
                                                   SDL_MOUSEWHEEL_NORMAL, 1},
                                         WheelCase{"NotchTowardsTheUser", -1, -1, SDL_MOUSEWHEEL_NORMAL, -1},
                                         WheelCase{"PreciseHalfNotch", 0, 0.5f, SDL_MOUSEWHEEL_NORMAL, 0.5f},
                                         WheelCase{"FlippedDirection", 2, 2, SDL_MOUSEWHEEL_FLIPPED, -2}),
                         testsupport::NameField());

TEST_F(WindowEventTest, WindowEventsKeepTheirWindow)
{
    struct
    {
        SDL_WindowEventID sdl;
        EventKind kind;
    } cases[] = {{SDL_WINDOWEVENT_CLOSE, EventKind::CloseRequest},
                 {SDL_WINDOWEVENT_MINIMIZED, EventKind::Minimized},
                 {SDL_WINDOWEVENT_RESTORED, EventKind::Restored},
                 {SDL_WINDOWEVENT_MAXIMIZED, EventKind::Maximized},
                 {SDL_WINDOWEVENT_FOCUS_LOST, EventKind::FocusLost},
                 {SDL_WINDOWEVENT_LEAVE, EventKind::MouseLeave},
                 {SDL_WINDOWEVENT_MOVED, EventKind::None}};
    // The window id is expected even where the kind is None, as for a move.
    for (const auto& c : cases)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = c.sdl;
        event.window.windowID = 42;
        Event out = convert(event);
        EXPECT_EQ(out.kind, c.kind) << int(c.sdl);
        EXPECT_EQ(out.window, 42u);
    }
}

} // namespace
