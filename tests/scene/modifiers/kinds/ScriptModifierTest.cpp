// The script and command modifiers: Lua calls once or until false, children made from
// descriptions, commands sent to nodes; where they act in sequences and what completion does.
#include "tests/scene/modifiers/kinds/KindTestSupport.h"

#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierLuaFunction.h"
#include "engine/scene/modifiers/kinds/ModifierLuaNewChild.h"
#include "engine/scene/modifiers/kinds/ModifierSendCommand.h"

namespace KindTesting
{
namespace
{

// Drives script and command modifiers tick by tick through the fixture and checks what they leave
// behind: Lua side effects, new children, recorded commands, the probe log and the done bit. SetUp
// gives each test a fresh Lua table and a function that appends to it, and a helper reads the
// table back as one string. Tests attach a modifier, hang a probe or function on its end and call
// frame(); the log then tells how many milliseconds reached the follower.
class ScriptModifierTest : public KindTest
{
protected:
    void SetUp() override
    {
        KindTest::SetUp();
        // tostring() lets record take nil or booleans, which table.concat() would refuse in the
        // list.
        run("calls = {} "
            "function record(argument) calls[#calls + 1] = tostring(argument) end");
    }

    // Gives an empty string while nothing has been recorded, so comparing with "" proves that no
    // call was made.
    std::string calls() { return run("return table.concat(calls, ' ')").toString(); }
};

TEST_F(ScriptModifierTest, AFunctionAfterAMoveRunsInTheTickTheMoveEndsAndItsFollowersGetTheRest)
{
    GameNode* mover = node("mover");
    auto move = attach(ModifierLocationLine::create(mover, 500, 0, 500, false, 0));
    auto call = std::make_shared<ModifierLuaFunction>(LuaVar(host, "moved"), host->getGlobal("record"));
    move->atEnd(call)->atEnd(probe("fade", 1000));
    // Four ticks make 480 ms, just short of the move's end at 500, so the function must still be
    // waiting.
    for (int i = 0; i < 4; ++i)
        frame(120);
    EXPECT_EQ(calls(), "");
    frame(100); // the move ends 20 ms into this tick
    EXPECT_EQ(calls(), "moved");
    // The function takes no time itself: of the 100 ms tick the move uses 20, and the remaining 80
    // pass through the call to the fade.
    EXPECT_EQ(takeLog(), "fade:start fade:80");
    frame(100);
    EXPECT_EQ(calls(), "moved");
}

TEST_F(ScriptModifierTest, CompletingAGroupCallsAFunctionThatHasNotRunOnce)
{
    auto group = tree->addGroup("calls");
    auto wait = std::make_shared<ModifierDelay>(1000);
    group->add(wait);
    // The call sits behind a delay that has run only 100 of its 1000 ms, so completing the group
    // has to reach followers that never started.
    wait->atEnd(std::make_shared<ModifierLuaFunction>(LuaVar(host, "done"), host->getGlobal("record")));
    frame(100);
    AnimTree::completeAnimation(AnimTree::findAnimation("calls"));
    EXPECT_EQ(calls(), "done");
    // Further ticks would expose a function that the completion had called but left in the tree to
    // run again.
    frame(100);
    frame(100);
    EXPECT_EQ(calls(), "done");
}

TEST_F(ScriptModifierTest, AFunctionDelayRunsWhileItsFunctionAnswersTrue)
{
    // Lua truth decides: true and 1 keep the wait going and the nil in third place ends it, so the
    // fourth answer is never asked for.
    run("answers = {true, 1, nil, true} asked = 0 "
        "function poll(argument) asked = asked + 1 return answers[asked] end");
    auto poll = attach(std::make_shared<ModifierLuaFunctionDelay>(LuaVar(), host->getGlobal("poll")));
    poll->atEnd(probe("next", 1000));
    frame(10);
    frame(10);
    EXPECT_FALSE(poll->isDoneBitSet());
    EXPECT_EQ(takeLog(), "");
    frame(10);
    EXPECT_TRUE(poll->isDoneBitSet());
    EXPECT_EQ(run("return asked").toInt(), 3);
    // The function is asked once a tick, and the tick whose answer ends the wait is handed on
    // whole, all 10 ms of it.
    EXPECT_EQ(takeLog(), "next:start next:10");

    // A completion calls once more and ends the wait.
    auto waiting = attach(std::make_shared<ModifierLuaFunctionDelay>(LuaVar(), host->getGlobal("poll")));
    // poll looks its globals up at each call, so resetting them here restarts the count for the
    // second modifier. The first is done and adds nothing to it.
    run("asked = 0 answers = {true, true, true}");
    frame(10);
    // The tick made call one and finish() makes call two. That answer is true as well, yet the
    // wait ends, and the next tick asks no more.
    waiting->finish();
    EXPECT_EQ(run("return asked").toInt(), 2);
    frame(10);
    EXPECT_EQ(run("return asked").toInt(), 2);
}

TEST_F(ScriptModifierTest, EmptyOrFailingFunctionsEndTheirModifiers)
{
    struct Case
    {
        const char* name;
        LuaVar function;
        bool delay;
    };
    // An empty LuaVar and one that holds nil in a Lua state are separate cases. The raising chunks
    // return a function, so the error comes when the modifier calls it, not while this table is
    // built.
    const Case cases[] = {
        {"no function", LuaVar(), false},
        {"nil", LuaVar(host), false},
        {"no function, waiting", LuaVar(), true},
        {"raising", run("return function() error('boom') end"), false},
        {"raising, waiting", run("return function() error('boom') end"), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Modifier> modifier;
        if (c.delay)
            modifier = std::make_shared<ModifierLuaFunctionDelay>(LuaVar(), c.function);
        else
            modifier = std::make_shared<ModifierLuaFunction>(LuaVar(), c.function);
        attach(modifier);
        // Keeps whatever the failing calls print out of the test's output; the text is dropped
        // unchecked.
        testing::internal::CaptureStdout();
        frame(10);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(modifier->isDoneBitSet());
        // A failed call must also leave the Lua stack balanced, or each failure would leave values
        // behind for later code.
        EXPECT_EQ(lua_gettop(L), 0);
    }
}

TEST_F(ScriptModifierTest, ANewChildIsMadeFromItsDescriptionForTheClientOrTheGroupsClient)
{
    SpriteNode* parent = sprite("parent");
    auto group = tree->addGroup("children");
    group->setClient(parent);
    // Has no client of its own, so its child goes to the group's client.
    group->add(std::make_shared<ModifierLuaNewChild>(run("return {name = 'first', x = 3}")));
    auto own = std::make_shared<ModifierLuaNewChild>(run("return {name = 'second'}"));
    SpriteNode* other = sprite("other");
    own->setClient(other);
    group->add(own);
    frame(10);
    GameNode* child = parent->findChild("first", false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getX(), 3.0f);
    EXPECT_NE(other->findChild("second", false), nullptr);
    // A modifier's own client takes the place of the group's; the child is not made for both.
    EXPECT_EQ(parent->findChild("second", false), nullptr);
}

TEST_F(ScriptModifierTest, ANewChildWithoutClientOrFromNoDescriptionMakesNothing)
{
    auto orphan = attach(std::make_shared<ModifierLuaNewChild>(run("return {name = 'lost'}")));
    SpriteNode* parent = sprite("parent");
    // The number 5 stands for a description that is not a table; the next one is a table whose
    // class the factory does not know.
    auto notATable = attach(std::make_shared<ModifierLuaNewChild>(LuaVar(host, 5)));
    notATable->setClient(parent);
    auto unknownClass = attach(std::make_shared<ModifierLuaNewChild>(run("return {class = 'Nowhere'}")));
    unknownClass->setClient(parent);
    testing::internal::CaptureStdout();
    frame(10);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(orphan->isDoneBitSet());
    EXPECT_TRUE(notATable->isDoneBitSet());
    EXPECT_TRUE(unknownClass->isDoneBitSet());
    // Both failing descriptions had this parent as client, so an empty parent shows that neither
    // left a half-made child.
    EXPECT_EQ(parent->firstChild(), nullptr);
}

TEST_F(ScriptModifierTest, ACommandGoesToTheClientOnceWithItsSender)
{
    SpriteNode* sender = sprite("door");
    SpriteNode* target = sprite("bell");
    auto command = attach(std::make_shared<ModifierSendCommand>("ring", sender));
    command->setClient(target);
    command->atEnd(probe("next", 1000));
    EXPECT_NE(command->toString().find("cmd=ring; "), std::string::npos);
    frame(25);
    ASSERT_EQ(target->commands.size(), 1u);
    EXPECT_EQ(target->commands[0], "ring from door");
    // Letting go of client and sender goes with sending once: the finish() below adds no second
    // command.
    EXPECT_EQ(command->getClient().get(), nullptr) << "the client is let go once sent";
    EXPECT_EQ(command->getSender(), nullptr);
    EXPECT_EQ(takeLog(), "next:start next:25");
    command->finish();
    EXPECT_EQ(target->commands.size(), 1u);
}

TEST_F(ScriptModifierTest, ACommandWithoutAnyClientSendsNothingAndOneFromADeadSenderSaysSo)
{
    auto command = attach(std::make_shared<ModifierSendCommand>("ring", nullptr));
    frame(10);
    EXPECT_TRUE(command->isDoneBitSet());

    SpriteNode* target = sprite("bell");
    SmartPtr<GameNode> sender(new SpriteNode("gone"));
    auto late = attach(std::make_shared<ModifierSendCommand>("knock", sender.get()));
    late->setClient(target);
    // The sender goes after the modifier was made but before the tick that sends, so the command
    // must cope with a sender that no longer exists. It is still delivered, with "nobody" in the
    // sender's place.
    sender.reset();
    frame(10);
    ASSERT_EQ(target->commands.size(), 1u);
    EXPECT_EQ(target->commands[0], "knock from nobody");
}

} // namespace
} // namespace KindTesting
