/*
 * Carries the change from one scene to another. After start has noted both scenes, onShown takes
 * the input from the old one, swapScenes exchanges them and finish reports to the scene manager.
 * When these steps run is not decided here.
 */
#include "engine/scene/scenes/SceneTransition.h"

#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/ModifierRoot.h"

namespace Tovan2
{

SceneTransition::SceneTransition(SceneManager* sceneManager) : Scene(sceneManager)
{
    setLuaClass("SceneTransition");
    setName(NODE_NAME);
    getRoot()->setName(NODE_NAME);
}

void SceneTransition::loadFromProperties(const PropertyNode* node)
{
    Scene::loadFromProperties(node);
    if (!node)
        return;
    if (PropertyValuePtr wait = node->getValue("wait"))
        m_wait = propertyIsTrue(*wait);
}

void SceneTransition::set(const LuaVar& description)
{
    Scene::set(description);
    if (description.isTable())
        description.readBool("wait", m_wait);
}

void SceneTransition::onShown()
{
    if (SmartPtr<Scene> from = getFrom())
        from->setSelfInputActive(false);
}

void SceneTransition::start(Scene* from, Scene* to)
{
    // Both are held weakly, so a scene may die during the transition; getFrom and getTo then give
    // null and its step is skipped.
    m_from = from;
    m_to = to;
}

void SceneTransition::swapScenes()
{
    // The old scene goes to STATE_HIDDEN first; the new one only reaches STATE_SHOWN, still
    // without input.
    if (SmartPtr<Scene> from = getFrom())
        from->hide();
    if (SmartPtr<Scene> to = getTo())
        to->show();
}

void SceneTransition::finish()
{
    if (SceneManager* manager = getSceneManager())
        manager->finishTransition(this);
}

SmartPtr<Scene> SceneTransition::getFrom() const
{
    return m_from.lock();
}

SmartPtr<Scene> SceneTransition::getTo() const
{
    return m_to.lock();
}

} // namespace Tovan2
