// The input handler's frame: which listeners of the tree (and registered ones) are offered each
// queued message, in which order, and what happens to the ones left out.
#include "tests/app/window/WindowTestSupport.h"
#include "tests/core/system/FakeDesktop.h"

#include "engine/app/input/InputHandler.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/input/iInputListener.h"

#include <gtest/gtest.h>

namespace Tovan2::test
{
namespace
{

using Log = std::vector<std::string>;

// A node that takes input: logs "<name>.<handler>" and consumes what it is told to.
class ListenerNode : public GameNode, public iInputListener
{
public:
    ListenerNode(const std::string& name, Log& log) : GameNode(name), m_log(log) {}

    // The plain node below does not override this, which is why it never appears in a log as a
    // receiver of messages.
    bool isInputListener() const override { return true; }
    void cancelInput() override { m_log.push_back(getName() + ".cancelInput"); }
    void onInputLost() override { m_log.push_back(getName() + ".inputLost"); }

    bool onKeyDown(const KeyboardMessageData* data) override { return note("keyDown", data != nullptr); }
    bool onKeyUp(const KeyboardMessageData* data) override { return note("keyUp", data != nullptr); }
    bool onChar(const KeyboardMessageData* data) override { return note("char", data != nullptr); }
    bool onMouseMove(const MouseMessageData* data) override
    {
        // A message with a missing or wrong payload arrives with null data, so the last position
        // is kept in that case.
        if (data)
            lastMove = data->position;
        return note("move", data != nullptr);
    }
    bool onMouseLeftDown(const MouseMessageData* data) override
    {
        // Runs before the call is logged. Anything the hook caused to be delivered on the spot
        // would therefore stand ahead of "leftDown" in the log.
        if (onLeftDown)
            onLeftDown();
        return note("leftDown", data != nullptr);
    }
    bool onMouseWheel(const ScrollMessageData* data) override { return note("wheel", data != nullptr); }
    // This message has no payload by its signature, so true is passed to keep "(none)" out of the
    // log.
    bool onMouseLeave() override { return note("leave", true); }

    // The answer of all the message handlers: true ends the offer of that message, false lets it
    // go on to the next listener.
    bool consumes = false;
    PointF lastMove;
    std::function<void()> onLeftDown;

private:
    // Marks a call without data by "(none)", so a test can tell a lost payload from a lost
    // message.
    bool note(const std::string& what, bool hasData)
    {
        m_log.push_back(getName() + "." + what + (hasData ? "" : "(none)"));
        return consumes;
    }

    Log& m_log;
};

// A plain node that logs only when its input is cancelled.
class PlainNode : public GameNode
{
public:
    PlainNode(const std::string& name, Log& log) : GameNode(name), m_log(log) {}
    void cancelInput() override { m_log.push_back(getName() + ".cancelInput"); }

private:
    Log& m_log;
};

class InputHandlerTest : public testing::Test
{
protected:
    InputHandlerTest() : root(new PlainNode("root", log)), window(&sender), handler(root.get(), &window)
    {
        // From here on, what the tests send through the sender reaches the handler, which queues
        // input until the next update.
        sender.addListener(&handler);
    }

    // Without a parent the node goes below the root. Later siblings lie on top of earlier ones, so
    // the order of the calls in a test sets the order in which listeners are offered input.
    template <typename T> T* add(T* node, GameNode* parent = nullptr)
    {
        (parent ? parent : root.get())->addChild(node);
        return node;
    }
    ListenerNode* listener(const std::string& name, GameNode* parent = nullptr)
    {
        return add(new ListenerNode(name, log), parent);
    }

    void sendMouse(int32_t id, float x = 0, float y = 0)
    {
        sender.send(Message(id, std::make_shared<MouseMessageData>(PointF(x, y), 0, false)));
    }
    void sendKey(int32_t id)
    {
        sender.send(Message(id, std::make_shared<KeyboardMessageData>(KeyStroke('a'), false, 0, 0)));
    }

    void frame()
    {
        // Drops what was logged while a test set up its nodes or sent messages, so the log
        // afterwards holds this one update alone.
        log.clear();
        handler.update(16);
    }

    // The order of these members matters: the log comes before the nodes that refer to it, and the
    // root, sender and window before the handler built on them. Destruction runs the other way, so
    // the handler goes first.
    Log log;
    testsupport::FakeDesktop desktop;
    SmartPtr<GameNode> root;
    MessageSender sender;
    ScriptedWindow window;
    InputHandler handler;
};

TEST_F(InputHandlerTest, TheTopmostListenerIsOfferedFirstAndAnUnconsumedMessageReachesAll)
{
    ListenerNode* back = listener("back");
    ListenerNode* parent = listener("parent");
    listener("child", parent);
    ListenerNode* front = listener("front");
    (void)back;
    (void)front;
    sendKey(MessageId::KeyDown);
    frame();
    // The reverse of the tree's pre-order back, parent, child, front: the last sibling leads, and
    // a child comes before its parent.
    EXPECT_EQ(log, (Log{"front.keyDown", "child.keyDown", "parent.keyDown", "back.keyDown"}));
    EXPECT_EQ(handler.getQueuedCount(), 0);
}

TEST_F(InputHandlerTest, AConsumedMessageGoesNoFurther)
{
    listener("back");
    listener("middle")->consumes = true;
    listener("front");
    sendMouse(MessageId::MouseLeftDown);
    sendKey(MessageId::KeyUp);
    frame();
    // The click is offered down to the consumer before the key is looked at, and consuming the one
    // does not affect the other. The back node gets neither.
    EXPECT_EQ(log, (Log{"front.leftDown", "middle.leftDown", "front.keyUp", "middle.keyUp"}));
}

TEST_F(InputHandlerTest, AModalListenerHidesWhatLiesBelowButNotTheRegisteredOnes)
{
    ListenerNode outside("registered", log);
    handler.registerListener(&outside);
    listener("ground");
    ListenerNode* lower = listener("lowerDialog");
    // Of two modal nodes only the topmost counts. The lower one is treated like the ground: it and
    // its button lose their input.
    lower->setModal(true);
    listener("lowerButton", lower);
    ListenerNode* upper = listener("upperDialog");
    upper->setModal(true);
    listener("upperButton", upper);

    sendKey(MessageId::KeyDown);
    frame();
    // The losers are told first, in tree order, before any message is offered. The registered
    // listener is outside the tree, so the modal node does not cut it off, and it even comes ahead
    // of the dialog's own nodes.
    EXPECT_EQ(log, (Log{"ground.inputLost", "lowerDialog.inputLost", "lowerButton.inputLost",
                        "registered.keyDown", "upperButton.keyDown", "upperDialog.keyDown"}));
}

TEST_F(InputHandlerTest, RegisteredListenersComeFirstTheLastRegisteredFirst)
{
    ListenerNode first("first", log);
    ListenerNode second("second", log);
    handler.registerListener(&first);
    handler.registerListener(&second); // now at the front of the list
    listener("node");
    sendKey(MessageId::Char);
    frame();
    // The listener registered earlier is offered the message before the later one, and both come
    // before the node in the tree.
    EXPECT_EQ(log, (Log{"first.char", "second.char", "node.char"}));
}

TEST_F(InputHandlerTest, HiddenAndObsoleteSubtreesAreCancelledAndSkipped)
{
    ListenerNode* hidden = listener("hidden");
    listener("hiddenChild", hidden);
    // A plain node two levels down, to show that the cancelling covers the whole hidden subtree
    // and not just its listeners.
    add(new PlainNode("deep", log), hidden->firstChild());
    hidden->setVisible(false);
    ListenerNode* gone = listener("gone");
    // The obsolete node is still linked when the frame runs, so it is told to cancel just like the
    // hidden ones.
    gone->setObsolete(true);
    listener("shown");
    sendKey(MessageId::KeyDown);
    frame();
    EXPECT_EQ(log, (Log{"hidden.cancelInput", "hiddenChild.cancelInput", "deep.cancelInput",
                        "gone.cancelInput", "shown.keyDown"}));
}

TEST_F(InputHandlerTest, ChildrenInputOffCancelsTheDescendantsButKeepsTheNode)
{
    ListenerNode* panel = listener("panel");
    listener("button", panel);
    panel->setChildrenInputActive(false);
    sendKey(MessageId::KeyDown);
    frame();
    // The button is cancelled and gets no key, while the panel itself remains a receiver.
    EXPECT_EQ(log, (Log{"button.cancelInput", "panel.keyDown"}));
}

TEST_F(InputHandlerTest, SelfInputOffLeavesTheNodeOutButSearchesItsChildren)
{
    ListenerNode* panel = listener("panel");
    listener("button", panel);
    panel->setSelfInputActive(false);
    log.clear();
    sendKey(MessageId::KeyDown);
    frame();
    // Unlike hiding, this switch stops at the node itself: within the frame the panel gets neither
    // the key nor a cancel, and its button takes input as usual.
    EXPECT_EQ(log, (Log{"button.keyDown"}));
}

TEST_F(InputHandlerTest, MouseMovesWhileInactiveAreDroppedAndDeactivationQueuesOne)
{
    ListenerNode* node = listener("node");
    desktop.screenX = 33; // the base window has no system window: screen = client
    desktop.screenY = 44;
    // Losing activation queues one mouse move at the desktop's current cursor position, which is
    // set beforehand for that reason.
    sender.send(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(false)));
    window.setActiveForTest(false);
    // Sent while the window is inactive, so it must not be queued. Its position 1, 1 differs from
    // 33, 44 so that the check below can tell which of the two moves arrived.
    sendMouse(MessageId::MouseMove, 1, 1);
    frame();
    EXPECT_EQ(log, (Log{"node.move"}));
    EXPECT_FLOAT_EQ(node->lastMove.x, 33.0f);
    EXPECT_FLOAT_EQ(node->lastMove.y, 44.0f);
}

TEST_F(InputHandlerTest, ActivationCancelsTheInputOfEveryNodeBelowTheRoot)
{
    ListenerNode* a = listener("a");
    add(new PlainNode("b", log), a);
    log.clear();
    sender.send(Message(MessageId::ActiveChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    // No frame is run: the cancelling happens while the message is being sent. The root would log
    // a cancel as well, and its absence shows that only nodes below it are reached.
    EXPECT_EQ(log, (Log{"a.cancelInput", "b.cancelInput"}));
    EXPECT_EQ(handler.getQueuedCount(), 0);
}

TEST_F(InputHandlerTest, InputSentByAListenerIsHandledInTheSameFrame)
{
    ListenerNode* node = listener("node");
    // The hook sends the key before "leftDown" is logged. The expected order therefore shows that
    // the key waited in the queue, and that the running update still picked it up.
    node->onLeftDown = [this] { sendKey(MessageId::KeyDown); };
    sendMouse(MessageId::MouseLeftDown);
    frame();
    EXPECT_EQ(log, (Log{"node.leftDown", "node.keyDown"}));
}

TEST_F(InputHandlerTest, APayloadOfTheWrongKindArrivesAsNone)
{
    listener("node");
    // One payload of the wrong type and one message with none at all: both are still delivered,
    // with null data instead of a badly cast pointer.
    sender.send(Message(MessageId::KeyDown, std::make_shared<MouseMessageData>()));
    sender.send(Message(MessageId::MouseWheel));
    sender.send(Message(MessageId::MouseLeave));
    frame();
    EXPECT_EQ(log, (Log{"node.keyDown(none)", "node.wheel(none)", "node.leave"}));
}

TEST_F(InputHandlerTest, OtherMessagesAreNotQueued)
{
    listener("node");
    // Neither message is input, so the count stays at 0 even with a listener ready to take some.
    sender.send(Message(MessageId::DisplayChanged, std::make_shared<TemplateMessageData<bool>>(true)));
    sender.send(Message(MessageId::CloseRequest, std::make_shared<CancelMessage>()));
    EXPECT_EQ(handler.getQueuedCount(), 0);
}

TEST_F(InputHandlerTest, ANodeShownDuringAFrameTakesInputFromTheNextOne)
{
    ListenerNode* early = listener("early");
    ListenerNode* late = listener("late");
    late->setVisible(false);
    early->onLeftDown = [late] { late->setVisible(true); };
    sendMouse(MessageId::MouseLeftDown);
    sendKey(MessageId::KeyDown);
    frame();
    // The listeners are gathered once at the start of the update. The late node is visible by the
    // time the key is handled but was cancelled and left out before, so it has to wait, although
    // it lies on top.
    EXPECT_EQ(log, (Log{"late.cancelInput", "early.leftDown", "early.keyDown"}));
    sendKey(MessageId::KeyDown);
    frame();
    // Gathered again, the late node is now offered the key first, as the topmost sibling.
    EXPECT_EQ(log, (Log{"late.keyDown", "early.keyDown"}));
}

TEST_F(InputHandlerTest, ADestroyedRegisteredListenerIsForgotten)
{
    auto outside = std::make_unique<ListenerNode>("registered", log);
    handler.registerListener(outside.get());
    EXPECT_TRUE(handler.isRegistered(outside.get()));
    // Kept because the owner returns null after the reset; the old address is needed to ask
    // whether the handler still lists it.
    const iInputListener* gone = outside.get();
    outside.reset();
    EXPECT_FALSE(handler.isRegistered(gone));
    sendKey(MessageId::KeyDown);
    frame();
    // The key is sent to make sure that the update, too, no longer reaches the destroyed listener.
    EXPECT_TRUE(log.empty());
}

TEST_F(InputHandlerTest, TheFrameUpdatesTheWindowsCursor)
{
    int owner = 0;
    // The address of a local variable serves as the owner, since it only has to identify who asked
    // for the cursor.
    window.addCursorOwner(GameWindow::CURSOR_HAND, &owner);
    desktop.screenX = 5;
    desktop.screenY = 5;
    // Nothing was sent, so the cursor is brought up to date by the update itself and not by a
    // queued mouse move.
    frame();
    EXPECT_EQ(window.getCurrentCursorId(), GameWindow::CURSOR_HAND);
    EXPECT_EQ(window.shownCursor, GameWindow::CURSOR_HAND);
}

} // namespace
} // namespace Tovan2::test
