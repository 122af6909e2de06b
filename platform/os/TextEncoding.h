#pragma once
// Conversions between UTF-8 and UTF-16, the two text forms the engine hands across.
// They never fail: malformed input becomes U+FFFD, one per maximal ill-formed part, so the
// rest of the text survives. NULs are converted like any other character.
#include <string>
#include <string_view>

namespace platform::os
{

std::u16string utf8ToUtf16(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// The system's narrow ("ANSI") text to UTF-16. On Linux the narrow encoding is UTF-8.
std::u16string systemNarrowToUtf16(std::string_view narrow);

} // namespace platform::os
