#pragma once
// The game's world sprite: a sprite with a hit mask that every world object derives from. It keeps
// a floor by which the level sorts it among its siblings and asks the current level for values.
#include "engine/render/masks/iHitMask.h"
#include "engine/scene/sprite/Sprite.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class LuaState;
} // namespace Tovan2

class SpriteExt : public Tovan2::Sprite, public Tovan2::iHitMask
{
public:
    SpriteExt();
    SpriteExt(float x, float y, std::shared_ptr<Tovan2::Image> image);
    // At (0, 0) without an image, named.
    explicit SpriteExt(const std::string& name);
    SpriteExt(const SpriteExt& other);
    SpriteExt& operator=(const SpriteExt&) = delete;
    ~SpriteExt() override;

    // The sprite's keys, then the world sprite's.
    void set(const Tovan2::LuaVar& description) override;
    // The sprite's keys, then the hit mask's.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;

    // The first frame of the current image; the hit mask is built from it.
    std::shared_ptr<Tovan2::ImageFrame> getImageFrame() override;

    // Floors: the sort key in the game and shop layers is the floor plus the sprite's bottom.
    virtual void setFloor(float floor);
    virtual float getFloor() const { return m_floor; }
    virtual float getWorldFloor();

    // The current level's value of the name for this sprite (its own tables first).
    virtual float calcValue(const std::string& name, float defaultValue);

    // The hit test without the scripts: the quad and the hit mask.
    virtual bool def_isInside(float x, float y);

    int getLevelId() const { return m_levelId; }
    void setLevelId(int id) { m_levelId = id; }

    // The class "SpriteExt" on "Sprite" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    float m_floor = 0.0f;
    int m_levelId = 0;
};
