// The SDL window's translation of window-system events into engine messages, fed with synthetic
// events on SDL's dummy video driver.
#include "tests/app/window/WindowTestSupport.h"
#include "tests/support/CaseName.h"

#include "engine/app/window/GameWindowSdl.h"
#include "engine/core/message/DisplayMessageData.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/system/KeyCodes.h"
#include "platform/os/VirtualKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace Tovan2::test
{
namespace
{

// Sends synthetic events through SDL's own queue into a real window object and compares the engine
// messages that come out. A test builds events with the helpers, feed queues and dispatches them,
// and the recorder on the shared sender keeps the resulting messages for the checks. The helpers
// stamp the window's current platform id into each event, so events have to be built after a
// switch that makes a new window. Each feed empties the recorder first, so message indexes count
// from the latest feed.
class GameWindowSdlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<GameWindowSdl>(&sender, "larkspur.test");
        // Without a usable video driver the test is skipped rather than failed. The skip returns
        // from SetUp, so the lines below run only with an open window.
        if (!window->open("Test", 400, 300))
            GTEST_SKIP() << "no window: " << window->getPlatformWindow().errorText();
        // Opening a window can queue events of its own. They are handled and their messages
        // dropped here, so that a test which reads the recorder without feeding first sees only
        // what it caused.
        pumpAll();
        recorder.clear();
    }

    void pumpAll()
    {
        // The call in the condition does the work; the loop ends once the window reports that it
        // dispatched nothing.
        while (window->dispatchNextMessage())
        {
        }
    }

    // SDL answers 1 for a queued event, 0 for a filtered one and a negative number on error, so a
    // filtered event fails the test too. The assertion leaves only this helper; feed carries on
    // with the next event.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // Pushes the events, handles them all and answers the ids of the messages they gave.
    std::vector<int32_t> feed(std::initializer_list<SDL_Event> events)
    {
        recorder.clear();
        // The whole series is queued before the first event is handled. A message can therefore
        // only be right if its state belongs to its own place in the series, not to the moment of
        // pushing.
        for (const SDL_Event& event : events)
            push(event);
        pumpAll();
        return recorder.ids();
    }

    // The position is in window coordinates, before the view mapping is applied.
    SDL_Event motion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window->platformWindowId();
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }

    // The click count is SDL's running number within a series of quick clicks, which the
    // double-click test sets by hand. Releases leave it at 1.
    SDL_Event button(bool down, uint8_t which, int x, int y, uint8_t clicks = 1)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window->platformWindowId();
        event.button.button = which;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        return event;
    }

    SDL_Event keyEvent(bool down, SDL_Keycode sym, SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = window->platformWindowId();
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = scancode;
        // The modifier field names num lock alone, even while a test holds Ctrl or Shift. The
        // modifiers the tests expect must therefore come from the earlier key events, not from
        // this field.
        event.key.keysym.mod = KMOD_NUM;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    }

    SDL_Event text(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = window->platformWindowId();
        // At most one byte less than the buffer is copied. For shorter text strncpy fills the rest
        // of that range with zeros, which ends the string; longer text would be cut, possibly
        // inside a character.
        std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        return event;
    }

    SDL_Event windowEvent(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window->platformWindowId();
        event.window.event = id;
        return event;
    }

    // A flipped event stands for a reversed wheel direction, so 3 flipped notches are expected as
    // -3.
    SDL_Event wheel(int notches, bool flipped = false)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = window->platformWindowId();
        event.wheel.y = notches;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        return event;
    }

    SDL_Event drop(SDL_EventType type, const char* file = nullptr)
    {
        SDL_Event event{};
        event.type = type;
        event.drop.windowID = window->platformWindowId();
        // The name is allocated with SDL's allocator because whoever takes a drop event off the
        // queue frees it with SDL_free; a literal must not go in here. Events that begin or
        // complete a drop carry no name.
        event.drop.file = file ? SDL_strdup(file) : nullptr;
        return event;
    }

    // The index counts all recorded messages, not just those with key data. A bad index or another
    // data type records a failure and gives an empty object, so the test goes on without following
    // a null pointer. Use the reference before the next feed, which clears the recorder.
    const KeyboardMessageData& keyData(size_t index)
    {
        // Static, because a reference to it is returned and must outlive the call.
        static const KeyboardMessageData none;
        auto* data = index < recorder.messages.size()
                         ? recorder.messages[index].getDataAs<KeyboardMessageData>()
                         : nullptr;
        EXPECT_NE(data, nullptr) << "message " << index;
        return data ? *data : none;
    }

    // Works as keyData does, for messages that carry mouse data.
    const MouseMessageData& mouseData(size_t index)
    {
        static const MouseMessageData none;
        auto* data = index < recorder.messages.size() ? recorder.messages[index].getDataAs<MouseMessageData>()
                                                      : nullptr;
        EXPECT_NE(data, nullptr) << "message " << index;
        return data ? *data : none;
    }

    // The order matters: members are destroyed in reverse, so the window and then the recorder go
    // while the sender they use still exists.
    MessageSender sender;
    MessageRecorder recorder{sender};
    std::unique_ptr<GameWindowSdl> window;
};

TEST_F(GameWindowSdlTest, OpensCentredWindowedWithTheTitle)
{
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_NE(window->platformWindowId(), 0u);
    EXPECT_EQ(window->getWidth(), 400);
    // The space left over is halved in whole numbers: on a screen 1024 wide, x would be (1024 -
    // 400) / 2 = 312.
    EXPECT_EQ(window->getX(), (window->getScreenWidth() - 400) / 2);
    EXPECT_EQ(window->getY(), (window->getScreenHeight() - 300) / 2);
    EXPECT_STREQ(SDL_GetWindowTitle(window->getPlatformWindow().handle()), "Test");
}

TEST_F(GameWindowSdlTest, MouseButtonsGiveTheirIdsInOrderWithHeldButtons)
{
    EXPECT_EQ(feed({motion(5, 6), button(true, SDL_BUTTON_LEFT, 5, 6), button(true, SDL_BUTTON_RIGHT, 5, 6),
                    button(false, SDL_BUTTON_RIGHT, 5, 6), button(false, SDL_BUTTON_LEFT, 5, 6),
                    button(true, SDL_BUTTON_MIDDLE, 5, 6), button(false, SDL_BUTTON_MIDDLE, 5, 6)}),
              (std::vector<int32_t>{MessageId::MouseMove, MessageId::MouseLeftDown, MessageId::MouseRightDown,
                                    MessageId::MouseRightUp, MessageId::MouseLeftUp,
                                    MessageId::MouseMiddleDown, MessageId::MouseMiddleUp}));
    // Index 0 is the motion, so the buttons start at 1. A press already includes its own button
    // and a release no longer does: with left held, pressing right gives both and releasing right
    // gives left alone.
    EXPECT_EQ(mouseData(1).buttons, MouseMessageData::ButtonLeft);
    EXPECT_EQ(mouseData(2).buttons, MouseMessageData::ButtonLeft | MouseMessageData::ButtonRight);
    EXPECT_EQ(mouseData(3).buttons, MouseMessageData::ButtonLeft);
    EXPECT_EQ(mouseData(4).buttons, 0);
    EXPECT_EQ(mouseData(5).buttons, MouseMessageData::ButtonMiddle);
    EXPECT_FLOAT_EQ(mouseData(1).position.x, 5.0f);
    EXPECT_FLOAT_EQ(mouseData(1).position.y, 6.0f);
}

TEST_F(GameWindowSdlTest, ShiftAndCtrlHeldAreInTheMouseButtons)
{
    // The three motions sample the state with both modifiers held, with Ctrl alone and with none.
    // One left and one right key are used, so either side has to count.
    feed({keyEvent(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), keyEvent(true, SDLK_RCTRL, SDL_SCANCODE_RCTRL),
          motion(1, 1), keyEvent(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), motion(2, 2),
          keyEvent(false, SDLK_RCTRL, SDL_SCANCODE_RCTRL), motion(3, 3)});
    std::vector<int32_t> buttons;
    // The key events leave messages of their own between the motions, so only those with mouse
    // data are kept.
    for (const Message& message : recorder.messages)
        if (auto* data = message.getDataAs<MouseMessageData>())
            buttons.push_back(data->buttons);
    EXPECT_EQ(buttons,
              (std::vector<int32_t>{MouseMessageData::ModifierShift | MouseMessageData::ModifierControl,
                                    MouseMessageData::ModifierControl, 0}));
}

TEST_F(GameWindowSdlTest, KeyMessagesCarryTheModifiersHeldAtTheirEvent)
{
    // Ctrl+C and Shift+Home, each let go before any frame reads the keyboard.
    feed({keyEvent(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL), keyEvent(true, SDLK_c, SDL_SCANCODE_C),
          keyEvent(false, SDLK_c, SDL_SCANCODE_C), keyEvent(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL),
          keyEvent(true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT), keyEvent(true, SDLK_HOME, SDL_SCANCODE_HOME),
          keyEvent(false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT), keyEvent(false, SDLK_HOME, SDL_SCANCODE_HOME),
          keyEvent(true, SDLK_RETURN, SDL_SCANCODE_RETURN)});
    std::vector<std::string> seen;
    // Nine key events give ten entries, because Return also yields a character. C yields none
    // here, as no text event is fed for it. A modifier's own press counts as held and its own
    // release does not, which is why the fourth and seventh entries are empty.
    for (const Message& message : recorder.messages)
        if (auto* data = message.getDataAs<KeyboardMessageData>())
            seen.push_back(std::string(data->control ? "ctrl" : "") + (data->shift ? "shift" : ""));
    // Ctrl down, C down and up, Ctrl up; Shift down, Home down, Shift up, Home up; Return and its
    // character.
    EXPECT_EQ(seen, (std::vector<std::string>{"ctrl", "ctrl", "ctrl", "", "shift", "shift", "", "", "", ""}));
}

TEST_F(GameWindowSdlTest, EverySecondClickOfASeriesIsADoubleClick)
{
    feed({button(true, SDL_BUTTON_LEFT, 1, 1, 1), button(false, SDL_BUTTON_LEFT, 1, 1),
          button(true, SDL_BUTTON_LEFT, 1, 1, 2), button(false, SDL_BUTTON_LEFT, 1, 1),
          button(true, SDL_BUTTON_LEFT, 1, 1, 3), button(false, SDL_BUTTON_LEFT, 1, 1),
          button(true, SDL_BUTTON_RIGHT, 1, 1, 2)});
    // Presses are at the even indexes, with releases between them. The left presses carry counts
    // 1, 2 and 3 and give single, double, single; a third quick click thus starts over instead of
    // being a second double click.
    EXPECT_FALSE(mouseData(0).doubleClick);
    EXPECT_TRUE(mouseData(2).doubleClick);
    EXPECT_FALSE(mouseData(4).doubleClick);
    EXPECT_EQ(recorder.messages[6].getId(), MessageId::MouseRightDown);
    // The right button's press has count 2 without an earlier right click in the series, so the
    // count in the event decides, not a tally of presses seen.
    EXPECT_TRUE(mouseData(6).doubleClick);
}

TEST_F(GameWindowSdlTest, CoordinatesAreScaledOffsetAndClamped)
{
    ViewMapping mapping;
    mapping.scaleX = 2.0f;
    mapping.scaleY = 0.5f;
    mapping.offsetX = 10.0f;
    mapping.offsetY = 0.0f;
    window->setViewMapping(mapping);
    feed({motion(20, 100), motion(-4, -4), motion(300, 900), motion(3, 3)});
    // Scaling comes first, then the offset is taken off: 20 * 2 - 10 = 30 across and 100 * 0.5 - 0
    // = 50 down.
    EXPECT_FLOAT_EQ(mouseData(0).position.x, 30.0f);
    EXPECT_FLOAT_EQ(mouseData(0).position.y, 50.0f);
    // Here -4 * 2 - 10 = -18 and -4 * 0.5 = -2. Both become -1, one step outside the view, however
    // far out the mouse is.
    EXPECT_FLOAT_EQ(mouseData(1).position.x, -1.0f); // left of and above the view
    EXPECT_FLOAT_EQ(mouseData(1).position.y, -1.0f);
    // The results 590 and 450 are held to the view's width and height, 400 and 300. These lie just
    // past the last positions inside, 399 and 299.
    EXPECT_FLOAT_EQ(mouseData(2).position.x, 400.0f); // beyond the right and bottom edges
    EXPECT_FLOAT_EQ(mouseData(2).position.y, 300.0f);
    // 3 * 2 - 10 = -4, so the limits apply after the mapping: a position inside the window can
    // still be outside the view.
    EXPECT_FLOAT_EQ(mouseData(3).position.x, -1.0f); // the offset pushes it left of the view
}

TEST_F(GameWindowSdlTest, WheelNotchesCarryTheirSignAndMagnitude)
{
    feed({wheel(1), wheel(-2), wheel(3, true)});
    // Asserted, so that the loop below doesn't index past the recorded messages.
    ASSERT_EQ(recorder.ids(),
              (std::vector<int32_t>{MessageId::MouseWheel, MessageId::MouseWheel, MessageId::MouseWheel}));
    struct Expected
    {
        float delta;
        float magnitude;
        // True for a positive delta only; it follows the sign after flipping, so the flipped 3
        // counts as down.
        bool up;
    } expected[] = {{1, 1, true}, {-2, 2, false}, {-3, 3, false}};
    for (size_t i = 0; i < 3; ++i)
    {
        auto* data = recorder.messages[i].getDataAs<ScrollMessageData>();
        ASSERT_NE(data, nullptr);
        EXPECT_FLOAT_EQ(data->delta, expected[i].delta);
        EXPECT_FLOAT_EQ(data->magnitude, expected[i].magnitude);
        EXPECT_EQ(data->up, expected[i].up);
    }
}

using testsupport::operator<<;

// One key to press, by symbol and scancode, followed by what both its press and its release must
// report.
struct KeyCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    SDL_Keycode sym;
    SDL_Scancode scancode;
    // 0 for keys that type nothing, such as Ctrl or F8. Letters use the upper-case code, 'A',
    // while their text is "a".
    int32_t code;
    int32_t engineKey;
    // 1 for the left and 2 for the right one of a pair, otherwise 0; the numpad key in the list
    // also has 0.
    int32_t location;
    // Differs from engineKey only for paired keys: right Ctrl has the shared Ctrl there and
    // RightCtrl here. Letters and digits have 0 in both.
    int32_t specificKey;
    // An empty string means that the message must report no text at all.
    const char* text;
};

class KeyTranslation : public GameWindowSdlTest, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyTranslation, GivesCodeKeyLocationAndSpecificKey)
{
    const KeyCase& c = GetParam();
    // Two or more rather than exactly two, because Return adds a character message between its
    // press and release. It also makes sure that front and back below have something to refer to.
    ASSERT_EQ(feed({keyEvent(true, c.sym, c.scancode), keyEvent(false, c.sym, c.scancode)}).size() >= 2,
              true);
    EXPECT_EQ(recorder.messages.front().getId(), MessageId::KeyDown);
    EXPECT_EQ(recorder.messages.back().getId(), MessageId::KeyUp);
    // The release must describe the key just as fully as the press, so the first and last messages
    // face the same checks.
    for (size_t index : {size_t(0), recorder.messages.size() - 1})
    {
        const KeyboardMessageData& data = keyData(index);
        EXPECT_EQ(data.key.code, c.code);
        EXPECT_EQ(data.key.engineKey, c.engineKey);
        EXPECT_EQ(data.location, c.location);
        EXPECT_EQ(data.specificKey, c.specificKey);
        EXPECT_EQ(data.key.text, c.text);
        EXPECT_EQ(data.key.hasText, std::string(c.text).size() > 0);
        EXPECT_FALSE(data.repeat);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslation,
    testing::Values(
        KeyCase{"RightCtrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, key::Ctrl, 2, key::RightCtrl, ""},
        KeyCase{"LeftCtrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0, key::Ctrl, 1, key::LeftCtrl, ""},
        KeyCase{"RightShift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0, key::Shift, 2, key::RightShift, ""},
        KeyCase{"LeftAlt", SDLK_LALT, SDL_SCANCODE_LALT, 0, key::Alt, 1, key::LeftAlt, ""},
        KeyCase{"RightWindows", SDLK_RGUI, SDL_SCANCODE_RGUI, 0, key::Windows, 2, key::RightWindows, ""},
        KeyCase{"LetterA", SDLK_a, SDL_SCANCODE_A, 'A', 0, 0, 0, "a"},
        KeyCase{"Digit7", SDLK_7, SDL_SCANCODE_7, '7', 0, 0, 0, "7"},
        KeyCase{"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, 10, key::Return, 0, key::Return, "\n"},
        KeyCase{"F8", SDLK_F8, SDL_SCANCODE_F8, 0, key::F1 + 7, 0, key::F1 + 7, ""},
        KeyCase{"NumpadPlus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, '+', key::NumpadAdd, 0, key::NumpadAdd,
                "+"},
        KeyCase{"Comma", SDLK_COMMA, SDL_SCANCODE_COMMA, ',', key::Comma, 0, key::Comma, ","}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(GameWindowSdlTest, AnUnmappedKeyGivesNoKeyMessageButItsCharacter)
{
    // Only the text event produces anything. Its character arrives with engine key 0, so the game
    // can still take typed input from a key it has no number for.
    EXPECT_EQ(feed({keyEvent(true, SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON), text(";"),
                    keyEvent(false, SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON)}),
              std::vector<int32_t>{MessageId::Char});
    EXPECT_EQ(keyData(0).key.code, ';');
    EXPECT_EQ(keyData(0).key.engineKey, 0);
}

TEST_F(GameWindowSdlTest, AHeldKeyRepeatsItsPressAndTypesOneCharacterPerPress)
{
    // SDL sends a new press and a new text event for each repeat, and each becomes a message. Only
    // the press at index 2 is marked as a repeat.
    EXPECT_EQ(
        feed({keyEvent(true, SDLK_x, SDL_SCANCODE_X), text("x"), keyEvent(true, SDLK_x, SDL_SCANCODE_X, true),
              text("x"), keyEvent(false, SDLK_x, SDL_SCANCODE_X)}),
        (std::vector<int32_t>{MessageId::KeyDown, MessageId::Char, MessageId::KeyDown, MessageId::Char,
                              MessageId::KeyUp}));
    EXPECT_FALSE(keyData(0).repeat);
    EXPECT_TRUE(keyData(2).repeat);
    // A character message has the code as typed, lower-case 'x', unlike a key message, which has
    // the upper-case letter.
    EXPECT_EQ(keyData(1).key.code, 'x');
    EXPECT_EQ(keyData(1).key.engineKey, 0);
}

TEST_F(GameWindowSdlTest, TypedTextGivesOneCharacterPerCodePointInAnyScript)
{
    // One event holds four characters of one, two, three and four bytes. Ten bytes must give four
    // messages, so the text is split by code point and not by byte.
    EXPECT_EQ(feed({text("a\xC3\x84\xE4\xB8\xAD\xF0\x9F\x98\x80")}),
              (std::vector<int32_t>{MessageId::Char, MessageId::Char, MessageId::Char, MessageId::Char}));
    EXPECT_EQ(keyData(0).key.code, 'a');
    // The code keeps the capital that was typed, 0xC4; only the text beside it is lower-cased.
    EXPECT_EQ(keyData(1).key.code, 0xC4);
    EXPECT_EQ(keyData(1).key.text, "\xC3\xA4"); // lower-cased
    EXPECT_EQ(keyData(2).key.code, 0x4E2D);
    EXPECT_EQ(keyData(2).key.text, "\xE4\xB8\xAD");
    // This lies above 0xFFFF, so the code needs more than 16 bits and must not be split into a
    // surrogate pair.
    EXPECT_EQ(keyData(3).key.code, 0x1F600);
}

TEST_F(GameWindowSdlTest, EditingKeysTypeTheirControlCharacters)
{
    // No text events are fed, so the characters must come from the key presses themselves.
    feed({keyEvent(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
          keyEvent(true, SDLK_RETURN, SDL_SCANCODE_RETURN), keyEvent(true, SDLK_TAB, SDL_SCANCODE_TAB)});
    EXPECT_EQ(recorder.ids(), (std::vector<int32_t>{MessageId::KeyDown, MessageId::Char, MessageId::KeyDown,
                                                    MessageId::Char, MessageId::KeyDown, MessageId::Char}));
    EXPECT_EQ(keyData(0).key.engineKey, key::Backspace);
    EXPECT_EQ(keyData(1).key.code, 8);
    // Return types 13 as a character, although its key message carries code 10.
    EXPECT_EQ(keyData(3).key.code, 13);
    EXPECT_EQ(keyData(5).key.code, 9);
}

TEST_F(GameWindowSdlTest, CtrlPSendsItsMessageBeforeTheKey)
{
    // P without Ctrl is the counter-check: it gives its key message alone.
    EXPECT_EQ(feed({keyEvent(true, SDLK_p, SDL_SCANCODE_P)}), std::vector<int32_t>{MessageId::KeyDown});
    feed({keyEvent(false, SDLK_p, SDL_SCANCODE_P)});
    // The first KeyDown belongs to Ctrl. The special message then comes ahead of P's own KeyDown,
    // which is still sent.
    EXPECT_EQ(feed({keyEvent(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL), keyEvent(true, SDLK_p, SDL_SCANCODE_P)}),
              (std::vector<int32_t>{MessageId::KeyDown, MessageId::ControlP, MessageId::KeyDown}));
    feed({keyEvent(false, SDLK_p, SDL_SCANCODE_P), keyEvent(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL)});
}

// In full screen Escape gives the window back and does nothing else: the display message says that
// the player's Escape asked for it, and neither the key, its character, its repeats nor its release
// reach the game. The next Escape is a key again.
TEST_F(GameWindowSdlTest, EscapeInFullScreenOnlyGivesTheWindowBack)
{
    window->setFullscreen(true);
    // Handles whatever the switch queued, so that the next feed returns only what Escape causes.
    pumpAll();
    ASSERT_TRUE(window->isFullscreen());
    EXPECT_EQ(feed({keyEvent(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}),
              std::vector<int32_t>{MessageId::DisplayChanged});
    EXPECT_FALSE(window->isFullscreen());
    // The flag carries the new full-screen state, which is off after Escape.
    EXPECT_FALSE(recorder.flagOf(MessageId::DisplayChanged));
    const auto* change = recorder.messages[0].getDataAs<DisplayMessageData>();
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->leftByEscape);
    // The window made anew has the keyboard now.
    EXPECT_EQ(feed({keyEvent(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true),
                    keyEvent(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}),
              std::vector<int32_t>{});
    // The release fed before this ended the swallowed press, so this one counts as new and gives
    // both key and character.
    EXPECT_EQ(feed({keyEvent(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}),
              (std::vector<int32_t>{MessageId::KeyDown, MessageId::Char}));
    EXPECT_EQ(keyData(0).key.engineKey, key::Escape);
    EXPECT_EQ(keyData(1).key.code, 27);
}

// A view as wide as the screen has no window to go back to: Escape is only a key then.
TEST_F(GameWindowSdlTest, EscapeKeepsFullScreenWhenTheWindowWouldNotFitTheScreen)
{
    // Destroyed first on purpose: assigning straight away would build the second window while the
    // first still exists.
    window.reset();
    window = std::make_unique<GameWindowSdl>(&sender, "larkspur.test");
    ASSERT_GT(window->getScreenWidth(), 0);
    // As wide as the screen is already too wide: the assertion below expects such a window not to
    // fit, whatever its height.
    if (!window->open("Test", window->getScreenWidth(), 300))
        GTEST_SKIP() << "no window: " << window->getPlatformWindow().errorText();
    ASSERT_FALSE(window->fitsOnScreen());
    window->setFullscreen(true);
    pumpAll();
    ASSERT_TRUE(window->isFullscreen());
    EXPECT_EQ(feed({keyEvent(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)}),
              (std::vector<int32_t>{MessageId::KeyDown, MessageId::Char}));
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_EQ(keyData(0).key.engineKey, key::Escape);
}

TEST_F(GameWindowSdlTest, FullScreenSwitchMakesANewWindowAndBack)
{
    // Kept to show that the switch makes a different window, and used again below to address an
    // event to the one that is gone.
    const auto firstId = window->platformWindowId();
    window->setFullscreen(true);
    EXPECT_TRUE(window->isFullscreen());
    EXPECT_NE(window->platformWindowId(), 0u);
    EXPECT_NE(window->platformWindowId(), firstId);
    window->setFullscreen(false);
    EXPECT_FALSE(window->isFullscreen());
    // Nothing was pumped since SetUp cleared the recorder, so both messages were sent from within
    // setFullscreen itself. Index 1 below is the switch back.
    EXPECT_EQ(recorder.ids(), (std::vector<int32_t>{MessageId::DisplayChanged, MessageId::DisplayChanged}));
    // Switched by the game (its settings), not by the player's Escape.
    const auto* change = recorder.messages[1].getDataAs<DisplayMessageData>();
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(change->leftByEscape);
    // Events of the windows that went are not this window's any more.
    recorder.clear();
    // The helper stamps the current window's id, so it is replaced by the old one before pushing.
    SDL_Event old = motion(1, 1);
    old.motion.windowID = firstId;
    push(old);
    pumpAll();
    EXPECT_TRUE(recorder.ids().empty());
}

TEST_F(GameWindowSdlTest, ACancelledCloseKeepsTheWindow)
{
    // Objects to every message that can be cancelled. The window sees the objection because the
    // listener writes into the data of the very message being sent.
    struct Canceller : iMessageListener
    {
        void onMessage(const Message& message) override
        {
            if (auto* data = message.getDataAs<CancelMessage>())
                data->cancelled = true;
        }
    } canceller;
    sender.addListener(&canceller);
    // The request is sent before the window is destroyed, and the cancelled flag then keeps it. A
    // non-zero platform id shows that it still exists.
    EXPECT_EQ(feed({windowEvent(SDL_WINDOWEVENT_CLOSE)}), std::vector<int32_t>{MessageId::CloseRequest});
    EXPECT_NE(window->platformWindowId(), 0u);
    // The sender holds a pointer to a local object, so it has to be taken out before the test
    // ends. The checks above are non-fatal, which means this line is reached even when they fail.
    sender.removeListener(&canceller);

    // With nobody objecting the same event closes the window, and its platform id drops to 0.
    feed({windowEvent(SDL_WINDOWEVENT_CLOSE)});
    EXPECT_EQ(window->platformWindowId(), 0u);
}

TEST_F(GameWindowSdlTest, MinimiseAndRestoreSignalOnceEach)
{
    // The second event changes nothing and so gives no message.
    EXPECT_EQ(feed({windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_MINIMIZED)}),
              std::vector<int32_t>{MessageId::MinimizedChanged});
    EXPECT_TRUE(window->isMinimized());
    // The change of state is reported ahead of the restore.
    EXPECT_EQ(feed({windowEvent(SDL_WINDOWEVENT_RESTORED)}),
              (std::vector<int32_t>{MessageId::MinimizedChanged, MessageId::Restored}));
    EXPECT_FALSE(window->isMinimized());
    // Restoring a window that isn't minimised still sends Restored, but no change.
    EXPECT_EQ(feed({windowEvent(SDL_WINDOWEVENT_RESTORED)}), std::vector<int32_t>{MessageId::Restored});
}

TEST_F(GameWindowSdlTest, DeactivatingAFullScreenWindowMinimisesItAndReactivationRestores)
{
    window->setFullscreen(true);
    pumpAll();
    // Losing the focus in full screen gives two messages, and the minimising comes first: a
    // listener told of the lost focus has already heard that the window is minimised.
    EXPECT_EQ(feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}),
              (std::vector<int32_t>{MessageId::MinimizedChanged, MessageId::ActiveChanged}));
    EXPECT_FALSE(window->isActive());
    EXPECT_TRUE(window->isMinimized());
    // Gaining the focus undoes both by itself; no separate restore event is fed.
    feed({windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
    EXPECT_TRUE(window->isActive());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(recorder.flagOf(MessageId::ActiveChanged));
}

TEST_F(GameWindowSdlTest, DeactivatingAWindowedWindowOnlyReportsIt)
{
    // The repeated loss is ignored, and in contrast to full screen no MinimizedChanged appears.
    EXPECT_EQ(feed({windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}),
              std::vector<int32_t>{MessageId::ActiveChanged});
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(GameWindowSdlTest, TheMouseLeavesOnlyAfterItCame)
{
    // SetUp moved no mouse, so there is nothing to leave yet. Below, one motion allows exactly one
    // leave message, and the second leave event is dropped.
    EXPECT_TRUE(feed({windowEvent(SDL_WINDOWEVENT_LEAVE)}).empty());
    EXPECT_EQ(feed({motion(1, 1), windowEvent(SDL_WINDOWEVENT_LEAVE), windowEvent(SDL_WINDOWEVENT_LEAVE)}),
              (std::vector<int32_t>{MessageId::MouseMove, MessageId::MouseLeave}));
}

TEST_F(GameWindowSdlTest, DroppedFilesArriveTogetherInDropOrder)
{
    window->acceptFiles(true);
    // The names are gathered between the begin and complete events and sent as one message,
    // however many files there are.
    EXPECT_EQ(feed({drop(SDL_DROPBEGIN), drop(SDL_DROPFILE, "/tmp/one.txt"),
                    drop(SDL_DROPFILE, "/tmp/zwei ä.txt"), drop(SDL_DROPCOMPLETE)}),
              std::vector<int32_t>{MessageId::FilesDropped});
    auto* data = recorder.first<DragDropMessageData>(MessageId::FilesDropped);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->files.size(), 2);
    EXPECT_EQ(data->files[0], "/tmp/one.txt");
    EXPECT_EQ(data->files[1], "/tmp/zwei ä.txt");
}

TEST_F(GameWindowSdlTest, WithoutAcceptingFilesNoDropArrives)
{
    // Switched on and then off again, so that the test covers the switching off and not just the
    // initial state.
    window->acceptFiles(true);
    window->acceptFiles(false);
    // Pushed by hand because feed demands that the queue accepts each event, and here a refusal is
    // expected.
    SDL_Event event = drop(SDL_DROPFILE, "/tmp/one.txt");
    // A disabled event type is refused by the queue; its name is then ours to free.
    if (SDL_PushEvent(&event) != 1)
        SDL_free(event.drop.file);
    pumpAll();
    EXPECT_TRUE(recorder.ids().empty());
}

TEST_F(GameWindowSdlTest, TheClipboardHoldsUtf8Text)
{
    platform::os::iDesktop* desktop = window->getDesktop();
    // The text mixes characters of one, two and three bytes, so a conversion to a narrower
    // character set would show.
    ASSERT_TRUE(desktop->setClipboardText("Grüße, 中文"));
    std::string text;
    ASSERT_TRUE(desktop->clipboardText(text));
    EXPECT_EQ(text, "Grüße, 中文");
}

TEST_F(GameWindowSdlTest, KeyStateFollowsTheEventsRead)
{
    platform::os::iDesktop* desktop = window->getDesktop();
    feed({keyEvent(true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT)});
    // The plain Shift code is down when either side is held, while the sided codes tell which one:
    // here right, not left.
    EXPECT_TRUE(desktop->isVirtualKeyDown(platform::os::vk::Shift));
    EXPECT_TRUE(desktop->isVirtualKeyDown(platform::os::vk::RShift));
    EXPECT_FALSE(desktop->isVirtualKeyDown(platform::os::vk::LShift));
    feed({keyEvent(false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT)});
    EXPECT_FALSE(desktop->isVirtualKeyDown(platform::os::vk::Shift));
}

} // namespace
} // namespace Tovan2::test
