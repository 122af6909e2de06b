#pragma once
// Platform services in the engine's terms: keyboard state by engine key code, the pointer in
// game coordinates, the clipboard, message boxes and the program's version.
#include "engine/core/text/UTF8String.h"

#include <string>

namespace Tovan2
{

class iPlatformWindow;

// Whether the key of the engine key code is held now. False for unknown codes and when no
// window system is up. Windows (26) means either Windows key.
bool isKeyDown(int engineKey);

// The pointer position. With a window: relative to its client area, then mapped to game
// coordinates (truncated toward zero, not clamped: left of the window is negative). Without a
// window: the screen position. (0, 0) when the position is unknown.
void getMousePosition(const iPlatformWindow* window, int& x, int& y);

// The clipboard's text; empty when it holds none or cannot be read. The window is the
// clipboard's user and may be null.
UTF8String getClipboardText(const iPlatformWindow* window);
std::string getClipboardTextBytes(const iPlatformWindow* window);

// Replaces the clipboard's contents with the text up to its first NUL.
void setClipboardText(const std::string& utf8);

// Modal, topmost warning box with an OK button. Answers 0 for OK, 2 for Yes, 3 for No and 1 for
// anything else, including a box that could not be shown (headless runs log the text instead). A box
// the installed iMessageBoxGate holds back is not shown and answers 0, as if OK.
int showMessageBox(const std::string& text, const std::string& caption);

// The gate of message boxes that a higher layer installs (findService): a box asked while a
// script's call runs shows once for each place in the scripts; after that the place's box is a
// line of that script (LuaReportBudget).
class iMessageBoxGate
{
public:
    virtual ~iMessageBoxGate() = default;
    // Whether the box is shown; when it is not, the gate has reported its text.
    virtual bool admitBox(const std::string& text, const std::string& caption) = 0;
};

// Where a shown box goes: when one is installed (findService), it shows the boxes in place of the
// platform's native box (a test's double that counts them).
class iMessageBoxDisplay
{
public:
    virtual ~iMessageBoxDisplay() = default;
    // Answers as showMessageBox does.
    virtual int show(const std::string& text, const std::string& caption) = 0;
};

// The program's version as four decimal numbers joined by dots ("1.0.0.0"); empty when unknown.
UTF8String getProgramVersion();
std::string getProgramVersionText();

// A dotted version padded to four numbers ("1.0.0" → "1.0.0.0"). Empty unless it is one to four
// numbers of 0 … 65535.
std::string fourPartVersion(const std::string& dotted);

} // namespace Tovan2
