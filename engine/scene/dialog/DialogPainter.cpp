#include "engine/scene/dialog/DialogPainter.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

// Positions and sizes are widened: border widths come from scripts and files.
struct Area
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    Rectangle_t<float> toRect() const
    {
        return Rectangle_t<float>(float(x), float(y), float(width), float(height));
    }
};

Area intersect(const Area& a, const Area& b)
{
    const int64_t left = std::max(a.x, b.x);
    const int64_t top = std::max(a.y, b.y);
    const int64_t right = std::min(a.x + a.width, b.x + b.width);
    const int64_t bottom = std::min(a.y + a.height, b.y + b.height);
    return Area{left, top, right - left, bottom - top};
}

// One thing the painter puts into the target: a slot's image tiled over an area or drawn once at
// its own size, or (slot -1) the area filled with the centre colour.
struct Piece
{
    int slot = -1;
    Area area;
    bool tiled = false;
};

constexpr int FILL_PIECE = -1;
// The renderer's own blend index that colours by source alpha and keeps the larger alpha, so that
// the frame stays as opaque as its most opaque layer.
constexpr int BLEND_MERGE_ALPHA = 6;
constexpr int MAX_PIECES = AbstractPainter::SLOT_COUNT;

// The pieces for a target of width × height, in painting order: centre, edges, corners.
int layOut(DialogPainter& painter, int64_t width, int64_t height, Piece (&pieces)[MAX_PIECES])
{
    auto w = [&painter](int slot) { return int64_t(painter.getSlotWidth(slot)); };
    auto h = [&painter](int slot) { return int64_t(painter.getSlotHeight(slot)); };
    auto has = [&painter](int slot) { return painter.getSlotFrame(slot) != nullptr; };
    using S = AbstractPainter;

    const std::optional<DialogPainter::Bounds>& bounds = painter.getBounds();
    const int64_t left = bounds ? bounds->left : w(S::SLOT_LEFT);
    const int64_t right = bounds ? bounds->right : w(S::SLOT_RIGHT);
    const int64_t top = bounds ? bounds->top : h(S::SLOT_TOP);
    const int64_t bottom = bounds ? bounds->bottom : h(S::SLOT_BOTTOM);

    int count = 0;
    const Area inner{left, top, width - right - left, height - bottom - top};
    pieces[count++] =
        has(S::SLOT_CENTER) ? Piece{S::SLOT_CENTER, inner, true} : Piece{FILL_PIECE, inner, false};

    const Piece edges[] = {
        {S::SLOT_TOP,
         {w(S::SLOT_TOP_LEFT), 0, width - w(S::SLOT_TOP_RIGHT) - w(S::SLOT_TOP_LEFT), h(S::SLOT_TOP)},
         true},
        {S::SLOT_BOTTOM,
         {w(S::SLOT_BOTTOM_LEFT), height - h(S::SLOT_BOTTOM),
          width - w(S::SLOT_BOTTOM_RIGHT) - w(S::SLOT_BOTTOM_LEFT), h(S::SLOT_BOTTOM)},
         true},
        {S::SLOT_LEFT,
         {0, h(S::SLOT_TOP_LEFT), w(S::SLOT_LEFT), height - h(S::SLOT_BOTTOM_LEFT) - h(S::SLOT_TOP_LEFT)},
         true},
        {S::SLOT_RIGHT,
         {width - w(S::SLOT_RIGHT), h(S::SLOT_TOP_RIGHT), w(S::SLOT_RIGHT),
          height - h(S::SLOT_BOTTOM_RIGHT) - h(S::SLOT_TOP_RIGHT)},
         true},
        {S::SLOT_TOP_LEFT, {0, 0, w(S::SLOT_TOP_LEFT), h(S::SLOT_TOP_LEFT)}, false},
        {S::SLOT_TOP_RIGHT,
         {width - w(S::SLOT_TOP_RIGHT), 0, w(S::SLOT_TOP_RIGHT), h(S::SLOT_TOP_RIGHT)},
         false},
        {S::SLOT_BOTTOM_LEFT,
         {0, height - h(S::SLOT_BOTTOM_LEFT), w(S::SLOT_BOTTOM_LEFT), h(S::SLOT_BOTTOM_LEFT)},
         false},
        {S::SLOT_BOTTOM_RIGHT,
         {width - w(S::SLOT_BOTTOM_RIGHT), height - h(S::SLOT_BOTTOM_RIGHT), w(S::SLOT_BOTTOM_RIGHT),
          h(S::SLOT_BOTTOM_RIGHT)},
         false},
    };
    for (const Piece& piece : edges)
        if (has(piece.slot))
            pieces[count++] = piece;
    return count;
}

// Calls at(x, y) for every tile of a grid of tileWidth × tileHeight laid over the area that reaches
// into the visible part. Centred tiles overhang the area equally on both sides; otherwise the grid
// starts at the area's top-left corner.
template <class At>
void forEachTile(const Area& area, int64_t tileWidth, int64_t tileHeight, bool centered, const Area& visible,
                 At&& at)
{
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    const Area shown = intersect(area, visible);
    if (shown.isEmpty())
        return;
    int64_t overhangX = 0;
    int64_t overhangY = 0;
    if (centered)
    {
        overhangX = (area.width + tileWidth - 1) / tileWidth * tileWidth - area.width;
        overhangY = (area.height + tileHeight - 1) / tileHeight * tileHeight - area.height;
    }
    // Tiles wholly before the visible part are skipped without a visit.
    auto first = [](int64_t origin, int64_t step, int64_t from)
    { return origin + (from - origin) / step * step; };
    const int64_t startX = first(area.x - overhangX / 2, tileWidth, shown.x);
    const int64_t startY = first(area.y - overhangY / 2, tileHeight, shown.y);
    for (int64_t y = startY; y < shown.y + shown.height; y += tileHeight)
        for (int64_t x = startX; x < shown.x + shown.width; x += tileWidth)
            at(x, y);
}

// Blends the part of the tile placed at (x, y) that lies inside the clip into the target, then
// raises the target's alpha to the tile's where the tile is more opaque.
void blendTile(const ImageFrame& tile, const ImageFrame& target, int64_t x, int64_t y, const Area& clip)
{
    const Rectangle_t<int>& source = tile.getPixelRect();
    const Area part = intersect(Area{x, y, source.width, source.height}, clip);
    if (part.isEmpty())
        return;
    const ImageFrame cut(tile.getOffset(),
                         Rectangle_t<int>(source.x + int(part.x - x), source.y + int(part.y - y),
                                          int(part.width), int(part.height)),
                         tile.getImageData());
    cut.blendFrom(int(part.width), int(part.height), target, int(part.x), int(part.y), 1.0f);
    cut.mergeAlphaFrom(int(part.width), int(part.height), target, int(part.x), int(part.y));
}

// A colour text of a property file: a colour name, or a number as stringToInt reads it (packed
// ARGB). Only red, green and blue are taken.
void readColorText(const PropertyNode& node, const char* key, Color& color)
{
    const PropertyValuePtr value = node.getValue(key);
    if (!value)
        return;
    Color read;
    if (!Color::findNamed(value->getText(), read))
        read.setColor32(static_cast<uint32_t>(stringToInt(value->getText())));
    color.takeRGB(read);
}

// A description colour (number, table or colour name); only red, green and blue are taken.
void readColorField(const LuaVar& description, const char* key, Color& color)
{
    const LuaVar value = description[key];
    if (!value.isNumber() && !value.isTable() && !value.isString())
        return;
    Color read = color;
    read.readProperties(value);
    color.takeRGB(read);
}

const char* const OFFSET_KEYS[] = {"offsetLeft", "offsetRight", "offsetTop", "offsetBottom"};

// Each offset from its key when that holds a number, otherwise from the array element 1 to 4.
DialogPainter::Bounds readBounds(const LuaVar& table)
{
    int32_t values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        int value = 0;
        if (table.readInt(OFFSET_KEYS[i], value) || table.readIntAt(i + 1, value))
            values[i] = value;
    }
    return DialogPainter::Bounds{values[0], values[1], values[2], values[3]};
}

} // namespace

DialogPainter::DialogPainter()
{
    setLuaClass("DialogPainter");
}

DialogPainter::~DialogPainter() = default;

void DialogPainter::loadFromProperties(const PropertyNode* node)
{
    AbstractPainter::loadFromProperties(node);
    if (!node)
        return;
    readColorText(*node, "clearcolor", m_clearColor);
    readColorText(*node, "centercolor", m_centerColor);
    if (PropertyValuePtr alpha = node->getValue("centeralpha"))
    {
        m_centerColor.alpha = alpha->toFloat();
        m_centerColor.updateColor32();
    }
    if (PropertyValuePtr center = node->getValue("centerimages"))
        m_centerImages = center->toInt() != 0;
    const char* const keys[] = {"offsetleft", "offsetright", "offsettop", "offsetbottom"};
    bool any = false;
    int32_t values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
    {
        if (PropertyValuePtr value = node->getValue(keys[i]))
        {
            values[i] = value->toInt();
            any = true;
        }
    }
    if (any)
        m_bounds = Bounds{values[0], values[1], values[2], values[3]};
    // New colours or borders must reach a background painted before.
    setDirty(true);
}

void DialogPainter::loadFromLua(const LuaVar& description)
{
    AbstractPainter::loadFromLua(description);
    if (!description.isTable())
        return;
    readColorField(description, "clearColor", m_clearColor);
    readColorField(description, "centerColor", m_centerColor);
    float alpha = 0.0f;
    if (description.readNumber("centerAlpha", alpha))
    {
        m_centerColor.alpha = alpha;
        m_centerColor.updateColor32();
    }
    description.readBool("centerImages", m_centerImages);

    const LuaVar bounds = description["bounds"];
    if (bounds.isTable())
    {
        m_bounds = readBounds(bounds);
    }
    else
    {
        for (const char* key : OFFSET_KEYS)
        {
            const LuaVar value = description[key];
            if (value.isNil())
                continue;
            if (value.isNumber())
                m_bounds = readBounds(description);
            break;
        }
    }
    setDirty(true);
}

void DialogPainter::paintSoftware(const ImageFrame& frame)
{
    const int64_t width = frame.getPixelRect().width;
    const int64_t height = frame.getPixelRect().height;
    const Area target{0, 0, width, height};
    frame.fill(m_clearColor.packed & 0x00FFFFFFu, 0, 0, int(width), int(height));

    Piece pieces[MAX_PIECES];
    const int count = layOut(*this, width, height, pieces);
    for (int i = 0; i < count; ++i)
    {
        const Piece& piece = pieces[i];
        if (piece.slot == FILL_PIECE)
        {
            const Area filled = intersect(piece.area, target);
            if (!piece.area.isEmpty() && !filled.isEmpty())
                frame.fill(m_centerColor.packed, int(filled.x), int(filled.y), int(filled.width),
                           int(filled.height));
            continue;
        }
        const std::shared_ptr<ImageFrame> tile = getSlotFrame(piece.slot);
        const Rectangle_t<int>& size = tile->getPixelRect();
        if (!piece.tiled)
        {
            blendTile(*tile, frame, piece.area.x, piece.area.y, target);
            continue;
        }
        const Area clip = intersect(piece.area, target);
        forEachTile(piece.area, size.width, size.height, m_centerImages, target,
                    [&](int64_t x, int64_t y) { blendTile(*tile, frame, x, y, clip); });
    }
}

void DialogPainter::paintGraphics(Graphics& graphics)
{
    const std::shared_ptr<iRenderTarget>& renderTarget = graphics.getRenderTarget();
    const int64_t width = renderTarget ? renderTarget->getTargetWidth() : 0;
    const int64_t height = renderTarget ? renderTarget->getTargetHeight() : 0;
    const Area target{0, 0, width, height};

    // The whole target becomes the clear colour, fully transparent.
    graphics.pushClipRect(target.toRect());
    graphics.setAlpha(0.0f);
    graphics.setColor(m_clearColor);
    graphics.clear();

    Piece pieces[MAX_PIECES];
    const int count = layOut(*this, width, height, pieces);
    for (int i = 0; i < count; ++i)
    {
        const Piece& piece = pieces[i];
        // The centre replaces what is below it; edges and corners blend over it, keeping the
        // larger alpha.
        graphics.setColorWithAlpha(Color::WHITE);
        graphics.setBlendMode(i == 0 ? GraphicsSettings::BlendCopyColor : BLEND_MERGE_ALPHA);
        if (piece.slot == FILL_PIECE)
        {
            graphics.setColorWithAlpha(m_centerColor);
            graphics.fillRect(piece.area.toRect());
            continue;
        }
        const std::shared_ptr<ImageFrame> tile = getSlotFrame(piece.slot);
        const Rectangle_t<int>& size = tile->getPixelRect();
        graphics.setImageFrame(tile);
        graphics.setRect(Rectangle_t<float>(0.0f, 0.0f, float(size.width), float(size.height)));
        if (!piece.tiled)
        {
            graphics.drawOffset(float(piece.area.x), float(piece.area.y));
            continue;
        }
        graphics.pushClipRect(piece.area.toRect());
        forEachTile(piece.area, size.width, size.height, m_centerImages, target,
                    [&graphics](int64_t x, int64_t y) { graphics.drawOffset(float(x), float(y)); });
        graphics.popClip();
    }
    graphics.popClip();
}

} // namespace Tovan2
