#pragma once
// The plain spacer that the core puts where it needs a wait: the fallback of fromLuaValue and
// the end of a simultaneous block.
#include "engine/scene/modifiers/Modifier.h"

namespace Tovan2
{

// A modifier that ends once ms milliseconds have passed and hands the rest on; 0 ends on its
// first tick with all the time left over.
Modifier::Ptr makeSpacer(int ms);

} // namespace Tovan2
