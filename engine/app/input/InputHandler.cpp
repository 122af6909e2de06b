/*
 * Queues input as messages arrive and hands it out once per update. Each update walks the tree for
 * visible nodes that listen, adds the registered listeners, and then offers the queued messages
 * one by one to that fixed list. Subtrees that are hidden or shut off from input have their
 * pending input cancelled during the walk. onMessage and update share one lock, which guards the
 * queue.
 */
#include "engine/app/input/InputHandler.h"

#include "engine/app/window/GameWindow.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/message/KeyboardMessageData.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/system/PlatformHelpers.h"
#include "engine/core/threads/Mutex.h"
#include "engine/scene/input/iInputListener.h"

namespace Tovan2
{

namespace
{

// The next node of a pre-order walk that stays inside root's subtree, skipping node's children.
GameNode* nextSkippingChildren(GameNode* node, GameNode* root)
{
    // Climbs until some ancestor has a sibling. With root holding A and B, and A holding A1,
    // starting at A1 finds no sibling, moves up to A and returns B; starting at B reaches root and
    // returns null. Stopping at root keeps the walk from leaking into root's own siblings.
    for (GameNode* at = node; at && at != root; at = at->getParent())
    {
        if (at->getSibling())
            return at->getSibling();
    }
    return nullptr;
}

GameNode* nextPreOrder(GameNode* node, GameNode* root)
{
    if (node->firstChild())
        return node->firstChild();
    return nextSkippingChildren(node, root);
}

// MouseMove is absent because onMessage handles it earlier under its own condition. An id added
// here also needs a case in offerTo, or it is queued and then consumed by nobody.
bool isQueuedInput(int32_t id)
{
    switch (id)
    {
    case MessageId::MouseLeftDown:
    case MessageId::MouseLeftUp:
    case MessageId::MouseMiddleDown:
    case MessageId::MouseMiddleUp:
    case MessageId::MouseRightDown:
    case MessageId::MouseRightUp:
    case MessageId::MouseWheel:
    case MessageId::MouseLeave:
    case MessageId::Input32:
    case MessageId::KeyDown:
    case MessageId::KeyUp:
    case MessageId::Char:
        return true;
    default:
        return false;
    }
}

bool offerTo(iInputListener& listener, const Message& message)
{
    // The payload is fetched inside the matching case only, since its type depends on the message
    // id.
    const auto mouse = [&message] { return message.getDataAs<MouseMessageData>(); };
    const auto keys = [&message] { return message.getDataAs<KeyboardMessageData>(); };
    switch (message.getId())
    {
    case MessageId::MouseMove:
        return listener.onMouseMove(mouse());
    case MessageId::MouseLeftDown:
        return listener.onMouseLeftDown(mouse());
    case MessageId::MouseLeftUp:
        return listener.onMouseLeftUp(mouse());
    case MessageId::MouseMiddleDown:
        return listener.onMouseMiddleDown(mouse());
    case MessageId::MouseMiddleUp:
        return listener.onMouseMiddleUp(mouse());
    case MessageId::MouseRightDown:
        return listener.onMouseRightDown(mouse());
    case MessageId::MouseRightUp:
        return listener.onMouseRightUp(mouse());
    case MessageId::MouseWheel:
        return listener.onMouseWheel(message.getDataAs<ScrollMessageData>());
    case MessageId::MouseLeave:
        return listener.onMouseLeave();
    case MessageId::Input32:
        return listener.onMessage32(message.getData().get());
    case MessageId::KeyDown:
        return listener.onKeyDown(keys());
    case MessageId::KeyUp:
        return listener.onKeyUp(keys());
    case MessageId::Char:
        return listener.onChar(keys());
    default:
        return false;
    }
}

} // namespace

InputHandler::InputHandler(GameNode* root, GameWindow* window)
    : m_window(window), m_lock(MutexStd::create("InputHandler")), m_root(root)
{
}

InputHandler::~InputHandler() = default;

void InputHandler::registerListener(iInputListener* listener)
{
    if (listener)
        m_registered.moveToFront(listener);
}

void InputHandler::unregisterListener(iInputListener* listener)
{
    m_registered.remove(listener);
}

void InputHandler::onMessage(const Message& message)
{
    // update holds this lock for its whole frame, so a message from another thread waits until
    // delivery is over.
    MutexLock lock(m_lock.get());
    const int32_t id = message.getId();
    if (id == MessageId::MouseMove)
    {
        // Without a window there is no activity to ask about, so moves are queued regardless.
        if (!m_window || m_window->isActive())
            m_queue.push_back(message);
        return;
    }
    if (isQueuedInput(id))
    {
        m_queue.push_back(message);
        return;
    }
    if (id != MessageId::ActiveChanged)
        return;
    auto* active = message.getDataAs<TemplateMessageData<bool>>();
    if (!active)
        return;
    if (active->value)
    {
        if (m_root)
            cancelBelow(m_root.get());
        return;
    }
    // Whatever hovers under the mouse learns where it is now that input stops.
    int x = 0;
    int y = 0;
    if (m_window)
    {
        Point_t<int> at = m_window->getMousePosition();
        x = at.x;
        y = at.y;
    }
    else
    {
        getMousePosition(nullptr, x, y);
    }
    // Pushed straight into the queue: passing through onMessage would drop the move, as the window
    // no longer counts as active.
    m_queue.push_back(Message(MessageId::MouseMove,
                              std::make_shared<MouseMessageData>(PointF(float(x), float(y)), 0, false)));
}

void InputHandler::cancelBelow(GameNode* node)
{
    // Begins at the first child, so node itself is not cancelled; a caller that wants that does it
    // separately.
    for (GameNode* at = node->firstChild(); at; at = nextPreOrder(at, node))
        at->cancelInput();
}

void InputHandler::collectListeners()
{
    m_frameListeners.begin();
    GameNode* root = m_root.get();
    GameNode* node = root;
    while (node)
    {
        // A hidden or obsolete node takes its whole subtree out of input, so the walk cancels all
        // of it and resumes at the next node outside.
        if (node->isObsolete() || !node->isVisible())
        {
            node->cancelInput();
            cancelBelow(node);
            node = nextSkippingChildren(node, root);
            continue;
        }
        if (node->isInputListener())
        {
            if (auto* listener = dynamic_cast<iInputListener*>(node))
            {
                // When the collector answers false, nothing below this node may listen. Its
                // descendants are cancelled and skipped, while the node itself keeps its input.
                if (!m_frameListeners.visit(*listener))
                {
                    cancelBelow(node);
                    node = nextSkippingChildren(node, root);
                    continue;
                }
            }
        }
        node = nextPreOrder(node, root);
    }
    // They join the same list as the tree's nodes, so one offer in deliver covers both kinds.
    for (iInputListener* listener : m_registered.toVector())
        m_frameListeners.listeners().append(listener);
}

void InputHandler::deliver(const Message& message, InputListenerList& listeners)
{
    listeners.offer([&message](iInputListener& listener) { return offerTo(listener, message); });
}

void InputHandler::update(int32_t ms)
{
    MutexLock lock(m_lock.get());
    // Gathered once, before the first message. A node that a listener makes visible during
    // delivery is therefore found by the next update, not this one.
    collectListeners();
    InputListenerList& listeners = m_frameListeners.finish();
    // Listeners may queue more input while they handle a message; it is delivered in this frame.
    while (!m_queue.empty())
    {
        // Taken off the queue before delivery, so the message stays valid and is not delivered
        // twice when a listener pushes more input.
        Message message = std::move(m_queue.front());
        m_queue.pop_front();
        deliver(message, listeners);
    }
    if (m_window)
    {
        m_window->updateCursor();
        m_window->animateCursor(ms);
    }
    m_frameListeners.begin();
}

} // namespace Tovan2
