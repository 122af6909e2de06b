// The part of the data check that uses what a player meets at the end of the first shift: the
// shop that follows it and the results card, each of whose controls is used on a shop or card
// that a real play of the shift brought up.
// The shop is left by its way on (done: the next shift) and by the trophies (the trophy room); the
// other controls keep it. The first shift is played twice, and each play's shop is left once: the
// first by its way on, the second by the trophies, after its purchases and the controls that keep
// it. The plays themselves stop at the shop and never press done, so done is used here once.
// A card stands over its shift's level only until one of its buttons leads on: each button leaves
// the level (replay and retry begin the shift again, the map leaves for the room selection) or
// ends the card (continue), so a button used takes a new play of the shift before the next one.
// The keys leave the card standing and are used first, on the same card as the first button.
// Continue is the way on every shift's play takes, and is left to them.
#include "engine/core/containers/WeakRef.h"
#include "engine/scene/dialog/Dialog.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/dialogs/DialogShiftEnd.h"
#include "game/shell/shop/ShopLevel.h"
#include "game/shell/shop/UpgradeObject.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datacheck/GameFrames.h"
#include "tools/datacheck/ScreenPresser.h"
#include "tools/datacheck/ShiftPlayer.h"

#include <algorithm>
#include <map>
#include <utility>

namespace datacheck
{

namespace
{

DialogShiftEnd* shiftEndCardOf(Tovan2::Scene* scene)
{
    if (scene)
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (auto* card = dynamic_cast<DialogShiftEnd*>(dialog.get()); card && !card->isObsolete())
                return card;
    return nullptr;
}

// The shop after the shift standing over the shift's level; null when it is not (a press led
// away, or the shop was opened for itself).
ShopLevel* shiftEndShopOf(GameFrames& frames)
{
    Tovan2::Scene* scene = frames.settledScene();
    CareLevel* level = frames.shift();
    if (!scene || !level || scene->getLuaTable()["returnToSelection"].value().toBool())
        return nullptr;
    return dynamic_cast<ShopLevel*>(level->flow().getShopLevel());
}

} // namespace

void DataCheck::pressShopAfterShift(GameFrames& frames, const std::string& where, ShopPresses presses)
{
    CarePlayer* player = CarePlayer::getCurrent();
    ShopLevel* shop = shiftEndShopOf(frames);
    if (!player || !shop)
        return;
    // The panel's buttons that leave the shop, as this shop names them.
    const auto nameOf = [](const Tovan2::Button* button)
    { return button ? button->getName() : std::string(); };
    const std::string wayOn = nameOf(shop->getDoneButton());
    const std::string trophies = nameOf(shop->getTrophiesButton());
    // What the purchases change is given back, so the plays after them play as before.
    const int room = player->getRoomId();
    const int32_t money = player->getMoney();
    std::map<std::string, int32_t> stages;
    for (const std::shared_ptr<UpgradeObject>& item : shop->getItems())
        if (item)
            stages[item->getName()] = player->upgradeLevel(item->getName(), room);
    pressScreen(
        frames, where + ", shop",
        [&frames]() -> Tovan2::GameNode*
        {
            CarePlayer* buyer = CarePlayer::getCurrent();
            if (!buyer || !shiftEndShopOf(frames))
                return nullptr;
            // Enough money for anything: every purchase can be made.
            buyer->setMoney(std::max(buyer->getMoney(), SHOP_MONEY));
            frames.settledScene()->removeAllDialogs();
            frames.run(ScreenPresser::SHOW_MS);
            return frames.settledScene();
        },
        [presses, wayOn, trophies](std::vector<ScreenControl> controls)
        {
            const auto is = [](const ScreenControl& control, const std::string& name)
            { return !name.empty() && control.kind == ScreenControl::Kind::Button && control.name == name; };
            // Its way on alone; or the rest: the purchases, then what keeps the shop (the menu and
            // what it opens, the keys), the trophies last.
            controls.erase(std::remove_if(controls.begin(), controls.end(),
                                          [&](const ScreenControl& control)
                                          { return is(control, wayOn) != (presses == ShopPresses::WayOn); }),
                           controls.end());
            std::stable_partition(controls.begin(), controls.end(),
                                  [&](const ScreenControl& control)
                                  { return control.kind == ScreenControl::Kind::Item; });
            std::stable_partition(controls.begin(), controls.end(),
                                  [&](const ScreenControl& control) { return !is(control, trophies); });
            return controls;
        },
        // The next shift in the same scene, or another scene: what follows is met in its own play.
        [&frames] { return shiftEndShopOf(frames) != nullptr; });
    if (CarePlayer* buyer = CarePlayer::getCurrent())
    {
        buyer->setMoney(money);
        for (const auto& [name, stage] : stages)
            buyer->setUpgradeLevel(name, room, stage);
    }
}

void DataCheck::pressResultsCard(GameFrames& frames, const std::string& where, int room, int shift,
                                 bool leaveWardAlone)
{
    const std::string screen =
        where + (leaveWardAlone ? ", the ward left alone" : "") + ", dialog " + DialogShiftEnd::DIALOG_NAME;
    // The card this screen's last play brought up.
    Tovan2::WeakRef<DialogShiftEnd> brought;
    pressScreen(
        frames, screen,
        [this, &frames, &brought, screen, room, shift, leaveWardAlone]() -> Tovan2::GameNode*
        {
            DialogShiftEnd* card = brought.peek();
            // A card no button has led on from, over its shift's level, is as the play left it.
            if (!card || card->isObsolete() || card->hasLeadOn() ||
                card != shiftEndCardOf(frames.settledScene()))
            {
                const ShiftPlayer::Played played =
                    ShiftPlayer(frames).playToCard(room, shift, leaveWardAlone);
                if (!played.stall.empty())
                    fault(screen, "the check's player: " + played.stall);
                card = played.results ? shiftEndCardOf(frames.settledScene()) : nullptr;
                if (!card || card->getAnimationGroup())
                    return nullptr;
                brought = card;
            }
            // What else the shift's end opened over it (a tip) is no part of the card.
            Tovan2::Scene* scene = frames.settledScene();
            std::vector<Tovan2::Dialog*> others;
            for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
                if (dialog && !dialog->isObsolete() && dialog.get() != card)
                    others.push_back(dialog.get());
            for (Tovan2::Dialog* other : others)
                scene->removeDialog(other);
            frames.step();
            return card;
        },
        [](std::vector<ScreenControl> controls)
        {
            controls.erase(std::remove_if(controls.begin(), controls.end(),
                                          [](const ScreenControl& control)
                                          { return control.name == DialogShiftEnd::CONTINUE_BUTTON; }),
                           controls.end());
            std::stable_partition(controls.begin(), controls.end(),
                                  [](const ScreenControl& control)
                                  { return control.kind == ScreenControl::Kind::Key; });
            return controls;
        });
}

} // namespace datacheck
