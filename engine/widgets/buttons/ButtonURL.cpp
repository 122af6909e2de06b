/*
 * Reads an address and an optional picture for a button, saves the address, and opens it on a
 * native click. Both loaders let the base button read its keys first and end in loadImageFile when
 * a file is named, so that picture replaces an image the base keys may have set. On a click,
 * invokeNative opens the address before it passes control to the base button's callback.
 */
#include "engine/widgets/buttons/ButtonURL.h"

#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/text/TextFormat.h"
#include "engine/render/images/ResourceImage.h"
#include "engine/scene/context/SceneContext.h"

#include <memory>

namespace Tovan2
{

ButtonURL::ButtonURL() : Button(0.0f, 0.0f, nullptr, nullptr, nullptr)
{
    setLuaClass("ButtonURL");
}

ButtonURL::~ButtonURL() = default;

void ButtonURL::loadFromProperties(const PropertyNode* node)
{
    if (!node)
        return;
    Button::loadFromProperties(node);
    if (PropertyValuePtr value = node->getValue("url"))
        m_url = value->getText();
    // The frame count matters only together with a file; without one it is not even read.
    if (PropertyValuePtr file = node->getValue("file"))
    {
        int frames = DEFAULT_FRAMES;
        if (PropertyValuePtr value = node->getValue("frames"))
            frames = stringToInt(value->getText());
        loadImageFile(file->getText(), frames);
    }
}

void ButtonURL::set(const LuaVar& description)
{
    Button::set(description);
    if (!description.isTable())
        return;
    // The upper-case key is tried only when the lower-case one is nil. It is the spelling
    // saveToLua writes, so a saved table loads back through here.
    LuaVar url = description["url"];
    if (url.isNil())
        url = description["URL"];
    if (url.isString())
        m_url = url.toString();
    std::string file;
    if (description.readString("file", file))
    {
        float frames = DEFAULT_FRAMES;
        // The range is tested before the cast, since converting a float that does not fit an int
        // is undefined. 4.7 becomes 4, while 0.5, 5000 and NaN all become 0.
        description.readNumber("frames", frames);
        // A count out of range fails the load like a count below one.
        loadImageFile(file, frames >= 1.0f && frames <= float(MAX_FRAMES) ? static_cast<int>(frames) : 0);
    }
}

void ButtonURL::reset()
{
    Button::reset();
    m_url.clear();
}

void ButtonURL::saveToLua(LuaVar& table)
{
    Button::saveToLua(table);
    if (table.isTable() && !m_url.empty())
        table["URL"] = m_url;
}

void ButtonURL::invokeNative(BaseObject* argument)
{
    // A refused address must not take the game off the screen for nothing.
    if (platform::os::isOpenableUrl(m_url))
        getSceneContext().minimizeFullScreenWindow();
    // Runs for a refused address too, and the native callback below follows whatever the opener
    // does.
    m_opener.open(m_url);
    Button::invokeNative(argument);
}

bool ButtonURL::loadImageFile(const std::string& file, int frames)
{
    iSceneContext& context = getSceneContext();
    auto resource = std::make_shared<ResourceImage>(context.getSceneRenderer(), file, std::string(), frames,
                                                    ResourceImage::PADDING_RENDERER);
    ResourceManagerBase* manager = context.getResources();
    resource->prepare(manager);
    resource->load(manager);
    // Completion is tried only after a clean load, and the error is asked for again below because
    // completing can fail as well.
    if (!resource->hasError())
        resource->complete(manager);
    std::shared_ptr<Image> image = resource->hasError() ? nullptr : resource->getImage();
    if (!image)
    {
        logFault("ButtonURL: the image \"%s\" did not load: %s\n", logName(file).c_str(),
                 resource->describe().c_str());
        return false;
    }
    // Reached only with a usable image, which is how a failed load leaves the old one in place.
    setImage(image);
    return true;
}

} // namespace Tovan2
