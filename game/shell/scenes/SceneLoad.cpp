/*
 * Polls in each tick for two conditions and then hands over to the next scene. One is a latch set
 * either by the Lua side through "videoEnded" or by a mouse press; the other is the resource
 * manager reporting that loading is done. The press latch opens only once the click timer has
 * expired, the same timer that brings up the prompt picture.
 */
#include "game/shell/scenes/SceneLoad.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/LogFault.h"
#include "engine/render/images/Image.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"

SceneLoad::SceneLoad(Tovan2::SceneManager* sceneManager) : SceneCare(sceneManager)
{
    setLuaClass(LUA_CLASS);
}

SceneLoad::~SceneLoad() = default;

void SceneLoad::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void SceneLoad::tick(int ms)
{
    SceneCare::tick(ms);
    if (m_clickDelay.update(ms))
        showClickPicture();
    if (m_switched || !(m_videoEnded || m_clicked))
        return;
    // The latches stay set while loading goes on, so this question is asked again each tick;
    // without a resource manager there is nothing to wait for.
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = engine ? engine->getResources() : nullptr;
    if (resources && !resources->isLoadingDone())
        return;
    // Set before anything that can fail, so a missing scene is logged once and not tried again
    // every tick.
    m_switched = true;
    Tovan2::SceneManager* manager = getSceneManager();
    if (!manager)
        return;
    manager->setTransition(TRANSITION);
    Tovan2::Scene* next = manager->createScene(NEXT_SCENE, "");
    if (!next)
    {
        Tovan2::logFault("SceneLoad: no scene \"%s\" to go on to\n", NEXT_SCENE);
        return;
    }
    manager->setNextScene(next);
}

void SceneLoad::showClickPicture()
{
    auto* text = dynamic_cast<Tovan2::Sprite*>(findChild(LOADING_TEXT, true));
    if (!text)
    {
        Tovan2::logFault("SceneLoad: no sprite \"%s\"; the click prompt does not show\n", LOADING_TEXT);
        return;
    }
    std::shared_ptr<Tovan2::Image> picture = Tovan2::findImageByName(CLICK_PICTURE, CLICK_PICTURE_SECTION);
    // Without the prompt's picture the loading picture stays rather than leaving a blank.
    if (!picture)
    {
        Tovan2::logFault("SceneLoad: no picture \"%s:%s\"; the loading picture stays\n", CLICK_PICTURE,
                         CLICK_PICTURE_SECTION);
        return;
    }
    text->setImage(picture);
}

bool SceneLoad::onMouseLeftDown(const Tovan2::MouseMessageData* /*data*/)
{
    // An early press is dropped, not remembered: one made 5000 ms into the 8000 has no effect, and
    // the player has to press again.
    if (m_clickDelay.isExpired())
        m_clicked = true;
    return false;
}

void SceneLoad::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, SceneCare::LUA_CLASS))
        SceneCare::registerLuaClass(host);
    Tovan2::LuaVar loadClass = Tovan2::createCppClass(host, LUA_CLASS, SceneCare::LUA_CLASS);
    Tovan2::bindMethod(loadClass, "videoEnded",
                       [](SceneLoad* self, Tovan2::LuaVar value) { self->setVideoEnded(value.toBool()); });
}

std::shared_ptr<Tovan2::Factory> SceneLoad::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<SceneLoad>>();
}
