/*
 * Runs a sound as an animation step. The first tick, or finish if it comes earlier, starts the
 * sound through play, and the mode then decides when the step is done. A directly held sound takes
 * precedence over the sound node. tick returns -1 while the step runs, otherwise the milliseconds
 * it did not use.
 */
#include "engine/media/sound/ModifierSound.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundNode.h"

namespace Tovan2
{

ModifierSound::ModifierSound(const std::string& section, const std::string& name, int mode) : m_mode(mode)
{
    iEngineContext* context = getEngineContext();
    if (ResourceManagerBase* resources = context ? context->getResources() : nullptr)
        m_sound = resources->getContentAs<Sound>(name, section);
}

ModifierSound::ModifierSound(const std::shared_ptr<Sound>& sound, int mode) : m_sound(sound), m_mode(mode) {}

ModifierSound::~ModifierSound()
{
    if (m_soundNode && m_mode == PLAY_LOOPED_WHILE_ALIVE)
        m_soundNode->stop(true);
}

void ModifierSound::setSoundNode(SoundNode* node)
{
    m_soundNode = node;
    Modifier::setClient(node);
}

void ModifierSound::play()
{
    // tick calls this every time, so the flag keeps a running sound from starting again.
    if (m_started)
        return;
    const bool loop = m_mode == PLAY_LOOPED || m_mode == PLAY_LOOPED_WHILE_ALIVE;
    if (m_sound)
    {
        m_sound->play(1.0f, 0.0f, 1.0f, loop);
        m_remaining = m_sound->getLengthMs();
    }
    else if (m_soundNode)
    {
        m_soundNode->stop(false);
        m_soundNode->play(1.0f, 0.0f, 1.0f, loop);
        m_remaining = getLengthMs();
    }
    else
    {
        // Nothing to play: the step ends without effect.
        Modifier::finish();
        m_started = true;
        return;
    }
    m_started = true;
}

int ModifierSound::tick(int ms)
{
    play();
    // Also set by play when there was nothing to play; the whole tick is then handed on.
    if (isDoneBitSet())
        return ms;
    switch (m_mode)
    {
    case PLAY_LOOPED_WHILE_ALIVE:
        return -1;
    case PLAY_AND_WAIT:
        m_remaining -= ms;
        if (m_remaining >= 1)
            return -1;
        Modifier::finish();
        // With 100 ms remaining, a tick of 130 leaves -30, so 30 ms are returned. A length of 0
        // ends on the first tick and returns all of it.
        return -m_remaining;
    default:
        Modifier::finish();
        return ms;
    }
}

void ModifierSound::finish()
{
    if (isDoneBitSet())
        return;
    // Marked done before the sound starts, so a later tick returns its full time without counting
    // down.
    Modifier::finish();
    play();
}

void ModifierSound::setRemoved(bool removed)
{
    if (removed && m_soundNode && m_mode == PLAY_LOOPED_WHILE_ALIVE)
        m_soundNode->stop(true);
    Modifier::setRemoved(removed);
}

int ModifierSound::getLengthMs() const
{
    return m_soundNode && m_soundNode->getSound() ? m_soundNode->getSound()->getLengthMs() : 0;
}

std::string ModifierSound::toString() const
{
    std::string text = Modifier::toString();
    if (!isRemoved())
        text += "Sound: <" + (m_sound ? m_sound->toString() : std::string("NULL")) + ">";
    return text;
}

} // namespace Tovan2
