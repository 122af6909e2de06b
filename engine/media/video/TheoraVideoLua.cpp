// The Lua classes "Video" and "TheoraVideo": the properties and methods scripts use on videos, and
// the factory that makes TheoraVideo nodes.
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/media/video/TheoraVideo.h"

namespace Tovan2
{

namespace
{

// Unpausing goes through play(), so on a stopped TheoraVideo it loads the file again and starts
// it; pausing a stopped one loads it and holds it at the beginning.
void setPaused(Video* self, bool paused)
{
    if (paused)
        self->pause();
    else
        self->play();
}

// With alsoPause false only the visibility changes, and isPlaying() stays as it was.
void hide(Video* self, bool alsoPause)
{
    self->setVisible(false);
    if (alsoPause)
        self->pause();
}

void show(Video* self, bool alsoPlay)
{
    self->setVisible(true);
    if (alsoPlay)
        self->play();
}

} // namespace

void Video::registerLuaClass(LuaState& host)
{
    // The base class has to exist before createCppClass names it.
    if (!hasLuaClass(host, "Sprite"))
        Sprite::registerLuaClass(host);
    LuaVar videoClass = createCppClass(host, "Video", "Sprite");
    if (!videoClass.isTable())
        return;
    bindGetter(videoClass, "isPlaying", "playing", [](Video* self) { return self->isPlaying(); });
    // Scripts change this state through play, Stop and paused instead of assigning it.
    bindInvalidSetter(videoClass, "setPlaying", "playing");
    bindGetter(videoClass, "isPaused", "paused", [](Video* self) { return self->isPaused(); });
    bindSetter(videoClass, "setPaused", "paused", &setPaused);
    bindGetter(videoClass, "getVolume", "volume", [](Video* self) { return self->getVolume(); });
    bindSetter(videoClass, "setVolume", "volume", [](Video* self, float volume) { self->setVolume(volume); });
    bindGetter(videoClass, "getFileName", "fileName", [](Video* self) { return self->getFileName(); });
    // The name changes only together with a load, through open.
    bindInvalidSetter(videoClass, "setFileName", "fileName");
    bindMethod(videoClass, "open", [](Video* self, std::string name) { return self->open(name); });
    bindMethod(videoClass, "play", [](Video* self) { self->play(); });
    bindMethod(videoClass, "Stop", [](Video* self) { self->stop(); });
    bindMethod(videoClass, "hide", &hide);
    bindMethod(videoClass, "show", &show);
}

void TheoraVideo::registerLuaClass(LuaState& host)
{
    if (!hasLuaClass(host, "Video"))
        Video::registerLuaClass(host);
    // Nothing is bound here: the inherited Video bindings call virtual methods and so reach the
    // overrides of TheoraVideo.
    createCppClass(host, "TheoraVideo", "Video");
}

// The constructor's file name defaults to empty, so a video made without one opens nothing until
// set() or open() names a file.
std::shared_ptr<Factory> TheoraVideo::createFactory()
{
    return std::make_shared<NodeFactory<TheoraVideo>>();
}

} // namespace Tovan2
