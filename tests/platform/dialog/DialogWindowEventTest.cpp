// The window's events: wakes from the worker never pile up in the queue, and a held key answers
// once.
#include "platform/dialog/DialogWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

using platform::dialog::DialogEvent;
using platform::dialog::DialogWindow;

// SDL's event queue without any window or display.
class DialogWindowEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        drain();
    }
    void TearDown() override
    {
        drain();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // Takes every queued event; returns how many were of the kind.
    int drain(DialogEvent::Kind kind = DialogEvent::Kind::Wake)
    {
        int found = 0;
        DialogEvent event;
        while (m_window.waitEvent(event, 0))
            found += event.kind == kind ? 1 : 0;
        return found;
    }
    DialogWindow m_window;
};

TEST_F(DialogWindowEvents, WakesWaitingInTheQueueMakeOneEvent)
{
    for (int i = 0; i < 100000; ++i)
        DialogWindow::wake();
    EXPECT_EQ(drain(), 1);
    // Once taken, the next wake is an event of its own again.
    DialogWindow::wake();
    DialogWindow::wake();
    EXPECT_EQ(drain(), 1);
}

struct KeyCase
{
    const char* name;
    Uint8 repeat;
    int keys; // key events the window reports
};

TEST_F(DialogWindowEvents, HeldKeyRepeatsAreIgnored)
{
    const KeyCase cases[] = {
        {"Pressed", 0, 1},
        {"Repeated", 1, 0},
    };
    for (const KeyCase& c : cases)
    {
        SDL_Event sdl{};
        sdl.type = SDL_KEYDOWN;
        sdl.key.keysym.sym = SDLK_RETURN;
        sdl.key.repeat = c.repeat;
        ASSERT_EQ(SDL_PushEvent(&sdl), 1) << SDL_GetError();
        EXPECT_EQ(drain(DialogEvent::Kind::Key), c.keys) << c.name;
    }
}

} // namespace
