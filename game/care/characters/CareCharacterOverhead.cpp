// The care character's overhead balloon: the treatment counter on it and the double-heart gauge.
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/particles/ModifierParticles.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/render/images/Image.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/disease/Disease.h"
#include "game/world/context/ShellServices.h"

namespace
{

// The bonus: the icon blinks six times, is fully opaque again, and sparkles in the top layer.
constexpr int kBonusBlinkMs = 60;
constexpr int kBonusBlinkCycles = 6;
constexpr int kBonusParticleDelayMs = 400;
constexpr int kBonusPopDelayMs = 820;
constexpr float kDoubleHeartIconX = -59.0f;
constexpr float kDoubleHeartIconY = -82.0f;

} // namespace

void CareCharacter::createOverhead(const std::string& id, Tovan2::GameNode* parent, bool playSample,
                                   bool doPop)
{
    // The base class makes the new balloon first. The counter exists only after
    // updateTreatmentCounter has run once; from then on the same sprite moves to each new balloon
    // and keeps its frame and visibility.
    Character::createOverhead(id, parent, playSample, doPop);
    if (getOverhead() && m_counterSprite)
        attachCounterToOverhead();
}

void CareCharacter::removeOverhead(bool doPop)
{
    Character::removeOverhead(doPop);
    // The fill and the icon were children of the overhead and go with it.
    m_doubleHeartTimer.setActive(false);
    // With the icon pointer cleared, entering the working state later plays no bonus for a balloon
    // that is gone.
    m_doubleHeartFill = nullptr;
    m_doubleHeartIcon = nullptr;
}

void CareCharacter::attachCounterToOverhead()
{
    SpriteExt* overhead = getOverhead();
    if (!overhead || !m_counterSprite)
        return;
    // Adding the counter again puts it behind the children already there in the list, so it is
    // drawn over the gauge's sprites.
    overhead->addChild(m_counterSprite.get());
    const Tovan2::AnchorPoint& anchor = overhead->getAnchor();
    // Child positions count from the overhead's anchor. With a width of 100 and an anchor at 50,
    // 80 the counter lands at 49, -75: one unit inside the right edge and five below the top.
    m_counterSprite->setLocation(overhead->getWidth() - anchor.x - 1.0f, 5.0f - anchor.y);
}

void CareCharacter::updateTreatmentCounter()
{
    // Made on first use and then kept by this pointer, so it outlasts the single balloons.
    if (!m_counterSprite)
    {
        m_counterSprite = Tovan2::SmartPtr<Tovan2::Sprite>(
            new Tovan2::Sprite(0.0f, 0.0f, Tovan2::findImageByName(COUNTER_IMAGE)));
        m_counterSprite->setAnchor(Tovan2::AnchorPoint::Center);
    }
    iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
    // m_disease is used below without a check of its own, so this relies on hasDiseaseStepsLeft
    // being false when there is no disease.
    const bool visible = hasDiseaseStepsLeft() && level && level->isIntroduced("treatmentCounter");
    m_counterSprite->setVisible(visible);
    if (!visible)
        return;
    attachCounterToOverhead();
    // The number of treatments after the due one.
    const int following = static_cast<int>(m_disease->getSteps().size()) - m_disease->getStep() - 1;
    // At least 1, so the modulo never divides by zero. With five steps and step 1 due, counted
    // from 0, 5 - 1 - 1 = 3 treatments follow and frame 3 shows; numbers past the last frame wrap
    // round.
    const int frames = std::max(m_counterSprite->getFrameCount(), 1);
    m_counterSprite->setFrame(following % frames);
}

void CareCharacter::startDoubleHeartGauge(const std::string& iconId, int duration)
{
    // A gauge already running leaves nothing behind on the overhead it may keep.
    releaseDoubleHeartGauge();
    createOverhead(iconId, nullptr, true, true);
    // The timer is set after createOverhead, because a call of removeOverhead on the way would
    // switch it off again.
    m_doubleHeartTimer.setDuration(duration);
    m_doubleHeartTimer.reset();
    m_doubleHeartTimer.setActive(true);
    SpriteExt* overhead = getOverhead();
    // Without an overhead the timer runs on its own; the tick copes with missing sprites.
    if (overhead)
    {
        m_doubleHeartFill = Tovan2::SmartPtr<Tovan2::Sprite>(
            new Tovan2::Sprite(0.0f, 0.0f, Tovan2::findImageByName(iconId + "_FILL")));
        // Sharing the overhead's anchor at position 0, 0 lays the fill exactly over the balloon
        // when both images are the same size.
        m_doubleHeartFill->setAnchor(overhead->getAnchor());
        overhead->addChild(m_doubleHeartFill.get());
        m_doubleHeartIcon = Tovan2::SmartPtr<Tovan2::Sprite>(new Tovan2::Sprite(
            kDoubleHeartIconX, kDoubleHeartIconY, Tovan2::findImageByName(DOUBLE_HEART_IMAGE)));
        overhead->addChild(m_doubleHeartIcon.get());
    }
    // Comes last so that a visible counter is attached after the fill and the icon and is not
    // covered by them.
    updateTreatmentCounter();
}

// Leaves the timer alone; startDoubleHeartGauge sets it anew right after this call.
void CareCharacter::releaseDoubleHeartGauge()
{
    if (m_doubleHeartFill)
        m_doubleHeartFill->setObsolete(true);
    if (m_doubleHeartIcon)
        m_doubleHeartIcon->setObsolete(true);
    m_doubleHeartFill = nullptr;
    m_doubleHeartIcon = nullptr;
}

// Needs an existing icon, which onStateEnter checks before calling.
void CareCharacter::playDoubleHeartBonus()
{
    // The local pointer holds the icon while it changes its parent and gets its animations.
    Tovan2::SmartPtr<Tovan2::Sprite> icon = std::move(m_doubleHeartIcon);
    // The gauge's blinking may just have hidden the icon.
    icon->setVisible(true);
    icon->setPivot(Tovan2::AnchorPoint::Center);
    iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
    Tovan2::GameNode* topLayer = level ? level->getTopLayer() : nullptr;
    // In the top layer the icon no longer depends on the balloon, which may go before the effect
    // ends.
    if (topLayer)
        Tovan2::GameTree::reparentKeepingPosition(icon.get(), topLayer);

    // Without a current scene the blinking and the particles are left out, but the icon is still
    // removed and the sound still plays.
    if (std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup(""))
    {
        auto blink = std::make_shared<Tovan2::ModifierBlink>(1.0f, 0.0f, 0, 0, kBonusBlinkMs, kBonusBlinkMs,
                                                             kBonusBlinkCycles);
        blink->setClient(icon.get());
        group->add(blink);
        group->add(Tovan2::newModifierAlpha(icon.get(), 1.0f, 0));
        group->add(Tovan2::makeDelayModifier(icon.get(), kBonusParticleDelayMs));
        std::shared_ptr<Tovan2::ParticleLibrary> library =
            Tovan2::ParticleEffect::findLibrary(DOUBLE_HEART_PARTICLES);
        if (library && topLayer)
        {
            for (int i = 0; i < 2; ++i)
            {
                // The icon's position is read after the reparenting, so it is already in the
                // coordinates of the top layer that the particles belong to.
                auto particles =
                    std::make_shared<Tovan2::ModifierParticles>(1, 0, icon->getX(), icon->getY(), library);
                // Two bursts of one emitter at one point: the second draws its own random numbers,
                // or it would hide exactly under the first.
                particles->setVariation(uint32_t(i));
                particles->setClient(topLayer);
                group->add(particles);
            }
        }
    }
    // Either way the icon is disposed of: the shell pops it after the delay, and without a shell
    // it goes at once instead of staying on screen.
    if (iShellServices* shell = Tovan2::findService<iShellServices>())
        shell->popNode(icon.get(), kBonusPopDelayMs, true, false);
    else
        icon->setObsolete(true);
    playPositiveSound();
}
