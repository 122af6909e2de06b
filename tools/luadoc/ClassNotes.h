#pragma once
// One line about each of the main classes and functions, taken from the code's own comments; the
// reference prints it under the name. Names missing here simply get no line.
#include "tools/luadoc/GuideSection.h"

namespace luadoc
{

const Notes& classNotes();
const Notes& functionNotes();

} // namespace luadoc
