#pragma once
// The Lua forms of the geometry values that the drawing settings read and write: colours, anchor
// points and rectangles. Kept beside the settings until the geometry types carry them themselves.
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Rectangle.h"

namespace Tovan2
{

class LuaVar;

namespace GeometryLua
{

// Overlays a colour: a table by "alpha|a", "red|r", "green|g", "blue|b" or else the elements 1 to 4
// (a channel found nowhere, or not a number, keeps its value; the packed value is not touched); a
// number as packed ARGB (its integer part, low 32 bits); a colour name. Answers whether the value
// was one of these forms (an unknown name or another type changes nothing).
bool readColor(const LuaVar& value, Color& color);
// Makes the value a table unless it is one, then writes "a", "r", "g", "b", each only when that
// channel differs from 1.
void saveColor(const Color& color, LuaVar& value);

// Reads an anchor point: an alignment name, or a table with "roundDown" and either an alignment
// name under "type" or the coordinates "x" or [1] and "y" or [2] (both present make it absolute).
// Answers whether the value was a table or a known name; otherwise the point is untouched.
bool readAnchorPoint(const LuaVar& value, AnchorPoint& anchor);
// The shortest form: the alignment name for an aligned point that rounds down, otherwise a table
// with "roundDown" = false when cleared and "type" (aligned) or "x" and "y" (absolute).
void writeAnchorPoint(const AnchorPoint& anchor, LuaVar& value);

// Overlays a rectangle: x from "x" or [1], y from "y" or [2], width from "width|w" or [3], height
// from "height|h" or [4], each kept when absent; then "minX", "minY", "maxX", "maxY" move it so that
// the named edge lies there. A negative size measures from the other side. False for a non-table.
bool readRectangle(const LuaVar& value, Rectangle_t<float>& rect);

} // namespace GeometryLua

} // namespace Tovan2
