#pragma once
// The game's world sprite: a sprite with a hit mask that every world object derives from. It plays
// named animations out of the level's image resources, keeps a world position with a height and a
// floor by which the level sorts it among its siblings, and carries a shadow, an overhead balloon,
// a particle effect, anchor points for hints (SpriteHintPoints) and blinking (SpriteBlinking).
// Values, hearts and the resource table come from the current level through iLevelServices.
#include "engine/core/containers/LiveInstances.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "engine/render/masks/iHitMask.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/world/sprite/SpriteBlinking.h"
#include "game/world/sprite/SpriteHintPoints.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{
class Factory;
class LuaState;
class Mask;
class ParticleEffect;
} // namespace Tovan2

// Every live world sprite is listed (LiveInstances): a sprite that moves in a floor-sorted layer
// crowded with other nodes finds its place among the world sprites alone.
class SpriteExt : public Tovan2::Sprite, public Tovan2::iHitMask, public Tovan2::LiveInstances<SpriteExt>
{
public:
    // The overhead's y was set explicitly; the automatic place above the sprite no longer applies.
    static constexpr uint32_t FLAG_OVERHEAD_Y_SET = 0x20;

    enum eWhenFinished : int
    {
        FinishRewind = 0,
        FinishDefault = 1,
        FinishStay = 2,
    };
    // "rewind", "default", "stay", null-ended.
    static const char* const whenFinishedNames[];

    SpriteExt();
    SpriteExt(float x, float y, std::shared_ptr<Tovan2::Image> image);
    // At (0, 0) without an image, named.
    explicit SpriteExt(const std::string& name);
    // A clone: the overhead is cloned too; shadow and effect are not.
    SpriteExt(const SpriteExt& other);
    SpriteExt& operator=(const SpriteExt&) = delete;
    // Shadow, effect and overhead are marked obsolete for the purge.
    ~SpriteExt() override;

    // ---- node and sprite face ----

    // The sprite's keys, then the world sprite's.
    void set(const Tovan2::LuaVar& description) override;
    // The sprite's keys, then the hit mask's.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    using Tovan2::iHitMask::loadFromProperties;
    void setX(float x) override;
    // Asks for a drawn y: the height is kept.
    void setY(float y) override;
    void setLocation(float x, float y) override;
    // The scripts' "isInside" while it is a function, else def_isInside.
    bool isInside(float x, float y) override;
    // In a floor-sorted layer a world sprite goes after the last sibling whose floor is not above.
    void addChild(Tovan2::GameNode* child) override;
    void setObsolete(bool obsolete) override;
    void setVisible(bool visible) override;
    // Advances the frames of the playing animation; the overhead takes the level's alpha.
    void tick(int ms) override;
    void setFrame(int frame) override;
    using Sprite::getFrame;
    void setImageFrame(std::shared_ptr<Tovan2::ImageFrame> frame) override;
    void setAlpha(float alpha) override;
    void setAnchor(int alignment) override;
    void setAnchor(const Tovan2::AnchorPoint& anchor) override;
    void setAnchor(float x, float y) override;
    using Sprite::setPivot;
    // The world floor, then the sprite's text.
    std::string toString() const override;

    // The first frame of the current image; the hit mask is built from it.
    std::shared_ptr<Tovan2::ImageFrame> getImageFrame() override;
    using Tovan2::Sprite::getImageFrame;

    // ---- animations ----

    virtual void setBaseAnimation(const std::string& name);
    virtual std::string getBaseAnimation() { return m_baseAnimation; }
    // whenFinished −1 keeps the stored action; a frameTime below 0 asks getAnimationFrameTime.
    virtual void playAnimationByName(const std::string& name, int cycles, int whenFinished, int frameTime);
    virtual void replayCurrentAnimation();
    // The image name of an animation: the base animation and the animation's parts joined by "#".
    virtual std::string calcImageName(const std::string& animation);
    // The most specific image the level lists for the name (Algorithms in SpriteExtAnimation.cpp).
    virtual std::string resolveImageName(const std::string& imageName);
    virtual int getAnimationFrameTime(const std::string& animation);
    // Stops the cycles and follows the finish action; nothing while an animation loops for ever.
    void finishCycleAnimation();
    bool isInfiniteAnimation() const;
    bool isCyclingAnimation() const { return m_cycles > 0; }
    bool isPlayingAnimation() const { return isInfiniteAnimation() || m_cycles > 0; }

    // ---- overhead, floors, floater point ----

    virtual void setOverheadPositionX(float x);
    virtual void setOverheadPositionY(float y);
    virtual void setOverheadParent(Tovan2::GameNode* node);
    virtual void setOverheadFrameTime(int ms);
    // The balloon of image id above the sprite (parent null: the overhead parent, else the sprite).
    virtual void createOverhead(const std::string& id, Tovan2::GameNode* parent, bool playSample, bool doPop);
    virtual void removeOverhead(bool doPop);
    // Floors: the sort key in the game and shop layers is the floor plus the sprite's bottom.
    virtual void setFloor(float floor);
    virtual float getFloor() const { return m_floor; }
    virtual float getWorldFloor();
    virtual void setFloaterPositionX(float x);
    virtual void setFloaterPositionY(float y);
    virtual Tovan2::Point_t<float> getFloaterWorldPosition();

    // ---- level services ----

    virtual void heartsToBar(int count, bool gold);
    virtual void addHeartsWithFloater(int count, bool gold);
    virtual void setWorldZ(float z);
    // y is taken with the height the sprite had before the call.
    virtual void setWorldPosition(float x, float y, float z);
    // The current level's value of the name for this sprite (its own tables first).
    virtual float calcValue(const std::string& name, float defaultValue);
    virtual std::string getShadowResource();
    // The hit test without the scripts: the overhead, then the quad and the hit mask.
    virtual bool def_isInside(float x, float y);

    // ---- hooks for subclasses ----

    // Places the shadow.
    virtual void onPositionChanged();
    // The node's place becomes (worldX, worldY − worldZ).
    virtual void applyWorldPosition();
    virtual void updateAnchor() {}
    virtual void updateMask();
    virtual void updateShadow();
    virtual void updateOverheadPosition();
    virtual void updateGridLocks() {}

    // ---- plain operations ----

    // Moves the sprite among the siblings of a floor-sorted layer by the change of its world floor.
    void resortInLayer(float delta);
    // Level coordinates: the parents' world coordinates added up to the game layer.
    float getWorldX();
    float getWorldY();
    float getWorldZ();
    float getOwnWorldX() const { return m_worldX; }
    float getOwnWorldY() const { return m_worldY; }
    float getOwnWorldZ() const { return m_worldZ; }
    // The description's mask: animation masks no longer replace it.
    void setBaseMask(const std::shared_ptr<Tovan2::Mask>& mask);
    // The section image names are looked up in: defaultSection, else the player's level name.
    std::string getLookupSection();
    // Whether the current level lists the image name in the lookup section.
    bool imageExists(const std::string& name);
    // Detaches the sprite from its parent and makes it this sprite's first child.
    void linkNodeUnderAtFront(Tovan2::GameNode* node);
    // The next node of a depth-first walk below root (null: the whole tree).
    Tovan2::GameNode* getNext(Tovan2::GameNode* root);

    // Where hint arrows and dialogs and the shop's marks stand on the sprite.
    const SpriteHintPoints& hints() const { return m_hints; }
    SpriteBlinking& blinking() { return m_blinking; }

    // The particle effect from a text, a table or a whole description; the old one goes. A
    // description reports a library it names that is missing; the scripts' property does not.
    void setEffectFrom(const Tovan2::LuaVar& value, bool reportMissing = false);
    void setEffectEnabled(bool enabled);
    void startEffect();
    void stopEffect();
    Tovan2::ParticleEffect* getEffect() const { return m_effect.get(); }

    // Lua sound samples: a text or {sound, vol, pan, pitch} and {sound, loop, vol, pan, pitch}.
    void playSample(const Tovan2::LuaVar& value);
    void loopSample(const Tovan2::LuaVar& value);
    void stopLoopSample(const Tovan2::LuaVar& value);

    // A node (its position) or a point table; other targets are not known yet.
    void setLocationByTarget(const Tovan2::LuaVar& value);

    uint32_t getSpriteFlags() const { return m_spriteFlags; }
    void setSpriteFlags(uint32_t flags) { m_spriteFlags = flags; }
    SpriteExt* getShadow() const { return m_shadow.get(); }
    SpriteExt* getOverhead() const { return m_overhead.get(); }
    Tovan2::GameNode* getOverheadParent() const;
    float getOverheadPositionX() const { return m_overheadPositionX; }
    float getOverheadPositionY() const { return m_overheadPositionY; }
    int getOverheadFrameTime() const { return m_overheadFrameTime; }
    float getFloaterPositionX() const { return m_floaterPositionX; }
    float getFloaterPositionY() const { return m_floaterPositionY; }
    const std::shared_ptr<Tovan2::Mask>& getBaseMask() const { return m_baseMask; }
    int getCycles() const { return m_cycles; }
    int getWhenFinished() const { return m_whenFinished; }
    int getFrameElapsed() const { return m_frameElapsed; }
    int getCurrentFrameTime() const { return m_currentFrameTime; }
    void setCurrentFrameTime(int ms) { m_currentFrameTime = ms; }
    bool getMirrorLeft() const { return m_mirrorLeft; }
    void setMirrorLeft(bool mirror) { m_mirrorLeft = mirror; }
    const std::string& getCurrentAnimation() const { return m_currentAnimation; }
    const std::string& getCurrentImageName() const { return m_currentImageName; }
    const std::string& getCurrentSection() const { return m_currentSection; }
    const std::string& getDefaultSection() const { return m_defaultSection; }
    void setDefaultSection(const std::string& section) { m_defaultSection = section; }
    const std::string& getDefaultAnimation() const { return m_defaultAnimation; }
    void setDefaultAnimation(const std::string& name) { m_defaultAnimation = name; }
    int getDefaultFrameTime() const { return m_defaultFrameTime; }
    void setDefaultFrameTime(int ms) { m_defaultFrameTime = ms; }
    int getLevelId() const { return m_levelId; }
    void setLevelId(int id) { m_levelId = id; }
    bool getUseLuaIsInside() const { return m_useLuaIsInside; }
    // A script hands the sprite a new hit test: it is tried again.
    void setUseLuaIsInside(bool use) { m_useLuaIsInside = use; }

    // The class "SpriteExt" on "Sprite" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // The frame advance of one tick.
    void advanceFrames(int ms);
    void showAnimationImage(const std::string& imageName, int cycles, int frameTime, const std::string& name);
    // The anchor setters' common tail: re-sort, the shadow's anchor, overhead and grid locks.
    void afterAnchorChange(float floorBefore);
    void readDescriptionPoints(const Tovan2::LuaVar& description);
    void dropEffect();

    uint32_t m_spriteFlags = 0;
    Tovan2::SmartPtr<SpriteExt> m_shadow;
    std::shared_ptr<Tovan2::Mask> m_baseMask;
    Tovan2::SmartPtr<Tovan2::ParticleEffect> m_effect;
    float m_worldX = 0.0f;
    float m_worldY = 0.0f;
    float m_worldZ = 0.0f;
    float m_floaterPositionX = 0.0f;
    float m_floaterPositionY = 0.0f;
    float m_floor = 0.0f;
    Tovan2::SmartPtr<SpriteExt> m_overhead;
    // Not owned: the overhead's parent may leave the tree before the sprite does.
    Tovan2::WeakRef<Tovan2::GameNode> m_overheadParent;
    float m_overheadPositionX = 0.0f;
    float m_overheadPositionY = 0.0f;
    int m_overheadFrameTime = 0;
    int m_frameElapsed = 0;
    int m_currentFrameTime = 0;
    int m_cycles = 0;
    int m_whenFinished = FinishDefault;
    bool m_useLuaIsInside = true;
    bool m_inLuaIsInside = false;
    bool m_mirrorLeft = false;
    std::string m_baseAnimation;
    std::string m_currentAnimation;
    std::string m_currentImageName;
    std::string m_defaultSection = "objects";
    std::string m_currentSection;
    std::string m_defaultAnimation;
    int m_defaultFrameTime = 50;
    SpriteHintPoints m_hints{*this};
    SpriteBlinking m_blinking{*this};
    int m_levelId = 0;
};
