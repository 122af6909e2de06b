// What hangs on a world sprite and follows it: the shadow, the animation hit mask, the overhead
// balloon and the floater point; and the hit test.
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/render/images/Image.h"
#include "engine/render/masks/Mask.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/world/context/LevelServices.h"
#include "game/world/context/ShellServices.h"
#include "game/world/sound/WorldSound.h"
#include "game/world/sprite/SpriteExt.h"

#include <algorithm>

namespace
{

std::string underscored(std::string text)
{
    std::replace(text.begin(), text.end(), '#', '_');
    return text;
}

} // namespace

// ---- shadow ----

std::string SpriteExt::getShadowResource()
{
    // "HERO#WALK" gives "HERO_WALK_SHADOW". The name comes from the image shown, not from the
    // animation asked for.
    return underscored(m_currentImageName) + "_SHADOW";
}

void SpriteExt::updateShadow()
{
    // Through the table, so that a script's own value or getter wins over the native one.
    Tovan2::LuaVar table = getLuaTable();
    const std::string name =
        table.isTable() ? Tovan2::LuaVar(table["shadowResource"]).toString() : getShadowResource();
    if (!imageExists(name))
    {
        if (m_shadow)
        {
            // The node is marked before the pointer is let go, since the level's world was given
            // the shadow too and would otherwise go on showing it.
            m_shadow->setObsolete(true);
            m_shadow = nullptr;
        }
        return;
    }
    if (!m_shadow)
    {
        // The shadow is a full world sprite, so playing its image runs updateShadow on it as well.
        // That ends there unless the level also lists a shadow for the shadow's own image name.
        m_shadow = Tovan2::SmartPtr<SpriteExt>(new SpriteExt(0.0f, 0.0f, nullptr));
        // Section and frame time must be in place before setBaseAnimation below, which looks the
        // image up at once.
        m_shadow->m_defaultSection = getLookupSection();
        m_shadow->m_defaultFrameTime = m_defaultFrameTime;
        m_shadow->setName(getName() + " - Shadow");
        if (iLevelServices* level = Tovan2::findService<iLevelServices>())
            level->addToWorld(m_shadow.get());
    }
    m_shadow->setBaseAnimation(name);
    // The shadow may have fewer frames than the sprite: frame 5 on a shadow of 4 frames shows
    // frame 1. The lower bound of 1 prevents a division by zero.
    m_shadow->setFrame(getFrame() % std::max(m_shadow->getFrameCount(), 1));
    m_shadow->setAnchor(getAnchor());
    m_shadow->setPivot(getPivot());
    // The flip is decided inside playAnimationByName, so changing the flag alone would not turn
    // the image.
    if (m_shadow->m_mirrorLeft != m_mirrorLeft)
    {
        m_shadow->m_mirrorLeft = m_mirrorLeft;
        m_shadow->replayCurrentAnimation();
    }
    // The layer sorts by floor plus bottom edge. A shadow 40 high gets the floor -40, so it sorts
    // by its top edge and comes earlier than its bottom would put it.
    m_shadow->setFloor(-m_shadow->getHeight());
    // Level coordinates are used because the shadow was added to the world and is not a child of
    // the sprite. A world y of 200 with a height of 30 gives 170.
    m_shadow->setX(getWorldX());
    m_shadow->setY(getWorldY() - getWorldZ());
}

// ---- hit mask ----

void SpriteExt::updateMask()
{
    const std::string name = underscored(m_currentImageName) + "_MASK";
    std::shared_ptr<Tovan2::Mask> mask;
    if (imageExists(name))
    {
        Tovan2::iEngineContext* context = Tovan2::getEngineContext();
        Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
        if (resources)
            mask = resources->getContentAs<Tovan2::Mask>(name, getLookupSection());
        if (!mask)
            Tovan2::logFault("SpriteExt \"%s\": the mask \"%s\" is missing\n",
                             Tovan2::logName(getName()).c_str(), Tovan2::logName(name).c_str());
    }
    // A mask from the description wins over those of the animations. Without one, a null mask is
    // passed on too, so the mask of the previous image does not linger.
    if (!m_baseMask && mask != getMask())
        iHitMask::setMask(mask);
}

// Passing null gives the choice back to the animations: the next updateMask then sets the mask of
// the current image.
void SpriteExt::setBaseMask(const std::shared_ptr<Tovan2::Mask>& mask)
{
    m_baseMask = mask;
    iHitMask::setMask(mask);
}

// ---- hit test ----

bool SpriteExt::isInside(float x, float y)
{
    Tovan2::LuaVar table = getLuaTable();
    // The class lookup also finds the node's own bound "isInside", which would call back here for
    // ever; only a script's function counts. A script that asks its node's "isInside" from inside
    // its own hit test gets the default test.
    if (m_useLuaIsInside && !m_inLuaIsInside && table.isTable())
    {
        Tovan2::LuaVar function = table["isInside"];
        if (function.isCallable() && !function.isCFunction())
        {
            // The script may drop the last reference to this sprite during the call. Holding one
            // here keeps the object alive until the flag below has been reset.
            Tovan2::SmartPtr<SpriteExt> keepAlive(this);
            m_inLuaIsInside = true;
            const bool inside =
                function.callFirst(table, static_cast<double>(x), static_cast<double>(y)).toBool();
            m_inLuaIsInside = false;
            return inside;
        }
        // No script function was found, so later tests skip the table lookup. A function added
        // afterwards is noticed only once setUseLuaIsInside(true) is called.
        m_useLuaIsInside = false;
    }
    return def_isInside(x, y);
}

bool SpriteExt::def_isInside(float x, float y)
{
    // The balloon counts as part of the sprite. It is asked through isInside, so a script's hit
    // test on the balloon applies as well.
    if (m_overhead && m_overhead->isInside(x, y))
        return true;
    const float width = getWidth();
    const float height = getHeight();
    if (width <= 0.0f || height <= 0.0f)
        return false;
    const Tovan2::Point_t<float> local = globalToLocal(x, y);
    // The left and top edges belong to the sprite, the right and bottom ones do not: at a width of
    // 64, x = 0 is inside and x = 64 is outside. Written as a negation, the test also rejects
    // coordinates that are not numbers.
    if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < width && local.y < height))
        return false;
    return hitTest(local) != MISS;
}

// ---- overhead ----

void SpriteExt::setOverheadPositionX(float x)
{
    m_overheadPositionX = x;
}

void SpriteExt::setOverheadPositionY(float y)
{
    m_overheadPositionY = y;
    // From here on updateOverheadPosition keeps this y instead of working it out from the anchor.
    m_spriteFlags |= FLAG_OVERHEAD_Y_SET;
}

// Only the reference changes. A balloon already shown stays under its old parent until
// createOverhead is called again.
void SpriteExt::setOverheadParent(Tovan2::GameNode* node)
{
    m_overheadParent = node;
}

void SpriteExt::setOverheadFrameTime(int ms)
{
    m_overheadFrameTime = ms;
}

// An empty id or an unknown image leaves a present balloon alone. With the same image the balloon
// is kept and only attached and placed again, without pop or sound; with another image the old one
// is removed and a new one made.
void SpriteExt::createOverhead(const std::string& id, Tovan2::GameNode* parent, bool playSample, bool doPop)
{
    if (id.empty())
        return;
    std::shared_ptr<Tovan2::Image> image = Tovan2::findImageByName(id);
    if (!image)
        Tovan2::logFault("SpriteExt \"%s\": no overhead image \"%s\"\n", Tovan2::logName(getName()).c_str(),
                         Tovan2::logName(id).c_str());
    if (m_overhead)
    {
        if (!image)
            return;
        if (m_overhead->getImage() != image)
            removeOverhead(doPop);
    }
    if (!image)
        return;
    if (!m_overhead)
    {
        m_overhead = Tovan2::SmartPtr<SpriteExt>(new SpriteExt(0.0f, 0.0f, image));
        m_overhead->setAnchor(Tovan2::AnchorPoint::Bottom);
        iShellServices* shell = Tovan2::findService<iShellServices>();
        // Without the shell the balloon simply shows.
        if (doPop && shell)
        {
            // The balloon starts at scale 0 only when the shell is there to pop it up; without the
            // shell it would stay invisible.
            m_overhead->setScale(0.0f);
            shell->popNode(m_overhead.get(), 0, false, true);
        }
        if (playSample)
            playPannedSound("SND_TREATMENT_BALLOON:sound", getScreenX());
    }
    // This also runs for a balloon that was kept. Without a scene animation group it is still
    // attached, but gets no frame modifier.
    if (m_overheadFrameTime > 0)
    {
        if (std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup(""))
        {
            auto frames = std::make_shared<Tovan2::ModifierFrame>(m_overheadFrameTime, -1, 0, false);
            frames->setClient(m_overhead.get());
            group->add(frames);
        }
    }
    Tovan2::GameNode* target = parent;
    // The stored parent is a weak reference and may be gone by now, in which case the balloon
    // falls back to the sprite itself.
    if (!target)
        target = getOverheadParent();
    if (!target)
        target = this;
    target->addChild(m_overhead.get());
    updateOverheadPosition();
}

void SpriteExt::removeOverhead(bool doPop)
{
    if (!m_overhead)
        return;
    // The balloon is a client of the frame modifier added in createOverhead, so the animation tree
    // is told before the balloon leaves.
    if (std::shared_ptr<Tovan2::AnimTree> tree = Tovan2::getSceneContext().getAnimTree())
        tree->clientDestroyed(m_overhead.get());
    SpriteExt* overhead = m_overhead.get();
    // A hidden, fully transparent or zero-scaled balloon has nothing to pop, so it is marked
    // obsolete straight away.
    const bool shown = overhead->isVisible() && overhead->getAlpha() != 0.0f &&
                       overhead->getScaleX() != 0.0f && overhead->getScaleY() != 0.0f;
    iShellServices* shell = Tovan2::findService<iShellServices>();
    if (shown && doPop && shell)
        shell->popNode(overhead, 0, true, false);
    else
    {
        overhead->setObsolete(true);
        if (shown)
            overhead->setVisible(false);
    }
    // The pointer is cleared last, as the steps above still use the balloon. It is cleared even
    // while the balloon is popping out, so createOverhead can make the next one at once.
    m_overhead = nullptr;
}

void SpriteExt::updateOverheadPosition()
{
    if (!m_overhead)
        return;
    // Worked out anew on each call, so the balloon follows a changed anchor: an anchor y of 80
    // gives -95. The x has no automatic value.
    if (!(m_spriteFlags & FLAG_OVERHEAD_Y_SET))
        m_overheadPositionY = -getAnchor().y - 15.0f;
    m_overhead->setLocation(m_overheadPositionX, m_overheadPositionY);
}

// ---- floater point ----

void SpriteExt::setFloaterPositionX(float x)
{
    m_floaterPositionX = x;
}

void SpriteExt::setFloaterPositionY(float y)
{
    m_floaterPositionY = y;
}

Tovan2::Point_t<float> SpriteExt::getFloaterWorldPosition()
{
    const Tovan2::Point_t<float> origin = getScreenPoint();
    // The offset is added to the screen point as it is: an origin of (100, 50) with a floater
    // point of (0, -20) gives (100, 30).
    return Tovan2::Point_t<float>(origin.x + m_floaterPositionX, origin.y + m_floaterPositionY);
}
