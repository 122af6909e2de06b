#pragma once
// The window node of the user interface: a sprite that takes input, holds its components (buttons,
// switches, sliders, labels) in a container node of its own, and is shown, hidden and closed, modal
// or not. It can be dragged when movable, centres itself on the window when shown, fills the whole
// screen behind itself with a cover colour, and can have its background painted into an image of
// its own size. Components report their commands to the dialog, which hands them to its Lua
// "handleCommand" and to the native hook onCommand. Scenes and the game's dialogs derive from it.
//
// Showing, hiding and closing change neither visibility nor place in the tree: the scene manager,
// the scenes and the subclasses do that.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/geometry/Point.h"
#include "engine/scene/gui/iGuiMethod.h"
#include "engine/scene/input/iInputListener.h"
#include "engine/scene/sprite/Sprite.h"

#include <memory>
#include <string>

namespace Tovan2
{

class AbstractPainter;
class PropertyNode;
class Renderer;
class SceneManager;

class Dialog : public Sprite, public iInputListener
{
public:
    enum eDragState : int
    {
        DRAG_NONE = 0,
        // Pressed inside, not moved far enough yet.
        DRAG_PRESSED = 1,
        DRAG_MOVING = 2,
    };
    // A press turns into a drag once the pointer is farther than this (squared) from it.
    static constexpr float DRAG_START_DISTANCE_SQUARED = 18.0f;
    static constexpr const char* BACKGROUND_IMAGE_NAME = "Dialog background";

    // Self input on, children's input off, modal; the scene manager is not owned and may be null.
    explicit Dialog(SceneManager* sceneManager);
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    ~Dialog() override;

    // ---- sprite face ----

    // The sprite's keys, then "components" (replacing the earlier ones), the flags and the painter
    // ("painter" or "painterid") with "minwidth" and "minheight".
    void loadFromProperties(const PropertyNode* node) override;
    // The sprite's and the input keys, then "components" (added to the earlier ones), the flags,
    // "coverColor", "background", "painter", "minWidth", "minHeight" and the callbacks ("onShow",
    // "onClose", "onHide", "handleCommand").
    void set(const LuaVar& description) override;
    void reset() override;
    void saveToLua(LuaVar& table) override;
    // The background brought up to date, the cover colour over the whole target, then the sprite.
    void draw(Graphics& graphics) override;
    bool isInputListener() const override { return true; }
    // Ends a drag in progress.
    void cancelInput() override;
    // Remembers the requested size; with autoEnlarge and a painter the sprite gets the painter's fit.
    void setWidth(float width) override;
    void setHeight(float height) override;
    bool isInside(float x, float y) override { return Sprite::isInside(x, y); }

    // ---- dialog operations ----

    // The background image, centring, children's input on, then "onShow" and onShown.
    virtual void show();
    // Children's input off, then "onClose" and onClosed; then it leaves the screen (leaveOnClose).
    virtual void close();
    // Children's input off, then "onHide" and onHidden.
    virtual void hide();
    // With a painter: makes the background image anew when the dialog's size no longer matches it
    // (through the renderer, which may be null) and paints it while the painter asks for it.
    virtual void updateBackground(Renderer* renderer);
    // Appends the node to the container; with attachHandlers every widget in its subtree without a
    // native callback reports to this dialog's command handler.
    virtual void addComponent(GameNode* node, bool attachHandlers);
    // The first descendant of that name; when it is a widget, it reports to the target through the
    // callback. Null when there is none.
    virtual GameNode* setComponentHandler(const std::string& name, BaseObject* target, GuiCallback callback);
    // The same search; only the callback is set.
    virtual GameNode* setComponentCallback(const std::string& name, GuiCallback callback);
    // Hooks at the end of show, close and hide.
    virtual void onShown() {}
    virtual void onClosed() {}
    virtual void onHidden() {}
    // How a closed dialog leaves the screen: at once, taken out of the scene it shows in (hidden
    // and obsolete), or hidden and made obsolete when no scene holds it. A dialog that fades out
    // first overrides it.
    virtual void leaveOnClose();

    // Every widget in the dialog's subtree without a native callback reports to this dialog.
    void attachComponentCallbacks();
    // Asks the scene manager's current scene to take this dialog out.
    void removeFromScene();

    // The game's own screen, opened by native code for the player (a pause menu and what it opens, the
    // cards of a course). Only native code marks a dialog, and scripts cannot open, close or remove a
    // marked one; a script's dialog is never marked, whatever its name.
    void markPlayersOwn() { m_playersOwn = true; }
    bool isPlayersOwn() const { return m_playersOwn; }
    // A kind of screen only the game opens (a pause menu): no script opens one, marked or not.
    virtual bool opensOnlyByTheGame() const { return false; }
    // What a component reports: its command (or name) to "handleCommand", then to onCommand.
    void handleComponentCommand(BaseObject* component);
    // Only the Lua "handleCommand" part of that, for a component whose click native code answers.
    void callLuaCommandHandler(BaseObject* component);
    // The command a component reports: its "command" when it has one, else its name.
    static std::string commandOf(BaseObject* component);
    // The native callback of components: the target's handleComponentCommand.
    static void commandHandler(BaseObject* target, BaseObject* component);

    // ---- input face ----

    // Reset, load and save of the input settings are the dialog's own.
    bool resetInputSettings() override;
    void loadFromLua(const LuaVar& table) override;
    bool onMouseMove(const MouseMessageData* data) override;
    bool onMouseLeftDown(const MouseMessageData* data) override;
    bool onMouseLeftUp(const MouseMessageData* data) override;
    void onInputLost() override { cancelInput(); }

    // ---- settings ----

    // Applies the sprite's current size again under the new rule.
    void setAutoEnlarge(bool autoEnlarge);
    bool isAutoEnlarge() const { return m_autoEnlarge; }
    void setAutoCenter(bool autoCenter) { m_autoCenter = autoCenter; }
    bool isAutoCenter() const { return m_autoCenter; }
    void setUseSoftwarePainting(bool software) { m_useSoftwarePainting = software; }
    bool getUseSoftwarePainting() const { return m_useSoftwarePainting; }
    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    // -1 until one is set.
    float getMinWidth() const { return m_requestedWidth; }
    float getMinHeight() const { return m_requestedHeight; }
    const Color& getCoverColor() const { return m_coverColor; }
    void setCoverColor(const Color& color) { m_coverColor = color; }
    const std::shared_ptr<AbstractPainter>& getPainter() const { return m_painter; }
    // A new painter is asked for a fresh paint.
    void setPainter(const std::shared_ptr<AbstractPainter>& painter);
    int getDragState() const { return m_dragState; }
    GameNode* getContainer() const { return m_container.get(); }
    const std::shared_ptr<const PropertyNode>& getDefinition() const { return m_definition; }
    SceneManager* getSceneManager() const { return m_sceneManager; }

    // The class "Dialog" (base "Sprite", registered first when missing) with its methods.
    static void registerLuaClass(LuaState& host);

    // Makes dialogs of the scene manager for the object factory.
    static std::shared_ptr<Factory> createFactory(SceneManager* sceneManager);

protected:
    // Calls the Lua callback of that name with the dialog's table when it is callable.
    void callLuaCallback(const char* name);

private:
    // The container becomes the dialog's child when it has no parent yet.
    void adoptContainer();
    // The Lua "onMouseLeftDown" / "onMouseLeftUp" with the position and the double-click flag.
    void callPointerCallback(const char* name, const MouseMessageData& data);
    void readPainter(const LuaVar& value);
    void drawCover(Graphics& graphics);

    SceneManager* m_sceneManager;
    PointF m_lastPointer;
    PointF m_pressPoint;
    int m_dragState = DRAG_NONE;
    Color m_coverColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_requestedWidth = -1.0f;
    float m_requestedHeight = -1.0f;
    bool m_autoEnlarge = true;
    bool m_autoCenter = false;
    bool m_movable = true;
    bool m_useSoftwarePainting = true;
    bool m_playersOwn = false;
    std::shared_ptr<AbstractPainter> m_painter;
    std::shared_ptr<const PropertyNode> m_definition;
    SmartPtr<GameNode> m_container;
};

} // namespace Tovan2
