#pragma once
// The engine's key codes: small numbers 1 … 76 that name the keys the engine reacts to by
// themselves (0 = no key). Letters and digits have no code; they travel as characters.
#include <cstdint>

namespace Tovan2
{

namespace key
{
constexpr int None = 0;
constexpr int Backspace = 1;
constexpr int Tab = 2;
constexpr int Insert = 3;
constexpr int Delete = 4;
constexpr int Return = 5;
constexpr int Shift = 6;
constexpr int LeftShift = 7;
constexpr int RightShift = 8;
constexpr int Ctrl = 9;
constexpr int LeftCtrl = 10;
constexpr int RightCtrl = 11;
constexpr int Alt = 12;
constexpr int LeftAlt = 13;
constexpr int RightAlt = 14;
constexpr int Pause = 15;
constexpr int Escape = 16;
constexpr int Space = 17;
constexpr int End = 18;
constexpr int Home = 19;
constexpr int Left = 20;
constexpr int Up = 21;
constexpr int Right = 22;
constexpr int Down = 23;
constexpr int PageDown = 24;
constexpr int PageUp = 25;
constexpr int Windows = 26;
constexpr int LeftWindows = 27;
constexpr int RightWindows = 28;
constexpr int Application = 29;
constexpr int CapsLock = 30;
constexpr int NumLock = 31;
constexpr int ScrollLock = 32;
constexpr int Numpad0 = 33; // … Numpad9 = 42
constexpr int NumpadMultiply = 43;
constexpr int NumpadAdd = 44;
constexpr int NumpadSeparator = 45;
constexpr int NumpadSubtract = 46;
constexpr int NumpadDecimal = 47;
constexpr int NumpadDivide = 48;
constexpr int Plus = 49;
constexpr int Comma = 50;
constexpr int Minus = 51;
constexpr int Period = 52;
constexpr int F1 = 53; // … F24 = 76
constexpr int F24 = 76;
constexpr int Count = 77; // one past the last code
} // namespace key

// The virtual key (platform::os::vk) of an engine key code; 0 for 0 and unknown codes.
int virtualKeyOfEngineKey(int engineKey);

// The character an engine key stands for in key messages (Return gives 10, numeric pad 7
// gives '7'); 0 when it has none.
int characterOfEngineKey(int engineKey);

// The engine key of a virtual key: exactly the keys of the table, so letters, digits and every
// other key give 0. The left Windows key gives LeftWindows; Windows itself is never produced.
int engineKeyFromVirtualKey(int virtualKey);

// The engine key of an SDL2 key event (SDL_Keycode, SDL_Scancode). Modifiers come out
// side-specific (LeftShift, RightCtrl, …); genericEngineKey gives the "either" form.
int engineKeyFromSdl(int32_t keycode, int scancode, bool numLock = true);

// Shift, Ctrl, Alt or Windows for a side-specific modifier; any other code unchanged.
int genericEngineKey(int engineKey);

} // namespace Tovan2
