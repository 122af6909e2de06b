/*
 * Gives the minigames lookups of the current level, player, scene and resources, and makers for
 * the animation steps they chain together. The lookups check the services they go through and
 * answer null, zero or false when one is absent, so callers have to test the result. The makers do
 * the opposite: when a node or resource is missing they return a delay, so a chain can be built
 * without tests and still runs on to its end.
 */
#include "game/minigames/MiniGameSupport.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/particles/ModifierParticles.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/media/sound/ModifierSound.h"
#include "engine/media/sound/Sound.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/LabelFonts.h"
#include "game/level/CareLevel.h"
#include "game/level/CurrentLevel.h"
#include "game/minigames/MiniGame.h"
#include "game/progress/HintServices.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/hints/HintManager.h"

namespace minigame
{

namespace
{

Tovan2::ResourceManagerBase* resources()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    return context ? context->getResources() : nullptr;
}

} // namespace

CareLevel* currentCareLevel()
{
    iCurrentLevel* levels = Tovan2::findService<iCurrentLevel>();
    return levels ? levels->getCurrentCareLevel() : nullptr;
}

CarePlayer* currentPlayer()
{
    return CarePlayer::getCurrent();
}

// The cast gives null both when no service is registered and when the registered one is not a
// HintManager.
HintManager* hintManager()
{
    return dynamic_cast<HintManager*>(Tovan2::findService<iHintServices>());
}

// The result can be null, for instance without a scene, so callers test it and finish their work
// without animation.
std::shared_ptr<Tovan2::ModifierGroup> newGroup(const std::string& name)
{
    return Tovan2::Scene::addCurrentSceneAnimationGroup(name);
}

// Without a view size the width is 0, and positions worked out from it fall at the left edge.
float screenWidth()
{
    int width = 0;
    int height = 0;
    if (!Tovan2::getSceneContext().getViewSize(width, height))
        return 0.0f;
    return static_cast<float>(width);
}

// A dialog counts only if it is the player's own, visible and not already marked obsolete, so one
// that is on its way out no longer counts as open. A current scene of another type gives false.
bool playersScreenOpen()
{
    auto* scene = dynamic_cast<Tovan2::Scene*>(Tovan2::getSceneContext().getCurrentScene());
    if (!scene)
        return false;
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
        if (dialog->isPlayersOwn() && dialog->isVisible() && !dialog->isObsolete())
            return true;
    return false;
}

std::shared_ptr<Tovan2::Sound> findSound(const std::string& id)
{
    Tovan2::ResourceManagerBase* manager = resources();
    return manager ? manager->getContentAs<Tovan2::Sound>(id) : nullptr;
}

std::shared_ptr<Tovan2::Image> findImage(const std::string& id)
{
    return Tovan2::findImageByName(id);
}

std::shared_ptr<Tovan2::Font> findFont(const std::string& name, const std::string& section)
{
    return Tovan2::findFontByName(name, section);
}

std::shared_ptr<Tovan2::ParticleLibrary> findParticles(const std::string& name)
{
    Tovan2::ResourceManagerBase* manager = resources();
    return manager ? manager->getContentAs<Tovan2::ParticleLibrary>(name) : nullptr;
}

bool hasImage(const std::string& name, const std::string& section)
{
    Tovan2::ResourceManagerBase* manager = resources();
    return manager && manager->hasResource(name, section);
}

// An entry that is not a table gives null, and so does an object that is not a GameNode; that
// object is let go when made leaves scope. Otherwise the result takes its own hold before made
// releases the object.
Tovan2::SmartPtr<Tovan2::GameNode> makeNode(const Tovan2::LuaVar& entry)
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ObjectFactory* factory = context ? context->getObjectFactory() : nullptr;
    if (!factory || !entry.isTable())
        return nullptr;
    Tovan2::SmartPtr<Tovan2::FactoryNode> made = factory->createFromLua(entry);
    return Tovan2::SmartPtr<Tovan2::GameNode>(dynamic_cast<Tovan2::GameNode*>(made.get()));
}

std::shared_ptr<Tovan2::Modifier> wait(int ms)
{
    return std::make_shared<Tovan2::ModifierDelay>(ms);
}

// The substitute wait lasts as long as the fade would, so later steps keep their timing.
std::shared_ptr<Tovan2::Modifier> fade(Tovan2::GameNode* node, float alpha, int ms)
{
    auto* graphics = dynamic_cast<Tovan2::GraphicsSettings*>(node);
    if (!graphics)
        return wait(ms);
    return Tovan2::newModifierAlpha(graphics, alpha, ms);
}

// A missing sound becomes a wait of 0 ms, which lets the chain go on at once.
std::shared_ptr<Tovan2::Modifier> playSound(const std::string& id)
{
    std::shared_ptr<Tovan2::Sound> sound = findSound(id);
    if (!sound)
        return wait(0);
    return std::make_shared<Tovan2::ModifierSound>(sound, Tovan2::ModifierSound::PLAY_ONCE);
}

std::shared_ptr<Tovan2::Modifier> removeNode(Tovan2::GameNode* node)
{
    return node ? Tovan2::makeObsoleteModifier(node) : wait(0);
}

// The offsets are relative to where the node is: showLevelUp passes -20 to lift its label from y
// 250 to 230.
std::shared_ptr<Tovan2::Modifier> moveBy(Tovan2::GameNode* node, float dx, float dy, int ms)
{
    if (!node)
        return wait(ms);
    auto move = std::make_shared<Tovan2::ModifierLocationLine>(ms, dx, dy, true, Tovan2::linearEasing());
    move->setClient(node);
    return move;
}

// The point is relative to the client, not to the screen; addReward converts it before the call.
std::shared_ptr<Tovan2::Modifier> particles(const std::string& library, Tovan2::GameNode* client, float x,
                                            float y)
{
    std::shared_ptr<Tovan2::ParticleLibrary> found = findParticles(library);
    if (!found || !client)
        return wait(0);
    auto burst = std::make_shared<Tovan2::ModifierParticles>(1, 0, x, y, found);
    burst->setClient(client);
    return burst;
}

std::shared_ptr<Tovan2::Modifier> callOn(MiniGame* game, std::function<void(MiniGame&)> action)
{
    // Only a weak reference goes into the step, so a waiting step does not keep the game alive.
    // When it runs, the lock holds the game for the length of the action; if the game is already
    // gone, the action is skipped.
    Tovan2::WeakRef<Tovan2::GameNode> weak(game);
    return Tovan2::createModifierFunction(
        [weak, action]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* found = dynamic_cast<MiniGame*>(alive.get()))
                action(*found);
        },
        game);
}

} // namespace minigame
