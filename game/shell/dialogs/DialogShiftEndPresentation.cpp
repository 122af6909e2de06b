// The results card's timed tally: every step is a modifier in one animation group of the current
// scene, chained so that each line starts when the one before has arrived. A child that is missing
// keeps its place in the timing with a plain wait of the same length.
#include "game/shell/dialogs/DialogShiftEnd.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/media/particles/ModifierParticles.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/media/sound/ModifierSound.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierDelay.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/modifiers/kinds/ModifierVisible.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/shell/effects/ModifierNumberSpinner.h"

#include <cmath>

namespace tally
{

using ModifierPtr = std::shared_ptr<Tovan2::Modifier>;

constexpr int FADE_MS = 250;
constexpr int POP_FADE_MS = 180;
constexpr int POP_SCALE_MS = 250;
constexpr int STAR_TURN_MS = 8000;

constexpr const char* END_SOUND = "SND_SHIFT_END:sound";
constexpr const char* POINTS_SOUND = "SND_END_POINTS:sound";
constexpr const char* GOOD_SOUND = "SND_SHIFT_END_V:sound";
constexpr const char* BAD_SOUND = "SND_SHIFT_END_X:sound";
constexpr const char* GOOD_PARTICLES = "MINIGAME_GOOD";
constexpr const char* GOLD_PARTICLES = "GOT_GOLD";

Tovan2::ResourceManagerBase* resources()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    return context ? context->getResources() : nullptr;
}

std::shared_ptr<Tovan2::Sound> findSound(const char* id)
{
    Tovan2::ResourceManagerBase* manager = resources();
    return manager ? manager->getContentAs<Tovan2::Sound>(id) : nullptr;
}

ModifierPtr wait(int ms)
{
    return std::make_shared<Tovan2::ModifierDelay>(ms);
}

// The sprite's alpha to the value; a missing sprite only takes the time.
ModifierPtr fade(Tovan2::Sprite* sprite, float alpha, int ms)
{
    if (!sprite)
        return wait(ms);
    return Tovan2::newModifierAlpha(sprite, alpha, ms);
}

ModifierPtr scale(Tovan2::Sprite* sprite, float to, int ms)
{
    if (!sprite)
        return wait(ms);
    auto step = std::make_shared<Tovan2::ModifierScale>(Tovan2::linearEasing(), ms, to, to, false);
    step->setClient(sprite);
    return step;
}

ModifierPtr sound(const char* id)
{
    return std::make_shared<Tovan2::ModifierSound>(findSound(id), Tovan2::ModifierSound::PLAY_ONCE);
}

ModifierPtr frame(Tovan2::Sprite* sprite, int n)
{
    if (!sprite)
        return wait(0);
    return Tovan2::ModifierFrame::create(n, sprite);
}

ModifierPtr showNode(Tovan2::Sprite* sprite)
{
    return sprite ? Tovan2::makeVisibleModifier(sprite, Tovan2::ModifierVisible::Show) : wait(0);
}

ModifierPtr enable(Tovan2::Button* button)
{
    return button ? ModifierPtr(Tovan2::makeBoundCallModifier<Tovan2::Button>(button, true,
                                                                              &Tovan2::Button::setEnabled))
                  : wait(0);
}

// One burst of the library's effect at (x, y) of the client's space; a wait when the library is
// missing, so no empty effect is left on the card.
ModifierPtr particles(const char* library, Tovan2::GameNode* client, float x, float y)
{
    Tovan2::ResourceManagerBase* manager = resources();
    std::shared_ptr<Tovan2::ParticleLibrary> found =
        manager ? manager->getContentAs<Tovan2::ParticleLibrary>(library) : nullptr;
    if (!found || !client)
        return wait(0);
    auto burst = std::make_shared<Tovan2::ModifierParticles>(1, 0, x, y, found);
    burst->setClient(client);
    return burst;
}

// The effect at the centre of the check mark, in the card's space.
ModifierPtr particlesOnCheck(const char* library, Tovan2::GameNode* card, Tovan2::Sprite* check)
{
    if (!check)
        return wait(0);
    return particles(library, card, check->getX() + check->getWidth() * 0.5f,
                     check->getY() + check->getHeight() * 0.5f);
}

// The count-up of the label to the value in 500 ms, with the tick sound at each step.
ModifierPtr countUp(Tovan2::Sprite* label, int value, const std::shared_ptr<Tovan2::Sound>& endSound)
{
    auto count = std::make_shared<Tovan2::ModifierNumberSpinner>(value);
    count->setClient(label);
    count->type = Tovan2::ModifierNumberSpinner::TypeTime;
    count->format = Tovan2::ModifierNumberSpinner::FormatDot;
    count->setTickSound(findSound(POINTS_SOUND));
    if (endSound)
        count->setEndSound(endSound);
    return count;
}

// A caption and its value fading in together after the step; the value's fade comes back.
ModifierPtr lineAfter(const ModifierPtr& before, Tovan2::Sprite* caption, Tovan2::Sprite* value)
{
    ModifierPtr captionFade = before->atEnd(fade(caption, 1.0f, FADE_MS));
    return captionFade->also(fade(value, 1.0f, FADE_MS));
}

} // namespace tally

using tally::ModifierPtr;

std::shared_ptr<Tovan2::Modifier> DialogShiftEnd::onCard(void (DialogShiftEnd::*action)())
{
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    return Tovan2::createModifierFunction(
        [weak, action]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* card = dynamic_cast<DialogShiftEnd*>(alive.get()))
                (card->*action)();
        },
        nullptr);
}

void DialogShiftEnd::buildPresentation(const Extras& extras, const Outcome& outcome)
{
    m_animationGroup = addAnimationGroupFor(*this, std::string());
    // Without a scene nothing would tick the tally: it is built aside and completed at once.
    std::shared_ptr<Tovan2::ModifierGroup> host =
        m_animationGroup ? m_animationGroup : std::make_shared<Tovan2::ModifierGroup>();
    ModifierPtr titles = buildOpening(host, extras, outcome);
    ModifierPtr score = buildScore(titles, extras);
    buildClosing(buildTargets(score, outcome), outcome);
    if (!m_animationGroup)
    {
        Tovan2::logPrintf("No current scene to play the results in; they show at once\n");
        m_skippable = true;
        Tovan2::AnimTree::create()->complete(host);
    }
}

ModifierPtr DialogShiftEnd::buildOpening(const std::shared_ptr<Tovan2::ModifierGroup>& host,
                                         const Extras& extras, const Outcome& outcome)
{
    // The jingle, and the music gives way to it.
    ModifierPtr jingle = host->add(tally::wait(2000))->atEnd(tally::sound(tally::END_SOUND));
    jingle->also(Tovan2::createModifierFunction(
        []()
        {
            if (Tovan2::SoundManager* music = Tovan2::getSoundServices().getSoundManager())
                music->fadeMusic(0.0f, 0);
        },
        nullptr));

    // The map, then the heading, pop in.
    ModifierPtr mapFade =
        host->add(tally::wait(2200))->atEnd(tally::fade(extras[MAP], 1.0f, tally::POP_FADE_MS));
    mapFade->also(tally::scale(extras[MAP], 1.0f, tally::POP_SCALE_MS));
    ModifierPtr headFade =
        mapFade->also(tally::wait(200))->atEnd(tally::fade(extras[HEAD], 1.0f, tally::POP_FADE_MS));
    ModifierPtr headScale = headFade->also(tally::scale(extras[HEAD], 1.0f, tally::POP_SCALE_MS));

    // The heading has arrived: clicks skip from here; the picture and the titles appear.
    ModifierPtr arrived = headScale->atEnd(onCard(&DialogShiftEnd::makeSkippable));
    // The resident of the first room does not show in its last shift.
    if (!(outcome.room == 1 && outcome.shift == LAST_NUMBER))
        arrived->also(tally::fade(getChild(PIC), 1.0f, tally::FADE_MS));
    arrived->also(tally::fade(extras[ROOM], 1.0f, tally::FADE_MS));
    return arrived->also(tally::fade(extras[SHIFT], 1.0f, tally::FADE_MS));
}

ModifierPtr DialogShiftEnd::buildScore(const ModifierPtr& after, const Extras& extras)
{
    ModifierPtr patients =
        tally::lineAfter(after, getChild(LABEL_PATIENTS), getChild(LABEL_PATIENTSVALUE))
            ->atEnd(tally::countUp(getChild(LABEL_PATIENTSVALUE), m_results.patients, nullptr));
    ModifierPtr score = tally::lineAfter(patients, getChild(LABEL_SCORE), getChild(LABEL_SCOREVALUE))
                            ->atEnd(tally::countUp(getChild(LABEL_SCOREVALUE), m_results.score, nullptr));
    if (!m_results.newHighScore)
        return score;

    // A new best score: the badge bounces in with a burst, its star turns and glows a while.
    Tovan2::Sprite* badge = extras[HIGH_SCORE];
    Tovan2::Sprite* star = extras[HIGH_SCORE_STAR];
    ModifierPtr burst = score->atEnd(tally::particles(tally::GOOD_PARTICLES, badge, 0.0f, 0.0f));
    if (star)
    {
        auto turn = std::make_shared<Tovan2::ModifierRotation>(Tovan2::linearEasing(), tally::STAR_TURN_MS,
                                                               true, 0.0f);
        turn->setClient(star);
        burst->also(turn);
    }
    burst->also(tally::fade(star, 1.0f, 130))->atEnd(tally::wait(1000))->atEnd(tally::fade(star, 0.0f, 1000));
    ModifierPtr bounce = burst->also(tally::scale(badge, 1.5f, 130));
    bounce->also(tally::sound(tally::GOOD_SOUND));
    bounce = bounce->atEnd(tally::scale(badge, 0.9f, 90));
    for (float size : {1.2f, 0.9f, 1.1f, 0.9f, 1.0f})
        bounce = bounce->atEnd(tally::scale(badge, size, 70));
    // The target line waits for the bounce.
    return bounce;
}

ModifierPtr DialogShiftEnd::buildTargets(const ModifierPtr& after, const Outcome& outcome)
{
    // The target line, its check and the picture's first reaction.
    ModifierPtr targetCount =
        tally::lineAfter(after, getChild(LABEL_TARGETSCORE), getChild(LABEL_TARGETSCOREVALUE))
            ->atEnd(tally::countUp(getChild(LABEL_TARGETSCOREVALUE), m_results.targetScore,
                                   tally::findSound(outcome.passed ? tally::GOOD_SOUND : tally::BAD_SOUND)));
    ModifierPtr targetReached =
        targetCount->atEnd(tally::frame(getChild(PIC), outcome.passed ? FRAME_PASSED : FRAME_FAILED));
    if (outcome.passed)
        targetReached->also(
            tally::particlesOnCheck(tally::GOOD_PARTICLES, this, getChild(SPRITE_CHECKTARGETSCORE)));
    ModifierPtr targetCheck =
        targetReached->also(tally::fade(getChild(SPRITE_CHECKTARGETSCORE), 1.0f, tally::FADE_MS));

    // The expert line, its check and the picture's outcome.
    ModifierPtr expertCount =
        tally::lineAfter(targetCheck, getChild(LABEL_EXPERTSCORE), getChild(LABEL_EXPERTSCOREVALUE))
            ->atEnd(tally::countUp(getChild(LABEL_EXPERTSCOREVALUE), m_results.expertScore,
                                   tally::findSound(outcome.expert ? tally::GOOD_SOUND : tally::BAD_SOUND)));
    ModifierPtr expertReached = expertCount->atEnd(tally::frame(getChild(PIC), outcome.frame));
    if (outcome.expert)
        expertReached->also(
            tally::particlesOnCheck(tally::GOLD_PARTICLES, this, getChild(SPRITE_CHECKEXPERTSCORE)));
    return expertReached->also(tally::fade(getChild(SPRITE_CHECKEXPERTSCORE), 1.0f, tally::FADE_MS));
}

void DialogShiftEnd::buildClosing(const ModifierPtr& after, const Outcome& outcome)
{
    // The minigame grade where one was played, the guinea pig and, where one hides, the collectible.
    ModifierPtr last = after->atEnd(tally::sound(tally::POINTS_SOUND));
    if (outcome.miniGame)
        last = tally::lineAfter(last, getChild(LABEL_MINIGAME), getChild(LABEL_MINIGAMEVALUE));
    last = tally::lineAfter(last, getChild(LABEL_GUINEAPIG), getChild(LABEL_GUINEAPIGVALUE));
    if (outcome.hasCollectible)
        last = tally::lineAfter(last, getChild(LABEL_SPECIAL), getChild(LABEL_SPECIALVALUE));

    // The closing line, except after the last shift of the game.
    const bool gameDone = outcome.passed && outcome.room >= LAST_NUMBER && outcome.shift >= LAST_NUMBER;
    if (!gameDone)
        last = last->atEnd(tally::fade(getChild(LABEL_SHIFT), 1.0f, tally::FADE_MS));

    // The buttons appear, then become usable.
    if (outcome.passed)
    {
        ModifierPtr shown = last->atEnd(tally::showNode(getChild(BUTTON_REPLAY)));
        shown->also(tally::showNode(getChild(BUTTON_CONTINUE)));
        last = shown->atEnd(tally::enable(getButton(BUTTON_REPLAY)))
                   ->atEnd(tally::enable(getButton(BUTTON_CONTINUE)));
    }
    else
    {
        ModifierPtr shown = last->atEnd(tally::showNode(getChild(BUTTON_YES)));
        shown->also(tally::showNode(getChild(BUTTON_NO)));
        last = shown->atEnd(tally::enable(getButton(BUTTON_YES)));
        last->also(tally::enable(getButton(BUTTON_NO)));
    }
    last->atEnd(onCard(&DialogShiftEnd::endPresentation));
}

void DialogShiftEnd::makeSkippable()
{
    m_skippable = true;
}

void DialogShiftEnd::endPresentation()
{
    m_animationGroup.reset();
}

void DialogShiftEnd::skip()
{
    if (!m_animationGroup || !m_skippable)
        return;
    // Held: the tally's last step lets go of the card's reference while it completes.
    std::shared_ptr<Tovan2::ModifierGroup> group = m_animationGroup;
    Tovan2::AnimTree::completeAnimation(group);
    m_animationGroup.reset();
}

void DialogShiftEnd::stopPresentation()
{
    if (!m_animationGroup)
        return;
    std::shared_ptr<Tovan2::ModifierGroup> group = m_animationGroup;
    m_animationGroup.reset();
    // A removed group still runs its contents until the purge finds it: they go with their followers.
    group->removeContents();
    Tovan2::AnimTree::cancelAnimation(group);
}
