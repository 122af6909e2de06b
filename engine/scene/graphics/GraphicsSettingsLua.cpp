// The Lua description of the drawing settings: reading a description table and writing the values
// that differ from the defaults back into one.
#include "engine/scene/graphics/GraphicsSettings.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/graphics/GeometryLuaForms.h"

namespace Tovan2
{

namespace
{

// Descriptions give rotations in degrees; the settings keep radians.
constexpr double RADIANS_PER_DEGREE = 0.017453292;

struct FlagKey
{
    const char* key;
    uint32_t mask;
};

const FlagKey flagKeys[] = {
    {"ignoreParentsColor", GraphicsSettings::IgnoreParentsColor},
    {"ignoreParentsAlpha", GraphicsSettings::IgnoreParentsAlpha},
    {"ignoreParentsTransform", GraphicsSettings::IgnoreParentsTransform},
    {"colorChildren", GraphicsSettings::ColorChildren},
    {"alphaChildren", GraphicsSettings::AlphaChildren},
    {"transformChildren", GraphicsSettings::TransformChildren},
    {"roundPos", GraphicsSettings::RoundPos},
    {"useAlpha", GraphicsSettings::UseAlpha},
};

bool readNumber(const LuaVar& table, const char* key, float& out)
{
    const LuaVar value = table[key];
    if (!value.isNumber())
        return false;
    out = static_cast<float>(value.toNumber());
    return true;
}

bool readBool(const LuaVar& table, const char* key, bool& out)
{
    const LuaVar value = table[key];
    if (!value.isBoolean())
        return false;
    out = value.toBool();
    return true;
}

// The index of the string under the key in the names; -1 when absent, not a string or not listed.
int readEnum(const LuaVar& table, const char* key, const char* const* names)
{
    return LuaVar(table[key]).toEnum(names);
}

// The value under the first key that is not nil.
LuaVar eitherField(const LuaVar& table, const char* key, const char* otherKey)
{
    LuaVar value = table[key];
    if (value.isNil())
        value = table[otherKey];
    return value;
}

// A colour value starts from opaque white, so that what a saved table leaves out reads back as 1.
bool readColorField(const LuaVar& table, const char* key, Color& color)
{
    color = Color::WHITE;
    if (!GeometryLua::readColor(table[key], color))
        return false;
    // A table read leaves the packed value behind the channels.
    color.updateColor32();
    return true;
}

void writeAnchorField(LuaVar& table, const char* key, const AnchorPoint& anchor)
{
    LuaVar value(table.getHost());
    GeometryLua::writeAnchorPoint(anchor, value);
    table[key] = value;
}

} // namespace

void GraphicsSettings::loadFromLua(const LuaVar& table)
{
    if (!table.isTable())
        return;

    // "alpha" overrides the alpha of "color32"; "color" keeps whatever alpha these two left.
    Color color;
    if (readColorField(table, "color32", color))
        setColorWithAlpha(color);
    float number = 0.0f;
    if (readNumber(table, "alpha", number))
        setAlpha(number);
    if (readColorField(table, "color", color))
        setColor(color);

    // A description's aligned point carries no coordinates; the setters place it in the frame.
    AnchorPoint point;
    if (GeometryLua::readAnchorPoint(eitherField(table, "anchorPoint", "anchor"), point))
        setAnchor(point);
    point = AnchorPoint();
    if (GeometryLua::readAnchorPoint(eitherField(table, "pivotPoint", "pivot"), point))
        setPivot(point);
    bool flag = false;
    if (readBool(table, "linkPivot", flag))
        setLinkPivot(flag);

    if (readNumber(table, "skewX", number))
        setSkewX(number);
    if (readNumber(table, "skewY", number))
        setSkewY(number);
    const LuaVar rotation = table["rotation"];
    if (rotation.isNumber())
        setRotation(static_cast<float>(rotation.toNumber() * RADIANS_PER_DEGREE));
    if (readNumber(table, "scale", number))
        setScale(number);
    if (readNumber(table, "scaleX", number))
        setScaleX(number);
    if (readNumber(table, "scaleY", number))
        setScaleY(number);

    GeometryLua::readRectangle(table["tileRect"], m_tileRect);

    const int flip = readEnum(table, "flip", flipNames);
    if (flip >= 0)
    {
        setFlipHorizontal((flip & FlipHorizontal) != 0);
        setFlipVertical((flip & FlipVertical) != 0);
    }
    const int blendMode = readEnum(table, "blendMode", blendModeNames);
    if (blendMode >= 0)
        setBlendMode(blendMode);
    const int drawMode = readEnum(table, "draw", drawModeNames);
    if (drawMode >= 0)
        m_drawMode = drawMode;

    for (const FlagKey& entry : flagKeys)
    {
        if (readBool(table, entry.key, flag))
            setFlag(entry.mask, flag);
    }

    m_dirty = true;
}

void GraphicsSettings::saveToLua(LuaVar& table)
{
    if (!table.getHost())
        return;

    // A pivot that is unlinked is written even at the top-left: reading it is what unlinks.
    if (m_anchor.type != AnchorPoint::TopLeft)
        writeAnchorField(table, "anchor", m_anchor);
    const bool writePivot = m_pivot.type != AnchorPoint::TopLeft || !m_linkPivot;
    if (writePivot)
        writeAnchorField(table, "pivot", m_pivot);
    // A loaded "pivot" unlinks; this key, read after it, links again.
    if (writePivot && m_linkPivot)
        table["linkPivot"] = true;

    if (m_skewX != 0.0f)
        table["skewX"] = static_cast<double>(m_skewX);
    if (m_skewY != 0.0f)
        table["skewY"] = static_cast<double>(m_skewY);
    // Written in degrees, the unit the description is read in.
    if (m_rotation != 0.0f)
        table["rotation"] = static_cast<double>(m_rotation) / RADIANS_PER_DEGREE;

    if (m_blendMode != BlendNormal && m_blendMode >= 0 && m_blendMode <= BlendBuffer)
        table["blendMode"] = blendModeNames[m_blendMode];
    if (m_drawMode != DrawImage && m_drawMode >= 0 && m_drawMode <= DrawLines)
        table["draw"] = drawModeNames[m_drawMode];

    for (const FlagKey& entry : flagKeys)
    {
        const bool on = hasFlag(entry.mask);
        if (on != ((DEFAULT_FLAGS & entry.mask) != 0))
            table[entry.key] = on;
    }

    // The "color" reader takes only red, green and blue, so the alpha goes under its own key too.
    if (m_color.red != 1.0f || m_color.green != 1.0f || m_color.blue != 1.0f)
    {
        LuaVar color(table.getHost());
        GeometryLua::saveColor(m_color, color);
        table["color"] = color;
    }
    if (m_color.alpha != 1.0f)
        table["alpha"] = static_cast<double>(m_color.alpha);

    if (m_scaleX == m_scaleY)
    {
        if (m_scaleX != 1.0f)
            table["scale"] = static_cast<double>(m_scaleX);
    }
    else
    {
        if (m_scaleX != 1.0f)
            table["scaleX"] = static_cast<double>(m_scaleX);
        if (m_scaleY != 1.0f)
            table["scaleY"] = static_cast<double>(m_scaleY);
    }

    const int flip = m_flip & FlipBoth;
    if (flip != FlipNone)
        table["flip"] = flipNames[flip];
}

} // namespace Tovan2
