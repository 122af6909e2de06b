// The cheat mode as the input handler's first listener: Ctrl+F8 toggles it, and while it is on
// key presses reach no node.
#include "tests/app/window/WindowTestSupport.h"
#include "tests/core/system/FakeDesktop.h"
#include "tests/support/CaseName.h"

#include "engine/app/cheats/CheatManager.h"
#include "engine/app/input/InputHandler.h"
#include "engine/core/message/MessageIds.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/system/KeyCodes.h"
#include "engine/scene/input/iInputListener.h"
#include "platform/os/VirtualKeys.h"

#include <gtest/gtest.h>

namespace Tovan2::test
{
namespace
{

// The function keys are numbered in sequence, so F8 lies seven after F1. The logs below show it as
// 60, which puts F1 at 53.
constexpr int kF8 = key::F1 + 7;

// A node that listens to keys and logs what reaches it. It returns false throughout, so it never
// consumes an event and the cheat manager alone decides what gets through.
class KeyLogNode : public GameNode, public iInputListener
{
public:
    bool isInputListener() const override { return true; }
    bool onKeyDown(const KeyboardMessageData* data) override { return note("down", data); }
    bool onKeyUp(const KeyboardMessageData* data) override { return note("up", data); }
    bool onChar(const KeyboardMessageData* data) override { return note("char", data); }

    std::vector<std::string> log;

private:
    bool note(const std::string& what, const KeyboardMessageData* data)
    {
        // The engine key is logged, not the character code. A letter has engine key 0 in these
        // tests, so pressing A appears as "down:0" and Escape as "down:16". An event without data
        // would appear as -1.
        log.push_back(what + ":" + std::to_string(data ? data->key.engineKey : -1));
        return false;
    }
};

class CheatManagerTest : public testing::Test
{
protected:
    CheatManagerTest() : root(new GameNode("root")), handler(root.get(), nullptr), cheats(&handler, nullptr)
    {
        node = new KeyLogNode;
        root->addChild(node);
        sender.addListener(&handler);
    }

    void key(int32_t id, int engineKey, int32_t code = 0, bool control = false)
    {
        auto data = std::make_shared<KeyboardMessageData>(KeyStroke(code, engineKey), false, 0, engineKey);
        data->control = control;
        sender.send(Message(id, data));
    }
    void press(int engineKey, int32_t code = 0) { key(MessageId::KeyDown, engineKey, code); }
    // The key message says Ctrl was held; by the frame it is released again.
    void ctrlF8() { key(MessageId::KeyDown, kF8, 0, true); }
    // Sent messages wait in the handler until update, which is why the log can be cleared first:
    // the result is what this one frame delivered. Keys held on the fake desktop last for a single
    // frame.
    std::vector<std::string> frame()
    {
        node->log.clear();
        handler.update(16);
        desktop.keysDown.clear();
        return node->log;
    }

    // Members are built in this order and destroyed in reverse. The cheat manager registers with
    // the handler and leaves it again when destroyed, so it must stay below the handler, and the
    // handler below the root it is given.
    testsupport::FakeDesktop desktop;
    MessageSender sender;
    SmartPtr<GameNode> root;
    InputHandler handler;
    CheatManager cheats;
    KeyLogNode* node = nullptr;
};

TEST_F(CheatManagerTest, RegistersItselfWithTheInputHandler)
{
    EXPECT_TRUE(handler.isRegistered(&cheats));
}

TEST_F(CheatManagerTest, WhileOffItConsumesNothing)
{
    press(0, 'A');
    press(key::Escape, 27);
    EXPECT_EQ(frame(), (std::vector<std::string>{"down:0", "down:16"}));
    EXPECT_EQ(cheats.getState(), CheatManager::STATE_OFF);
}

TEST_F(CheatManagerTest, F8WithoutCtrlIsAnOrdinaryKey)
{
    press(kF8);
    EXPECT_EQ(frame(), std::vector<std::string>{"down:60"});
    EXPECT_EQ(cheats.getState(), CheatManager::STATE_OFF);
}

TEST_F(CheatManagerTest, CtrlIsReadFromTheKeyMessageNotFromTheKeyboardAtFrameTime)
{
    // Ctrl+F8 pressed and let go within one frame toggles.
    ctrlF8();
    frame();
    EXPECT_EQ(cheats.getState(), CheatManager::STATE_ON);
    ctrlF8();
    frame();
    ASSERT_EQ(cheats.getState(), CheatManager::STATE_OFF);
    // F8 alone, with Ctrl pressed only after it, does not.
    press(kF8);
    desktop.keysDown.insert(platform::os::vk::Control);
    frame();
    EXPECT_EQ(cheats.getState(), CheatManager::STATE_OFF);
}

TEST_F(CheatManagerTest, WhileOnKeyPressesReachNoNodeButReleasesAndCharactersDo)
{
    ctrlF8();
    EXPECT_EQ(frame(), std::vector<std::string>{"down:60"}); // the toggle itself is not consumed
    ASSERT_EQ(cheats.getState(), CheatManager::STATE_ON);

    press(0, 'X');
    key(MessageId::KeyUp, 0, 'X');
    key(MessageId::Char, 0, 'x');
    press(key::Left);
    // Four messages were sent and two arrive: the presses of X and Left are consumed, whether or
    // not the key types a character.
    EXPECT_EQ(frame(), (std::vector<std::string>{"up:0", "char:0"}));
    EXPECT_EQ(cheats.getTypedText(), ""); // no cheat can match, so the text goes at once
    EXPECT_EQ(cheats.getState(), CheatManager::STATE_ON);
}

using testsupport::operator<<;

struct EndCase
{
    const char* name;
    int engineKey;
    // Whether the nodes still see the key that ends the mode. Ctrl+F8 gets through, as it does
    // when it starts the mode. Escape and Return do not.
    bool reachesNode;
};

class CheatModeEnd : public CheatManagerTest, public testing::WithParamInterface<EndCase>
{
};

TEST_P(CheatModeEnd, EndsTheMode)
{
    ctrlF8();
    frame();
    ASSERT_EQ(cheats.getState(), CheatManager::STATE_ON);
    if (GetParam().engineKey == kF8)
        ctrlF8();
    else
    {
        // As the keyboard translator sends them: the key, then the character it types.
        const int32_t character = GetParam().engineKey == key::Return ? 13 : 27;
        press(GetParam().engineKey, character);
        key(MessageId::Char, 0, character);
    }
    std::vector<std::string> seen = frame();
    EXPECT_EQ(cheats.getState(), CheatManager::STATE_OFF);
    // Characters normally pass while the mode is on, so the one typed by Escape or Return has to
    // be held back along with its key. Otherwise a node would receive a character whose press it
    // never saw.
    EXPECT_EQ(seen.size(), GetParam().reachesNode ? 1u : 0u) << "neither the key nor its character";

    press(key::Space, ' '); // the nodes have their keys back
    EXPECT_EQ(frame(), std::vector<std::string>{"down:17"});
}

INSTANTIATE_TEST_SUITE_P(Keys, CheatModeEnd,
                         testing::Values(EndCase{"Escape", key::Escape, false},
                                         EndCase{"Return", key::Return, false}, EndCase{"CtrlF8", kF8, true}),
                         [](const testing::TestParamInfo<EndCase>& info)
                         { return std::string(info.param.name); });

TEST_F(CheatManagerTest, RemovingTheCheatsOfANodeWithAnEmptyTableChangesNothing)
{
    // No cheat was ever added, so there is no entry for this node to find.
    cheats.removeCheatsOf(node);
    EXPECT_EQ(cheats.getCheatCount(), 0u);
}

TEST_F(CheatManagerTest, ALaterManagerTakesTheFrontAndAGoneOneLeaves)
{
    {
        // The second manager registers with the same handler and unregisters at the closing brace.
        // If it stayed in the list, the frame below would call a destroyed listener.
        CheatManager second(&handler, nullptr);
        EXPECT_TRUE(handler.isRegistered(&second));
    }
    EXPECT_TRUE(handler.isRegistered(&cheats));
    press(0, 'A');
    EXPECT_EQ(frame(), std::vector<std::string>{"down:0"});
}

} // namespace
} // namespace Tovan2::test
