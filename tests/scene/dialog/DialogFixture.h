#pragma once
// Fixture of the dialog tests: the painter fixture with the sprite and dialog classes, a widget that
// reports clicks through the GUI callback interface, a scene manager whose current scene records
// removals, a game tree root, and the input handler's routing.
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/dialog/iDialogHost.h"
#include "engine/scene/gui/iGuiMethod.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/sprite/Sprite.h"
#include "tests/scene/dialog/DialogTestSupport.h"
#include "tests/support/InputRouting.h"

#include <string>
#include <vector>

namespace dialogtest
{

// A sprite that reports a click: its Lua "onClick" when callable, else its native callback.
class TestButton : public Sprite, public iGuiMethod
{
public:
    TestButton() { setLuaClass("TestButton"); }

    void click() { invoke(LuaVar(getLuaTable()["onClick"]), this); }

    static void registerLuaClass(LuaState& host)
    {
        if (!hasLuaClass(host, "Sprite"))
            Sprite::registerLuaClass(host);
        createCppClass(host, "TestButton", "Sprite");
    }

    class _Factory : public Factory
    {
    public:
        void registerLuaClass(LuaState& host) override { TestButton::registerLuaClass(host); }
        FactoryNode* createFromLua(const LuaVar& description) override
        {
            auto* button = new TestButton();
            button->set(description);
            return button;
        }
        FactoryNode* createFromProperties(const std::shared_ptr<AbstractProperty>& node) override
        {
            auto* button = new TestButton();
            button->loadFromProperties(dynamic_cast<const PropertyNode*>(node.get()));
            return button;
        }
    };
};

class TestScene : public iDialogHost
{
public:
    void removeDialog(Dialog* dialog) override { removed.push_back(dialog); }
    std::vector<Dialog*> removed;
};

class TestSceneManager : public SceneManager
{
public:
    iDialogHost* getCurrentScene() override { return current; }
    iDialogHost* current = nullptr;
};

// A dialog that writes its hooks and native commands into a log.
class RecordingDialog : public Dialog
{
public:
    RecordingDialog(SceneManager* manager, std::string& log) : Dialog(manager), m_log(log) {}

    void onShown() override { add("shown"); }
    void onClosed() override { add("closed"); }
    void onHidden() override { add("hidden"); }
    void onCommand(const std::string& command, GameNode* sender) override
    {
        add("command " + command + (sender ? " from " + sender->getName() : std::string(" from nothing")));
    }

private:
    void add(const std::string& entry) { m_log += (m_log.empty() ? "" : "; ") + entry; }
    std::string& m_log;
};

using testsupport::gatherListeners;
using testsupport::Mouse;
using testsupport::sendMouse;

class DialogTest : public PainterTest
{
protected:
    void SetUp() override
    {
        PainterTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory("Sprite", Sprite::createFactory());
        factory->addFactory("Dialog", Dialog::createFactory(&sceneManager));
        factory->addFactory("TestButton", std::make_shared<TestButton::_Factory>());
        root = SmartPtr<GameNode>(new GameNode("root"));
        publish("root", root.get());
        sceneManager.current = &scene;
    }

    void TearDown() override
    {
        run("root = nil; dialog = nil; collectgarbage()");
        root = nullptr;
        PainterTest::TearDown();
    }

    // A node's table as a Lua global.
    void publish(const char* name, GameNode* node)
    {
        node->getLuaTable().push();
        lua_setglobal(L, name);
    }

    // A dialog under the root, made by the factory from a Lua description.
    Dialog* newDialog(const std::string& description)
    {
        LuaVar made = run("return root:newChild(" + description + ")");
        return dynamic_cast<Dialog*>(made.toInterface());
    }

    // Property nodes of definition files, shared as the data manager shares them.
    static std::shared_ptr<PropertyNode> node(const std::string& name, const std::string& type)
    {
        return std::make_shared<PropertyNode>(name, type);
    }
    static void value(const std::shared_ptr<PropertyNode>& parent, const std::string& name,
                      const std::string& text)
    {
        parent->add(std::make_shared<PropertyValue>(name, "String", text));
    }

    TestScene scene;
    TestSceneManager sceneManager;
    SmartPtr<GameNode> root;
};

} // namespace dialogtest
