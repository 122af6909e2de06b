// The station's red blink when the player picks something it cannot take.
#include "engine/core/geometry/Color.h"
#include "engine/media/sound/ModifierSound.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierColor.h"
#include "engine/scene/scenes/Scene.h"
#include "game/world/stations/Station.h"

namespace
{

constexpr int kBlinkHalfMs = 120;
constexpr int kBackToWhiteMs = 120;
const Tovan2::Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Tovan2::Color kWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

void Station::blinkFaultySelection()
{
    // m_faultyBlink holds a single group. Overwriting it while a blink runs would leave the older
    // group in the scene with no handle here to end it.
    stopFaultySelectionBlink();
    std::shared_ptr<Tovan2::ModifierGroup> sceneGroup = Tovan2::Scene::addCurrentSceneAnimationGroup("");
    // Without a scene group there is neither blink nor sound, and the station stays white from the
    // stop above.
    if (!sceneGroup)
        return;
    m_faultyBlink = sceneGroup->addGroup("");
    if (!m_faultyBlink)
        return;
    auto blink = std::make_shared<Tovan2::ModifierBlinkColor>(kRed, kWhite, kBlinkHalfMs, kBlinkHalfMs);
    blink->setClient(this);
    m_faultyBlink->add(blink);
    blink->also(std::make_shared<Tovan2::ModifierSound>("sound", "SND_CLICK_WRONG_OBJECT",
                                                        Tovan2::ModifierSound::PLAY_ONCE));
    auto backToWhite = std::make_shared<Tovan2::ModifierColor>(kBackToWhiteMs, kWhite, false);
    backToWhite->setClient(this);
    blink->add(backToWhite);
}

void Station::stopFaultySelectionBlink()
{
    // Moving the member into a local empties m_faultyBlink before the group is dismantled, and the
    // local keeps the group alive until the block ends.
    if (std::shared_ptr<Tovan2::ModifierGroup> blink = std::move(m_faultyBlink))
    {
        blink->cancelChildren();
        blink->removeContents();
        blink->setRemoved(true);
    }
    m_faultyBlink.reset();
    // Runs even when no blink was held, so a tint given to the station by other means is lost as
    // well.
    setColor(kWhite);
}
