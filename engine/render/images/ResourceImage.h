#pragma once
// An image resource: one PNG or JPEG picture (optionally with a separate mask picture, or only a
// mask) cut into frames, in columns and rows, with an optional one-pixel border around each
// frame, in one shared texture or one texture a frame (when asked, or when the whole picture does
// not fit a texture but each frame does).
//
// load runs on the resource loader thread and makes no graphics call: it decodes and cuts the
// frames into image data in memory. complete, on the main thread before the resource is handed
// out, makes the renderer's textures from them.
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rectangle.h"
#include "engine/core/resources/ResourceObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class Image;
class ImageData;
class ImageDataMemory;
class ImageLoader;
class Renderer;

class ResourceImage : public ResourceObject
{
public:
    enum ePadding : int
    {
        PADDING_OFF = 0,
        PADDING_ON = 1,
        PADDING_RENDERER = 2,
    };
    enum eAlphaUse : int
    {
        ALPHA_OPAQUE = 0,
        ALPHA_TRANSPARENT = 1,
        ALPHA_FROM_PIXELS = 2,
    };
    // The colour of mask-only pixels.
    static constexpr uint32_t MASK_ONLY_COLOR = 0xFFFFFF;

    // The renderer is not owned and may be null (loading then fails).
    explicit ResourceImage(Renderer* renderer = nullptr);
    // Frames stacked in one column, not separate, alpha from the pixels.
    ResourceImage(Renderer* renderer, const std::string& file, const std::string& mask, int frameCount,
                  int padding);
    ~ResourceImage() override;

    void loadFromProperties(const PropertyNode& node) override;
    void loadFromLua(const LuaVar& table) override;
    // Opens (or shares) the loader of the picture.
    void prepare(ResourceManagerBase* manager) override;
    void load(ResourceManagerBase* manager) override;
    void complete(ResourceManagerBase* manager) override;
    uint64_t completionBytes() const override;
    // The resource itself.
    std::shared_ptr<BaseObject> getContent() override;
    // Nothing while a frame's image data has locked data valid; otherwise back to not loaded, the
    // images and the loader dropped.
    void unload(ResourceManagerBase* manager) override;
    std::string toString() const override;

    // A loader for the load name unless one is held; shared through the manager when given.
    void openLoader(ResourceManagerBase* manager);
    // Another image resource of the same mask and the same, non-empty, file.
    bool isSameResource(const ResourceImage& other) const;
    // A file name ending in ".xml" (any case) moves to the definition file.
    void checkDefinitionFile();
    // The first image, or empty.
    std::shared_ptr<Image> getImage() const;
    // The file actually opened: the atlas, else the file (or the mask for a mask-only image).
    std::string getLoadName() const;

    const std::string& getMask() const { return m_mask; }
    int getFrameCount() const { return m_frameCount; }
    int getColumnCount() const { return m_columnCount; }
    int getPadding() const { return m_padding; }
    bool getSeparateFrames() const { return m_separateFrames; }
    int getUseAlphaChannel() const { return m_useAlphaChannel; }
    const std::string& getAtlas() const { return m_atlas; }
    const Rectangle_t<int>& getSourceRect() const { return m_sourceRect; }
    const Point_t<int>& getOffset() const { return m_offset; }
    const std::string& getDefinitionFile() const { return m_definitionFile; }

    static void registerLuaClass(LuaState& host) { registerKindLuaClass(host, "ResourceImage"); }

private:
    struct StagedFrame
    {
        size_t texture;
        Rectangle_t<int> rect;
        int sourceX;
        int sourceY;
    };

    bool anyLockedDataValid() const;
    // The frame cutting through the open loader, whose lock the caller holds; an error code,
    // ERROR_NONE on success.
    int cutFrames(ResourceManagerBase* manager);
    int applySeparateMask(ResourceManagerBase* manager, bool pad);
    void applyCounts(bool hasColumns, int columns, bool hasFrames, int frames, bool hasRows, int rows);
    void dropStaged();

    Renderer* m_renderer;
    std::string m_mask;
    std::string m_definitionFile;
    std::map<std::string, std::shared_ptr<Image>> m_images;
    std::shared_ptr<ImageLoader> m_loader;
    int m_frameCount = 1;
    int m_columnCount = 1;
    int m_padding = PADDING_RENDERER;
    bool m_separateFrames = false;
    int m_useAlphaChannel = ALPHA_FROM_PIXELS;
    std::string m_atlas;
    Rectangle_t<int> m_sourceRect;
    Point_t<int> m_offset;
    std::vector<std::shared_ptr<ImageDataMemory>> m_stagedTextures;
    std::vector<StagedFrame> m_stagedFrames;
};

} // namespace Tovan2
