/*
 * Turns a section and a list of image names into up to nine background images and measures and
 * paints with them. The loaders pass through setSection and setImageNames, which only store the
 * values and clear the loaded mark; the first getImage afterwards does the lookup, and the size
 * helpers and fits reach it the same way. The paint method prepares the frame's image data, then
 * hands over to paintGraphics or paintSoftware, which derived painters fill in.
 */
#include "engine/scene/dialog/AbstractPainter.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/RenderTarget.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ResourceImage.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

namespace
{

LuaState* contextLuaState()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getLuaState() : nullptr;
}

// A whole number of tiles of the given size covering what exceeds the fixed part.
float fitSize(float requested, int fixed, int tile)
{
    // Rounding up gives whole tiles: 100 requested with 30 fixed and tiles of 16 leaves 70, so 5
    // tiles and a result of 110. A request within the fixed part returns the fixed part, and a
    // tile of 0 adds nothing.
    float count = 0.0f;
    if (tile != 0 && requested > float(fixed))
        count = std::ceil((requested - float(fixed)) / float(tile));
    return std::max(float(fixed) + count * float(tile), requested);
}

} // namespace

AbstractPainter::AbstractPainter()
{
    // A virtual call in a constructor stays in this class, so a derived painter's own
    // createLuaTable does not run here.
    createLuaTable();
    setLuaClass("AbstractPainter");
}

AbstractPainter::~AbstractPainter()
{
    detachFromLua();
}

void AbstractPainter::createLuaTable()
{
    m_luaTable = makeLuaTable(contextLuaState());
}

void AbstractPainter::setSection(const std::string& section)
{
    // Nothing is looked up yet, so setting the section and then the names costs one lookup, not
    // two.
    m_section = section;
    m_imagesLoaded = false;
    m_dirty = true;
}

void AbstractPainter::setImageNames(const ROVodiru<std::string>& names)
{
    // The copy is complete before the member is replaced, so the list from getImageNames can
    // itself be passed in.
    ROVodiru<std::string> copy;
    copy.reserve(names.size());
    for (const std::string& name : names)
        copy.pushBack(name);
    m_imageNames = std::move(copy);
    // Images resolved for the old names would otherwise be painted under the new ones.
    m_imagesLoaded = false;
    m_dirty = true;
}

void AbstractPainter::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    if (PropertyValuePtr section = node->getValue("section"))
        setSection(section->getText());
    if (PropertyVectorPtr images = node->getVector("images"))
    {
        ROVodiru<std::string> names;
        for (const PropertyPtr& entry : images->getElements())
        {
            // An entry that is no plain value becomes an empty name, which keeps the later names
            // in their slots.
            auto value = std::dynamic_pointer_cast<PropertyValue>(entry);
            names.pushBack(value ? value->getText() : std::string());
        }
        setImageNames(names);
    }
}

void AbstractPainter::loadFromLua(const LuaVar& description)
{
    if (!description.isTable())
        return;
    callSetup(description);
    std::string section;
    if (description.readString("section", section))
        setSection(section);
    const LuaVar images = description["images"];
    if (images.isTable())
    {
        ROVodiru<std::string> names;
        for (LuaTableIterator it(images); !it.atEnd(); ++it)
            names.pushBack(it.value().asStdString());
        setImageNames(names);
    }
}

void AbstractPainter::resolveImages()
{
    ROVodiru<std::shared_ptr<Image>> images;
    iEngineContext* context = getEngineContext();
    ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    // Each name adds one entry, null when the name is empty or not found, so the index in m_images
    // stays the slot number.
    for (const std::string& name : m_imageNames)
    {
        std::shared_ptr<Image> image;
        if (!name.empty() && resources)
        {
            if (auto resource = resources->getContentAs<ResourceImage>(name, m_section))
                image = resource->getImage();
        }
        images.pushBack(image);
    }
    m_images = std::move(images);
    // Set even when lookups failed: an empty slot is not tried again until the section or the
    // names change.
    m_imagesLoaded = true;
}

std::shared_ptr<Image> AbstractPainter::getImage(int slot)
{
    if (!m_imagesLoaded)
        resolveImages();
    if (slot < 0 || slot >= m_images.size())
        return nullptr;
    return m_images[slot];
}

std::shared_ptr<ImageFrame> AbstractPainter::getSlotFrame(int slot)
{
    std::shared_ptr<Image> image = getImage(slot);
    return image ? image->getFirstFrame() : nullptr;
}

int AbstractPainter::getSlotWidth(int slot)
{
    std::shared_ptr<ImageFrame> frame = getSlotFrame(slot);
    return frame ? frame->getPixelRect().width : 0;
}

int AbstractPainter::getSlotHeight(int slot)
{
    std::shared_ptr<ImageFrame> frame = getSlotFrame(slot);
    return frame ? frame->getPixelRect().height : 0;
}

float AbstractPainter::fitWidth(float width)
{
    // Opposite corners share a side, so the wider one counts. Left corners of 10 and 12 with right
    // corners of 8 give 20 fixed; with a top edge of 32, a width of 100 becomes 20 + 3 * 32 = 116.
    int fixed = std::max(getSlotWidth(SLOT_TOP_LEFT), getSlotWidth(SLOT_BOTTOM_LEFT)) +
                std::max(getSlotWidth(SLOT_TOP_RIGHT), getSlotWidth(SLOT_BOTTOM_RIGHT));
    // Without corners, the side edges are the fixed part.
    if (fixed == 0)
        fixed = getSlotWidth(SLOT_LEFT) + getSlotWidth(SLOT_RIGHT);
    int tile = getSlotWidth(SLOT_TOP);
    if (tile == 0)
        tile = getSlotWidth(SLOT_BOTTOM);
    // The centre is the last choice for the tile: a painter with only a 64 wide centre image turns
    // 100 into 128.
    if (tile == 0)
        tile = getSlotWidth(SLOT_CENTER);
    return fitSize(width, fixed, tile);
}

float AbstractPainter::fitHeight(float height)
{
    // The same rule turned by a quarter: the taller corner of the top and bottom rows is fixed,
    // and the side edges are the tiles.
    int fixed = std::max(getSlotHeight(SLOT_TOP_LEFT), getSlotHeight(SLOT_TOP_RIGHT)) +
                std::max(getSlotHeight(SLOT_BOTTOM_LEFT), getSlotHeight(SLOT_BOTTOM_RIGHT));
    if (fixed == 0)
        fixed = getSlotHeight(SLOT_TOP) + getSlotHeight(SLOT_BOTTOM);
    int tile = getSlotHeight(SLOT_LEFT);
    if (tile == 0)
        tile = getSlotHeight(SLOT_RIGHT);
    if (tile == 0)
        tile = getSlotHeight(SLOT_CENTER);
    return fitSize(height, fixed, tile);
}

bool AbstractPainter::paint(const std::shared_ptr<ImageFrame>& frame)
{
    std::shared_ptr<ImageData> data = frame ? frame->getImageData() : nullptr;
    if (!data)
        return false;
    // Render targets are tried first; other image data is written through its lock.
    if (auto* target = dynamic_cast<iRenderTarget*>(data.get()))
    {
        std::shared_ptr<Graphics> graphics = target->createGraphics();
        if (!graphics || !graphics->beginFrame())
            return false;
        paintGraphics(*graphics);
        if (!graphics->endFrame())
            return false;
        // Cleared only after endFrame succeeded, so a failed paint is tried again by a caller that
        // checks isDirty.
        m_dirty = false;
        return true;
    }
    if (!data->lock(Lockable::LOCK_WRITE))
        return false;
    paintSoftware(*frame);
    if (!data->unlock())
        return false;
    m_dirty = false;
    return true;
}

void AbstractPainter::paintSoftware(const ImageFrame&) {}

void AbstractPainter::paintGraphics(Graphics&) {}

} // namespace Tovan2
