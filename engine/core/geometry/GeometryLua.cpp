// The Lua forms of colours, quads and anchor points.
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/lua/LuaVar.h"

#include <cstdint>

namespace Tovan2
{

namespace
{

// The low 32 bits of the number truncated toward zero; NaN and numbers beyond the 64-bit range
// give 0.
uint32_t lowBits(double number)
{
    // The test is phrased as a negation so that NaN, which fails every comparison, is caught too.
    // The bounds lie just inside the int64_t range, beyond which the cast below would be
    // undefined.
    if (!(number > -9.2e18 && number < 9.2e18))
        return 0;
    // Going through the signed type lets negative numbers wrap: -1 gives 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(number)));
}

// A named field wins over the array element. Both results may be failures, in which case the
// channel keeps its value.
void readChannel(const LuaVar& table, const char* names, int index, float& channel)
{
    if (!table.readNumber(names, channel))
        table.readNumberAt(index, channel);
}

} // namespace

// After a table the caller has to refresh the packed form itself, as Quad::readProperties does;
// the number and name branches set it along with the channels.
void Color::readProperties(const LuaVar& value)
{
    if (value.isTable())
    {
        readChannel(value, "alpha|a", 1, alpha);
        readChannel(value, "red|r", 2, red);
        readChannel(value, "green|g", 3, green);
        readChannel(value, "blue|b", 4, blue);
    }
    else if (value.isNumber())
    {
        setColor32(lowBits(value.toNumber()));
    }
    else if (value.isString())
    {
        findNamed(value.toString(), *this);
    }
}

void Color::saveProperties(LuaVar& value) const
{
    if (!value.getInterpreter())
        return;
    value.ensureTable();
    const struct
    {
        const char* key;
        float channel;
    } channels[] = {{"a", alpha}, {"r", red}, {"g", green}, {"b", blue}};
    // A channel left out reads back as 1 into a default Color, so nothing is lost by skipping it.
    for (const auto& entry : channels)
        if (entry.channel != 1.0f)
            value[entry.key] = static_cast<double>(entry.channel);
}

// The rectangle is applied first and the corner tables are laid over it, so a corner can depart
// from the rectangle's shape. Lua counts from 1, hence corner 0 is read from element 1.
void Quad::readProperties(const LuaVar& table)
{
    Rectangle_t<float> rect = m_rect;
    table.readRectangle(rect);
    setRect(rect);
    for (int corner = 0; corner < 4; ++corner)
    {
        // Numbers in these elements are the rectangle's own; only tables describe corners.
        LuaVar element = table.getAt(corner + 1);
        if (!element.isTable())
            continue;
        Vertex& vertex = m_vertices[corner];
        // Starting from the vertex's present position lets a corner table change only its texture
        // coordinates or colour.
        Point_t<float> position(vertex.x, vertex.y);
        element.readPoint(position);
        vertex.x = position.x;
        vertex.y = position.y;
        if (!element.readNumber("u", vertex.u))
            element.readNumberAt(3, vertex.u);
        if (!element.readNumber("v", vertex.v))
            element.readNumberAt(4, vertex.v);
        LuaVar color = element.getFieldByNames("color");
        if (color.isNil())
            color = element.getAt(5);
        // Colour names are not accepted here; a string leaves the vertex colour alone.
        if (color.isNumber() || color.isTable())
        {
            vertex.color.readProperties(color);
            // Needed after a table, which changes only the float channels.
            vertex.color.updateColor32();
        }
    }
    setDirty();
}

// Tries a plain name first, then a table, where "type" takes precedence over coordinates.
AnchorPoint AnchorPoint::read(const LuaVar& value)
{
    AnchorPoint anchor;
    std::string name;
    if (value.tryGetString(name))
    {
        int type = typeFromName(name);
        if (type >= 0)
            anchor.type = type;
        return anchor;
    }
    if (!value.isTable())
        return anchor;
    value.readBool("roundDown", anchor.roundDown);
    // Once "type" holds a string, x and y are ignored, even if the name is unknown.
    if (value.readString("type", name))
    {
        int type = typeFromName(name);
        if (type >= 0)
            anchor.type = type;
        return anchor;
    }
    // Coordinates go to locals first, so a table with only one of them leaves the anchor at its
    // default: {10, 20} gives an absolute point, {x = 10} does not.
    float x = 0;
    float y = 0;
    if ((value.readNumber("x", x) || value.readNumberAt(1, x)) &&
        (value.readNumber("y", y) || value.readNumberAt(2, y)))
    {
        anchor.type = Absolute;
        anchor.x = x;
        anchor.y = y;
    }
    return anchor;
}

void AnchorPoint::writeLua(LuaVar& value) const
{
    if (!value.getInterpreter())
        return;
    // The name is null for an absolute point, which therefore takes the table form even when it
    // rounds down.
    const char* name = typeName(type);
    if (name && roundDown)
    {
        value = LuaVar(value.getHost(), name);
        return;
    }
    value.makeTable();
    if (!roundDown)
        value["roundDown"] = false;
    if (name)
        value["type"] = name;
    else if (type == Absolute)
        value.writePoint(Point_t<float>(x, y));
}

// For an aligned point, read stops at "type", so the x and y written here are not restored by it;
// update computes them again from the box size.
void AnchorPoint::write(LuaVar& value) const
{
    if (!value.getInterpreter())
        return;
    value.makeTable();
    value["roundDown"] = roundDown;
    if (const char* name = typeName(type))
        value["type"] = name;
    value.writePoint(Point_t<float>(x, y));
}

} // namespace Tovan2
