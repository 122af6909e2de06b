/*
 * Shows a health value as a row of five hearts and runs the effects around it. setHealth is the
 * centre: it repaints the whole row, and setHeartFlag and hearts that land without a patient go
 * through it, while the warning and the clip touch just the current heart. The flying hearts and
 * the flashed background are chains of modifiers in the current scene's animation group. Their
 * last callbacks run long after the call that built them, so they hold patient, row and background
 * weakly and test them on arrival.
 */
#include "game/care/hearts/HealthSprite.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/particles/ModifierParticles.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFollow.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "game/care/characters/Patient.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/hearts/HeartSprite.h"
#include "game/world/context/LevelServices.h"
#include "game/world/grid/Grid.h"
#include "game/world/sound/WorldSound.h"

#include <climits>

namespace
{

// A flying heart rises this far as it leaves, and comes down this far onto the row.
constexpr float kFlyArc = 180.0f;
constexpr float kBackgroundTurn = 5000.0f;

// May be null, so callers test it before use.
std::shared_ptr<Tovan2::AnimTree> animTree()
{
    return Tovan2::getSceneContext().getAnimTree();
}

} // namespace

// The row has no image of its own; what is seen of it are its children.
HealthSprite::HealthSprite(float spacing) : SpriteExt(0.0f, 0.0f, nullptr)
{
    setLuaClass("HealthSprite");
    m_hearts.reserve(HEART_COUNT);
    for (int i = 0; i < HEART_COUNT; ++i)
    {
        // The integer division gives 5 / 2 = 2, so a spacing of 15 puts the hearts at -30, -15, 0,
        // 15 and 30, with the third on the row's own location.
        Tovan2::SmartPtr<HeartSprite> heart(
            new HeartSprite(static_cast<float>(i - HEART_COUNT / 2) * spacing, 0.0f));
        addChild(heart.get());
        // The vector keeps the order by index, which the child list does not: setHealth adds
        // children again to change how they overlap.
        m_hearts.push_back(heart);
    }
    setFloor(FLOOR);
}

HealthSprite::~HealthSprite()
{
    m_hearts.clear();
}

void HealthSprite::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

HeartSprite* HealthSprite::getHeart(int index) const
{
    // Any int may be passed; one outside the row gives null.
    return index >= 0 && index < static_cast<int>(m_hearts.size())
               ? m_hearts[static_cast<size_t>(index)].get()
               : nullptr;
}

HeartSprite* HealthSprite::getCurrentHeart() const
{
    // Null for a negative health, for 5, where all hearts are golden, and for NO_HEALTH, so each
    // caller has to test the result.
    return m_health >= 0 && m_health < HEART_COUNT ? getHeart(m_health) : nullptr;
}

// The value is stored unclamped. At 3, hearts 0 to 2 are full, heart 3 is the current one and
// heart 4 is empty. Going from 4 to 1 breaks heart 4, while hearts 2 and 3 just turn empty. Coming
// down from 5, or from NO_HEALTH at the first call, breaks nothing, because no single heart was
// current.
void HealthSprite::setHealth(int health)
{
    const int old = m_health;
    m_health = health;
    m_warningStarted = false;
    std::shared_ptr<Tovan2::AnimTree> tree = animTree();
    for (int i = 0; i < static_cast<int>(m_hearts.size()); ++i)
    {
        // Ends a running warning on the heart.
        if (tree)
            tree->clientDestroyed(m_hearts[static_cast<size_t>(i)].get());
        // Includes the heart at the health itself, which gets its current look further down; at -1
        // all five are empty.
        m_hearts[static_cast<size_t>(i)]->setImage(i <= health ? HeartSprite::LOOK_FULL
                                                               : HeartSprite::LOOK_EMPTY);
    }
    // Only the heart that was current breaks, however many were lost.
    if (old > health && old >= 0 && old < HEART_COUNT)
        m_hearts[static_cast<size_t>(old)]->breakHeart();
    // Only exactly five is golden; a larger value leaves the hearts plainly full with none
    // current.
    if (health == HEART_COUNT)
        for (const auto& heart : m_hearts)
            heart->setImage(HeartSprite::LOOK_GOLDEN);
    else if (HeartSprite* current = getCurrentHeart())
        current->setImage(HeartSprite::LOOK_CURRENT);
    // The current heart is drawn in front of its neighbours; otherwise the plain order returns.
    if (HeartSprite* current = getCurrentHeart())
        addChild(current);
    else
        for (const auto& heart : m_hearts)
            addChild(heart.get());
}

void HealthSprite::setHeartFlag(bool flag)
{
    HeartSprite* current = getCurrentHeart();
    if (!current)
        return;
    m_warningStarted = flag;
    current->resetDisplay();
    // Old and new health are equal here, so no heart breaks; the call ends modifiers on the hearts
    // and puts the current look back.
    setHealth(m_health);
}

void HealthSprite::setOverlayClipFraction(float fraction)
{
    // The fill belongs to the heart that is current now; it is not carried over when the health
    // moves to another heart.
    if (HeartSprite* current = getCurrentHeart())
        current->setFillFraction(fraction);
}

void HealthSprite::animateWarning()
{
    HeartSprite* current = getCurrentHeart();
    // The flag makes repeated calls harmless to a running warning. setHealth clears it, after
    // which a warning can start anew.
    if (!current || m_warningStarted)
        return;
    m_warningStarted = true;
    current->animateWarning();
}

void HealthSprite::followPatient(Patient& patient)
{
    Tovan2::Point_t<float> at(patient.getScreenX(), patient.getScreenY());
    iLevelServices* level = Tovan2::findService<iLevelServices>();
    // The row stands in the coordinates of the level's grid, seen through the level's view; with no
    // grid, in those of its own parent.
    Tovan2::GameNode* space = level ? level->getLevelGrid() : nullptr;
    if (!space)
        space = getParent();
    // With neither a grid nor a parent the screen position is used as it is.
    if (space)
        at = space->globalToLocal(at.x, at.y);
    // The offsets are added after the conversion, so they count in the units of that space and not
    // in screen pixels.
    setLocation(at.x + m_offsetX, at.y + m_offsetY);
}

void HealthSprite::addFlyingHearts(const Tovan2::Point_t<float>& from, int index, Patient* patient)
{
    // Either may be gone when the heart lands.
    Tovan2::WeakRef<Patient> owner(patient);
    Tovan2::WeakRef<HealthSprite> row(this);
    // Remembered apart from the weak reference, which is null both when no patient was given and
    // when the patient has gone. Without it, a heart meant for a vanished patient would be added
    // to the row.
    const bool forPatient = patient != nullptr;
    // Captures by value, since it usually runs after this method has returned.
    auto land = [owner, row, forPatient, index]()
    {
        if (forPatient)
        {
            Patient* alive = owner.peek();
            if (!alive)
                return;
            // The row is not changed here: the patient owns the health and passes it on. Setting
            // both would risk counting the heart twice.
            alive->commitHealth(1);
        }
        else if (HealthSprite* sprite = row.peek())
            // The health at the landing: two hearts landing in one frame add two. A script's health
            // at the top of the int range stays there.
            sprite->setHealth(sprite->getHealth() < INT_MAX ? sprite->getHealth() + 1 : INT_MAX);
        else
            return;
        // A batch is heard once, with its first heart.
        if (index == 0)
            playSoundById(GAIN_SOUND, 1.0f, 0.0f, 1.0f);
    };

    iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
    Tovan2::GameNode* layer = level ? level->getFloaterLayer() : nullptr;
    // Fetched before any sprite is made, so that the immediate landing below leaves no floater
    // behind.
    std::shared_ptr<Tovan2::ModifierGroup> group =
        Tovan2::Scene::addCurrentSceneAnimationGroup("Add Hearts fly");
    if (!layer || !group)
    {
        // Nothing to fly through: the heart arrives at once.
        land();
        return;
    }
    Tovan2::SmartPtr<Tovan2::Sprite> floater(
        new Tovan2::Sprite(0.0f, 0.0f, Tovan2::findImageByName(FLOATER_IMAGE)));
    // The starting point comes in screen coordinates and the floater lives in the layer's.
    const Tovan2::Point_t<float> start = layer->globalToLocal(from.x, from.y);
    floater->setLocation(start.x, start.y);
    floater->setAnchor(Tovan2::AnchorPoint::Center);
    // Keeps the floater invisible while it waits for its turn; the growth below starts from the
    // same 0.
    floater->setScale(0.0f);
    layer->addChild(floater.get());

    // The heart with index 2 waits 2 * 300 = 600 before it leaves; index 0 leaves at once.
    auto wait = Tovan2::makeDelayModifier(floater.get(), FLY_STAGGER * index);
    group->add(wait);
    auto fly = std::make_shared<Tovan2::ModifierFollow>(
        FLY_TIME, this, from, Tovan2::Point_t<float>(0.0f, -kFlyArc), Tovan2::Point_t<float>(0.0f, 0.0f),
        Tovan2::Point_t<float>(0.0f, -kFlyArc), Tovan2::linearEasing());
    fly->setClient(floater.get());
    wait->atEnd(fly);
    // Growing takes 500 / 2 = 250, the pause 100 and the shrinking 150, together the 500 of the
    // flight. The landing hangs on this chain and not on the flight, so the sums must be kept
    // equal: with a FLY_TIME of 700 the heart would land after 600, before its flight ends.
    auto grow = std::make_shared<Tovan2::ModifierScale>(Tovan2::linearEasing(), FLY_TIME / 2, 0.0f, 0.7f);
    grow->setClient(floater.get());
    fly->also(grow);
    auto shrink = std::make_shared<Tovan2::ModifierScale>(Tovan2::linearEasing(), 150, 0.7f, 0.3f);
    shrink->setClient(floater.get());
    // Each link is attached to the one before it, so the floater is marked obsolete before the
    // landing changes the health.
    grow->atEnd(Tovan2::makeDelayModifier(floater.get(), 100))
        ->atEnd(shrink)
        ->atEnd(Tovan2::makeObsoleteModifier(floater.get()))
        ->atEnd(Tovan2::createModifierFunction(land, nullptr));
}

Tovan2::SmartPtr<SpriteExt> HealthSprite::animateHearts(const std::string& background,
                                                        const std::string& particles, Patient* patient)
{
    Tovan2::SmartPtr<SpriteExt> display(new SpriteExt(getX(), getY(), Tovan2::findImageByName(background)));
    display->setAnchor(Tovan2::AnchorPoint::Center);
    // Starts invisible, for the fade-in to bring up.
    display->setAlpha(0.0f);
    // Its children (the particles) stand in its parent's space and do not turn with it.
    display->setFlag(Tovan2::GraphicsSettings::TransformChildren, false);
    iCareLevelServices* level = Tovan2::findService<iCareLevelServices>();
    if (level)
        level->addToGameLayer(display.get());
    else if (Tovan2::GameNode* parent = getParent())
        parent->addChild(display.get());
    // One floor unit behind the patient (or the row).
    SpriteExt* front = patient ? static_cast<SpriteExt*>(patient) : this;
    // Must follow the adding to a parent, because the world floor depends on it. With an own floor
    // of 0, a world floor of 100 and a front at 350, the own floor becomes 0 + 350 - 1 - 100 =
    // 249, which puts the background at 349 in the world.
    display->setFloor(display->getFloor() + front->getWorldFloor() - 1.0f - display->getWorldFloor());

    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup("");
    if (!group)
    {
        // Nothing would ever take it away.
        display->setObsolete(true);
        return display;
    }
    // An unknown library name costs only the particles; the background is flashed all the same.
    if (std::shared_ptr<Tovan2::ParticleLibrary> library = Tovan2::ParticleEffect::findLibrary(particles))
    {
        auto burst = std::make_shared<Tovan2::ModifierParticles>(1, 0, getX(), getY(), library);
        burst->setClient(display.get());
        group->add(burst);
    }
    // Fade-in, turn and hold are each added to the group itself, so they run side by side. The
    // hold of 1000 therefore includes the fade-in of 200: the image stands at full strength for
    // 800, then fades for 400 and is gone after 1400.
    auto fadeIn = Tovan2::newModifierAlpha(display.get(), 1.0f, BACKGROUND_FADE_IN);
    group->add(fadeIn);
    auto turn = std::make_shared<Tovan2::ModifierRotation>(Tovan2::linearEasing(),
                                                           static_cast<int>(kBackgroundTurn), true, 0.0f);
    turn->setClient(display.get());
    group->add(turn);
    auto hold = Tovan2::makeDelayModifier(display.get(), BACKGROUND_HOLD);
    group->add(hold);
    // Either may be gone by the end; a background that went was replaced and is not the patient's.
    Tovan2::WeakRef<Patient> owner(patient);
    // Taken from the sprite and not from the returned pointer, so the callback does not keep the
    // background alive.
    Tovan2::WeakRef<SpriteExt> shown(display.get());
    hold->atEnd(Tovan2::newModifierAlpha(display.get(), 0.0f, BACKGROUND_FADE_OUT))
        ->atEnd(Tovan2::makeObsoleteModifier(display.get()))
        ->atEnd(Tovan2::createModifierFunction(
            [owner, shown]()
            {
                // A flash started without a patient ends here with nothing to report.
                Patient* alive = owner.peek();
                SpriteExt* background = shown.peek();
                if (alive && background)
                    alive->clearHeartChange(background);
            },
            nullptr));
    return display;
}
