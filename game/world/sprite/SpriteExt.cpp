#include "game/world/sprite/SpriteExt.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/render/images/Image.h"
#include "game/world/context/LevelServices.h"

SpriteExt::SpriteExt()
{
    setLuaClass("SpriteExt");
}

SpriteExt::SpriteExt(float x, float y, std::shared_ptr<Tovan2::Image> image) : Sprite(x, y, std::move(image))
{
    setLuaClass("SpriteExt");
}

SpriteExt::SpriteExt(const std::string& name)
{
    setName(name);
    setLuaClass("SpriteExt");
}

SpriteExt::SpriteExt(const SpriteExt& other)
    : Sprite(other), iHitMask(other), m_floor(other.m_floor), m_levelId(other.m_levelId)
{
    setLuaClass("SpriteExt");
}

SpriteExt::~SpriteExt() = default;

void SpriteExt::set(const Tovan2::LuaVar& description)
{
    Sprite::set(description);
}

void SpriteExt::loadFromProperties(const Tovan2::PropertyNode* node)
{
    Sprite::loadFromProperties(node);
    if (node)
    {
        Tovan2::iEngineContext* context = Tovan2::getEngineContext();
        iHitMask::loadFromProperties(*node, context ? context->getResources() : nullptr);
    }
}

std::shared_ptr<Tovan2::ImageFrame> SpriteExt::getImageFrame()
{
    const std::shared_ptr<Tovan2::Image>& image = getImage();
    return image ? image->getFirstFrame() : nullptr;
}

void SpriteExt::setFloor(float floor)
{
    m_floor = floor;
}

float SpriteExt::getWorldFloor()
{
    return m_floor + getY();
}

float SpriteExt::calcValue(const std::string& name, float defaultValue)
{
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    return level ? level->calcValue(name, defaultValue, this) : defaultValue;
}

bool SpriteExt::def_isInside(float x, float y)
{
    return Sprite::isInside(x, y);
}

void SpriteExt::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    Tovan2::createCppClass(host, "SpriteExt", "Sprite");
}

std::shared_ptr<Tovan2::Factory> SpriteExt::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SpriteExt>>();
}
