/*
 * Checks how an SDL key code and scancode together become one virtual key. The two inputs often
 * disagree on purpose, which shows which one wins: the key code for letters, the scancode for the
 * digit row and the numeric pad. An optional third argument turns Num Lock off, and a pair that
 * names no key gives 0.
 */
#include "platform/os/VirtualKeys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace
{

namespace vk = platform::os::vk;
using platform::os::virtualKeyFromSdl;

// Letters and digits have no engine key but travel in key messages as their virtual key.
TEST(VirtualKeys, LettersFollowTheLayoutAndDigitsThePosition)
{
    EXPECT_EQ(virtualKeyFromSdl(SDLK_a, SDL_SCANCODE_A), 'A');
    EXPECT_EQ(virtualKeyFromSdl(SDLK_z, SDL_SCANCODE_Z), 'Z');
    // AZERTY: the key in the place of Q types 'a'.
    EXPECT_EQ(virtualKeyFromSdl(SDLK_a, SDL_SCANCODE_Q), 'A');
    EXPECT_EQ(virtualKeyFromSdl(SDLK_0, SDL_SCANCODE_0), '0');
    // AZERTY: the digit row prints '&' on 1 and '-' on 6 but keeps its digits.
    EXPECT_EQ(virtualKeyFromSdl(SDLK_AMPERSAND, SDL_SCANCODE_1), '1');
    EXPECT_EQ(virtualKeyFromSdl(SDLK_MINUS, SDL_SCANCODE_6), '6');
}

TEST(VirtualKeys, NumericPadWinsOverMainBlockKeyCodes)
{
    // The key code alone would mean the main block's plus; the scancode moves it to the pad.
    EXPECT_EQ(virtualKeyFromSdl(SDLK_PLUS, SDL_SCANCODE_KP_PLUS), vk::Add);
    EXPECT_EQ(virtualKeyFromSdl(SDLK_1, SDL_SCANCODE_KP_1), vk::Numpad0 + 1);
}

TEST(VirtualKeys, NumericPadWithoutNumLockIsTheNavigationBlock)
{
    const struct
    {
        int scancode;
        int virtualKey;
    } cases[] = {
        {SDL_SCANCODE_KP_0, vk::Insert},      {SDL_SCANCODE_KP_1, vk::End},
        {SDL_SCANCODE_KP_2, vk::Down},        {SDL_SCANCODE_KP_3, vk::Next},
        {SDL_SCANCODE_KP_4, vk::Left},        {SDL_SCANCODE_KP_5, vk::Clear},
        {SDL_SCANCODE_KP_6, vk::Right},       {SDL_SCANCODE_KP_7, vk::Home},
        {SDL_SCANCODE_KP_8, vk::Up},          {SDL_SCANCODE_KP_9, vk::Prior},
        {SDL_SCANCODE_KP_PERIOD, vk::Delete}, {SDL_SCANCODE_KP_PLUS, vk::Add},
    };
    // With an unknown key code only the position can decide. Plus has no navigation meaning and
    // stays Add.
    for (const auto& c : cases)
        EXPECT_EQ(virtualKeyFromSdl(SDLK_UNKNOWN, c.scancode, false), c.virtualKey) << c.scancode;
}

TEST(VirtualKeys, KeyCodeAloneStillFindsPositionKeys)
{
    // The function keys are numbered in a row, so F5 is F1 + 4.
    EXPECT_EQ(virtualKeyFromSdl(SDLK_F5, SDL_SCANCODE_UNKNOWN), vk::F1 + 4);
    EXPECT_EQ(virtualKeyFromSdl(SDLK_RCTRL, SDL_SCANCODE_UNKNOWN), vk::RControl);
    EXPECT_EQ(virtualKeyFromSdl(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), 0);
    // Scancodes below or beyond SDL's range must give 0 and never serve as an index.
    EXPECT_EQ(virtualKeyFromSdl(SDLK_UNKNOWN, -5), 0);
    EXPECT_EQ(virtualKeyFromSdl(SDLK_UNKNOWN, 100000), 0);
}

} // namespace
