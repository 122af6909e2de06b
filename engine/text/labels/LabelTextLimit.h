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
// start, and one log line with the label's name and the text's full size.
UTF8String limitLabelText(const UTF8String& text, const std::string& labelName);

} // namespace Tovan2
