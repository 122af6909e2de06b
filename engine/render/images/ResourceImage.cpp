/*
 * Turns a resource definition (property node, Lua table or constructor arguments) into image
 * frames, in two stages joined by the staged textures and staged frames. load takes the loader's
 * lock and lets cutFrames decode the picture and fill both lists, with applySeparateMask writing
 * the alpha when a mask picture accompanies the file. complete then turns each staged texture into
 * a renderer texture, builds one Image over them and empties the lists, so it does nothing unless
 * a successful load came before. A failed load records an error code and leaves nothing staged.
 * While a finished frame's image data reports valid locked data, load and unload return without
 * changing anything.
 */
#include "engine/render/images/ResourceImage.h"

#include "engine/core/files/FileSystem.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/render/image/ImageData.h"
#include "engine/render/image/ImageDataMemory.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/image/PixelOperations.h"
#include "engine/render/images/Image.h"
#include "engine/render/images/ImageLoader.h"
#include "engine/render/masks/Mask.h"
#include "engine/render/renderer/Renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace Tovan2
{

namespace
{

// The result tells whether the key is present. When it is absent, out keeps its value, so callers
// can pass a member directly and have its earlier value or default survive.
bool readPropertyInt(const PropertyNode& node, const char* key, int& out)
{
    const PropertyValuePtr value = node.getValue(key);
    if (!value)
        return false;
    out = value->toInt();
    return true;
}

// Follows the same rule as readPropertyInt: an absent key leaves out untouched and returns false.
bool readPropertyFlag(const PropertyNode& node, const char* key, bool& out)
{
    const PropertyValuePtr value = node.getValue(key);
    if (!value)
        return false;
    out = propertyIsTrue(*value);
    return true;
}

// A Lua number truncated to an integer.
bool readLuaCount(const LuaVar& table, const char* key, int& out)
{
    const LuaVar value = table[key];
    if (!value.isNumber())
        return false;
    out = checkedFloatToInt<int>(value.toNumber());
    return true;
}

// A value of the table by the key names, else by position; 0 when neither is a number.
// Sums and products of counts and coordinates from data, held at the ends of the int range.
int clampedInt(int64_t value)
{
    // The clamp has to come before the narrowing cast: a sum of 3000000000 becomes 2147483647
    // here, where the cast alone would give a negative number.
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// The names are tried first and the position only when they give nothing, so {x=10, y=20} and {10,
// 20} read alike. Positions count from 1, as in Lua.
int readRectValue(const LuaVar& table, const char* names, int index)
{
    int value = 0;
    if (!table.readInt(names, value))
        table.readIntAt(index, value);
    return value;
}

// The staged pixels into the locked texture, with the transparent column and row beside them
// that clearing the texture would have left (they keep filtering at the edges clean).
void copyWithGuard(ImageData& staged, ImageData& texture)
{
    const int width = staged.getWidth();
    const int height = staged.getHeight();
    const int textureWidth = texture.getTextureWidth();
    const int textureHeight = texture.getTextureHeight();
    // There is room for a guard column only if the texture is wider than the picture. A 100×50
    // picture in a 128×64 texture gets column 100 and row 50 as transparent white, over 101 pixels
    // in that row, and zeros beyond; a picture that fills the texture gets no guard.
    const bool guardColumn = textureWidth > width;
    const int covered = width + (guardColumn ? 1 : 0);
    const size_t rowBytes = size_t(width) * ImageData::BYTES_PER_PIXEL;
    for (int y = 0; y < textureHeight; ++y)
    {
        // Rows are stepped by the pitch in bytes, before the cast to pixels, because a row in
        // memory may be longer than its visible pixels. Staged and texture pitch may differ, which
        // is why the copy goes row by row.
        auto* row = reinterpret_cast<uint32_t*>(texture.pixels() + ptrdiff_t(y) * texture.getPitch());
        if (y < height)
        {
            std::memcpy(row, staged.pixels() + ptrdiff_t(y) * staged.getPitch(), rowBytes);
            if (guardColumn)
                row[width] = TRANSPARENT_WHITE;
        }
        else
            std::fill_n(row, covered, y == height ? TRANSPARENT_WHITE : 0u);
        // The texture is locked discarding: what lies beyond the picture and its guard is written
        // as a new texture holds it.
        std::fill(row + covered, row + textureWidth, 0u);
    }
}

} // namespace

ResourceImage::ResourceImage(Renderer* renderer) : m_renderer(renderer) {}

ResourceImage::ResourceImage(Renderer* renderer, const std::string& file, const std::string& mask,
                             int frameCount, int padding)
    : ResourceObject(file), m_renderer(renderer), m_mask(mask), m_frameCount(frameCount), m_padding(padding)
{
    checkDefinitionFile();
}

ResourceImage::~ResourceImage() = default;

// Works out the frame and column counts from whichever values were given. Columns alone mean one
// row, so they set the frame count too. Frames with rows give the columns rounded up: 10 frames in
// 4 rows make (10 + 4 - 1) / 4 = 3 columns. Rows without frames multiply: 3 rows of 4 columns make
// 12 frames. Columns must be handled first, since the rows-only case uses the column count just
// set, or the one held before.
void ResourceImage::applyCounts(bool hasColumns, int columns, bool hasFrames, int frames, bool hasRows,
                                int rows)
{
    if (hasColumns)
        m_columnCount = m_frameCount = columns;
    if (hasFrames)
    {
        m_frameCount = frames;
        // The sum is made in 64 bits because frames and rows come from data and could overflow an
        // int; the test for rows > 0 guards the division.
        if (hasRows && rows > 0)
            m_columnCount = clampedInt((int64_t{m_frameCount} + rows - 1) / rows);
    }
    else if (hasRows)
        m_frameCount = clampedInt(int64_t{rows} * m_columnCount);
}

// Keys that are absent leave their members as they were, so a definition only overrides what it
// states.
void ResourceImage::loadFromProperties(const PropertyNode& node)
{
    ResourceObject::loadFromProperties(node);
    if (node.getValue("mask"))
        m_mask = node.getString("mask");
    bool flag = false;
    if (readPropertyFlag(node, "padding", flag))
        m_padding = flag ? PADDING_ON : PADDING_OFF;
    readPropertyFlag(node, "separateframes", m_separateFrames);
    // The counts go through locals and presence flags because a stated 0 must be told from an
    // absent key. A stated 0 or negative count is stored and later refused by cutFrames.
    int columns = 0, frames = 0, rows = 0;
    const bool hasColumns = readPropertyInt(node, "columncount", columns);
    const bool hasFrames = readPropertyInt(node, "framecount", frames);
    const bool hasRows = readPropertyInt(node, "rowcount", rows);
    applyCounts(hasColumns, columns, hasFrames, frames, hasRows, rows);
    if (readPropertyFlag(node, "usealphachannel", flag))
        m_useAlphaChannel = flag ? ALPHA_TRANSPARENT : ALPHA_OPAQUE;
    if (node.getValue("atlas"))
        m_atlas = normalizeResourcePath(node.getString("atlas"));
    readPropertyInt(node, "x", m_sourceRect.x);
    readPropertyInt(node, "y", m_sourceRect.y);
    readPropertyInt(node, "width", m_sourceRect.width);
    readPropertyInt(node, "height", m_sourceRect.height);
    readPropertyInt(node, "offsetx", m_offset.x);
    readPropertyInt(node, "offsety", m_offset.y);
    // Must follow the base class call, which may have set the file name this looks at.
    checkDefinitionFile();
}

void ResourceImage::loadFromLua(const LuaVar& table)
{
    ResourceObject::loadFromLua(table);
    table.readString("mask", m_mask);
    bool flag = false;
    if (table.readBool("padding", flag))
        m_padding = flag ? PADDING_ON : PADDING_OFF;
    table.readBool("separateFrames", m_separateFrames);
    int columns = 0, frames = 0, rows = 0;
    const bool hasColumns = readLuaCount(table, "columnCount", columns);
    const bool hasFrames = readLuaCount(table, "frameCount", frames);
    const bool hasRows = readLuaCount(table, "rowCount", rows);
    applyCounts(hasColumns, columns, hasFrames, frames, hasRows, rows);
    if (table.readBool("useAlphaChannel", flag))
        m_useAlphaChannel = flag ? ALPHA_TRANSPARENT : ALPHA_OPAQUE;

    const LuaVar rect = table["sourceRect"];
    if (rect.isTable())
    {
        m_sourceRect.x = readRectValue(rect, "x", 1);
        m_sourceRect.y = readRectValue(rect, "y", 2);
        m_sourceRect.width = readRectValue(rect, "width|w", 3);
        m_sourceRect.height = readRectValue(rect, "height|h", 4);
        int value = 0;
        // Held in 64 bits so that negating or subtracting an extreme width cannot overflow before
        // clampedInt brings the result back into range.
        const int64_t width = m_sourceRect.width;
        const int64_t height = m_sourceRect.height;
        // The edge keys replace x and y according to the sign of the size. With minX = 10 and
        // width = -20, x becomes 30; with width = 20 it stays 10.
        if (rect.readInt("minX", value))
            m_sourceRect.x = clampedInt(value + (width < 0 ? -width : 0));
        if (rect.readInt("minY", value))
            m_sourceRect.y = clampedInt(value + (height < 0 ? -height : 0));
        // Applied after minX, so maxX wins when both are given. With maxX = 100 and width = 20, x
        // becomes 80; with a negative width x is 100 itself.
        if (rect.readInt("maxX", value))
            m_sourceRect.x = clampedInt(width >= 0 ? value - width : value);
        if (rect.readInt("maxY", value))
            m_sourceRect.y = clampedInt(height >= 0 ? value - height : value);
    }
    else
    {
        table.readInt("x", m_sourceRect.x);
        table.readInt("y", m_sourceRect.y);
        table.readInt("width|w", m_sourceRect.width);
        table.readInt("height|h", m_sourceRect.height);
    }
    const LuaVar offset = table["offset"];
    if (offset.isTable())
    {
        m_offset.x = readRectValue(offset, "x", 1);
        m_offset.y = readRectValue(offset, "y", 2);
    }
    else
    {
        table.readInt("offsetX", m_offset.x);
        table.readInt("offsetY", m_offset.y);
    }
    checkDefinitionFile();
}

void ResourceImage::checkDefinitionFile()
{
    if (getFileExtension(getFile()) == "xml")
    {
        // The name is saved before the file is cleared. From then on a non-empty definition file
        // makes cutFrames return ERROR_PREREQUISITES, as there is no picture to cut.
        m_definitionFile = getFile();
        setFileUnchanged(std::string());
    }
}

std::string ResourceImage::getLoadName() const
{
    if (!m_atlas.empty())
        return m_atlas;
    // When file and mask are both empty this returns the empty file name, which cutFrames reports
    // as ERROR_FILENAME_EMPTY.
    if (!getFile().empty() || m_mask.empty())
        return getFile();
    return m_mask;
}

bool ResourceImage::isSameResource(const ResourceImage& other) const
{
    // Frame counts, source rectangle and atlas are not compared, so two resources that cut the
    // same file differently still count as the same.
    return !getFile().empty() && getFile() == other.getFile() && m_mask == other.m_mask;
}

void ResourceImage::openLoader(ResourceManagerBase* manager)
{
    if (!m_loader)
        m_loader = std::make_shared<ImageLoader>(getLoadName(), getFileMode());
    // The manager may hand back another loader, which then replaces the one just made. If it
    // returns null or some other kind of loader, the cast gives null and the resource keeps its
    // own.
    if (manager)
        if (auto shared = std::dynamic_pointer_cast<ImageLoader>(manager->shareLoader(m_loader)))
            m_loader = shared;
}

void ResourceImage::prepare(ResourceManagerBase* manager)
{
    openLoader(manager);
}

bool ResourceImage::anyLockedDataValid() const
{
    // Null images, frames and image data are skipped, so a resource that has not been completed
    // yields false.
    for (const auto& entry : m_images)
        if (entry.second)
            for (const auto& frame : entry.second->getFrames())
                if (frame && frame->getImageData() && frame->getImageData()->isLockedDataValid())
                    return true;
    return false;
}

void ResourceImage::load(ResourceManagerBase* manager)
{
    if (anyLockedDataValid())
        return;
    // Anything left from an earlier load that was never completed is dropped first; otherwise its
    // frames would be mixed with the new ones.
    dropStaged();
    // Reuses the loader from prepare if it is still held, and makes one if prepare was not called
    // or an earlier load released it.
    openLoader(manager);
    int error = ERROR_NONE;
    {
        // Another picture of the file may be loading through the same loader on another thread.
        const std::unique_lock<std::mutex> use = m_loader->lockForUse();
        error = cutFrames(manager);
    }
    if (error != ERROR_NONE)
    {
        // Cutting may stop halfway with some textures already staged. Dropping them keeps complete
        // from building an image out of a partial result.
        setError(error);
        dropStaged();
    }
    // The block above has already released the lock, so the loader is not let go while its lock is
    // held. The resource is marked loaded after a failure too; the error code tells the two apart.
    m_loader.reset();
    markLoaded();
}

// The order of the checks decides which error is reported. Returns may leave textures staged,
// because load drops them on any error.
int ResourceImage::cutFrames(ResourceManagerBase* manager)
{
    if (!m_definitionFile.empty())
        return ERROR_PREREQUISITES;
    const std::string loadName = getLoadName();
    if (loadName.empty())
        return ERROR_FILENAME_EMPTY;
    // Besides a file that names itself as its mask, this catches an atlas given with neither file
    // nor mask, since both names are then empty and equal.
    if (getFile() == m_mask)
        return ERROR_UNSPECIFIED;
    // The result is kept rather than returned on at once, so that a missing file and an oversized
    // picture get their own codes; other failures to open end as ERROR_INVALID_FORMAT below.
    const bool opened = m_loader->open();
    if (!opened && m_loader->isFileMissing())
        return ERROR_FILE_NOT_FOUND;
    if (!opened && m_loader->isTooLarge())
        return ERROR_TOO_BIG;
    if (!m_renderer)
        return ERROR_PREREQUISITES;
    int imageW = 0, imageH = 0;
    if (!opened || !m_loader->size(imageW, imageH))
        return ERROR_INVALID_FORMAT;
    // Both counts are divisors further down, so values below 1 have to be refused here.
    if (m_frameCount < 1 || m_columnCount < 1)
        return ERROR_INVALID_FORMAT;

    // A source size of zero or less means the full size of the picture.
    const int width = m_sourceRect.width > 0 ? m_sourceRect.width : imageW;
    const int height = m_sourceRect.height > 0 ? m_sourceRect.height : imageH;
    // Rounded up so that a partly filled last row counts: 10 frames in 4 columns make 13 / 4 = 3
    // rows, the last holding 2 frames.
    const int rows = (m_frameCount + m_columnCount - 1) / m_columnCount;
    bool pad = m_padding == PADDING_RENDERER ? m_renderer->getAlwaysPad() : m_padding == PADDING_ON;
    // Atlas frames are placed at steps of exactly one frame, which leaves no room for a border.
    if (!m_atlas.empty())
        pad = false;
    int64_t texW = imageW, texH = imageH;
    if (pad)
    {
        // Each frame gets a border pixel on both sides, so a column adds 2 to the width: a picture
        // 256 wide in 4 columns needs 264.
        texW += 2 * int64_t(m_columnCount);
        texH += 2 * int64_t(rows);
    }
    bool separate = m_separateFrames;
    const int64_t frameTexW = texW / m_columnCount, frameTexH = texH / rows;
    const int64_t side = Renderer::MAX_TEXTURE_SIDE;
    // Chooses between one shared texture and one per frame. If the whole sheet fits, the
    // definition decides; if only a single cell fits, frames are separated whatever the definition
    // says; if not even a cell fits, the picture is refused.
    if (texW <= side && texH <= side)
    {
        if (separate)
            texW = frameTexW, texH = frameTexH;
    }
    else if (frameTexW <= side && frameTexH <= side)
    {
        separate = true;
        texW = frameTexW;
        texH = frameTexH;
    }
    else
        return ERROR_TOO_BIG;
    if (texW < 1 || texH < 1)
        return ERROR_INVALID_FORMAT;
    // Decoding waits until the size checks have passed, so a picture that would be refused anyway
    // costs only its header.
    if (!m_loader->decode())
        return ERROR_INVALID_FORMAT;

    const bool maskOnly = getFile().empty() && !m_mask.empty();
    const bool separateMask = !getFile().empty() && !m_mask.empty();
    // With a separate mask the final alpha is not known yet, so colour bleeding is left to
    // applySeparateMask, which does it after writing the alpha.
    const bool bleed = !separateMask && m_useAlphaChannel != ALPHA_OPAQUE;
    if (!separate)
    {
        auto shared = std::make_shared<ImageDataMemory>(loadName, int(texW), int(texH));
        if (!shared->hasPixels())
            return ERROR_OUT_OF_MEMORY;
        m_stagedTextures.push_back(shared);
    }
    // Division drops the remainder: a width of 100 in 3 columns gives frames 33 wide and leaves
    // the last pixel column unused.
    const int frameW = width / m_columnCount, frameH = height / rows;
    if (frameW < 1 || frameH < 1)
        return ERROR_INVALID_FORMAT;
    const int border = pad ? 1 : 0;
    int xStep = 0, yStep = 0;
    if (!separate)
    {
        // The step is one texture cell, border included. With the 264 wide texture for 4 columns
        // it is 66, so frame 2 of 64 pixels is read from x = 128 and written at 2 * 66 + 1 = 133,
        // for a source rectangle starting at 0.
        xStep = m_atlas.empty() ? int(texW) / m_columnCount : frameW;
        yStep = m_atlas.empty() ? int(texH) / rows : frameH;
    }
    bool hasAlpha = false;
    int visited = 0;
    // The visited count ends both loops, so the empty cells of a partly filled last row are not
    // cut.
    for (int r = 0; r < rows && visited < m_frameCount; ++r)
        for (int c = 0; c < m_columnCount && visited < m_frameCount; ++c, ++visited)
        {
            if (separate)
            {
                auto own = std::make_shared<ImageDataMemory>(loadName, int(texW), int(texH));
                if (!own->hasPixels())
                    continue;
                m_stagedTextures.push_back(own);
            }
            // The last staged texture is the frame's own one in separate mode, and the single
            // shared one otherwise.
            const size_t texture = m_stagedTextures.size() - 1;
            ImageDataMemory& target = *m_stagedTextures[texture];
            // The picture is read where the frame lies in it: the source rectangle's corner plus the
            // cell, so an atlas region and its frames come from the same place.
            const int sourceX = m_sourceRect.x + c * frameW, sourceY = m_sourceRect.y + r * frameH;
            const int destX = m_sourceRect.x + c * xStep + border,
                      destY = m_sourceRect.y + r * yStep + border;
            const int x = separate ? border : destX, y = separate ? border : destY;
            bool frameAlpha = false;
            if (!m_loader->copyBlock(sourceX, sourceY, frameW, frameH, target, x, y, pad, maskOnly,
                                     MASK_ONLY_COLOR, frameAlpha, bleed))
                return ERROR_INVALID_FORMAT;
            hasAlpha = hasAlpha || frameAlpha;
            // Both positions are kept: the rectangle says where the frame lies in its texture, the
            // source corner where it came from in the picture, which is where applySeparateMask
            // looks up the alpha.
            m_stagedFrames.push_back({texture, Rectangle_t<int>(x, y, frameW, frameH), sourceX, sourceY});
            if (separate)
            {
                target.setAlpha(hasAlpha);
                target.setAlphaMask(maskOnly);
            }
        }
    if (!separate)
    {
        m_stagedTextures.front()->setAlpha(hasAlpha);
        m_stagedTextures.front()->setAlphaMask(maskOnly);
    }
    // An explicit setting in the definition overrides the flag found from the pixels, so this has
    // to come after the flags set above.
    if (m_useAlphaChannel != ALPHA_FROM_PIXELS)
        for (const auto& texture : m_stagedTextures)
            texture->setAlpha(m_useAlphaChannel == ALPHA_TRANSPARENT);
    // Reached with no frames when every separate texture failed to get pixels, as such frames are
    // skipped in the loop.
    if (m_stagedFrames.empty())
        return ERROR_INVALID_FORMAT;
    if (separateMask)
        return applySeparateMask(manager, pad);
    return ERROR_NONE;
}

// Replaces the alpha of every staged frame with values from the mask picture, which is loaded here
// in full. It relies on cutFrames having filled both staged lists, and a failure partway leaves
// some frames changed, which load then drops.
int ResourceImage::applySeparateMask(ResourceManagerBase* manager, bool pad)
{
    Mask mask;
    mask.setFile(m_mask);
    mask.setFileMode(getFileMode());
    mask.setKind(Mask::KIND_ALPHA);
    mask.setThreshold(0.5f);
    mask.load(manager);
    const MaskData* data = mask.getData();
    // The loop below reads one byte per pixel, so a mask with any other value size cannot be used.
    if (mask.hasError() || !data || data->getBitsPerValue() != 8)
        return ERROR_SUBRESOURCE;
    for (const StagedFrame& frame : m_stagedFrames)
    {
        // A mask smaller than the picture cannot give every pixel its alpha.
        if (int64_t(frame.sourceX) + frame.rect.width > data->getWidth() ||
            int64_t(frame.sourceY) + frame.rect.height > data->getHeight())
            return ERROR_SUBRESOURCE;
        ImageDataMemory& target = *m_stagedTextures[frame.texture];
        ScopedLock lock(target, ImageData::LOCK_WRITE);
        if (!lock.locked())
            return ERROR_SUBRESOURCE;
        for (int j = 0; j < frame.rect.height; ++j)
        {
            // The mask is addressed by the frame's place in the source picture, not in the
            // texture, so borders and separate textures do not shift it.
            const uint8_t* alpha =
                data->values() + size_t(frame.sourceY + j) * data->getWidth() + frame.sourceX;
            uint32_t* pixel = getPixelAddress(target, frame.rect.x, frame.rect.y + j);
            // Colour stays and only the top byte changes: 0xFF102030 with a mask value of 0x80
            // becomes 0x80102030.
            for (int i = 0; i < frame.rect.width; ++i)
                pixel[i] = (pixel[i] & 0x00FFFFFFu) | (uint32_t(alpha[i]) << 24);
        }
        // The border and the colour bleeding are redone from the frame's final pixels, so both
        // must come after the loop that writes the alpha.
        if (pad)
            extendBorder(target, frame.rect.y, frame.rect.x, frame.rect.width, frame.rect.height);
        bleedColors(target, frame.rect.y, frame.rect.x, frame.rect.width, frame.rect.height);
        // Overrides the flag cutFrames set from the picture's own pixels, since the alpha now
        // comes from the mask.
        target.setAlpha(m_useAlphaChannel != ALPHA_OPAQUE);
        target.setAlphaMask(false);
    }
    return ERROR_NONE;
}

void ResourceImage::complete(ResourceManagerBase* /*manager*/)
{
    // Nothing is staged after a failed load or an earlier complete, so the call then leaves the
    // images and the error as they are.
    if (m_stagedTextures.empty())
        return;
    if (!m_renderer)
    {
        setError(ERROR_PREREQUISITES);
        dropStaged();
        return;
    }
    std::vector<std::shared_ptr<ImageData>> textures;
    for (const auto& staged : m_stagedTextures)
    {
        // Where the device keeps pixels as the loader cut them, the texture takes them over: no
        // copy, and no fresh memory first written on this thread.
        const bool hasAlpha = staged->hasAlpha();
        // Both flags are read before takeImageData, which may take the pixels out of the staged
        // object.
        const bool isAlphaMask = staged->isAlphaMask();
        std::shared_ptr<ImageData> texture = m_renderer->takeImageData(*staged);
        if (!texture)
        {
            // Not cleared first: the copy writes every pixel, the picture, the transparent guard
            // column and row around it and, past them, what a clear would.
            texture = m_renderer->createImageData(staged->getName(), staged->getWidth(), staged->getHeight(),
                                                  false);
            if (!texture || !texture->lock(ImageData::LOCK_WRITE | ImageData::LOCK_DISCARD) ||
                !texture->pixels())
            {
                // The lock may have succeeded with no pixels behind it, and then it has to be
                // released before the texture is let go.
                if (texture && texture->isLocked())
                    texture->unlock();
                setError(ERROR_OUT_OF_MEMORY);
                dropStaged();
                return;
            }
            copyWithGuard(*staged, *texture);
            texture->unlock();
        }
        texture->setAlpha(hasAlpha);
        texture->setAlphaMask(isAlphaMask);
        // The texture may just have been locked for writing. If its data still counted as valid,
        // anyLockedDataValid would make later calls of load and unload do nothing.
        texture->setLockedDataValid(false);
        // Textures are added in staged order, which keeps the index in each StagedFrame valid for
        // the lookup below.
        textures.push_back(texture);
    }
    std::vector<std::shared_ptr<ImageFrame>> frames;
    for (const StagedFrame& frame : m_stagedFrames)
        frames.push_back(
            std::make_shared<ImageFrame>(Point_t<float>(0, 0), frame.rect, textures[frame.texture]));
    m_images[std::string()] = std::make_shared<Image>(std::move(frames));
    dropStaged();
}

uint64_t ResourceImage::completionBytes() const
{
    uint64_t bytes = 0;
    // Counts only what is still staged, so the result is 0 before load and after complete. The
    // factors are widened first so the product is made in 64 bits.
    for (const auto& staged : m_stagedTextures)
        bytes += uint64_t(staged->getWidth()) * uint64_t(staged->getHeight()) * ImageData::BYTES_PER_PIXEL;
    return bytes;
}

void ResourceImage::dropStaged()
{
    // Both lists are cleared together because the frames refer to the textures by index.
    m_stagedTextures.clear();
    m_stagedFrames.clear();
}

std::shared_ptr<BaseObject> ResourceImage::getContent()
{
    // Requires that a shared_ptr already owns the resource; one on the stack cannot give itself
    // out this way.
    return shared_from_this();
}

void ResourceImage::unload(ResourceManagerBase* manager)
{
    // Tested before the base class call, so a refused unload leaves the loaded state as well as
    // the images intact.
    if (anyLockedDataValid())
        return;
    ResourceObject::unload(manager);
    m_images.clear();
    m_loader.reset();
    dropStaged();
}

std::shared_ptr<Image> ResourceImage::getImage() const
{
    return m_images.empty() ? nullptr : m_images.begin()->second;
}

std::string ResourceImage::toString() const
{
    std::string text = ResourceObject::toString();
    // The size of the first frame, such as " 64x64", is added only once complete has made an
    // image.
    if (std::shared_ptr<Image> image = getImage())
        if (std::shared_ptr<ImageFrame> frame = image->getFirstFrame())
            text += " " + std::to_string(frame->getPixelRect().width) + "x" +
                    std::to_string(frame->getPixelRect().height);
    return text;
}

} // namespace Tovan2
