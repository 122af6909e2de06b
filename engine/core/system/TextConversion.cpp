/*
 * Wraps the platform's encoders so that each result is cut at its first NUL; the UTF8String forms
 * only wrap the byte forms.
 */
#include "engine/core/system/TextConversion.h"

#include "platform/os/TextEncoding.h"

namespace Tovan2
{

namespace
{

template <typename Text> Text upToNul(Text text)
{
    size_t nul = text.find(typename Text::value_type(0));
    if (nul != Text::npos)
        text.resize(nul);
    return text;
}

} // namespace

std::u16string toWide(const std::string& utf8)
{
    return upToNul(platform::os::utf8ToUtf16(utf8));
}

std::string toUTF8Bytes(const std::u16string& wide)
{
    return upToNul(platform::os::utf16ToUtf8(wide));
}

std::string ansiToUTF8Bytes(const std::string& ansi)
{
    // Goes by way of UTF-16, cut before the second conversion so that nothing past the NUL is
    // converted again.
    return toUTF8Bytes(upToNul(platform::os::systemNarrowToUtf16(ansi)));
}

UTF8String toUTF8(const std::u16string& wide)
{
    return UTF8String(toUTF8Bytes(wide));
}

UTF8String ansiToUTF8(const std::string& ansi)
{
    return UTF8String(ansiToUTF8Bytes(ansi));
}

} // namespace Tovan2
