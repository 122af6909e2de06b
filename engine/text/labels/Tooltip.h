#pragma once
// Shows the tooltip text of the sprite under the mouse. It follows the mouse, finds the last
// visible sprite with a tooltip under it in the tree below its root (a dialog drawn later hides
// what lies below it), and after showDelay ms shows its label near the mouse for removeDelay ms.
// The label stays a child of the root for the tooltip's whole life and is only shown and hidden.
//
// It is a task of the task manager and an input listener; the application adds it to both, tells
// it the window size, and says which nodes are dialogs.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/object/BaseObject.h"
#include "engine/core/object/Factory.h"
#include "engine/core/tasks/iTask.h"
#include "engine/scene/input/iInputListener.h"

#include <functional>
#include <memory>

namespace Tovan2
{

class GameNode;
class PropertyNode;
class Sprite;

class Tooltip : public iTask, public BaseObject, public iInputListener
{
public:
    explicit Tooltip(GameNode* root);
    // The label leaves the tree at the next purge.
    ~Tooltip() override;

    // The old label is marked obsolete; the new one is placed, hidden, under the root.
    void setLabel(Sprite* label);
    Sprite* getLabel() const { return m_label.get(); }

    void start() override;
    void update(int32_t ms) override;
    void stop() override {}

    // "renderer" (a node made by the object factory), "showdelay", "removedelay".
    void loadFromProperties(const PropertyNode* node);
    // The listener's keys, "renderer", "showDelay", "removeDelay".
    void loadFromLua(const LuaVar& table) override;
    // Remembers the position; the message goes on to other listeners.
    bool onMouseMove(const MouseMessageData* data) override;

    void setShowDelay(int ms) { m_showDelay = ms; }
    void setRemoveDelay(int ms) { m_removeDelay = ms; }
    // The game window's size, for keeping the label inside it.
    void setViewSize(float width, float height);
    // Which nodes are dialogs (their tooltips hide those below them); by default none.
    void setDialogTest(std::function<bool(const GameNode&)> isDialog) { m_isDialog = std::move(isDialog); }

    // The class "Tooltip" (no base).
    static void registerLuaClass(LuaState& host);

    // Makes tooltips over the root for the object factory.
    class _Factory : public SharedFactory
    {
    public:
        explicit _Factory(GameNode* root) : m_root(root) {}
        void registerLuaClass(LuaState& host) override;
        std::shared_ptr<BaseObject> createFromLua(const LuaVar& description) override;
        std::shared_ptr<BaseObject>
        createFromProperties(const std::shared_ptr<AbstractProperty>& node) override;

    private:
        WeakRef<GameNode> m_root;
    };
    static std::shared_ptr<SharedFactory> createFactory(GameNode* root);

private:
    void attachLabel();
    void findHovered(GameNode& node);
    void placeLabel();

    SmartPtr<Sprite> m_label;
    WeakRef<GameNode> m_root;
    WeakRef<Sprite> m_current;
    WeakRef<Sprite> m_hovered;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    int m_showCountdown = 0;
    int m_showDelay = 1000;
    int m_removeCountdown = 0;
    int m_removeDelay = 10000;
    float m_viewWidth = 800.0f;
    float m_viewHeight = 600.0f;
    std::function<bool(const GameNode&)> m_isDialog;
};

} // namespace Tovan2
