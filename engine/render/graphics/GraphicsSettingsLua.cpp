// The Lua description of the drawing settings: reading a description table and writing the values
// that differ from the defaults back into one.
#include "engine/render/graphics/GraphicsSettings.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"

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

// A colour is read when the value is a number, a table or a colour name. It starts from opaque
// white, so that the channels a saved table leaves out (those at 1) read back as 1.
bool readColorField(const LuaVar& table, const char* key, Color& color)
{
    const LuaVar value = table[key];
    Color named;
    if (!value.isNumber() && !value.isTable() &&
        !(value.isString() && Color::findNamed(value.toString(), named)))
        return false;
    color = Color::WHITE;
    color.readProperties(value);
    // A table read leaves the packed value behind the channels.
    color.updateColor32();
    return true;
}

// An anchor point is read from a table or an alignment name; anything else changes nothing.
bool readAnchorField(const LuaVar& table, const char* names, AnchorPoint& point)
{
    const LuaVar value = table.getFieldByNames(names);
    if (!value.isTable() && !(value.isString() && AnchorPoint::typeFromName(value.toString()) >= 0))
        return false;
    point = AnchorPoint::read(value);
    return true;
}

void writeAnchorField(LuaVar& table, const char* key, const AnchorPoint& anchor)
{
    LuaVar value(table.getHost());
    anchor.writeLua(value);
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
    if (table.readNumber("alpha", number))
        setAlpha(number);
    if (readColorField(table, "color", color))
        setColor(color);

    // A description's aligned point carries no coordinates; the setters place it in the frame.
    AnchorPoint point;
    if (readAnchorField(table, "anchorPoint|anchor", point))
        setAnchor(point);
    if (readAnchorField(table, "pivotPoint|pivot", point))
        setPivot(point);
    bool flag = false;
    if (table.readBool("linkPivot", flag))
        setLinkPivot(flag);

    if (table.readNumber("skewX", number))
        setSkewX(number);
    if (table.readNumber("skewY", number))
        setSkewY(number);
    const LuaVar rotation = table["rotation"];
    if (rotation.isNumber())
        setRotation(static_cast<float>(rotation.toNumber() * RADIANS_PER_DEGREE));
    if (table.readNumber("scale", number))
        setScale(number);
    if (table.readNumber("scaleX", number))
        setScaleX(number);
    if (table.readNumber("scaleY", number))
        setScaleY(number);

    const LuaVar tileRect = table["tileRect"];
    if (tileRect.isTable())
        tileRect.readRectangle(m_tileRect);

    const int flip = table.readEnum("flip", flipNames);
    if (flip >= 0)
    {
        setFlipHorizontal((flip & FlipHorizontal) != 0);
        setFlipVertical((flip & FlipVertical) != 0);
    }
    const int blendMode = table.readEnum("blendMode", blendModeNames);
    if (blendMode >= 0)
        setBlendMode(blendMode);
    const int drawMode = table.readEnum("draw", drawModeNames);
    if (drawMode >= 0)
        m_drawMode = drawMode;

    for (const FlagKey& entry : flagKeys)
    {
        if (table.readBool(entry.key, flag))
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
        m_color.saveProperties(color);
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
