#pragma once
// Fixture of the slider and scroll panel tests: a Lua state that ran the real "engine/core.lua", an
// object factory with the node, sprite, button, slider and scroll panel classes, published through
// a scene context; a root node that the widgets live under; the input handler's routing in small
// (listeners gathered from the tree in drawing order, one message offered front-most first); and a
// native callback that records every value a slider reports.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/node/GameNode.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/input/InputListenerCollector.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/scrollpanels/ScrollPanel.h"
#include "engine/widgets/sliders/Slider.h"
#include "tests/support/TestSceneContext.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace slidertest
{

using namespace Tovan2;

// The input handler's walk: visible, live nodes in drawing order, listeners gathered by their flags.
inline void gatherListeners(GameNode* node, InputListenerCollector& collector)
{
    if (!node || !node->isVisible() || node->isObsolete())
        return;
    if (node->isInputListener())
    {
        auto* listener = dynamic_cast<iInputListener*>(node);
        if (listener && !collector.visit(*listener))
            return;
    }
    for (GameNode* child = node->firstChild(); child; child = child->getSibling())
        gatherListeners(child, collector);
}

// Property nodes of definition files, of the class named by the type.
inline std::shared_ptr<PropertyNode> node(const std::string& name, const std::string& type)
{
    return std::make_shared<PropertyNode>(name, type);
}
inline void value(const std::shared_ptr<PropertyNode>& parent, const std::string& name,
                  const std::string& text)
{
    parent->add(std::make_shared<PropertyValue>(name, "String", text));
}
// A button node of that size, anchored as given ("center", "topleft", …).
inline std::shared_ptr<PropertyNode> buttonNode(const std::string& name, float width, float height,
                                                const std::string& anchor)
{
    auto button = node(name, "Button");
    value(button, "width", std::to_string(width));
    value(button, "height", std::to_string(height));
    value(button, "anchorpoint", anchor);
    return button;
}

enum class Mouse
{
    Move,
    LeftDown,
    LeftUp,
};

class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* source = std::getenv("LARKSPUR_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "LARKSPUR_SOURCE_DIR is not set";
        host = std::make_unique<LuaState>();
        L = host->getInterpreter();
        host->doFile(std::string(source) + "/data/engine/core.lua", 0);
        ASSERT_TRUE(host->getGlobal("getClass").isFunction());
        factory = std::make_unique<ObjectFactory>(host.get());
        context.luaState = host.get();
        context.objectFactory = factory.get();
        factory->addFactory("GameNode", GameNode::createFactory());
        factory->addFactory("Sprite", Sprite::createFactory());
        factory->addFactory("Button", Button::createFactory());
        factory->addFactory("Slider", Slider::createFactory());
        factory->addFactory("ScrollPanel", ScrollPanel::createFactory());
        root = SmartPtr<GameNode>(new GameNode("root"));
        root->getLuaTable().push();
        lua_setglobal(L, "root");
        reported().clear();
        ASSERT_EQ(lua_gettop(L), 0);
    }

    void TearDown() override
    {
        if (!L)
            return;
        run("root = nil; collectgarbage()");
        root = nullptr;
        EXPECT_EQ(lua_gettop(L), 0) << "Lua stack not restored";
    }

    LuaVar run(const std::string& code) { return host->doString(code); }

    // A node under the root, made by the factory from a Lua description.
    template <class T> T* fromLua(const std::string& description)
    {
        LuaVar made = run("return root:newChild(" + description + ")");
        return dynamic_cast<T*>(made.toInterface());
    }

    // A node under the root, made by the factory from a property node.
    template <class T> T* fromProperties(const std::shared_ptr<PropertyNode>& description)
    {
        SmartPtr<FactoryNode> created = factory->createNode(description);
        T* node = dynamic_cast<T*>(created.get());
        if (node)
            root->addChild(node);
        return node;
    }

    // One message of the input handler: the listeners of the tree gathered afresh, then the message
    // offered to them front-most first. Answers whether one consumed it.
    bool sendMouse(Mouse kind, float x, float y)
    {
        InputListenerCollector collector;
        collector.begin();
        gatherListeners(root.get(), collector);
        MouseMessageData data(PointF(x, y), kind == Mouse::Move ? 0 : MouseMessageData::ButtonLeft, false);
        return collector.finish().offer(
            [&](iInputListener& listener)
            {
                switch (kind)
                {
                case Mouse::Move:
                    return listener.onMouseMove(&data);
                case Mouse::LeftDown:
                    return listener.onMouseLeftDown(&data);
                case Mouse::LeftUp:
                    return listener.onMouseLeftUp(&data);
                }
                return false;
            });
    }
    // A press and release at one point.
    void click(float x, float y)
    {
        sendMouse(Mouse::LeftDown, x, y);
        sendMouse(Mouse::LeftUp, x, y);
    }
    bool sendWheel(float notches)
    {
        InputListenerCollector collector;
        collector.begin();
        gatherListeners(root.get(), collector);
        ScrollMessageData data(notches);
        return collector.finish().offer([&](iInputListener& listener)
                                        { return listener.onMouseWheel(&data); });
    }

    // Every value the sliders reported through their native callback, in order.
    static std::vector<float>& reported()
    {
        static std::vector<float> values;
        return values;
    }
    static void recordValue(BaseObject* /*target*/, BaseObject* argument)
    {
        if (auto* slider = dynamic_cast<Slider*>(argument))
            reported().push_back(slider->getValue());
    }
    static void record(Slider* slider)
    {
        slider->setTarget(nullptr);
        slider->setCallback(&WidgetTest::recordValue);
    }

    std::unique_ptr<LuaState> host;
    lua_State* L = nullptr;
    std::unique_ptr<ObjectFactory> factory;
    testsupport::TestSceneContext context;
    SmartPtr<GameNode> root;
};

} // namespace slidertest
