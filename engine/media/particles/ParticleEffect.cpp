/*
 * Drives one emitter through a node's tick and draw. A library and an emitter name are chosen
 * first, start turns them into an emitter instance, and each tick scales the time by the speed,
 * passes it to update and then looks whether the effect has ended. m_emitter is the switch for all
 * of this: while it is null, tick and draw do nothing. With a follow node, update maps the
 * emission point into that node's space and draw maps the particles back.
 */
#include "engine/media/particles/ParticleEffect.h"

#include "engine/core/system/FloatToInt.h"
#include "engine/core/system/LogFault.h"

#include "engine/core/containers/SmartPtr.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/media/particles/ParticleManager.h"
#include "engine/render/graphics/Graphics.h"
#include "engine/render/particles/ParticleDevice.h"
#include "platform/particles/Emitter.h"

#include <algorithm>

namespace Tovan2
{

namespace
{

// addInitialTime advances in steps of at most this many ms.
constexpr int INITIAL_TIME_STEP_MS = 20;
// The longest pre-run: particles live seconds, so by then an effect looks as it will at any later
// time; a script asking for hours would otherwise stall the game for minutes.
constexpr int MAX_INITIAL_TIME_MS = 60000;

} // namespace

ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library)
    : ParticleEffect(std::move(library), 0)
{
}

ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library, int emitterIndex)
{
    setLuaClass("ParticleEffect");
    setLibrary(std::move(library));
    selectEmitter(emitterIndex);
}

ParticleEffect::ParticleEffect(std::shared_ptr<ParticleLibrary> library, const std::string& emitterName)
{
    setLuaClass("ParticleEffect");
    setLibrary(std::move(library));
    selectEmitter(emitterName);
}

ParticleEffect::~ParticleEffect()
{
    // Members are destroyed in reverse order of declaration, which would let go of the library
    // before the emitter; the reset drops the emitter while the library is still held.
    m_emitter.reset();
    detachFromLua();
}

void ParticleEffect::setLibrary(std::shared_ptr<ParticleLibrary> library)
{
    // The emitter name and a running emitter stay as they are. The name is looked up in the new
    // library at the next start.
    m_library = std::move(library);
    m_manager = m_library ? m_library->getManager() : nullptr;
}

void ParticleEffect::selectEmitter(int index)
{
    if (m_library && index >= 0 && index < m_library->getEmitterCount())
        m_emitterName = m_library->getEmitterName(index);
}

void ParticleEffect::selectEmitter(const std::string& name)
{
    if (m_library && m_library->hasEmitter(name))
        m_emitterName = name;
}

std::shared_ptr<ParticleLibrary> ParticleEffect::findLibrary(const std::string& name,
                                                             const std::string& section)
{
    iEngineContext* context = getEngineContext();
    ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    return resources ? resources->getContentAs<ParticleLibrary>(name, section) : nullptr;
}

std::shared_ptr<ParticleLibrary> ParticleEffect::findLibrary(const std::string& name)
{
    iEngineContext* context = getEngineContext();
    ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    return resources ? resources->getContentAs<ParticleLibrary>(name) : nullptr;
}

void ParticleEffect::loadFromProperties(const PropertyNode* node)
{
    Sprite::loadFromProperties(node);
    if (!node)
        return;
    PropertyValuePtr library = node->getValue("library");
    if (!library)
        return;
    PropertyValuePtr section = node->getValue("section");
    // When the library is not found, the effect is left without one: selectEmitter then changes
    // nothing and start makes no emitter.
    setLibrary(findLibrary(library->toString(), section ? section->toString() : std::string()));
    if (PropertyValuePtr emitter = node->getValue("default"))
        selectEmitter(emitter->toString());
    else
        selectEmitter(0);
}

void ParticleEffect::set(const LuaVar& description)
{
    Sprite::set(description);
    std::string library;
    if (description.readString("library", library))
    {
        std::string section;
        description.readString("section", section);
        setLibrary(findLibrary(library, section));
        // "emitter" wins over "default". A number is taken as an index, so 2 picks the third
        // emitter, and one out of range keeps the earlier name.
        LuaVar emitter = description["emitter"];
        if (emitter.isNil())
            emitter = description["default"];
        if (emitter.isString())
            selectEmitter(emitter.asStdString());
        else if (emitter.isNumber())
            selectEmitter(checkedFloatToInt<int>(emitter.toNumber()));
        else
            selectEmitter(0);
    }
    description.readBool("removeWhenFinished", m_removeWhenFinished);
    bool play = false;
    // Starting comes last because it needs the library and the emitter name read above.
    if (description.readBool("play|start", play) && play)
        start();
}

void ParticleEffect::start()
{
    // A restart begins with fresh clocks and without the old emitter, even when no new one can be
    // made below.
    stop();
    if (m_library && m_library->getFile() && m_library->hasEmitter(m_emitterName))
    {
        m_emitter = m_library->getEmitter(m_emitterName, m_variation);
        m_active = m_emitter != nullptr;
    }
}

void ParticleEffect::stop()
{
    m_initialTime = 0.0f;
    m_active = false;
    m_time = 0.0f;
    // A negative value means no particles have been seen yet, which keeps tick from ending an
    // effect whose emitter has not begun to emit.
    m_lastAliveTime = -1.0f;
    m_emitter.reset();
}

void ParticleEffect::setFollow(GameNode* node)
{
    m_follow = node;
}

GameNode* ParticleEffect::getFollow() const
{
    return m_follow.lock().get();
}

GameNode* ParticleEffect::commonAncestor(GameNode* a, GameNode* b)
{
    // Climbs from a and compares each node with b and all its ancestors, so the first match is the
    // nearest one. The cost is the product of both depths, paid in each update and draw that has a
    // follow node.
    for (GameNode* x = a; x; x = x->getParent())
        for (GameNode* y = b; y; y = y->getParent())
            if (x == y)
                return x;
    return nullptr;
}

// Needs an emitter: tick and addInitialTime test for one before they call this.
void ParticleEffect::update(float seconds)
{
    // The offset is a point in the effect's own space. It is used as it is without a follow node;
    // otherwise it goes up to the common ancestor and down into the follow node's space.
    Point_t<float> point(m_followOffsetX, m_followOffsetY);
    if (GameNode* follow = getFollow())
    {
        GameNode* ancestor = commonAncestor(this, follow);
        Matrix3x3 toAncestor;
        Matrix3x3 toFollow;
        getTransformTo(toAncestor, ancestor, true);
        follow->getInverseTransformTo(toFollow, ancestor, true);
        point = toAncestor.transformPoint(point.x, point.y);
        point = toFollow.transformPoint(point.x, point.y);
    }
    // The emitter's clock includes the pre-run, so it goes on from where addInitialTime left it.
    const float time = m_time + m_initialTime;
    m_emitter->prepare(time, seconds);
    m_emitter->move(time, seconds, point.x, point.y, 0.0f, m_emitting);
    if (m_emitter->hasParticles())
        m_lastAliveTime = time;
}

void ParticleEffect::tick(int ms)
{
    if (!m_emitter)
        return;
    // Effect time, not real time: 16 ms at speed 2 advance the emitter by 0.032 s.
    const float seconds = static_cast<float>(ms) * m_speed / 1000.0f;
    m_time += seconds;
    update(seconds);
    if (m_emitter->hasParticles())
        return;
    // A script's speed or linger time may be anything, infinities and NaN too.
    const int linger =
        checkedFloatToInt<int>(checkedFloatToInt<int>(m_lingerTime * 1000.0f) * double(m_speed));
    // The linger time is scaled by the speed because both clocks here run in effect time. The
    // default 0.1 s at speed 2 gives 200 ms of effect time, which pass in 100 ms of real time.
    if (m_lastAliveTime >= 0.0f && linger < checkedFloatToInt<int>((m_time - m_lastAliveTime) * 1000.0f))
    {
        // Stopping before the callback lets the callback call start again without having the new
        // emitter dropped here.
        stop();
        // The callback may drop the effect's last outside reference: keep it alive through it.
        SmartPtr<GameNode> self(this);
        if (m_callback)
            m_callback(*this);
        // Read after the callback, which may still change the flag. A callback that restarts the
        // effect has to clear it if the node is to stay.
        if (m_removeWhenFinished)
            setObsolete(true);
    }
}

void ParticleEffect::addInitialTime(int ms)
{
    if (ms > MAX_INITIAL_TIME_MS)
    {
        logFault("ParticleEffect: a pre-run of %d ms is cut to %d ms.\n", ms, MAX_INITIAL_TIME_MS);
        ms = MAX_INITIAL_TIME_MS;
    }
    if (!m_emitter)
    {
        m_initialTime += static_cast<float>(ms) / 1000.0f;
        return;
    }
    // Small steps let the emitter live through the time instead of jumping over it: 50 ms run as
    // 20, 20 and 10. The speed is not applied here, and zero or less runs nothing.
    while (ms > 0)
    {
        const int step = std::min(ms, INITIAL_TIME_STEP_MS);
        m_initialTime += static_cast<float>(step) / 1000.0f;
        update(static_cast<float>(step) / 1000.0f);
        ms -= step;
    }
}

void ParticleEffect::draw(Graphics& graphics)
{
    if (!m_emitter || !m_manager || !m_manager->getDevice())
        return;
    bool pushed = false;
    GameNode* follow = getFollow();
    if (follow)
    {
        // Particles are stored in the follow node's space, so the pushed matrix takes them to the
        // common ancestor first and from there into the effect's space.
        GameNode* ancestor = commonAncestor(this, follow);
        Matrix3x3 followToAncestor;
        Matrix3x3 ancestorToEffect;
        follow->getTransformTo(followToAncestor, ancestor, true);
        getInverseTransformTo(ancestorToEffect, ancestor, true);
        graphics.pushTransform(Matrix3x3::multiply(ancestorToEffect, followToAncestor));
        pushed = true;
        graphics.setSprite(*this, getQuad());
        // The effect's own rotation, skew and scale must not apply to the follow node's space.
        graphics.setRotation(0.0f);
        graphics.setSkewX(0.0f);
        graphics.setSkewY(0.0f);
        graphics.setScale(1.0f);
    }
    else
        graphics.setSprite(*this, getQuad());
    // The device draws into the context for the length of the kit's render only.
    std::shared_ptr<Graphics> context(std::shared_ptr<Graphics>(), &graphics);
    // The pointer has an empty owner, so dropping it does not delete the caller's Graphics. It
    // also keeps nothing alive, which is why the device is cleared right after the render.
    m_manager->getDevice()->setGraphics(context);
    m_emitter->render();
    m_manager->getDevice()->setGraphics(nullptr);
    graphics.flushBatches();
    // Popped only when pushed above, so the caller's transform stack stays balanced.
    if (pushed)
        graphics.popTransform();
}

int ParticleEffect::getParticleCount() const
{
    return m_emitter ? m_emitter->getParticleCount() : 0;
}

std::string ParticleEffect::toString() const
{
    return Sprite::toString() + " Num:" + std::to_string(getParticleCount());
}

} // namespace Tovan2
