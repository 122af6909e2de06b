#include "game/shell/dialogs/DialogShiftBegin.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/sound/ModifierSound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/Sprite.h"
#include "game/level/Level.h"
#include "game/shell/dialogs/DialogSupport.h"

namespace
{

using ModifierPtr = std::shared_ptr<Tovan2::Modifier>;

ModifierPtr scaleTo(Tovan2::Sprite* sprite, float scale, int ms)
{
    auto modifier = std::make_shared<Tovan2::ModifierScale>(Tovan2::linearEasing(), ms, scale, scale, false);
    modifier->setClient(sprite);
    return modifier;
}

ModifierPtr fadeMusic(float volume, int ms)
{
    return Tovan2::createModifierFunction(
        [volume, ms]()
        {
            if (Tovan2::SoundManager* sounds = Tovan2::getSoundServices().getSoundManager())
                sounds->fadeMusic(volume, ms);
        },
        nullptr);
}

// One picture's part after the step it follows: it arrives, rests, pops and leaves. The result is
// the last step of its leaving, which ends with the card's time.
ModifierPtr animatePicture(const ModifierPtr& after, Tovan2::Sprite* sprite, int restMs)
{
    ModifierPtr arrive = after->atEnd(Tovan2::newModifierAlpha(sprite, 1.0f, DialogShiftBegin::ARRIVE_FADE));
    ModifierPtr grow = arrive->also(scaleTo(sprite, 1.0f, DialogShiftBegin::ARRIVE_SCALE));
    ModifierPtr rest = grow->atEnd(Tovan2::makeDelayModifier(sprite, restMs));
    ModifierPtr pop = rest->atEnd(scaleTo(sprite, DialogShiftBegin::POP_SCALE, DialogShiftBegin::POP_TIME));
    ModifierPtr shrink =
        pop->atEnd(scaleTo(sprite, DialogShiftBegin::LEAVE_SCALE, DialogShiftBegin::LEAVE_TIME));
    ModifierPtr drop = shrink->also(Tovan2::ModifierLocationLine::create(
        sprite, 0.0f, DialogShiftBegin::LEAVE_DROP, DialogShiftBegin::LEAVE_TIME, true, 0));
    return drop->also(Tovan2::newModifierAlpha(sprite, 0.0f, DialogShiftBegin::LEAVE_TIME));
}

// The card leaves its scene, then the level it was shown for starts the shift. A card taken away
// before its end, or a level that has gone or been replaced since, gets no call: the shift it was
// shown for is not the one that runs now.
void finishCard(const Tovan2::WeakRef<Tovan2::GameNode>& weakCard, const Tovan2::WeakRef<Level>& weakLevel)
{
    Tovan2::SmartPtr<Tovan2::GameNode> card = weakCard.lock();
    auto* self = dynamic_cast<DialogShiftBegin*>(card.get());
    if (!self || self->isObsolete())
        return;
    self->leaveScene();
    Tovan2::SmartPtr<Level> level = weakLevel.lock();
    if (!level || level.get() != Level::getCurrent() || level->isObsolete())
    {
        Tovan2::logPrintf("The shift's card ended without the level it opened; no shift is started\n");
        return;
    }
    level->getLuaTable().callMethodField(DialogShiftBegin::START_END_METHOD);
}

} // namespace

DialogShiftBegin::DialogShiftBegin(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager) {}

DialogShiftBegin::~DialogShiftBegin() = default;

void DialogShiftBegin::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogShiftBegin::onShown()
{
    auto findPicture = [this](const char* name)
    {
        auto* sprite = dynamic_cast<Tovan2::Sprite*>(findChild(name, true));
        if (!sprite)
            Tovan2::logFault("The dialog \"%s\" has no sprite \"%s\"; the card animates without it\n",
                             Tovan2::logName(dialogLogName(*this)).c_str(), name);
        return sprite;
    };
    Tovan2::Sprite* map = findPicture(MAP);
    Tovan2::Sprite* head = findPicture(HEAD);
    for (Tovan2::Sprite* sprite : {map, head})
    {
        if (!sprite)
            continue;
        sprite->setScale(START_SCALE);
        sprite->setAlpha(0.0f);
    }

    const Tovan2::WeakRef<Tovan2::GameNode> weakCard(this);
    const Tovan2::WeakRef<Level> weakLevel(Level::getCurrent());
    auto finish = [weakCard, weakLevel]() { finishCard(weakCard, weakLevel); };
    std::shared_ptr<Tovan2::ModifierGroup> group = addAnimationGroupFor(*this, "");
    if (!group)
    {
        // Nothing to animate in: the card goes at once, so that the shift still starts.
        Tovan2::logPrintf("No current scene to show the shift's card in; the shift starts at once\n");
        finish();
        return;
    }
    m_timeline = group;
    ModifierPtr start = group->add(Tovan2::makeDelayModifier(nullptr, START_DELAY));

    // The music stays silent through the card and comes back after it; these steps do not hang on
    // the card, so they run on after it has gone.
    ModifierPtr sound = start->atEnd(std::make_shared<Tovan2::ModifierSound>(
        START_SOUND_SECTION, START_SOUND, Tovan2::ModifierSound::PLAY_ONCE));
    ModifierPtr silence = sound->also(fadeMusic(0.0f, 0));
    silence->atEnd(Tovan2::makeDelayModifier(nullptr, MUSIC_SILENCE))->atEnd(fadeMusic(1.0f, MUSIC_RETURN));

    ModifierPtr last;
    if (map)
        last = animatePicture(start, map, MAP_REST);
    if (head)
        last = animatePicture(start->atEnd(Tovan2::makeDelayModifier(head, HEAD_DELAY)), head, HEAD_REST);
    // Without either picture the card still goes, and the shift still starts, on time.
    if (!last)
        last = start->atEnd(Tovan2::makeDelayModifier(nullptr, CARD_TIME - START_DELAY));
    last->atEnd(Tovan2::createModifierFunction(finish, this));
}

void DialogShiftBegin::setWaiting(bool waiting)
{
    if (std::shared_ptr<Tovan2::ModifierGroup> timeline = m_timeline.lock())
        timeline->setPaused(waiting);
}

void DialogShiftBegin::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogShiftBegin::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogShiftBegin>>();
}
