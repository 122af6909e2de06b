#pragma once
// A typed player name made fit to name a profile: a name the player sees is the name the profile
// has. Characters that show nothing can neither make a name nor tell two names apart.
#include <string>

namespace Tovan2
{

// The name without its format and zero-width characters (such as U+200B, U+200D, U+FEFF, the
// direction marks, the combining grapheme joiner U+034F, the variation selectors), control characters and
// bytes that are no UTF-8, and without every Unicode space at either end. Empty when no visible character is
// left: such a name is refused.
std::string cleanPlayerName(const std::string& typed);

} // namespace Tovan2
