#pragma once
// The most text one label lays out. Far more than a screen can show, yet small enough that a
// script handing a label a huge string cannot stall the frame for seconds: the rest is cut, with
// a log line naming the label.
#include "engine/core/text/UTF8String.h"

#include <string>

namespace Tovan2
{

constexpr int kMaxLabelTextBytes = 64 * 1024;

// The text whole when it fits, else its first kMaxLabelTextBytes at most, cut at a character's
// start.
UTF8String cutLabelText(const UTF8String& text);
// The log line of a cut text: the label's name, the text's full size and what was kept. A label
// writes it only when the cut text is new to it, so a script setting the same huge text every
// frame logs once.
void logLabelTextCut(const std::string& labelName, const UTF8String& full, const UTF8String& kept);

} // namespace Tovan2
