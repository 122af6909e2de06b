/*
 * Checks the translations between engine key codes, the platform's virtual keys, SDL keys and
 * characters. Engine codes are small consecutive numbers, with 0 standing for no key in every
 * direction. One test goes from each code to its virtual key and back, and the others compare
 * fixed tables, including keys that must have no code. The tables use plain numbers where a
 * changed code should be noticed.
 */
#include "engine/core/system/KeyCodes.h"

#include "platform/os/VirtualKeys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace
{

namespace key = Tovan2::key;
namespace vk = platform::os::vk;

TEST(KeyCodes, EveryVirtualKeyOfTheTableTranslatesBackToItsCode)
{
    for (int code = 1; code < key::Count; ++code)
    {
        int virtualKey = Tovan2::virtualKeyOfEngineKey(code);
        // A missing virtual key ends the test here, since translating 0 back would say nothing
        // about the code.
        ASSERT_NE(virtualKey, 0) << code;
        // The generic Windows code has no virtual key of its own and shares that of the left key,
        // so the way back gives LeftWindows. This is the one code that does not return to itself.
        int expected = code == key::Windows ? key::LeftWindows : code;
        EXPECT_EQ(Tovan2::engineKeyFromVirtualKey(virtualKey), expected) << code;
    }
}

TEST(KeyCodes, KeysOutsideTheTableHaveNoCode)
{
    // Letters and digits have no engine code. -1 and 0x10000 lie outside the one-byte range of
    // virtual keys, so the translation has to cope with values beyond any table of that size.
    const int virtualKeys[] = {0, -1, 'A', 'Z', '0', '9', vk::Clear, 0x5F, 0x88, 0xBF, 0xFF, 0x10000};
    for (int virtualKey : virtualKeys)
        EXPECT_EQ(Tovan2::engineKeyFromVirtualKey(virtualKey), key::None) << virtualKey;
    EXPECT_EQ(Tovan2::virtualKeyOfEngineKey(0), 0);
    // 77 is one past F24, the highest code in the SDL table below; with 0 and -3 it covers both
    // sides of the valid range.
    EXPECT_EQ(Tovan2::virtualKeyOfEngineKey(77), 0);
    EXPECT_EQ(Tovan2::virtualKeyOfEngineKey(-3), 0);
    EXPECT_EQ(Tovan2::characterOfEngineKey(77), 0);
}

TEST(KeyCodes, SdlKeysTranslateToEngineCodesWithTheirCharacters)
{
    // The engine codes are written as numbers and not as key names, so renumbering the constants
    // fails here instead of passing unnoticed. A character of 0 means that the key types none, as
    // with shift or F1.
    const struct
    {
        const char* name;
        int32_t keycode;
        int scancode;
        int engineKey;
        int character;
    } cases[] = {
        {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 1, 8},
        {"tab", SDLK_TAB, SDL_SCANCODE_TAB, 2, 9},
        {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, 4, 127},
        {"return", SDLK_RETURN, SDL_SCANCODE_RETURN, 5, 10},
        {"pad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 5, 10},
        {"left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 7, 0},
        {"right shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 8, 0},
        {"left ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, 10, 0},
        {"right ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, 11, 0},
        {"left alt", SDLK_LALT, SDL_SCANCODE_LALT, 13, 0},
        {"right alt", SDLK_RALT, SDL_SCANCODE_RALT, 14, 0},
        {"escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 16, 27},
        {"space", SDLK_SPACE, SDL_SCANCODE_SPACE, 17, 32},
        {"up", SDLK_UP, SDL_SCANCODE_UP, 21, 0},
        {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 24, 0},
        {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 25, 0},
        {"left windows", SDLK_LGUI, SDL_SCANCODE_LGUI, 27, 0},
        {"right windows", SDLK_RGUI, SDL_SCANCODE_RGUI, 28, 0},
        {"menu", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 29, 0},
        {"scroll lock", SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 32, 0},
        {"pad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, 33, '0'},
        {"pad 7", SDLK_KP_7, SDL_SCANCODE_KP_7, 40, '7'},
        {"pad *", SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 43, '*'},
        {"pad +", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 44, '+'},
        {"pad separator", SDLK_KP_COMMA, SDL_SCANCODE_KP_COMMA, 45, 10},
        {"pad -", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 46, '-'},
        {"pad .", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 47, '.'},
        {"pad /", SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 48, '/'},
        {"= key", SDLK_EQUALS, SDL_SCANCODE_EQUALS, 49, '+'},
        {"+ key of a layout", SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, 49, '+'},
        {", key", SDLK_COMMA, SDL_SCANCODE_COMMA, 50, ','},
        {"- key", SDLK_MINUS, SDL_SCANCODE_MINUS, 51, '-'},
        {". key", SDLK_PERIOD, SDL_SCANCODE_PERIOD, 52, '.'},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, 53, 0},
        {"F8", SDLK_F8, SDL_SCANCODE_F8, 60, 0},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, 64, 0},
        {"F13", SDLK_F13, SDL_SCANCODE_F13, 65, 0},
        {"F24", SDLK_F24, SDL_SCANCODE_F24, 76, 0},
        {"letter", SDLK_a, SDL_SCANCODE_A, 0, 0},
        {"digit", SDLK_5, SDL_SCANCODE_5, 0, 0},
        {"other punctuation", SDLK_SLASH, SDL_SCANCODE_SLASH, 0, 0},
        {"print screen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0, 0},
    };
    for (const auto& c : cases)
    {
        // The keycode decides when the layout moves a key: SDLK_PLUS at the right bracket's
        // position gives 49, the same as the equals key. Return and pad enter likewise share code
        // 5. Without a third argument the pad keys count as typed with Num Lock on.
        int engineKey = Tovan2::engineKeyFromSdl(c.keycode, c.scancode);
        EXPECT_EQ(engineKey, c.engineKey) << c.name;
        // Keys without an engine code pass 0 on to this call, which must answer 0 as well.
        EXPECT_EQ(Tovan2::characterOfEngineKey(engineKey), c.character) << c.name;
    }
}

TEST(KeyCodes, NumericPadWithoutNumLockGivesNavigationKeys)
{
    // The third argument is the Num Lock state. With it off, pad 4 becomes Left and the pad's
    // period Delete, while pad 5 has no navigation meaning and gives no key.
    EXPECT_EQ(Tovan2::engineKeyFromSdl(SDLK_KP_4, SDL_SCANCODE_KP_4, false), key::Left);
    EXPECT_EQ(Tovan2::engineKeyFromSdl(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false), key::Delete);
    EXPECT_EQ(Tovan2::engineKeyFromSdl(SDLK_KP_5, SDL_SCANCODE_KP_5, false), key::None);
}

TEST(KeyCodes, SideSpecificModifiersHaveAGenericForm)
{
    // Each pair holds a code and its generic form: left shift 7 and right shift 8 both become 6.
    // Codes that are already generic, have no sides or mean no key come back unchanged, as 6, 16
    // and 0 do.
    const int pairs[][2] = {{7, 6},   {8, 6},   {10, 9}, {11, 9},  {13, 12}, {14, 12},
                            {27, 26}, {28, 26}, {6, 6},  {16, 16}, {0, 0}};
    for (const auto& pair : pairs)
        EXPECT_EQ(Tovan2::genericEngineKey(pair[0]), pair[1]) << pair[0];
}

} // namespace
