#include "engine/text/labels/LabelTextLimit.h"

#include "engine/core/system/Log.h"

namespace Tovan2
{

UTF8String limitLabelText(const UTF8String& text, const std::string& labelName)
{
    if (text.byteSize() <= kMaxLabelTextBytes)
        return text;
    const int kept = text.prevCharStart(kMaxLabelTextBytes + 1);
    logPrintf("Label \"%s\": its text of %d bytes is cut to its first %d\n", labelName.c_str(),
              text.byteSize(), kept);
    return UTF8String(text.str().substr(0, static_cast<size_t>(kept)));
}

} // namespace Tovan2
