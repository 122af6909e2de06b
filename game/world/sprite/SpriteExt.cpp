/*
 * Builds a world sprite directly, from a Lua description, from a property node or as a clone, and
 * releases its attachments at the end. A description is applied in a fixed order: names, section
 * and frame time are stored first, because the first animation reads them, and the hit mask comes
 * last, because playing an animation may set a mask of its own. A clone copies the stored state,
 * takes a copy of the overhead and then asks for its current animation again. Shadow, effect and
 * overhead are separate nodes, so the destructor marks them obsolete.
 */
#include "game/world/sprite/SpriteExt.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"

#include <cstdio>

// The index of a name is its eWhenFinished value, "stay" at 2 being FinishStay, so the order here
// and in the enum must stay the same. The null at the end lets a reader stop without a count.
const char* const SpriteExt::whenFinishedNames[] = {"rewind", "default", "stay", nullptr};

SpriteExt::SpriteExt()
{
    setLuaClass("SpriteExt");
}

// World and node position start out equal because the height is 0. No base animation is set, so
// playAnimationByName does nothing until one is given, and the image passed in stays.
SpriteExt::SpriteExt(float x, float y, std::shared_ptr<Tovan2::Image> image)
    : Sprite(x, y, std::move(image)), m_worldX(x), m_worldY(y)
{
    setLuaClass("SpriteExt");
}

SpriteExt::SpriteExt(const std::string& name)
{
    setName(name);
    setLuaClass("SpriteExt");
}

// The helpers are bound to the clone, not to the source: the hint points are copied onto *this,
// and blinking starts afresh. Shadow and effect stay null. The script hit test flag is back at its
// default of true, so the clone looks for a script's "isInside" by itself.
SpriteExt::SpriteExt(const SpriteExt& other)
    : Sprite(other), iHitMask(other), Tovan2::LiveInstances<SpriteExt>(), m_spriteFlags(other.m_spriteFlags),
      m_baseMask(other.m_baseMask), m_worldX(other.m_worldX), m_worldY(other.m_worldY),
      m_worldZ(other.m_worldZ), m_floaterPositionX(other.m_floaterPositionX),
      m_floaterPositionY(other.m_floaterPositionY), m_floor(other.m_floor),
      m_overheadPositionX(other.m_overheadPositionX), m_overheadPositionY(other.m_overheadPositionY),
      m_overheadFrameTime(other.m_overheadFrameTime), m_frameElapsed(other.m_frameElapsed),
      m_currentFrameTime(other.m_currentFrameTime), m_cycles(other.m_cycles),
      m_whenFinished(other.m_whenFinished), m_mirrorLeft(other.m_mirrorLeft),
      m_baseAnimation(other.m_baseAnimation), m_currentAnimation(other.m_currentAnimation),
      m_currentImageName(other.m_currentImageName), m_defaultSection(other.m_defaultSection),
      m_currentSection(other.m_currentSection), m_defaultAnimation(other.m_defaultAnimation),
      m_defaultFrameTime(other.m_defaultFrameTime), m_hints(*this, other.m_hints), m_blinking(*this),
      m_levelId(other.m_levelId)
{
    setLuaClass("SpriteExt");
    Tovan2::GameNode* otherParent = other.getOverheadParent();
    // This runs the same constructor for the overhead, so an overhead that carries one of its own
    // is cloned with it.
    if (other.m_overhead)
        m_overhead = Tovan2::SmartPtr<SpriteExt>(new SpriteExt(*other.m_overhead));
    // An overhead that sat on the source sits on the clone; one under another node joins it there.
    if (!otherParent || otherParent == &other)
    {
        m_overheadParent = this;
        if (m_overhead)
            addChild(m_overhead.get());
    }
    else
    {
        m_overheadParent = otherParent;
        if (m_overhead)
            otherParent->addChild(m_overhead.get());
    }
    // Inside a constructor the virtual calls reach the versions of SpriteExt, not those of a
    // subclass. Image name and cycles are already copied, so the call returns early, with the
    // copied frame position intact, unless the default frame time or section differs from what was
    // playing.
    playAnimationByName(m_currentAnimation, m_cycles, -1, -1);
}

SpriteExt::~SpriteExt()
{
    if (m_shadow)
        m_shadow->setObsolete(true);
    if (m_effect)
        m_effect->setObsolete(true);
    if (m_overhead)
        m_overhead->setObsolete(true);
}

// The lock holds the node only within this statement. The caller gets a plain pointer that is null
// once the node is gone and must not be kept.
Tovan2::GameNode* SpriteExt::getOverheadParent() const
{
    return m_overheadParent.lock().get();
}

void SpriteExt::readDescriptionPoints(const Tovan2::LuaVar& description)
{
    m_hints.readFrom(description);
    // Stored as they stand: the automatic overhead y still replaces a description's y.
    Tovan2::LuaVar overhead = description["overheadPosition"];
    if (overhead.isTable())
    {
        // The point starts from the stored values, so a coordinate that readPoint leaves untouched
        // keeps its old value.
        Tovan2::Point_t<float> point(m_overheadPositionX, m_overheadPositionY);
        overhead.readPoint(point);
        m_overheadPositionX = point.x;
        m_overheadPositionY = point.y;
    }
    Tovan2::LuaVar floater = description["floaterPosition"];
    if (floater.isTable())
    {
        Tovan2::Point_t<float> point(m_floaterPositionX, m_floaterPositionY);
        floater.readPoint(point);
        m_floaterPositionX = point.x;
        m_floaterPositionY = point.y;
    }
}

void SpriteExt::set(const Tovan2::LuaVar& description)
{
    Sprite::set(description);
    if (!description.isTable())
        return;

    Tovan2::LuaVar calc = description["calcImageName"];
    if (calc.isString())
    {
        // The text is evaluated as a Lua expression, so "function(a) return a end" yields a
        // function. A result that cannot be called is dropped.
        if (Tovan2::LuaState* host = description.getHost())
            calc = host->doString("return " + calc.toString());
    }
    if (calc.isCallable())
        getLuaTable().rawSetField("calcImageName", calc);

    description.readString("baseAnimation", m_baseAnimation);
    description.readString("defaultAnimation", m_defaultAnimation);
    description.readString("defaultSection", m_defaultSection);
    description.readInt("defaultFrameTime", m_defaultFrameTime);
    description.readNumber("floor", m_floor);
    description.readInt("levelId", m_levelId);
    readDescriptionPoints(description);

    // The frame time has to be stored before the overhead is created: createOverhead reads it to
    // decide whether the balloon gets a frame modifier.
    int overheadFrameTime = 0;
    if (description.readInt("overheadFrameTime", overheadFrameTime))
        setOverheadFrameTime(overheadFrameTime);
    Tovan2::LuaVar overheadId = description["overheadId"];
    if (overheadId.toBool())
        createOverhead(overheadId.toString(), nullptr, true, true);

    int cycles = 0;
    description.readInt("cycles", cycles);
    // Without "cycles" the count is 0 and the first frame stands still. The base animation's own
    // name serves as the fallback, which calcImageName turns into the base name alone.
    const std::string first = !m_defaultAnimation.empty() ? m_defaultAnimation : getBaseAnimation();
    if (!first.empty())
    {
        playAnimationByName(first, cycles, -1, -1);
        // The image name is stored only once an image was found, so an empty one here means
        // nothing was ever shown. That includes a default animation given without a base
        // animation.
        if (m_currentImageName.empty())
            Tovan2::logFault("SpriteExt \"%s\": no image for the animation \"%s\"\n",
                             Tovan2::logName(getName()).c_str(), Tovan2::logName(first).c_str());
    }

    bool visible = true;
    if (description.readBool("initialVisible", visible))
        setVisible(visible);

    setEffectFrom(description, true);
    copySetupTable(description);
    // The copy just put the description's text back; the compiled function is what callers get.
    if (calc.isCallable())
        getLuaTable().rawSetField("calcImageName", calc);

    // Loaded after the first animation, whose updateMask may already have set a mask. Keeping the
    // result in m_baseMask stops later animations from replacing it; if nothing loads, it stays
    // null and animation masks go on applying.
    if (!description.getFieldByNames("hitmask|hitMask").isNil())
    {
        Tovan2::iEngineContext* context = Tovan2::getEngineContext();
        iHitMask::loadFromLua(description, context ? context->getResources() : nullptr);
        m_baseMask = getMask();
        if (!m_baseMask)
            Tovan2::logFault(
                "SpriteExt \"%s\": no hit mask \"%s\"\n", Tovan2::logName(getName()).c_str(),
                Tovan2::logName(description.getFieldByNames("hitmask|hitMask").toString()).c_str());
    }
    else
        iHitMask::loadFromLua(description, nullptr);
}

void SpriteExt::loadFromProperties(const Tovan2::PropertyNode* node)
{
    Sprite::loadFromProperties(node);
    // The sprite part accepts the pointer as it comes, but the mask loader takes a reference, so a
    // null node must stop here.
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

std::string SpriteExt::toString() const
{
    char floor[32];
    // A floor of 3.5 gives "3.5 " in front of the sprite's text. A number too long for the buffer
    // is cut off by snprintf, not written past the end. The cast is needed because getWorldFloor
    // is not const.
    std::snprintf(floor, sizeof(floor), "%.1f ",
                  static_cast<double>(const_cast<SpriteExt*>(this)->getWorldFloor()));
    return floor + Sprite::toString();
}

std::shared_ptr<Tovan2::Factory> SpriteExt::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SpriteExt>>();
}
