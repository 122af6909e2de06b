#include "engine/media/sound/SoundManager.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/files/DataFile.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/media/sound/SoundStream.h"
#include "engine/media/sound/SoundValues.h"
#include "platform/sound/SoundKit.h"

#include <algorithm>
#include <cmath>

namespace Tovan2
{

SoundManager::SoundManager(LuaState* luaState, std::shared_ptr<platform::sound::SoundKit> kit)
    : m_kit(std::move(kit)), m_scriptLink(std::make_shared<SoundManager*>(this))
{
    m_kitTaken = m_kit && m_kit->init(MIX_RATE, CHANNELS);
    // The sound library's own lines are easy to miss; a silent game should say why.
    if (m_kit && !m_kitTaken)
        logPrintf("no sound device: the game runs without sound\n");
    applyMuteState();
    publishLuaFunctions(luaState);
}

SoundManager::~SoundManager()
{
    *m_scriptLink = nullptr;
    m_loopTable.clear();
    m_current.reset();
    m_next.reset();
    if (m_kitTaken)
        m_kit->turnOff();
}

bool SoundManager::isAvailable() const
{
    return m_kitTaken && m_kit->isOn();
}

void SoundManager::setSoundVolume(float volume)
{
    m_soundVolume = std::clamp(volume, 0.0f, 1.0f);
    // A muted game stays muted: the new volume shows when the window is active again.
    if (isAvailable())
        m_kit->setSfxMasterVolume(m_inactive ? 0 : soundVolumeByte(m_soundVolume));
}

void SoundManager::setMusicVolume(float volume)
{
    m_musicVolume = volume <= 0.0f ? 0.0f : std::min(volume, 1.0f);
}

void SoundManager::applyStreamVolume(const std::shared_ptr<SoundStream>& stream, float volume)
{
    if (!stream)
        return;
    stream->volume = std::clamp(volume, 0.0f, 1.0f);
    if (stream->kitStream == 0 || !isAvailable())
        return;
    const float output = m_inactive ? 0.0f : stream->volume * stream->baseVolume * m_musicVolume;
    m_kit->setVolumeAbsolute(stream->channel, soundVolumeByte(output));
}

void SoundManager::setFade(const std::shared_ptr<SoundStream>& stream, float from, float to, int ms)
{
    if (!stream)
        return;
    stream->volume = from;
    stream->target = to;
    stream->step = std::fabs(to - from) / static_cast<float>(ms < 1 ? 1 : ms);
}

void SoundManager::applyMuteState()
{
    if (!isAvailable())
        return;
    if (!m_inactive)
    {
        setSoundVolume(m_soundVolume);
        applyStreamVolume(m_current, m_current ? m_current->volume : 0.0f);
        applyStreamVolume(m_next, m_next ? m_next->volume : 0.0f);
        return;
    }
    m_kit->setSfxMasterVolume(0);
    for (const std::shared_ptr<SoundStream>& stream : {m_current, m_next})
        if (stream && stream->kitStream != 0)
            m_kit->setVolumeAbsolute(stream->channel, 0);
}

void SoundManager::recheckWindow()
{
    const bool inactive = !getSoundServices().isGameWindowActive();
    if (inactive == m_inactive)
        return;
    m_inactive = inactive;
    applyMuteState();
}

void SoundManager::onMessage(const Message& message)
{
    const int32_t id = message.getId();
    if (id == MessageId::DisplayChanged || id == MessageId::MinimizedChanged ||
        id == MessageId::ActiveChanged)
        recheckWindow();
}

bool SoundManager::closeStream(const std::shared_ptr<SoundStream>& stream)
{
    if (!isAvailable() || !stream || stream->kitStream == 0)
        return false;
    const bool stopped = m_kit->stopStream(stream->kitStream);
    const bool closed = m_kit->closeStream(stream->kitStream);
    if (!stopped || !closed)
        return false;
    stream->kitStream = 0;
    stream->channel = -1;
    return true;
}

bool SoundManager::startStream(const std::shared_ptr<SoundStream>& previous,
                               const std::shared_ptr<SoundStream>& stream)
{
    if (!isAvailable())
        return false;
    if (previous == stream)
        return true;
    if (!stream)
        return false;
    if (stream != m_current)
    {
        if (m_crossFading && m_current)
            closeStream(stream); // so that it starts from its beginning
        else
        {
            closeStream(m_current);
            m_current = stream;
        }
    }
    if (stream->kitStream == 0)
    {
        std::string error;
        stream->kitStream = openKitStream(*stream, error);
        if (stream->kitStream == 0)
        {
            logPrintf("Sound: cannot open the music stream \"%s\": %s\n", logName(stream->fileName).c_str(),
                      error.c_str());
            return false;
        }
        for (int32_t i = 0; i < stream->syncPoints.size(); ++i)
            m_kit->addSyncPoint(stream->kitStream, static_cast<uint32_t>(stream->syncPoints[i]),
                                std::string());
    }
    // Started paused and unpaused once at its volume: a music fading in from silence is never heard
    // at full volume for the first buffer the mixer takes.
    stream->channel = m_kit->playStreamEx(stream->kitStream, true);
    applyStreamVolume(stream, stream->volume);
    if (stream->channel >= 0)
        m_kit->setPaused(stream->channel, false);
    return stream->channel >= 0;
}

int SoundManager::openKitStream(const SoundStream& stream, std::string& error)
{
    int opened = 0;
    if (stream.fileMode == 0)
        opened = m_kit->openStream(stream.fileName, STREAM_MODE);
    else
    {
        MemoryBuffer_t<unsigned char> buffer;
        const DataFileResult read = readDataFile(stream.fileName, buffer, stream.fileMode,
                                                 static_cast<int64_t>(platform::sound::MAX_FILE_BYTES));
        if (read != DataFileResult::Read)
        {
            // The kit's last error would name some earlier file.
            error = read == DataFileResult::TooLarge ? "File too large." : "The file could not be read.";
            return 0;
        }
        opened = m_kit->openStreamMemory(std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size()),
                                         STREAM_MODE);
    }
    if (opened == 0)
        error = m_kit->getLastError();
    return opened;
}

bool SoundManager::playMusic(const std::shared_ptr<SoundStream>& stream)
{
    // Music started during a cross-fade replaces it: the fade ends where it stands, so that the new
    // music is the current one, followed for volume and muting like any other.
    finishCrossFade();
    if (stream && stream == m_current)
        return true;
    // With no stream the current one plays again: "previous" must then differ from it.
    return stream ? startStream(m_current, stream) : startStream(nullptr, m_current);
}

void SoundManager::crossfadeMusic(int fadeOutMs, float volume, int fadeInMs,
                                  const std::shared_ptr<SoundStream>& stream, int delayMs)
{
    if (!isAvailable())
        return;
    if (m_crossFading)
        finishCrossFade();
    else if (m_current && stream && m_current->fileName == stream->fileName)
    {
        setFade(m_current, m_current->volume, volume, fadeOutMs);
        playMusic(nullptr);
        return;
    }
    m_crossFading = true;
    m_next = stream;
    m_crossFadeDelay = delayMs;
    if (m_current)
        setFade(m_current, m_current->volume, 0.0f, fadeOutMs);
    setFade(m_next, 0.0f, volume, fadeInMs);
    startStream(m_current, m_next);
}

void SoundManager::fadeMusic(float volume, int ms)
{
    if (m_current)
        fadeMusicTo(ms, m_current->volume, volume);
}

void SoundManager::fadeMusicTo(int ms, float from, float to)
{
    setFade(m_crossFading ? m_next : m_current, from, to, ms);
}

void SoundManager::stepFade(const std::shared_ptr<SoundStream>& stream, int ms, bool asNext)
{
    if (!stream)
        return;
    if (m_crossFading && asNext && m_crossFadeDelay != 0)
    {
        m_crossFadeDelay -= ms;
        // The delay over, the incoming music starts again from its beginning; its fade begins
        // with the next frame.
        if (m_crossFadeDelay <= 0)
        {
            m_kit->setStreamPosition(stream->kitStream, 0);
            m_crossFadeDelay = 0;
        }
        applyStreamVolume(stream, stream->volume);
        return;
    }
    float volume = stream->volume;
    if (volume < stream->target)
        volume = std::min(volume + stream->step * static_cast<float>(ms), stream->target);
    else if (volume > stream->target)
        volume = std::max(volume - stream->step * static_cast<float>(ms), stream->target);
    // Steps summed in float can stop a hair short of the target; that counts as reached.
    if (std::fabs(volume - stream->target) < 1e-5f)
        volume = stream->target;
    applyStreamVolume(stream, volume);
}

void SoundManager::update(int32_t ms)
{
    if (!isAvailable())
        return;
    recheckWindow();
    if (m_current)
    {
        // A stream that is both current and next is stepped once, as the incoming one.
        stepFade(m_current, ms, m_current == m_next);
        if (m_next != m_current)
            stepFade(m_next, ms, true);
    }
    // A fade to no music (a missing stream) ends when the old music is silent.
    const bool outgoingDone = !m_current || m_current->volume == m_current->target;
    const bool incomingDone = !m_next || m_next->volume == m_next->target;
    if (m_crossFading && outgoingDone && incomingDone)
        finishCrossFade();
}

void SoundManager::finishCrossFade()
{
    if (!m_crossFading)
        return;
    if (m_current != m_next)
        closeStream(m_current);
    m_current = m_next;
    m_crossFading = false;
}

void SoundManager::addLoopChannel(int channel, const std::string& name)
{
    m_loopTable[name].push_back(channel);
}

void SoundManager::loopSound(const std::string& text)
{
    // "name:section"; without a colon the whole text names the section and the name is empty.
    const std::string::size_type colon = text.find(':');
    const std::string name = colon == std::string::npos ? std::string() : text.substr(0, colon);
    const std::string section = colon == std::string::npos ? text : text.substr(colon + 1);
    iEngineContext* context = getEngineContext();
    ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    std::shared_ptr<Sound> sound = resources ? resources->getContentAs<Sound>(name, section) : nullptr;
    if (!sound)
    {
        logFault("Sound: loopSound finds no sound \"%s\"\n", logName(text).c_str());
        return;
    }
    addLoopChannel(sound->play(1.0f, 0.0f, 1.0f, true), text);
}

void SoundManager::stopLoop(const std::string& name)
{
    auto found = m_loopTable.find(name);
    if (found == m_loopTable.end())
        return;
    if (isAvailable())
        for (int channel : found->second)
            m_kit->stopSound(channel);
    m_loopTable.erase(found);
}

void SoundManager::stopAllLoops()
{
    if (isAvailable())
        for (const auto& entry : m_loopTable)
            for (int channel : entry.second)
                m_kit->stopSound(channel);
    m_loopTable.clear();
}

} // namespace Tovan2
