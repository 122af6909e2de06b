/*
 * Decides for each tutorial hint whether its balloon opens now, waits or is dropped. Requests pass
 * through one method that checks text, player, hint switches and level readiness, then either
 * opens the balloon or puts the request in a queue. The frame update feeds the oldest waiting
 * request back through the same checks, so a change made while it waited still counts. Opening
 * fills in the scene's hint dialog, shows it and pauses the level that the scene hosts.
 */
#include "game/shell/hints/HintManager.h"

#include "engine/core/context/Services.h"
#include "engine/core/system/Log.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/CurrentLevel.h"
#include "game/level/Level.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/player/Player.h"
#include "game/shell/CareGameSettings.h"
#include "game/shell/dialogs/DialogCare.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/dialogs/DialogSupport.h"
#include "game/shell/dialogs/SettingsHost.h"
#include "game/shell/dialogs/iLevelHostScene.h"
#include "game/world/objects/Object.h"

#include <string>
#include <utility>

// A name's index is used directly as its eTip value, so this order and the enum must change
// together.
const char* const HintManager::tipNames[] = {"topleft",     "topright", "bottomleft",
                                             "bottomright", "auto",     nullptr};
// The index is the eArrow value in the same way.
const char* const HintManager::arrowNames[] = {"up", "down", "left", "right", nullptr};

namespace
{

CareLevel* currentCareLevel()
{
    iCurrentLevel* levels = Tovan2::findService<iCurrentLevel>();
    return levels ? levels->getCurrentCareLevel() : nullptr;
}

Tovan2::Scene* currentScene()
{
    return dynamic_cast<Tovan2::Scene*>(Tovan2::getSceneContext().getCurrentScene());
}

std::string hintTextId(int32_t id)
{
    return HintManager::TEXT_PREFIX + std::to_string(id);
}

} // namespace

bool HintManager::hintsSwitchedOn(const Player& player)
{
    if (!player.getShowHints())
        return false;
    iSettingsHost* host = Tovan2::findService<iSettingsHost>();
    CareGameSettings* settings = host ? host->getSettingsStore() : nullptr;
    return !settings || settings->getUseHints();
}

HintManager::HintManager()
{
    setLuaClass(LUA_CLASS);
}

HintManager::~HintManager()
{
    removeArrows(std::string(), false);
    detachFromLua();
}

void HintManager::update(int32_t /*ms*/)
{
    if (m_queue.size() == 0)
        return;
    // A request waits while the moment is wrong (a story, the shift not running): tried then, it
    // would only be dropped.
    CareLevel* level = currentCareLevel();
    if (!level || !level->isShiftActive() || !level->canShowHint())
        return;
    // Copied out: showing may queue the same hint again, which finds this request and is dropped
    // with it.
    const HintRequest oldest = m_queue[0];
    // Not forced, so the player's list and the hint switches are asked again. A once-only hint
    // whose switch went off while it waited is marked as seen instead of opening.
    showHint(oldest.id, oldest.onlyOnce, oldest.target.peek(), oldest.x, oldest.y, oldest.showOkButton,
             oldest.tip, false);
    // The request goes whether or not a balloon opened, so each gets one try. Removing the front
    // is right because queue() only appends.
    m_queue.erase(m_queue.begin(), m_queue.begin() + 1);
}

DialogHint* HintManager::showHint(int32_t id, bool onlyOnce, SpriteExt* target, float x, float y,
                                  bool showOkButton, int32_t tip, bool force)
{
    std::string text;
    if (!findOwnText(hintTextId(id), text))
        return nullptr;
    Player* player = currentGamePlayer();
    if (!player || !player->canShowHint(id))
        return nullptr;
    CareLevel* level = currentCareLevel();
    const bool ready = level && level->isShiftActive() && level->canShowHint();
    // Force replaces the level's readiness alone: a missing text, a missing player, the player's
    // list or a switch turned off still stops the hint.
    const bool show = force || ready;
    if (hintsSwitchedOn(*player))
    {
        HintRequest request;
        request.id = id;
        request.x = x;
        request.y = y;
        request.onlyOnce = onlyOnce;
        request.tip = tip;
        request.showOkButton = showOkButton;
        if (show)
        {
            // Set only for a hint that opens now. A queued request carries no target, so it later
            // opens at its stored point and keeps its OK.
            request.target = target;
            return openHint(request);
        }
        queue(request);
        return nullptr;
    }
    // Hints are off: a hint that would have been seen now counts as seen.
    if (onlyOnce && show)
        player->setNeverShowHint(id);
    return nullptr;
}

// One request for each id: the first keeps its place, point and flags, and later ones are dropped.
void HintManager::queue(const HintRequest& request)
{
    for (const HintRequest& waiting : m_queue)
        if (waiting.id == request.id)
            return;
    m_queue.pushBack(request);
}

DialogHint* HintManager::openHint(const HintRequest& request)
{
    Tovan2::Scene* scene = currentScene();
    auto* hint = scene ? dynamic_cast<DialogHint*>(scene->getDialog(DialogHint::DIALOG_NAME)) : nullptr;
    if (!hint)
    {
        Tovan2::logPrintf(
            "HintManager: no current scene, or it makes no hint dialog \"%s\"; hint %d is not shown\n",
            DialogHint::DIALOG_NAME, request.id);
        return nullptr;
    }
    hint->setHintId(request.id);
    hint->setModal(false);
    // A balloon without OK closes by a click on its target: without a target it keeps its OK, or
    // it could never close and the ward would stay paused.
    if (Tovan2::Button* ok = hint->getOkButton())
        ok->setVisible(request.showOkButton || !request.target.peek());
    SpriteExt* target = request.target.peek();
    hint->setTarget(target);
    Level* level = Level::getCurrent();
    // A selected object that the balloon points at is deselected. The selection is tested for null
    // first, because a target that is no Object casts to null and would otherwise equal an empty
    // selection.
    if (level && target && level->selection().getSelectedObject() &&
        level->selection().getSelectedObject() == dynamic_cast<Object*>(target))
        level->selection().cancelSelectedObject();
    // Hint 99 still gets the ordinary heading, hint 100 the level-up one.
    if (Tovan2::Label* header = hint->getTipHeader())
        header->setText(DialogCare::textOf(request.id >= LEVEL_UP_FIRST ? LEVEL_UP_HEADING : HEADING));
    hint->setText(DialogCare::textOf(hintTextId(request.id)));
    hint->placeArrow(request.x, request.y, request.tip);
    if (request.onlyOnce)
        hint->hideDontShowOption();
    scene->addChild(hint);
    hint->show();
    // Whoever drives the game (the whole-program test) closes the balloon by its OK.
    if (Tovan2::Button* ok = hint->getOkButton(); ok && ok->isVisible())
        Tovan2::logPrintf("Hint: %d opens, its OK at %d,%d\n", request.id,
                          static_cast<int>(ok->getScreenX() + ok->getWidth() * 0.5f),
                          static_cast<int>(ok->getScreenY() + ok->getHeight() * 0.5f));
    // Only a scene hosting the level pauses it: the balloon gives the pause back through that
    // scene when it has gone.
    auto* host = dynamic_cast<iLevelHostScene*>(scene);
    if (level && host && host->getHostedLevel() == level)
    {
        // The pause and the flag go together: the flag tells the balloon that it has a pause to
        // give back.
        level->incPaused();
        hint->setHoldsPause(true);
    }
    return hint;
}

// Turns an offset on the sprite's image into a screen point. A sprite at screen (300, 200) with
// anchor (40, 60) has its corner at (260, 140), so an offset of (50, 10) points at (310, 150).
DialogHint* HintManager::showHintAt(SpriteExt* sprite, int32_t id, bool onlyOnce, bool showOkButton,
                                    int32_t tip, bool force, float x, float y)
{
    if (!sprite)
        return showHint(id, onlyOnce, nullptr, x, y, showOkButton, tip, force);
    Tovan2::Point_t<float> offset(x, y);
    if (x == 0.0f && y == 0.0f)
        offset = sprite->hints().getHintDialogPosition();
    const float left = sprite->getScreenX() - sprite->getAnchor().x;
    const float top = sprite->getScreenY() - sprite->getAnchor().y;
    return showHint(id, onlyOnce, sprite, left + offset.x, top + offset.y, showOkButton, tip, force);
}

bool HintManager::showHintAt(int hintId, Tovan2::GameNode* node, std::function<void()> onEnd)
{
    DialogHint* hint =
        showHintAt(dynamic_cast<SpriteExt*>(node), hintId, true, true, TipAuto, false, 0.0f, 0.0f);
    // A queued hint also ends here: it may open later, but onEnd is not kept for it.
    if (!hint)
        return false;
    hint->setCloseCallback(std::move(onEnd));
    return true;
}

Tovan2::GameNode* HintManager::showHint(int hintId)
{
    // Forced, so it does not wait for the level, yet it still returns null when hints are off or
    // the player has put this one away.
    return showHint(hintId, true, nullptr, -1.0f, -1.0f, true, TipAuto, true);
}
