#pragma once
// Fixture of the text and address button tests: the dialog tests' Lua state, object factory, null
// renderer, resources and game tree, with the label and button classes registered, a scene
// context that records minimising the window, and mouse input routed as the input handler does.
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/buttons/ButtonText.h"
#include "engine/widgets/buttons/ButtonURL.h"
#include "tests/scene/dialog/DialogFixture.h"

#include <memory>
#include <string>

namespace dialogbuttons
{

using namespace Tovan2;

class WidgetContext : public dialogtest::DialogTestContext
{
public:
    void minimizeFullScreenWindow() override { ++minimized; }
    Renderer* getSceneRenderer() const override { return sceneRenderer; }

    int minimized = 0;
    Renderer* sceneRenderer = nullptr;
};

class WidgetTest : public dialogtest::DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (HasFatalFailure())
            return;
        factory->addFactory("Label", Label::createFactory());
        factory->addFactory("Button", Button::createFactory());
        factory->addFactory("ButtonText", ButtonText::createFactory());
        factory->addFactory("ButtonURL", ButtonURL::createFactory());
        widgetContext().sceneRenderer = &renderer;
    }

    std::unique_ptr<dialogtest::DialogTestContext> makeContext() override
    {
        return std::make_unique<WidgetContext>();
    }
    WidgetContext& widgetContext() { return static_cast<WidgetContext&>(*context); }

    // A node made under the root from a Lua description, as that class.
    template <class T> T* make(const std::string& description)
    {
        LuaVar made = run("return root:newChild(" + description + ")");
        return dynamic_cast<T*>(made.toInterface());
    }

public:
    // Mouse input routed through the tree, front-most listener first.
    bool move(float x, float y) { return dialogtest::sendMouse(root.get(), dialogtest::Mouse::Move, x, y); }
    bool down(float x, float y)
    {
        return dialogtest::sendMouse(root.get(), dialogtest::Mouse::LeftDown, x, y);
    }
    bool up(float x, float y) { return dialogtest::sendMouse(root.get(), dialogtest::Mouse::LeftUp, x, y); }
};

} // namespace dialogbuttons
