#pragma once
// What the engine's lower layers need from the layers above them: the Lua state and object factory
// that nodes live in, the animation system that turns descriptions into modifiers and forgets dying
// nodes, the window that assertion reports take out of full screen, the desktop behind key state
// and the clipboard, the random generator, the game's id for the saved-data folder and the string
// table behind text formatting.
//
// The application installs an implementation as the one engine context (a service, see Services.h);
// the layers above the core declare service interfaces of their own (the scene layer's iSceneContext,
// which extends this one, the sound and video services) that the application installs beside it.
// Every operation has a harmless default, so a test installs a context that overrides only what it
// exercises.
#include <memory>
#include <string>

namespace platform::os
{
class iDesktop;
}

namespace Tovan2
{

class AnimTree;
class GameNode;
class iPlatformWindow;
class LuaState;
class LuaVar;
class Modifier;
class ObjectFactory;
class Random;
class ResourceManagerBase;

class iEngineContext
{
public:
    virtual ~iEngineContext() = default;

    // Null when there is none yet (or none any more): new nodes then get no Lua table and
    // descriptions create no children.
    virtual LuaState* getLuaState() const;
    virtual ObjectFactory* getObjectFactory() const;

    // Called by every node's destructor so that the animation system drops it as a client.
    virtual void nodeDestroyed(GameNode* node);

    // Turns a node's animation description into modifiers (added to the tree when one is given,
    // otherwise handed back in out). The default builds nothing.
    virtual void parseNodeAnimation(GameNode& node, std::shared_ptr<Modifier>& out, AnimTree* tree,
                                    const LuaVar& description, int durationMs);

    // The window a failed assertion takes out of full screen; null for none. Called from any thread.
    virtual iPlatformWindow* getAssertionWindow() const;

    // The window system's keyboard, pointer and clipboard; null in headless runs.
    virtual platform::os::iDesktop* getDesktop() const;

    // The generator behind the engine's random numbers; null lets the engine use its own.
    virtual std::shared_ptr<Random> getRandom() const;

    // The resource manager that images, masks, sounds and fonts are looked up in by name; null when
    // there is none.
    virtual ResourceManagerBase* getResources() const;

    // Names the game's folder under the saved-data root. Called from any thread.
    virtual std::string getSavedDataGameId() const;

    // The string table's text for the id, as its getString gives it (with the platform-suffix
    // fallback); false, with out untouched, when there is no string table. Main thread only.
    virtual bool lookupText(const std::string& id, std::string& out);
};

// The installed context (findService<iEngineContext>()), or null before the application installs
// one and after it withdraws it.
iEngineContext* getEngineContext();
// The caller keeps ownership and installs null before the context dies.
void setEngineContext(iEngineContext* context);

// The installed context's Lua state and object factory; null without a context.
inline LuaState* engineLuaState()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getLuaState() : nullptr;
}

inline ObjectFactory* engineObjectFactory()
{
    iEngineContext* context = getEngineContext();
    return context ? context->getObjectFactory() : nullptr;
}

} // namespace Tovan2
