#pragma once
// Delivers mouse and keyboard input to the scene graph. Input messages from the window are queued
// as they arrive; once per frame (as a task) the handler walks the game tree for the nodes that take
// input, and offers each queued message to them, front-most first, until one consumes it. Listeners
// that are not nodes (the cheat manager) are registered with the handler and come before the tree's.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/message/MessageSender.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/tasks/iTask.h"
#include "engine/scene/input/InputListenerCollector.h"
#include "engine/scene/input/InputListenerList.h"

#include <deque>
#include <memory>

namespace Tovan2
{

class GameWindow;
class Mutex;

class InputHandler : public iTask, public iMessageListener
{
public:
    // Neither the root nor the window needs to exist; the window is not owned.
    explicit InputHandler(GameNode* root = nullptr, GameWindow* window = nullptr);
    InputHandler(const InputHandler&) = delete;
    InputHandler& operator=(const InputHandler&) = delete;
    ~InputHandler() override;

    // Queues the input messages (mouse moves only while the window is active); on activation
    // cancels the input of every node below the root, on deactivation queues a mouse move at the
    // mouse's position.
    void onMessage(const Message& message) override;
    // One input frame: gathers the listeners and empties the queue through them, then updates
    // the window's cursor.
    void update(int32_t ms) override;

    // Puts the listener at the front of the registered listeners (leaving an earlier place).
    // Registered listeners are offered every message before the tree's, the last one first.
    void registerListener(iInputListener* listener);
    void unregisterListener(iInputListener* listener);
    bool isRegistered(const iInputListener* listener) const { return m_registered.contains(listener); }

    void setWindow(GameWindow* window) { m_window = window; }
    GameWindow* getWindow() const { return m_window; }
    int32_t getQueuedCount() const { return int32_t(m_queue.size()); }

private:
    void collectListeners();
    void cancelBelow(GameNode* node);
    void deliver(const Message& message, InputListenerList& listeners);

    GameWindow* m_window;
    std::deque<Message> m_queue;
    std::unique_ptr<Mutex> m_lock;
    SmartPtr<GameNode> m_root;
    InputListenerCollector m_frameListeners;
    InputListenerList m_registered;
};

} // namespace Tovan2
