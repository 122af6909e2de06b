/*
 * Turns a font file into a BitmapFont in two steps. load parses the file, builds the font and its
 * layers without images, and queues every image that loaded in m_pending with the number of the
 * layer it belongs to. complete empties that queue and hands the finished images to the font and
 * its layers, so it has to follow load. Format problems and skipped pieces are gathered during
 * parsing and logged together at the end, and of these two only the problems set an error.
 */
#include "engine/text/fonts/ResourceFont.h"

#include "engine/core/files/FileSystem.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyStore.h"
#include "engine/core/property/PropertyVector.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/text/fonts/BitmapFont.h"
#include "engine/text/fonts/FontFileValues.h"
#include "engine/text/fonts/FontLayer.h"

namespace Tovan2
{

ResourceFont::ResourceFont(Renderer* renderer) : m_renderer(renderer) {}

ResourceFont::~ResourceFont() = default;

void ResourceFont::report(const std::vector<std::string>& problems)
{
    // load calls this in every case, so an empty list must leave the error untouched.
    if (problems.empty())
        return;
    for (const std::string& problem : problems)
        logFault("Font file '%s': %s.\n", logName(getFile()).c_str(), problem.c_str());
    setError(ERROR_INVALID_FORMAT);
}

void ResourceFont::reportSkipped(const std::vector<std::string>& skipped) const
{
    // A file can hold thousands of kerning entries: the log gets the first few.
    constexpr size_t SHOWN = 16;
    // With 20 skipped pieces, 16 get a line of their own and the summary below counts the other 4.
    for (size_t i = 0; i < skipped.size() && i < SHOWN; ++i)
        logFault("Font file '%s': %s; it is skipped.\n", logName(getFile()).c_str(), skipped[i].c_str());
    if (skipped.size() > SHOWN)
        logFault("Font file '%s': %zu more pieces are skipped.\n", logName(getFile()).c_str(),
                 skipped.size() - SHOWN);
}

void ResourceFont::loadNodeImage(const PropertyNode& node, bool maskNeedsImage, int layer,
                                 ResourceManagerBase* manager)
{
    const std::string folder = getDirectoryPart(getFile());
    // With the folder "fonts", the name "a.png" becomes "fonts/a.png"; without a folder it stays
    // as it is. A missing name gives an empty path, which means there is nothing to load.
    auto pathOf = [&folder](const std::string* name)
    { return name ? (folder.empty() ? *name : folder + "/" + *name) : std::string(); };
    const std::string* imageName = fontfile::findText(node, "image");
    const std::string* maskName = fontfile::findText(node, "mask");
    // The font's own mask counts only beside an image, whereas a layer passes false here and may
    // consist of a mask alone.
    if (maskNeedsImage && !imageName)
        maskName = nullptr;
    const std::string image = pathOf(imageName), mask = pathOf(maskName);
    if (image.empty() && mask.empty())
        return;
    auto resource = std::make_shared<ResourceImage>(m_renderer, image, mask, 1, ResourceImage::PADDING_OFF);
    resource->setFileMode(getFileMode());
    resource->load(manager);
    // A failed image is not queued, so complete passes it by and the font keeps its other images.
    if (resource->hasError())
    {
        logFault("Font file '%s': the image '%s' did not load: %s\n", logName(getFile()).c_str(),
                 logName(resource->getLoadName()).c_str(), getErrorText(resource->getError()));
        setError(resource->getError());
        return;
    }
    m_pending.push_back({resource, layer});
}

void ResourceFont::load(ResourceManagerBase* manager)
{
    // What an earlier load left goes first; otherwise a failed reload would still give out the old
    // font, and complete would attach old images to the new one.
    m_font.reset();
    m_pending.clear();
    PropertyStore store;
    store.setMode(getFileMode());
    store.addFile(getFile());
    store.setPath(getFile());
    if (!store.loadFiles())
    {
        // A failure also ends in markLoaded; m_font stays empty, and getContent then returns null.
        setError(ERROR_SUBRESOURCE);
        markLoaded();
        return;
    }
    const PropertyNodePtr node = store.getNode("font");
    if (!node)
    {
        report({"the file has no node \"font\""});
        markLoaded();
        return;
    }

    std::vector<std::string> problems;
    std::vector<std::string> skipped;
    // The main image is queued under -1 before the font exists, which works because complete is
    // what attaches it.
    loadNodeImage(*node, true, -1, manager);
    m_font = std::make_shared<BitmapFont>(*node, nullptr, &problems, &skipped);
    if (const PropertyVectorPtr layers = node->getVector("layers"))
        for (int32_t i = 0; i < layers->size(); ++i)
        {
            const PropertyNodePtr layerNode = layers->getNode(i);
            if (!layerNode)
                continue;
            std::shared_ptr<FontLayer> layer = FontLayer::fromNode(*layerNode, problems, &skipped);
            // The layer count before addLayer is the index this layer is about to get. The loop's
            // i would not do: when entry 1 is no node, entry 2 becomes layer 1.
            loadNodeImage(*layerNode, false, m_font->getLayerCount(), manager);
            m_font->addLayer(layer);
        }
    reportSkipped(skipped);
    report(problems);
    markLoaded();
}

void ResourceFont::complete(ResourceManagerBase* manager)
{
    // Moving the queue into a local leaves m_pending empty, so a second call attaches nothing
    // again, and the image resources are let go on return.
    std::vector<PendingImage> pending;
    pending.swap(m_pending);
    if (!m_font)
        return;
    for (const PendingImage& entry : pending)
    {
        entry.resource->complete(manager);
        // One failed image sets the error but does not keep the remaining ones from being
        // attached.
        if (entry.resource->hasError())
        {
            setError(entry.resource->getError());
            continue;
        }
        std::shared_ptr<Image> image = entry.resource->getImage();
        if (entry.layer < 0)
            m_font->setImage(image);
        else if (std::shared_ptr<FontLayer> layer = m_font->getLayer(entry.layer))
            layer->setImage(image);
    }
}

std::shared_ptr<BaseObject> ResourceFont::getContent()
{
    return m_font;
}

void ResourceFont::unload(ResourceManagerBase* manager)
{
    ResourceObject::unload(manager);
    m_font.reset();
    m_pending.clear();
}

bool ResourceFont::isSameFile(const std::shared_ptr<ResourceObject>& other) const
{
    // The cast gives null for a null pointer as well as for another kind of resource, so the file
    // comparison runs only between two font resources.
    return dynamic_cast<const ResourceFont*>(other.get()) && ResourceObject::isSameFile(other);
}

std::string ResourceFont::toString() const
{
    return std::string(" Object: ") + (m_font ? "not 0" : "NULL") + "; " + ResourceObject::toString();
}

} // namespace Tovan2
