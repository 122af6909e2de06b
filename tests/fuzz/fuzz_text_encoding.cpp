// fuzz-links: platform_os
// Text from the clipboard and from files reaches the UTF-8 decoder unchecked.
#include "platform/os/TextEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::u16string wide = platform::os::utf8ToUtf16(input);
    std::string repaired = platform::os::utf16ToUtf8(wide);
    // Repaired text is well-formed, so a second pass changes nothing.
    if (platform::os::utf8ToUtf16(repaired) != wide)
        std::abort();
    // UTF-16 input of any shape encodes and decodes back to itself once repaired.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::u16string once = platform::os::utf8ToUtf16(platform::os::utf16ToUtf8(units));
    if (platform::os::utf8ToUtf16(platform::os::utf16ToUtf8(once)) != once)
        std::abort();
    return 0;
}
