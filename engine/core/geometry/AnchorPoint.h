#pragma once
// A point placed inside a box, either by one of nine alignments or absolutely. The anchor and
// the pivot of every drawable are two of these.
#include <string>

namespace Tovan2
{

class LuaVar;

struct AnchorPoint
{
    // Alignments 0 to 8 run row by row from the top-left; Absolute keeps x and y as set.
    enum eAnchorType : int
    {
        TopLeft = 0,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
        Absolute
    };

    int type = TopLeft;
    float x = 0.0f;
    float y = 0.0f;
    bool roundDown = true;

    // Places an aligned point at 0, width/2 or width and 0, height/2 or height, floored when
    // roundDown is set. An absolute (or unknown) type keeps x and y untouched.
    void update(float width, float height);

    // An anchor read from an alignment name, or from a table with "roundDown", and "type" (a name)
    // or else x ("x" or [1]) and y ("y" or [2]), which make it absolute. Starts from the default
    // anchor, so whatever is absent or unusable keeps the default.
    static AnchorPoint read(const LuaVar& value);
    // The value becomes the alignment name when that says everything (aligned, rounding down);
    // otherwise a table with "roundDown" = false when not rounding, and "type" or "x" and "y".
    void writeLua(LuaVar& value) const;
    // The value becomes a table with "roundDown", "type" when aligned, and always "x" and "y".
    void write(LuaVar& value) const;

    // The alignment names, indexed by type: "topleft", "top", "topright", "left", "center",
    // "right", "bottomleft", "bottom", "bottomright".
    static const char* const typeNames[9];
    // The alignment's name, or nullptr for a type outside 0 to 8.
    static const char* typeName(int type);
    // The type of an alignment name, or -1 when the name is not one.
    static int typeFromName(const std::string& name);

    bool operator==(const AnchorPoint& o) const
    {
        return type == o.type && x == o.x && y == o.y && roundDown == o.roundDown;
    }
    bool operator!=(const AnchorPoint& o) const { return !(*this == o); }
};

} // namespace Tovan2
