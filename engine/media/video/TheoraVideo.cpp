/*
 * Plays a file by driving one TheoraData object: load() creates and opens it, tick() advances it
 * and puts its picture on the sprite, and stop() destroys it. A null m_data means stopped, and
 * play() and pause() answer that by loading the stored file again. Once neither stream has
 * anything left, tick() hands over to end(), which stops first and then tells the script and the
 * listeners.
 */
#include "engine/media/video/TheoraVideo.h"

#include "engine/core/message/MessageIds.h"
#include "engine/core/system/Log.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/media/video/VideoServices.h"
#include "engine/render/image/ImageDataMemory.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/renderer/Renderer.h"
#include "platform/os/Os.h"
#include "platform/sound/SoundKit.h"

namespace Tovan2
{

namespace
{

std::shared_ptr<Image> makeVideoImage(const std::string& name, int width, int height)
{
    if (Renderer* renderer = getVideoServices().getVideoRenderer())
        return renderer->createImage(name, width, height, true);
    // Without a renderer the image is built over memory data; null tells the opener that no pixels
    // could be had.
    auto data = std::make_shared<ImageDataMemory>(name, width, height);
    if (!data->hasPixels())
        return nullptr;
    return std::make_shared<Image>(data, 1, 1);
}

} // namespace

TheoraVideo::TheoraVideo(const std::string& fileName)
    : m_clock([] { return static_cast<uint32_t>(platform::os::timeMs()); })
{
    setLuaClass("TheoraVideo");
    m_fileName = fileName;
    // The clock is already set here, as load() hands it to the new data. The result is dropped,
    // but a failure's text stays in getError().
    if (!fileName.empty())
        open(fileName);
}

TheoraVideo::~TheoraVideo()
{
    m_data.reset();
    detachFromLua();
}

void TheoraVideo::set(const LuaVar& description)
{
    Sprite::set(description);
    std::string file;
    if (description.readString("file", file))
        open(file);
}

bool TheoraVideo::open(const std::string& fileName)
{
    if (!Video::open(fileName))
        return false;
    const bool loaded = load();
    // Even a failed load leaves m_data set, so pause() does not load a second time.
    pause();
    return loaded;
}

bool TheoraVideo::load()
{
    std::shared_ptr<platform::sound::SoundKit> kit;
    SoundManager* manager = getSoundServices().getSoundManager();
    if (manager && manager->isAvailable())
        kit = manager->getKit();
    m_data = std::make_unique<TheoraData>(m_clock, kit);
    m_data->volume = m_volume;
    const bool opened = m_data->openFile(m_fileName, makeVideoImage);
    // A stream left out while the other plays on is reported too (a picture over the limits).
    m_error = m_data->getError().empty() ? std::string() : m_fileName + ": " + m_data->getError();
    if (!m_error.empty())
        logPrintf("Video: %s\n", m_error.c_str());
    if (!opened)
        return false;
    if (m_data->getImage())
        setImage(m_data->getImage());
    return true;
}

void TheoraVideo::play()
{
    if (!m_data)
        load();
    m_data->setPaused(false);
}

void TheoraVideo::pause()
{
    if (!m_data)
        load();
    m_data->setPaused(true);
}

void TheoraVideo::stop()
{
    m_data.reset();
    setImage(nullptr);
}

void TheoraVideo::setVolume(float volume)
{
    Video::setVolume(volume);
    // m_volume outlives the data, so a volume set while stopped reaches the next load.
    if (m_data)
        m_data->volume = volume;
}

void TheoraVideo::tick(int /*ms*/)
{
    if (!m_data)
        return;
    m_data->volume = m_volume;
    m_data->decodeStep();
    SoundManager* manager = getSoundServices().getSoundManager();
    m_data->applyVolume(manager ? manager->getSoundVolume() : 1.0f);
    if ((m_data->hasVideo() && !m_data->isVideoEnded()) || (m_data->hasAudio() && !m_data->isAudioEnded()))
    {
        // The sprite's image may have been replaced since the load; the video puts its own back.
        if (m_data->getImage() && getImage() != m_data->getImage())
            setImage(m_data->getImage());
        return;
    }
    end();
}

// Stopping comes first so that a play() or open() made from onEndReached creates new data that is
// not dropped again here.
void TheoraVideo::end()
{
    // The script and the listeners may stop, reopen or drop the video: nothing of it is used after.
    stop();
    getLuaTable().callMethodField("onEndReached");
    send(Message(static_cast<int32_t>(MessageId::VideoEnded), std::make_shared<VideoMessageData>(this)));
}

} // namespace Tovan2
