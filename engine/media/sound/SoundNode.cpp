/*
 * Plays one sound through one remembered channel and counts how many users share it. Settings come
 * from property nodes or Lua tables and overwrite only what those name. A play either starts a
 * channel or joins the running one, and a stop silences the channel only when the user count
 * reaches zero. The tick counts down the length set by the last start and releases a user of a
 * non-looping sound when it runs out, so it must be called regularly with the elapsed
 * milliseconds. Volume, panning and pitch are stored even while sound is unavailable, but reach
 * the channel only when it is.
 */
#include "engine/media/sound/SoundNode.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/media/sound/SoundValues.h"
#include "platform/sound/SoundKit.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

namespace
{

// Gives null when there is no engine context or no resource manager, so a node can be loaded
// without either and simply stays silent.
std::shared_ptr<Sound> findSound(const std::string& name, const std::string& section)
{
    iEngineContext* context = getEngineContext();
    ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    return resources ? resources->getContentAs<Sound>(name, section) : nullptr;
}

// A missing key leaves the output as it was, so the member defaults survive a partial description.
// The two readers below follow the same rule.
void readFloat(const PropertyNode& node, const char* key, float& out)
{
    if (PropertyValuePtr value = node.getValue(key))
        out = value->toFloat();
}

void readInt(const PropertyNode& node, const char* key, int& out)
{
    if (PropertyValuePtr value = node.getValue(key))
        out = value->toInt();
}

void readBool(const PropertyNode& node, const char* key, bool& out)
{
    if (PropertyValuePtr value = node.getValue(key))
        out = propertyIsTrue(*value);
}

} // namespace

SoundNode::SoundNode()
{
    setLuaClass("SoundNode");
}

SoundNode::SoundNode(const std::shared_ptr<Sound>& sound) : SoundNode()
{
    m_sound = sound;
}

SoundNode::~SoundNode()
{
    // The sound is still held here because members are destroyed after this body, so its kit can
    // be reached.
    if (m_sound && isAvailable())
        m_sound->getKit()->stopSound(m_channel);
}

bool SoundNode::isAvailable() const
{
    return m_sound && m_sound->isAvailable();
}

void SoundNode::loadFromProperties(const PropertyNode* node)
{
    GameNode::loadFromProperties(node);
    if (!node)
        return;
    // Both keys are needed to look a sound up; with only one of them the present sound stays. With
    // both, a failed lookup replaces it with null.
    if (node->getValue("sound") && node->getValue("section"))
        m_sound = findSound(node->getString("sound"), node->getString("section"));
    readBool(*node, "looped", m_looped);
    readFloat(*node, "volume", m_volume);
    readFloat(*node, "panning", m_panning);
    readFloat(*node, "pitch", m_pitch);
    readBool(*node, "screenpospanning", m_screenPosPanning);
    readInt(*node, "panminx", m_panMinX);
    readInt(*node, "panmaxx", m_panMaxX);
    readFloat(*node, "panminvalue", m_panMinValue);
    readFloat(*node, "panmaxvalue", m_panMaxValue);
    readBool(*node, "forcedrestart", m_forcedRestart);
    readBool(*node, "forcedstop", m_forcedStop);
    readInt(*node, "maxusers", m_maxUsers);
    readInt(*node, "minstartinterval", m_minStartInterval);
}

void SoundNode::set(const LuaVar& description)
{
    GameNode::set(description);
    std::string name;
    std::string section;
    if (description.readString("sound", name) && description.readString("section", section))
        m_sound = findSound(name, section);
    description.readBool("looped", m_looped);
    description.readNumber("volume", m_volume);
    description.readNumber("panning", m_panning);
    description.readNumber("pitch", m_pitch);
    description.readBool("screenPosPanning", m_screenPosPanning);
    description.readInt("panMinX", m_panMinX);
    description.readInt("panMaxX", m_panMaxX);
    description.readNumber("panMinValue", m_panMinValue);
    description.readNumber("panMaxValue", m_panMaxValue);
    description.readBool("forcedRestart", m_forcedRestart);
    description.readBool("forcedStop", m_forcedStop);
    description.readInt("maxUsers", m_maxUsers);
    float interval = 0.0f;
    // Lua's number is read as a float and converted to whole milliseconds; without the key the old
    // interval stays.
    if (description.readNumber("minStartInterval", interval))
        m_minStartInterval = checkedFloatToInt<int>(interval);
}

int SoundNode::play(float volume, float pan, float pitchFactor, bool loop)
{
    if (!isAvailable())
        return -1;
    // The flag is sticky: once a start has looped, m_looped keeps later plays looping until it is
    // set back.
    loop = loop || m_looped;
    // Sharing begins only when the user limit is reached, and never with forced restart. For a
    // sound of 1000 ms and an interval of 200, 900 ms remaining means 100 ms have passed, so the
    // running channel is shared; with 700 remaining, 300 have passed and a new start follows.
    if (!m_forcedRestart && m_users >= m_maxUsers)
    {
        // The running loop, or a start too recent to repeat, serves the new user.
        if (loop || m_sound->getLengthMs() - m_remaining < m_minStartInterval)
        {
            ++m_users;
            return m_channel;
        }
    }
    m_channel = m_sound->play(volume, pan, pitchFactor, loop);
    m_looped = loop;
    m_remaining = m_sound->getLengthMs();
    ++m_users;
    return m_channel;
}

bool SoundNode::stop(bool force)
{
    if (!isAvailable())
        return false;
    force = force || m_forcedStop;
    // Force clears all users at once, and with none left it still goes on to stop the channel. An
    // unforced stop without users changes nothing.
    if (m_users > 0)
        m_users = force ? 0 : m_users - 1;
    else if (!force)
        return false;
    else
        m_users = 0;
    // Still in use: the sound keeps playing for the others.
    if (m_users != 0)
        return false;
    const bool stopped = m_sound->getKit()->stopSound(m_channel);
    m_channel = -1;
    return stopped;
}

void SoundNode::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    // The node's volume scales the sound's own: 0.5 times 0.5 gives 0.25, which becomes byte 63.
    if (isAvailable())
        m_sound->getKit()->setVolume(m_channel, soundVolumeByte(m_sound->getVolume() * m_volume));
}

void SoundNode::setPaused(bool paused)
{
    setSuspended(paused);
    if (isAvailable())
        m_sound->getKit()->setPaused(m_channel, paused);
}

void SoundNode::setPanning(float pan)
{
    // With the default range of -1 to 1, a pan of 1.5 is stored as 1. The stored value then scales
    // the sound's own pan.
    m_panning = pan <= m_panMinValue ? m_panMinValue : std::min(pan, m_panMaxValue);
    if (isAvailable())
        m_sound->getKit()->setPan(m_channel, soundPanByte(m_sound->getPan() * m_panning));
}

void SoundNode::setPitch(float pitch)
{
    // The lower limit keeps the factor above zero; soundFrequency then limits the final product
    // again.
    m_pitch = std::clamp(pitch, 0.0001f, 7056.0f);
    if (!isAvailable())
        return;
    m_sound->getKit()->setFrequency(
        m_channel, soundFrequency(m_sound->getDefaultFrequency(), m_sound->getPitch() * m_pitch));
}

void SoundNode::tick(int ms)
{
    if (!isAvailable())
        return;
    if (m_remaining > 0)
    {
        // Only the tick that crosses zero drops a user: with 10 ms left, a tick of 16 leaves -6,
        // and the test above is false from then on until the next start sets the length again.
        m_remaining -= ms;
        if (!m_looped && m_remaining <= 0 && m_users > 0)
            stop(false);
    }
    if (m_screenPosPanning)
    {
        const int width = getSoundServices().getGameWindowWidth();
        // An unknown width is 0 and would divide by zero, so the pan is then left alone. At a
        // width of 800 a parent at 400 gives 0.5, before the pan range limits it.
        if (width > 0)
            setPanning(getParentX() / static_cast<float>(width));
    }
}

std::shared_ptr<Factory> SoundNode::createFactory()
{
    return std::make_shared<NodeFactory<SoundNode>>();
}

} // namespace Tovan2
