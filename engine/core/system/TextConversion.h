#pragma once
// Text conversion between the engine's UTF-8 and the UTF-16 form that crosses to the system.
// Each result ends at the first NUL of its input; malformed input becomes U+FFFD.
#include "engine/core/text/UTF8String.h"

#include <string>

namespace Tovan2
{

// UTF-8 to UTF-16 code units. Characters beyond U+FFFF become surrogate pairs.
std::u16string toWide(const std::string& utf8);

// UTF-16 code units to UTF-8; the character count is computed when first asked for.
UTF8String toUTF8(const std::u16string& wide);

// Text in the system's narrow encoding to UTF-8. The narrow encoding here is UTF-8, so this
// cuts at the first NUL and repairs malformed sequences.
UTF8String ansiToUTF8(const std::string& ansi);

// The same two as plain bytes, for callers that need no character operations.
std::string toUTF8Bytes(const std::u16string& wide);
std::string ansiToUTF8Bytes(const std::string& ansi);

} // namespace Tovan2
