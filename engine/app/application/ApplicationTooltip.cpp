#include "engine/app/application/Application.h"

#include "engine/app/application/ApplicationServices.h"
#include "engine/app/input/InputHandler.h"
#include "engine/app/window/GameWindow.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/tasks/TaskManagerTimed.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/text/labels/Tooltip.h"

namespace Tovan2
{

namespace
{

constexpr const char* kTooltipBlueprint = "tooltip";

} // namespace

void Application::createTooltip()
{
    std::shared_ptr<PropertyNode> blueprint = m_services->getDefinition(kTooltipBlueprint);
    if (!blueprint || !m_objectFactory)
        return;
    auto tooltip = std::dynamic_pointer_cast<Tooltip>(m_objectFactory->createObject(blueprint));
    if (!tooltip)
    {
        logFault("the blueprint \"%s\" makes no tooltip\n", kTooltipBlueprint);
        return;
    }
    setTooltip(std::move(tooltip));
}

void Application::setTooltip(std::shared_ptr<Tooltip> tooltip)
{
    if (tooltip == m_tooltip)
        return;
    if (m_tooltip)
    {
        forgetTask(m_tooltip.get());
        if (m_inputHandler)
            m_inputHandler->unregisterListener(m_tooltip.get());
    }
    m_tooltip = std::move(tooltip);
    if (!m_tooltip)
        return;
    // Mouse positions come in the view's coordinates, which the renderer knows; the window's
    // client size is the same before a renderer exists.
    int width = 0;
    int height = 0;
    if (m_services->getViewSize(width, height))
        m_tooltip->setViewSize(float(width), float(height));
    else if (m_gameWindow)
        m_tooltip->setViewSize(float(m_gameWindow->getWidth()), float(m_gameWindow->getHeight()));
    // Asked of every node under the mouse's search each frame: the virtual question first, so that
    // the cast is paid only by the few nodes that take input.
    m_tooltip->setDialogTest(
        [](const GameNode& node)
        { return node.isInputListener() && dynamic_cast<const Dialog*>(&node) != nullptr; });
    if (m_taskManager)
        m_taskManager->addTask(m_tooltip.get());
    if (m_inputHandler)
        m_inputHandler->registerListener(m_tooltip.get());
}

} // namespace Tovan2
