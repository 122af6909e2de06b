/*
 * Stores the file name and volume without acting on them; derived classes call these versions
 * first.
 */
#include "engine/media/video/Video.h"

namespace Tovan2
{

Video::Video()
{
    setLuaClass("Video");
}

Video::~Video()
{
    detachFromLua();
}

bool Video::open(const std::string& fileName)
{
    m_fileName = fileName;
    return !fileName.empty();
}

void Video::setVolume(float volume)
{
    m_volume = volume;
}

} // namespace Tovan2
