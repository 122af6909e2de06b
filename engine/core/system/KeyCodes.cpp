/*
 * Translates between engine key codes, virtual keys and key-message characters through one
 * constant table indexed by engine code. Lookups by engine code check the range and index the
 * table; the lookup by virtual key scans it. An SDL event is first turned into a virtual key by
 * the platform layer and then takes that same scan. Folding a side-specific modifier into its
 * general form works on the codes alone.
 */
#include "engine/core/system/KeyCodes.h"

#include "platform/os/VirtualKeys.h"

namespace Tovan2
{

namespace
{

namespace vk = platform::os::vk;

// A character of 0 means that the key stands for none in key messages.
struct KeyEntry
{
    int virtualKey;
    int character;
};

// Indexed by engine key code.
constexpr KeyEntry kKeyTable[key::Count] = {
    {0, 0},                 // 0 none
    {vk::Back, 8},          // 1
    {vk::Tab, 9},           // 2
    {vk::Insert, 0},        // 3
    {vk::Delete, 127},      // 4
    {vk::Return, 10},       // 5
    {vk::Shift, 0},         // 6
    {vk::LShift, 0},        // 7
    {vk::RShift, 0},        // 8
    {vk::Control, 0},       // 9
    {vk::LControl, 0},      // 10
    {vk::RControl, 0},      // 11
    {vk::Menu, 0},          // 12
    {vk::LMenu, 0},         // 13
    {vk::RMenu, 0},         // 14
    {vk::Pause, 0},         // 15
    {vk::Escape, 27},       // 16
    {vk::Space, 32},        // 17
    {vk::End, 0},           // 18
    {vk::Home, 0},          // 19
    {vk::Left, 0},          // 20
    {vk::Up, 0},            // 21
    {vk::Right, 0},         // 22
    {vk::Down, 0},          // 23
    {vk::Next, 0},          // 24
    {vk::Prior, 0},         // 25
    {vk::LWin, 0},          // 26 either Windows key
    {vk::LWin, 0},          // 27
    {vk::RWin, 0},          // 28
    {vk::Apps, 0},          // 29
    {vk::Capital, 0},       // 30
    {vk::NumLock, 0},       // 31
    {vk::Scroll, 0},        // 32
    {vk::Numpad0 + 0, '0'}, // 33
    {vk::Numpad0 + 1, '1'}, // 34
    {vk::Numpad0 + 2, '2'}, // 35
    {vk::Numpad0 + 3, '3'}, // 36
    {vk::Numpad0 + 4, '4'}, // 37
    {vk::Numpad0 + 5, '5'}, // 38
    {vk::Numpad0 + 6, '6'}, // 39
    {vk::Numpad0 + 7, '7'}, // 40
    {vk::Numpad0 + 8, '8'}, // 41
    {vk::Numpad0 + 9, '9'}, // 42
    {vk::Multiply, '*'},    // 43
    {vk::Add, '+'},         // 44
    {vk::Separator, 10},    // 45
    {vk::Subtract, '-'},    // 46
    {vk::Decimal, '.'},     // 47
    {vk::Divide, '/'},      // 48
    {vk::OemPlus, '+'},     // 49
    {vk::OemComma, ','},    // 50
    {vk::OemMinus, '-'},    // 51
    {vk::OemPeriod, '.'},   // 52
    {vk::F1 + 0, 0},        // 53
    {vk::F1 + 1, 0},        // 54
    {vk::F1 + 2, 0},        // 55
    {vk::F1 + 3, 0},        // 56
    {vk::F1 + 4, 0},        // 57
    {vk::F1 + 5, 0},        // 58
    {vk::F1 + 6, 0},        // 59
    {vk::F1 + 7, 0},        // 60
    {vk::F1 + 8, 0},        // 61
    {vk::F1 + 9, 0},        // 62
    {vk::F1 + 10, 0},       // 63
    {vk::F1 + 11, 0},       // 64
    {vk::F1 + 12, 0},       // 65
    {vk::F1 + 13, 0},       // 66
    {vk::F1 + 14, 0},       // 67
    {vk::F1 + 15, 0},       // 68
    {vk::F1 + 16, 0},       // 69
    {vk::F1 + 17, 0},       // 70
    {vk::F1 + 18, 0},       // 71
    {vk::F1 + 19, 0},       // 72
    {vk::F1 + 20, 0},       // 73
    {vk::F1 + 21, 0},       // 74
    {vk::F1 + 22, 0},       // 75
    {vk::F1 + 23, 0},       // 76
};

// The array's size is fixed by key::Count, so a forgotten row would compile, move the later rows
// down by one and leave a zero row at 76. This check catches that; two rows swapped before the
// last would still pass.
static_assert(kKeyTable[key::F24].virtualKey == vk::F24, "the table must end at F24");

// Guards each index into the table: 1 to 76 pass, while 0, negative codes and 77 do not.
bool isEngineKey(int engineKey)
{
    return engineKey > key::None && engineKey < key::Count;
}

} // namespace

// Not an exact inverse of engineKeyFromVirtualKey: code 26 gives vk::LWin, which comes back as 27.
int virtualKeyOfEngineKey(int engineKey)
{
    return isEngineKey(engineKey) ? kKeyTable[engineKey].virtualKey : 0;
}

// Characters are not unique: 44 and 49 both give '+', and 5 and 45 both give 10, so a character
// alone does not tell the key.
int characterOfEngineKey(int engineKey)
{
    return isEngineKey(engineKey) ? kKeyTable[engineKey].character : 0;
}

int engineKeyFromVirtualKey(int virtualKey)
{
    if (virtualKey <= 0)
        return key::None;
    // Shift, Ctrl and Alt have rows of their own for the general virtual key, so vk::Shift gives 6
    // and vk::LShift gives 7.
    for (int code = 1; code < key::Count; ++code)
    {
        // The "either" Windows key shares its virtual key with the left one, which wins.
        if (code != key::Windows && kKeyTable[code].virtualKey == virtualKey)
            return code;
    }
    return key::None;
}

// A key whose virtual key has no row in the table, such as a letter, comes out as key::None.
int engineKeyFromSdl(int32_t keycode, int scancode, bool numLock)
{
    return engineKeyFromVirtualKey(platform::os::virtualKeyFromSdl(keycode, scancode, numLock));
}

// Codes are not checked against the table's range, and a general code maps to itself, so applying
// this twice changes nothing more: 8 gives 6, and 6 gives 6.
int genericEngineKey(int engineKey)
{
    switch (engineKey)
    {
    case key::LeftShift:
    case key::RightShift:
        return key::Shift;
    case key::LeftCtrl:
    case key::RightCtrl:
        return key::Ctrl;
    case key::LeftAlt:
    case key::RightAlt:
        return key::Alt;
    case key::LeftWindows:
    case key::RightWindows:
        return key::Windows;
    default:
        return engineKey;
    }
}

} // namespace Tovan2
