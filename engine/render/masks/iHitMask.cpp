/*
 * Decides whether a point hits a sprite by reading the bits of a shared mask, which it can also
 * make on demand. The loaders look a mask up by name or take a Lua object; hitTest then checks it
 * against the current frame, turns an alpha mask into bits, or builds a bit mask from the frame
 * when none is held. A negative threshold switches off both the conversion and the building.
 * Converting a mask changes it for its other holders too.
 */
#include "engine/render/masks/iHitMask.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/masks/Mask.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

namespace
{

std::shared_ptr<Mask> lookUpMask(ResourceManagerBase* resources, const std::string& name,
                                 const std::string* section)
{
    if (!resources)
        return nullptr;
    return section ? resources->getContentAs<Mask>(name, *section) : resources->getContentAs<Mask>(name);
}

} // namespace

iHitMask::iHitMask(const iHitMask& other)
    : m_mask(other.m_mask), m_threshold(other.m_threshold), m_tolerance(other.m_tolerance)
{
    // The mask has to be in place first, because setFrame checks against its data and frame count.
    setFrame(other.m_frame);
}

iHitMask::~iHitMask() = default;

void iHitMask::loadFromProperties(const PropertyNode& node, ResourceManagerBase* resources)
{
    if (node.getValue("hitmask"))
    {
        const std::string section = node.getString("section");
        // A null result, as without resources, still goes to setMask and so releases the mask held
        // before.
        setMask(
            lookUpMask(resources, node.getString("hitmask"), node.getValue("section") ? &section : nullptr));
    }
    if (const PropertyValuePtr value = node.getValue("hitmaskthreshold"))
        m_threshold = value->toFloat();
}

void iHitMask::loadFromLua(const LuaVar& table, ResourceManagerBase* resources)
{
    const LuaVar value = table.getFieldByNames("hitmask|hitMask");
    std::string name;
    if (value.isString() && value.tryGetString(name))
    {
        std::string section;
        const bool hasSection = table.readString("section", section);
        setMask(lookUpMask(resources, name, hasSection ? &section : nullptr));
    }
    else if (!value.isNil())
    {
        // A value for which toInterface gives null leaves the current mask alone.
        if (auto* mask = dynamic_cast<Mask*>(value.toInterface()))
            setMask(mask->sharedAs<Mask>());
        else if (value.toInterface())
            clearMask();
    }
    // Read after the mask, because clearMask resets threshold and frame, and setMask resets the
    // frame.
    table.readNumber("hitmaskThreshold|hitMaskThreshold", m_threshold);
    table.readInt("frame", m_frame);
}

void iHitMask::clearMask()
{
    m_mask.reset();
    m_frame = 0;
    m_threshold = -1.0f;
}

void iHitMask::saveToLua(LuaVar& table) const
{
    if (m_threshold >= 0)
        table["hitMaskThreshold"] = LuaVar(table.getHost(), static_cast<double>(m_threshold));
}

void iHitMask::setMask(const std::shared_ptr<Mask>& mask)
{
    m_mask = mask;
    m_frame = 0;
}

void iHitMask::setFrame(int frame)
{
    if (frame > 0 && m_mask && m_mask->getData() && frame < m_mask->getFrameCount())
        m_frame = frame;
    else
        m_frame = 0;
}

int iHitMask::hitTest(const Point_t<float>& point)
{
    // A script may ask about any point, NaN too, with any tolerance. Far outside any mask they are
    // held where the sums below cannot overflow, the point beyond the tolerance's reach; NaN lies
    // far outside.
    constexpr int farPoint = 1 << 26;
    constexpr int farTolerance = 1 << 24;
    // With these limits x + t is at most 83886080, well inside an int.
    const int x = checkedFloatToInt<int>(std::clamp(point.x, -float(farPoint), float(farPoint)), -farPoint);
    const int y = checkedFloatToInt<int>(std::clamp(point.y, -float(farPoint), float(farPoint)), -farPoint);
    const int t = std::clamp(m_tolerance, -farTolerance, farTolerance);
    // A square that ends left of or above pixel 0 touches nothing, so the answer comes before a
    // mask is examined or built.
    if (x + t < 0 || y + t < 0)
        return MISS;
    const std::shared_ptr<ImageFrame> frame = getImageFrame();
    if (m_mask && frame && m_mask->getData())
    {
        const Rectangle_t<int>& rect = frame->getPixelRect();
        // A 64 × 256 mask of 4 frames fits a 64 × 64 image frame. One that does not fit is
        // dropped, and the code below may build a replacement.
        if (m_mask->getData()->getWidth() != rect.width || m_mask->getFrameHeight() != rect.height)
            m_mask.reset();
    }
    if (m_mask)
    {
        if (!m_mask->isLoaded() || m_mask->getData() == nullptr)
            return UNDECIDED;
        if (m_mask->getKind() == Mask::KIND_ALPHA && m_threshold >= 0)
        {
            // The threshold must be stored before the conversion, which packs with it. Afterwards
            // the kind is bits, so this branch is not taken again for the mask.
            m_mask->setThreshold(m_threshold);
            m_mask->convertToBitMask();
        }
    }
    else
    {
        if (m_threshold < 0 || !frame)
            return UNDECIDED;
        // The built mask covers just the current image frame, so its only frame is 0.
        m_frame = 0;
        auto built = std::make_shared<Mask>(*frame, Mask::KIND_BITS, m_threshold);
        if (!built->isLoaded())
            return UNDECIDED;
        m_mask = built;
    }
    const MaskData* data = m_mask->getData();
    if (!data || data->getBitsPerValue() != 1)
        return UNDECIDED;
    const int frameHeight = m_mask->getFrameHeight();
    // With 64 rows a frame and frame 2, g is 128; y = 10 and t = 1 then read rows 137 to 139.
    const int g = frameHeight * m_frame;
    // Only the square's part inside the mask is read: a wide tolerance costs no more than the mask.
    const int lastColumn = std::min(x + t, data->getWidth() - 1);
    const int lastRow = std::min(g + y + t, g + frameHeight - 1);
    // A negative tolerance leaves the range empty, which gives MISS.
    for (int i = std::max(x - t, 0); i <= lastColumn; ++i)
        for (int j = std::max(g + y - t, 0); j <= lastRow; ++j)
            if (m_mask->getPixel(i, j))
                return HIT;
    return MISS;
}

} // namespace Tovan2
