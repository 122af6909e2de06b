/*
 * Fills a hit mask from one of two sources: the top byte of an image frame's pixels, or a picture
 * file decoded by ImageLoader. Property nodes and Lua tables only record file, kind, threshold and
 * frame count; load then reads the file and passes the bytes to readData, which makes the values.
 * For the bit kind both routes end in MaskData::toBits, so the threshold has to be set before the
 * data is made. load marks the mask loaded even when it fails, with an error code set.
 */
#include "engine/render/masks/Mask.h"

#include "engine/core/files/DataFile.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/ImageLoader.h"

#include <cstring>

namespace Tovan2
{

namespace
{

struct KindKey
{
    const char* propertyKey;
    const char* luaKey;
    int kind;
};

// The order decides between several keys in one node or table: both loaders scan to the end, so a
// bit mask beats an alpha mask and a colour lookup beats both.
const KindKey kKindKeys[] = {
    {"alphamask", "alphaMask", Mask::KIND_ALPHA},
    {"bitmask", "bitMask", Mask::KIND_BITS},
    {"colorlut", "colorLUT", Mask::KIND_COLOR_LUT},
};

} // namespace

Mask::Mask(const ImageFrame& frame, int kind, float threshold) : m_kind(kind), m_threshold(threshold)
{
    const Rectangle_t<int>& rect = frame.getPixelRect();
    m_data = std::make_unique<MaskData>(8, rect.width, rect.height);
    ImageData* imageData = frame.getImageData().get();
    // Without a lock the mask keeps its zeroed 8-bit data and stays unloaded, which is how
    // iHitMask::hitTest notices the failure.
    if (!imageData || !imageData->lock(ImageData::LOCK_READ))
        return;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
        {
            const uint32_t* pixel = frame.getPixelAddress(x, y);
            // In a frame 10 pixels wide, pixel (3, 2) goes to byte 23. The shift keeps the top
            // byte, so 0x80FFFFFF gives 128.
            m_data->values()[static_cast<size_t>(y) * rect.width + x] = pixel ? uint8_t(*pixel >> 24) : 0;
        }
    imageData->unlock();
    if (m_kind == KIND_BITS)
        m_data->toBits(m_threshold);
    markLoaded();
}

Mask::~Mask() = default;

void Mask::loadFromProperties(const PropertyNode& node)
{
    ResourceObject::loadFromProperties(node);
    for (const KindKey& key : kKindKeys)
        if (node.getValue(key.propertyKey))
        {
            // Taken as written, without path normalisation.
            setFileUnchanged(node.getString(key.propertyKey));
            m_kind = key.kind;
        }
    if (const PropertyValuePtr value = node.getValue("hitmaskthreshold"))
        m_threshold = value->toFloat();
    if (const PropertyValuePtr value = node.getValue("framecount"))
        m_frameCount = value->toInt();
}

void Mask::loadFromLua(const LuaVar& table)
{
    ResourceObject::loadFromLua(table);
    std::string file;
    for (const KindKey& key : kKindKeys)
        if (table.readString(key.luaKey, file))
        {
            setFileUnchanged(file);
            m_kind = key.kind;
        }
    table.readNumber("hitmaskThreshold", m_threshold);
    table.readInt("frameCount", m_frameCount);
}

void Mask::load(ResourceManagerBase* /*manager*/)
{
    if (getFile().empty())
    {
        setError(ERROR_FILENAME_EMPTY);
        markLoaded();
        return;
    }
    // A mask is a picture: it is read under the pictures' size limit, not the general one.
    MemoryBuffer_t<unsigned char> buffer;
    const DataFileResult read = readDataFile(getFile(), buffer, getFileMode(), ImageLoader::MAX_FILE_SIZE);
    if (read != DataFileResult::Read)
    {
        // A file that is there but cannot be read (empty, too large, damaged, no regular file) is
        // a picture that cannot be decoded.
        const bool missing = read == DataFileResult::Missing && !dataFileExists(getFile(), getFileMode());
        // A Missing result counts as "not found" only when dataFileExists agrees.
        setError(missing ? ERROR_FILE_NOT_FOUND : ERROR_UNSPECIFIED);
        markLoaded();
        return;
    }
    const int error = readData(buffer.data(), static_cast<size_t>(buffer.size()));
    if (error != ERROR_NONE)
        setError(error);
    markLoaded();
}

int Mask::readData(const unsigned char* bytes, size_t size)
{
    ImageLoader loader(getFile(), bytes, size);
    std::unique_ptr<MaskData> data = loader.decode() ? loader.createMaskData(m_kind) : nullptr;
    if (!data)
        return ERROR_UNSPECIFIED;
    m_data = std::move(data);
    if (m_kind == KIND_BITS)
        m_data->toBits(m_threshold);
    return ERROR_NONE;
}

std::string Mask::toString() const
{
    return ResourceObject::toString() + " Mask";
}

void Mask::convertToBitMask()
{
    // Repeating the call with the data already in bits changes nothing, so a threshold set after
    // the conversion has no effect on them.
    m_kind = KIND_BITS;
    if (m_data)
        m_data->toBits(m_threshold);
}

bool Mask::getPixel(int x, int y) const
{
    return m_data && m_data->getBit(x, y);
}

int Mask::getFrameHeight() const
{
    // A frame count below 1 must not reach the division, which truncates: 65 rows in 2 frames give
    // 32.
    if (!m_data || m_frameCount < 1)
        return 0;
    return m_data->getHeight() / m_frameCount;
}

} // namespace Tovan2
