#pragma once
// The engine context as the scene layer sees it: what modifiers and animation descriptions need of
// the parts above them. The animation tree that new modifiers join, the current scene whose
// animation group takes new sequences, and the sound modifiers with the sounds' lengths. The
// application implements it; until the sound code and the scene manager exist the defaults behave
// as the engine does with sound off and no scene shown.
#include "engine/core/context/EngineContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tovan2
{

class iAnimationGroupHost;
class MessageSender;
class PropertyNode;
class Renderer;
class Scene;
class SceneManager;

class iSceneContext : public iEngineContext
{
public:
    // Builds the scene library's modifiers from a node's animation description.
    void parseNodeAnimation(GameNode& node, std::shared_ptr<Modifier>& out, AnimTree* tree,
                            const LuaVar& description, int durationMs) override;

    // The application's animation tree; the default, none.
    virtual std::shared_ptr<AnimTree> getAnimTree() const;

    // The game's own animation tree: what the game shows the player (its screens' show and hide, a
    // change of scene) runs there, out of every script's reach. Never handed to scripts; the
    // default, none.
    virtual std::shared_ptr<AnimTree> getOwnAnimTree() const;

    // The scene whose animation group takes new sequences; the default, none.
    virtual iAnimationGroupHost* getCurrentScene();

    // A modifier that plays the sound of that section; flags 1 loop, 2 run for the sound's length.
    // The default plays nothing and ends at once, as a sound modifier does while sound is off.
    virtual std::shared_ptr<Modifier> makeSoundModifier(const std::string& sound, const std::string& section,
                                                        int flags);

    // The sound's length in ms; the default, like a sound that is off or missing, 0.
    virtual int getSoundLengthMs(const std::string& sound, const std::string& section);

    // The game window's size, which dialogs centre themselves in; false, leaving both alone, while
    // there is no window (the default).
    virtual bool getViewSize(int& width, int& height);

    // The definition of that name among the data manager's blueprints (painters named by dialogs);
    // none by default.
    virtual std::shared_ptr<PropertyNode> getDefinition(const std::string& name);

    // The data manager's scene and dialog definitions of that name; none by default.
    virtual std::shared_ptr<PropertyNode> getSceneDefinition(const std::string& name);
    virtual std::shared_ptr<PropertyNode> getDialogDefinition(const std::string& name);

    // The application's scene manager; none by default.
    virtual SceneManager* getSceneManager() const;

    // Lets the renderer drop what it can make again (a scene going out of sight); nothing by default.
    virtual void evictRenderResources();

    // A modifier that animates waiting dots after the label's text; none by default, or when the
    // node is no label.
    virtual std::shared_ptr<Modifier> makeTextDotsModifier(GameNode* label);

    // Lists or unlists an owner of a cursor shape in the game window; nothing without a window
    // (the default).
    virtual void addCursorOwner(int32_t cursorId, const void* owner);
    virtual void removeCursorOwner(int32_t cursorId, const void* owner);

    // The application's message bus; none by default.
    virtual MessageSender* getMessageSender() const;

    // The renderer that images loaded outside the resource sections are made with; none by default.
    virtual Renderer* getSceneRenderer() const;

    // Minimises the game window when it shows full screen, before another program takes the
    // screen; nothing by default.
    virtual void minimizeFullScreenWindow();
};

// The installed scene context (a service, installed beside the engine context), otherwise a context
// with the defaults; never null.
iSceneContext& getSceneContext();

// The scene manager's current scene; null with no manager or no scene shown.
Scene* currentScene();

} // namespace Tovan2
