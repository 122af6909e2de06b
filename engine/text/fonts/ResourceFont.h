#pragma once
// A font as a resource: reads a font file (an XML property file with one node "font"), loads the
// images of the font and of its layers, and builds the BitmapFont that text nodes draw with.
//
// load may run on the resource loader thread: it parses the file and decodes the images into
// memory. complete, on the main thread before the font is handed out, makes the textures and gives
// the images to the font and its layers.
//
// Failures: an unreadable file gives "A sub-resource didn't load." and no font; a font file that
// breaks the format (no "font" node, a glyph or layer lacking a required key, values out of range)
// gives "Invalid format.", each problem in the log, and a font built from what was usable; an image
// that fails passes its own error on, and the font goes without that image.
#include "engine/core/resources/ResourceObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class BitmapFont;
class Image;
class Renderer;
class ResourceImage;

class ResourceFont : public ResourceObject
{
public:
    // The renderer is not owned and may be null (the font's images then fail to load).
    explicit ResourceFont(Renderer* renderer = nullptr);
    ~ResourceFont() override;

    void load(ResourceManagerBase* manager) override;
    void complete(ResourceManagerBase* manager) override;
    // The font; empty when not loaded or the file could not be read.
    std::shared_ptr<BaseObject> getContent() override;
    void unload(ResourceManagerBase* manager) override;
    // Only another font resource of the same, non-empty, file.
    bool isSameFile(const std::shared_ptr<ResourceObject>& other) const override;
    std::string toString() const override;

    const std::shared_ptr<BitmapFont>& getFont() const { return m_font; }

    static void registerLuaClass(LuaState& host) { registerKindLuaClass(host, "ResourceFont"); }

private:
    // An image resource still to be completed, and the layer it belongs to (-1: the main image).
    struct PendingImage
    {
        std::shared_ptr<ResourceImage> resource;
        int layer;
    };

    // Loads the image ("image", "mask") a node names, relative to the font file's folder.
    void loadNodeImage(const PropertyNode& node, bool maskNeedsImage, int layer,
                       ResourceManagerBase* manager);
    // Breaks of the format: logged, and the font's error becomes "Invalid format.".
    void report(const std::vector<std::string>& problems);
    // Pieces passed over: logged only, the font loads without them.
    void reportSkipped(const std::vector<std::string>& skipped) const;

    Renderer* m_renderer;
    std::shared_ptr<BitmapFont> m_font;
    std::vector<PendingImage> m_pending;
};

} // namespace Tovan2
