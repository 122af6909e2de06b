#pragma once
// The base of video nodes: a sprite whose image is the current picture, and a small message bus
// whose listeners hear of the end of playback. It holds the file name and volume that scripts see;
// the playing itself belongs to the derived classes.
#include "engine/core/message/Message.h"
#include "engine/core/message/MessageSender.h"
#include "engine/scene/sprite/Sprite.h"

#include <string>

namespace Tovan2
{

class LuaState;
class Video;

// The data of VideoEnded: the video that ended.
class VideoMessageData : public MessageData
{
public:
    explicit VideoMessageData(Video* video) : video(video) {}
    Video* video;
};

class Video : public Sprite, public MessageSender
{
public:
    Video();
    ~Video() override;

    // Stores the name; true when it is not empty.
    virtual bool open(const std::string& fileName);
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;
    virtual void setVolume(float volume);

    const std::string& getFileName() const { return m_fileName; }
    float getVolume() const { return m_volume; }

    // The class "Video" (base "Sprite", registered first when missing) with the scripts' vocabulary.
    static void registerLuaClass(LuaState& host);

protected:
    std::string m_fileName;
    float m_volume = 1.0f;
};

} // namespace Tovan2
