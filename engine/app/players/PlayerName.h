#pragma once
// A typed player name made fit to name a profile: a name the player sees is the name the profile
// has. Characters that show nothing can neither make a name nor tell two names apart.
#include <string>

namespace Tovan2
{

// The name without its format and zero-width characters (such as U+200B, U+200D, U+FEFF, the
// direction marks, the combining grapheme joiner U+034F, the variation selectors), control characters and
// bytes that are no UTF-8; every character that shows as a gap (a Unicode space such as U+00A0, U+2007,
// U+202F or U+3000, a tab or line end, a blank letter) becomes a plain space, and spaces at either end
// go. Empty when no visible character is left: such a name is refused.
std::string cleanPlayerName(const std::string& typed);

} // namespace Tovan2
