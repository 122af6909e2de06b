// Components of dialogs: how they are added from descriptions and how their commands reach the
// dialog's Lua "handleCommand" and its native hook.
#include "tests/scene/dialog/DialogFixture.h"

#include "engine/core/property/PropertyVector.h"

#include <gtest/gtest.h>

#include <string>

namespace dialogtest
{
namespace
{

// Each test here builds a RecordingDialog that appends to the string log, so the native side is
// checked by comparing one string. The Lua side is checked through globals that the scripts fill.
// The dialog holds log by reference, and log is destroyed before the base fixture's members. That
// works because TearDown drops root, which owns the dialog, while log still exists.
class DialogCommands : public DialogTest
{
protected:
    // A recording dialog under the root, published to Lua as "dialog".
    RecordingDialog* makeDialog()
    {
        // Built by hand, since the factory registered for "Dialog" would not make the recording
        // subclass. The raw pointer is handed to root, which keeps it.
        auto* dialog = new RecordingDialog(&sceneManager, log);
        root->addChild(dialog);
        dialog->set(run("return {}"));
        publish("dialog", dialog);
        return dialog;
    }

    TestButton* button(const std::string& name)
    {
        // The search starts at root and goes deep, so it finds a button before and after
        // addComponent moves it. The result is null both for an unknown name and for a node that
        // is no TestButton.
        return dynamic_cast<TestButton*>(root->findChild(name, true));
    }

    std::string log;
};

TEST_F(DialogCommands, CommandsGoToHandleCommandThenToTheNativeHook)
{
    RecordingDialog* dialog = makeDialog();
    // newChild first puts the buttons under root; addComponent then moves them. The handler
    // records whether self is the dialog's own table, the command and the source's name, so one
    // joined string checks all three arguments.
    run("calls = {}\n"
        "dialog.handleCommand = function(self, command, source)\n"
        "  table.insert(calls, tostring(self == dialog) .. ' ' .. command .. ' ' .. source:getName())\n"
        "end\n"
        "dialog:addComponent(root:newChild{class = 'TestButton', name = 'BUTTON_OK', command = 'accept'}, "
        "true)\n"
        "dialog:addComponent(root:newChild{class = 'TestButton', name = 'BUTTON_CANCEL'}, true)");
    ASSERT_NE(button("BUTTON_OK"), nullptr);
    // Components do not hang on the dialog directly but in its container, which is a child of the
    // dialog.
    EXPECT_EQ(button("BUTTON_OK")->getParent(), dialog->getContainer());
    EXPECT_EQ(dialog->getContainer()->getParent(), dialog);

    button("BUTTON_OK")->click();
    // Without a command, the component's name is the command.
    button("BUTTON_CANCEL")->click();
    EXPECT_EQ(run("return table.concat(calls, '; ')").toString(),
              "true accept BUTTON_OK; true BUTTON_CANCEL BUTTON_CANCEL");
    EXPECT_EQ(log, "command accept from BUTTON_OK; command BUTTON_CANCEL from BUTTON_CANCEL");
}

TEST_F(DialogCommands, LuaClickHandlerWinsOverTheDialog)
{
    RecordingDialog* dialog = makeDialog();
    // The handler counts only when it gets the button as self and the dialog as target, so clicked
    // becoming 1 also proves that addComponent set the target. The empty log shows that the native
    // callback was not run as well.
    run("clicked = 0\n"
        "b = root:newChild{class = 'TestButton', name = 'B'}\n"
        "b.onClick = function(self, target) if self == b and target == dialog then clicked = clicked + 1 end "
        "end\n"
        "dialog:addComponent(b, true)");
    button("B")->click();
    EXPECT_EQ(run("return clicked").toInt(), 1);
    EXPECT_EQ(log, "");
    // A field that cannot be called leaves the click to the dialog.
    run("b.onClick = 5; b = nil");
    button("B")->click();
    EXPECT_EQ(log, "command B from B");
    EXPECT_EQ(button("B")->getTarget(), dialog);
}

// A callback that can be told apart from Dialog::commandHandler: it renames its target, so a test
// sees which node was reached. The cast is unchecked, so the target must be a GameNode and not
// null.
void otherHandler(BaseObject* target, BaseObject*)
{
    static_cast<GameNode*>(target)->setName("handled");
}

TEST_F(DialogCommands, AddingKeepsHandlersThatAreAlreadyBound)
{
    RecordingDialog* dialog = makeDialog();
    // The buttons are children of the group that is added, so binding has to reach below the added
    // node itself.
    SmartPtr<GameNode> group(new GameNode("group"));
    auto* own = new TestButton();
    own->setName("own");
    own->setCallback(&otherHandler);
    auto* plain = new TestButton();
    plain->setName("plain");
    group->addChild(own);
    group->addChild(plain);

    // Without handlers nothing is bound; with them only the button without a callback.
    dialog->addComponent(group.get(), false);
    EXPECT_EQ(plain->getCallback(), nullptr);
    dialog->addComponent(group.get(), true);
    EXPECT_EQ(own->getCallback(), &otherHandler);
    // The target is left alone together with the callback. This button is not clicked, because
    // otherHandler would use the null target.
    EXPECT_EQ(own->getTarget(), nullptr);
    EXPECT_EQ(plain->getCallback(), &Dialog::commandHandler);
    EXPECT_EQ(plain->getTarget(), dialog);
    plain->click();
    EXPECT_EQ(log, "command plain from plain");
}

TEST_F(DialogCommands, ComponentHandlersAreBoundByName)
{
    RecordingDialog* dialog = makeDialog();
    run("dialog:addComponent(root:newChild{class = 'TestButton', name = 'deep'}, false)");
    // An unknown name gives null, and the button that exists keeps its state.
    EXPECT_EQ(dialog->setComponentHandler("nothing", dialog, &otherHandler), nullptr);

    SmartPtr<GameNode> target(new GameNode("target"));
    EXPECT_EQ(dialog->setComponentHandler("deep", target.get(), &otherHandler), button("deep"));
    button("deep")->click();
    EXPECT_EQ(target->getName(), "handled");

    // The callback alone changes; the target stays.
    target->setName("target");
    // The click now runs commandHandler with a plain GameNode as target. As that is no Dialog,
    // nothing is logged, and the unchanged name shows that otherHandler is no longer called.
    EXPECT_EQ(dialog->setComponentCallback("deep", &Dialog::commandHandler), button("deep"));
    button("deep")->click();
    EXPECT_EQ(log, "");
    EXPECT_EQ(target->getName(), "target");

    // The button already has a callback, so this pass skips it and the foreign target survives.
    // Only the explicit setComponentHandler below points it at the dialog.
    dialog->attachComponentCallbacks();
    EXPECT_EQ(button("deep")->getTarget(), target.get());
    dialog->setComponentHandler("deep", dialog, &Dialog::commandHandler);
    button("deep")->click();
    EXPECT_EQ(log, "command deep from deep");
}

TEST_F(DialogCommands, DeadDialogSilencesItsComponents)
{
    // This reference keeps the button alive after the dialog is gone. The dying dialog must clear
    // the target, or the click would pass a dangling pointer to commandHandler.
    SmartPtr<TestButton> keep(new TestButton());
    keep->setName("orphan");
    {
        SmartPtr<RecordingDialog> dialog(new RecordingDialog(&sceneManager, log));
        dialog->set(run("return {}"));
        dialog->addComponent(keep.get(), true);
        EXPECT_EQ(keep->getTarget(), dialog.get());
    }
    EXPECT_EQ(keep->getTarget(), nullptr);
    keep->click();
    EXPECT_EQ(log, "");
}

TEST_F(DialogCommands, ComponentsWithoutANodeReportAnEmptyCommand)
{
    RecordingDialog* dialog = makeDialog();
    run("seen = nil\n"
        "dialog.handleCommand = function(self, command, source) seen = '[' .. command .. '] ' .. "
        "type(source) end");
    // Any object without a Lua face reaches Lua as a light userdata.
    auto stranger = std::make_shared<BaseObject>();
    Dialog::commandHandler(dialog, stranger.get());
    EXPECT_EQ(run("return seen").toString(), "[] userdata");
    // The two spaces are right: the command between them is empty, and the sender arrives as null
    // because the object is no GameNode.
    EXPECT_EQ(log, "command  from nothing");
    // A target that is no dialog is ignored.
    Dialog::commandHandler(stranger.get(), dialog);
    EXPECT_EQ(log, "command  from nothing");
}

// Property definitions replace the components; Lua descriptions add to them.
TEST_F(DialogCommands, PropertyComponentsReplaceLuaComponentsAdd)
{
    auto definition = node("dialog", "Dialog");
    auto components = definition->addVector("components");
    auto first = node("", "TestButton");
    value(first, "name", "FIRST");
    components->add(first);
    auto second = node("", "TestButton");
    value(second, "name", "SECOND");
    value(second, "command", "go");
    components->add(second);

    SmartPtr<FactoryNode> made = factory->createNode(definition);
    auto* dialog = dynamic_cast<Dialog*>(made.get());
    ASSERT_NE(dialog, nullptr);
    root->addChild(dialog);
    publish("dialog", dialog);
    // Joins the names of the container's children in sibling order, so one comparison checks both
    // the set of components and their order.
    auto names = [dialog]
    {
        std::string text;
        for (GameNode* child = dialog->getContainer()->firstChild(); child; child = child->getSibling())
            text += (text.empty() ? "" : " ") + child->getName();
        return text;
    };
    EXPECT_EQ(names(), "FIRST SECOND");
    EXPECT_EQ(dynamic_cast<TestButton*>(dialog->findChild("SECOND", true))->getTarget(), dialog);

    // The string 'junk' describes no node and is skipped without stopping the list, so LOGO after
    // it is still added.
    dialog->set(run("return {components = {{class = 'TestButton', name = 'THIRD'}, 'junk', {class = "
                    "'Sprite', name = 'LOGO'}}}"));
    EXPECT_EQ(names(), "FIRST SECOND THIRD LOGO");

    auto replacement = node("dialog", "Dialog");
    auto only = node("", "TestButton");
    value(only, "name", "ONLY");
    replacement->addVector("components")->add(only);
    // Replacing drops the components that came from Lua as well as those from the first
    // definition.
    dialog->loadFromProperties(replacement.get());
    EXPECT_EQ(names(), "ONLY");

    // A definition without "components" keeps them.
    dialog->loadFromProperties(node("dialog", "Dialog").get());
    EXPECT_EQ(names(), "ONLY");
}

} // namespace
} // namespace dialogtest
