#pragma once
// The application's resource manager: the resource machinery of the core with the typed getters,
// which name the content types of the layers below the application. It listens on the message bus
// and ignores every message.
#include "engine/core/message/MessageSender.h"
#include "engine/core/resources/ResourceManagerBase.h"

#include <memory>
#include <string>

namespace Tovan2
{

class Font;
class Image;
class LuaState;
class Mask;
class ObjectFactory;

class ResourceManager : public ResourceManagerBase, public iMessageListener
{
public:
    // Either pointer may be null; neither is owned.
    ResourceManager(LuaState* luaState, ObjectFactory* factory, eLoaderMode mode = eLoaderMode::THREADED);
    // Stops the loader after the resource in hand and joins it.
    ~ResourceManager() override;

    void onMessage(const Message& /*message*/) override {}

    // The first image of the image resource; empty when it is missing, failed or has none.
    std::shared_ptr<Image> getImage(const std::string& name);
    std::shared_ptr<Image> getImage(const std::string& name, const std::string& sectionName);
    // The font of the font resource; empty when it is missing, failed or not a font.
    std::shared_ptr<Font> getFont(const std::string& name);
    std::shared_ptr<Font> getFont(const std::string& name, const std::string& sectionName);
    std::shared_ptr<Mask> getMask(const std::string& name);
    std::shared_ptr<Mask> getMask(const std::string& name, const std::string& sectionName);

    LuaState* getLuaState() const { return m_luaState; }

private:
    LuaState* m_luaState;
};

} // namespace Tovan2
