/*
 * Caps a label's text by its size in bytes, not characters, and logs a cut by comparing the sizes
 * before and after.
 */
#include "engine/text/labels/LabelTextLimit.h"

#include "engine/core/system/Log.h"
#include "engine/core/system/LogName.h"

namespace Tovan2
{

UTF8String cutLabelText(const UTF8String& text)
{
    if (text.byteSize() <= kMaxLabelTextBytes)
        return text;
    // Starting one byte past the limit lets a character that begins exactly at 65536 mark the cut,
    // keeping all 65536 bytes before it.
    const int kept = text.prevCharStart(kMaxLabelTextBytes + 1);
    return UTF8String(text.str().substr(0, static_cast<size_t>(kept)));
}

void logLabelTextCut(const std::string& labelName, const UTF8String& full, const UTF8String& kept)
{
    if (full.byteSize() <= kept.byteSize())
        return;
    logPrintf("Label \"%s\": its text of %d bytes is cut to its first %d\n", logName(labelName).c_str(),
              full.byteSize(), kept.byteSize());
}

} // namespace Tovan2
