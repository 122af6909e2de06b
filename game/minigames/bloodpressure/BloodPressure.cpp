/*
 * Runs a blood pressure gauge: pump presses lift the needle until the valve opens, then it sinks,
 * twitching at hidden readings whose sectors the player has to check. init reads and tests the
 * dial, preparePlay draws the readings once, and tick then moves the needle and triggers whatever
 * it passes. m_pumping tells the two halves of a round apart, true while the pump works and false
 * from openValve until backAtRest. In the first play m_tutorialPhase steers the same methods,
 * holding the needle or locking boxes while a page is up. Answers are collected in check, which
 * also decides when the play is lost.
 */
#include "game/minigames/bloodpressure/BloodPressure.h"

#include "engine/core/containers/Random.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/widgets/buttons/Button.h"
#include "game/minigames/DescriptionNumbers.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/shell/effects/ModifierShake.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/objects/Object.h"
#include "game/world/sound/WorldSound.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int kCentreAnchor = 4;
// Degrees to radians, and degrees a second to radians a millisecond.
constexpr float kGaugeRadiansPerDegree = BloodPressureGauge::PI / 180.0f;
// At 90 degrees a second this makes about 0.00157 radians a millisecond, so a tick of 16 ms moves
// the needle by about 0.025.
constexpr float kPerSecondToPerMs = kGaugeRadiansPerDegree / 1000.0f;
// A press lifts the needle by less than a turn of the dial.
constexpr double FULL_TURN_DEGREES = 360.0;
// Ten turns a second: a needle faster than that is gone before it is seen.
constexpr double MAX_DEGREES_PER_SECOND = 3600.0;
// The dial's turn beyond its base, in radians, either way.
constexpr double TWO_PI = 6.283185307179586;

int rounded(float value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

BloodPressure::BloodPressure()
{
    setLuaClass(LUA_CLASS);
    m_scale.restAngle = BloodPressureGauge::REST_ANGLE;
    // Sectors count from 0, so an empty slot needs −1 to differ from the first sector.
    m_answers.fill(-1);
    m_targetChecks.fill(-1);
}

BloodPressure::~BloodPressure()
{
    // The hiss is a looping sound registered with the sound manager by name, so it has to be
    // stopped here if the play goes away while the needle sinks.
    stopReleaseLoop();
    removeTutorialArrows(false);
}

int BloodPressure::getTargetCheck(int reading) const
{
    // A slot without a drawn reading and an index out of range both give −1.
    return reading >= 0 && reading < BloodPressureGauge::MAX_READINGS ? m_targetChecks[reading] : -1;
}

float BloodPressure::getTargetAngle(int reading) const
{
    return reading >= 0 && reading < BloodPressureGauge::MAX_READINGS ? m_targetAngles[reading] : 0.0f;
}

int BloodPressure::getAnswer(int i) const
{
    return i >= 0 && i < BloodPressureGauge::MAX_READINGS ? m_answers[i] : -1;
}

int BloodPressure::answeredCount() const
{
    int count = 0;
    // check fills the answers from the front without gaps, so the first −1 marks their end.
    while (count < BloodPressureGauge::MAX_READINGS && m_answers[count] != -1)
        ++count;
    return count;
}

Tovan2::Button* BloodPressure::getCheckbox(int i) const
{
    // Takes an unset sector of −1 as well and returns null for it, so callers have to test the
    // result.
    return i >= 0 && i < m_checkboxes.size() ? m_checkboxes[i].get() : nullptr;
}

Tovan2::Point_t<float> BloodPressure::screenCentre(Tovan2::Sprite* sprite)
{
    // Null is allowed, since twitchesPassed hands over whatever getCheckbox returned.
    if (!sprite)
        return {};
    const std::shared_ptr<Tovan2::Quad>& quad = sprite->getQuad();
    if (!quad)
        return sprite->getScreenPoint();
    const auto& box = quad->getBounds();
    // Takes the middle of the picture's bounds and not the sprite's own point, which depends on
    // the anchor.
    return sprite->localToGlobal(box.x + box.width * 0.5f, box.y + box.height * 0.5f);
}

// ---- configuration ----

bool BloodPressure::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    // Degrees (per second) as the description gives them, turned into radians (per ms) below.
    float upPerSecond = 0.0f;
    float downPerSecond = 0.0f;
    float pumpMin = 0.0f;
    float pumpMax = 0.0f;
    float rotationMax = 0.0f;
    // The first number that is refused ends the chain and init with it, so the fields below are
    // only set from a complete set of numbers.
    if (!readNumberIn(description, "angleDecreasePerSecondUp", 0.0, MAX_DEGREES_PER_SECOND, upPerSecond) ||
        !readNumberIn(description, "angleDecreasePerSecondDown", 0.0, MAX_DEGREES_PER_SECOND, downPerSecond,
                      true) ||
        !readNumberIn(description, "pumpAngleMin", 0.0, FULL_TURN_DEGREES, pumpMin, true) ||
        !readNumberIn(description, "pumpAngleMax", 0.0, FULL_TURN_DEGREES, pumpMax, true) ||
        !readNumberIn(description, "rotationMax", -TWO_PI, TWO_PI, rotationMax) ||
        !readWholeIn(description, "checkCount", 1, BloodPressureGauge::MAX_CHECKS, m_scale.count, true))
        return false;
    m_angleDecreaseUp = upPerSecond * kPerSecondToPerMs;
    m_angleDecreaseDown = downPerSecond * kPerSecondToPerMs;
    m_pumpAngleMin = pumpMin * kGaugeRadiansPerDegree;
    m_pumpAngleMax = pumpMax * kGaugeRadiansPerDegree;
    if (!findGaugeChildren())
        return false;
    // rotationMax is already in radians, unlike the degrees above, and shifts the end of the scale
    // from its base.
    m_scale.endAngle = rotationMax + BloodPressureGauge::END_ANGLE_BASE;

    // The checks run one after the other and stop at the first problem, so a later one does not
    // hide the message of an earlier one.
    std::string problem = BloodPressureGauge::checkScale(m_scale);
    if (problem.empty())
        problem = BloodPressureGauge::checkSinking(m_angleDecreaseUp, m_angleDecreaseDown);
    if (problem.empty())
        problem = BloodPressureGauge::checkPump(m_pumpAngleMin, m_pumpAngleMax);
    // The first play's tutorial waits, its clock stopped, for the needle to sink past the readings:
    // a needle that takes longer than the play's whole time to sink round the dial would hold it.
    const double sinkMs = problem.empty() ? FULL_TURN_DEGREES / downPerSecond * 1000.0 : 0.0;
    // At 4 degrees a second a full turn takes 90000 ms, which a time limit of 60000 ms would not
    // cover. After an earlier problem sinkMs is 0, so with a time limit of zero or more that
    // problem's message stays.
    if (isTutorialDue() && sinkMs > getTimeLimit())
        problem = "\"angleDecreasePerSecondDown\" is " + minigame::describeNumber(downPerSecond) +
                  ": the needle takes " + minigame::describeNumber(std::ceil(sinkMs)) +
                  " ms to sink round the dial, longer than the time limit of " +
                  std::to_string(getTimeLimit()) + " ms";
    if (!problem.empty())
        return refuse(problem);
    // Has to come last: the boxes are placed by the finished scale and around the arrow that
    // findGaugeChildren looked up.
    return makeCheckboxes(description);
}

bool BloodPressure::findGaugeChildren()
{
    const std::pair<const char*, Tovan2::SmartPtr<Tovan2::Sprite>*> sprites[] = {
        {"ARROW", &m_arrow}, {"ARROW_SHADOW", &m_arrowShadow}, {"GAUGE", &m_gauge},
        {"LIGHT", &m_light}, {"CHECKBACK", &m_checkBack},      {"ARMBAND", &m_armband},
        {"MARK", &m_mark},
    };
    // Each name is paired with the field it fills. One missing sprite refuses the minigame, which
    // is why later code uses these fields without testing them.
    for (const auto& [name, field] : sprites)
    {
        *field = dynamic_cast<Tovan2::Sprite*>(findChild(name, true));
        if (!*field)
            return refuse(std::string("the layout has no sprite \"") + name + "\"");
    }
    m_pumpButton = dynamic_cast<Tovan2::Button*>(findChild(PUMP_COMMAND, true));
    if (!m_pumpButton)
        return refuse(std::string("the layout has no button \"") + PUMP_COMMAND + "\"");
    // The pump answers wherever the layout puts it.
    if (!m_pumpButton->getCallback())
    {
        // Only a button without a callback is connected, so one set by the layout is kept.
        m_pumpButton->setTarget(this);
        m_pumpButton->setCallback(&Tovan2::Dialog::commandHandler);
    }
    // The lamp shakes with the gauge it sits on.
    Tovan2::GameTree::reparentKeepingPosition(m_light.get(), m_gauge.get());
    // Hidden until updateHoverMark finds the pointer over an open box.
    m_mark->setVisible(false);
    return true;
}

bool BloodPressure::makeCheckboxes(const Tovan2::LuaVar& description)
{
    const Tovan2::LuaVar entry = description["checkbox"];
    if (!entry.isTable())
        return refuse("the description has no \"checkbox\" to make the checkboxes from");
    const std::shared_ptr<Tovan2::Image> image = minigame::findImage(CHECKBOX_IMAGE);
    if (!image)
        return refuse(std::string("there is no image \"") + CHECKBOX_IMAGE + "\"");
    // The boxes sit on the dial around the needle's pivot, each halfway through its sector.
    Tovan2::GameNode* parent = m_game.get();
    // The boxes become children of m_game, so the pivot goes from the arrow's place on screen into
    // that node's coordinates.
    const Tovan2::Point_t<float> pivotOnScreen = m_arrow->getScreenPoint();
    const Tovan2::Point_t<float> pivot = parent->GameNode::globalToLocal(pivotOnScreen.x, pivotOnScreen.y);
    for (int i = 0; i < m_scale.count; ++i)
    {
        Tovan2::SmartPtr<Tovan2::GameNode> made = minigame::makeNode(entry);
        auto* box = dynamic_cast<Tovan2::Button*>(made.get());
        if (!box)
            return refuse("\"checkbox\" makes no button");
        box->setImage(image);
        // The tag is the sector number. check reads it back as the player's answer, so it must
        // stay equal to the box's index in m_checkboxes.
        box->setTag(i);
        box->setTarget(this);
        box->setCallback(&Tovan2::Dialog::commandHandler);
        // Closed from the start; enableOpenBoxes opens the boxes when the valve opens.
        box->setEnabled(false);
        box->setInputActive(false);
        box->setBlendMode(1);
        box->setAnchor(kCentreAnchor);
        const auto& bounds = box->getQuad()->getBounds();
        // Measured after setImage, so that the size tested is that of the box with its picture.
        if (!BloodPressureGauge::boxFits(m_scale, i, bounds.width, bounds.height))
            return refuse("checkboxes of " + std::to_string(rounded(bounds.width)) + " x " +
                          std::to_string(rounded(bounds.height)) + " do not fit the dial's ring (" +
                          std::to_string(rounded(BloodPressureGauge::RING_INNER)) + " to " +
                          std::to_string(rounded(BloodPressureGauge::RING_OUTER)) + " pixels) within " +
                          std::to_string(m_scale.count) + " sectors");
        const Tovan2::Point_t<float> offset = BloodPressureGauge::boxCentre(m_scale, i);
        // The offset is relative to the pivot, and the anchor set above makes this point the
        // middle of the box.
        box->setLocation(pivot.x + offset.x, pivot.y + offset.y);
        parent->addChild(box);
        m_checkboxes.pushBack(Tovan2::SmartPtr<Tovan2::Button>(box));
    }
    return true;
}

void BloodPressure::setLevel(int value)
{
    MiniGame::setLevel(value);
    // Keeps the first refusal: a minigame already broken is not checked again.
    if (isBroken())
        return;
    // The number of readings depends on the level, so whether the dial has room for them can only
    // be tested once the level is known.
    const std::string problem = BloodPressureGauge::checkReadings(m_scale.count, getLevel());
    if (!problem.empty())
        refuse(problem);
}

// ---- the play ----

void BloodPressure::onShown()
{
    MiniGame::onShown();
    // Shown again, the minigame keeps its readings.
    if (!isBroken() && !m_prepared)
        preparePlay();
}

void BloodPressure::preparePlay()
{
    // tick, pump and boxAt do nothing before this is set, and onShown uses it to draw the readings
    // just once.
    m_prepared = true;
    // The gauge of the patient's look: a child's, a woman's or a man's.
    const std::string look = patientLook();
    // Any look not named below, an empty one included, keeps variant 3.
    int variant = 3;
    if (look == "BOY" || look == "GIRL")
        variant = 1;
    else if (look == "WOMAN" || look == "GRANDMA")
        variant = 2;
    const Tovan2::LuaVar& table = getLuaTable();
    for (const auto& [key, sprite] :
         {std::pair<const char*, Tovan2::Sprite*>{"gaugeImage", m_gauge.get()},
          std::pair<const char*, Tovan2::Sprite*>{"checkBackImage", m_checkBack.get()}})
    {
        // Each step falls back to an empty value when the table is missing, so a gap in the
        // description ends in the log message below and leaves the layout's picture.
        const Tovan2::LuaVar names = table.isTable() ? Tovan2::LuaVar(table[key]) : Tovan2::LuaVar();
        const Tovan2::LuaVar name = names.isTable() ? Tovan2::LuaVar(names[variant]) : Tovan2::LuaVar();
        std::shared_ptr<Tovan2::Image> image =
            name.isString() ? minigame::findImage(name.toString()) : nullptr;
        if (image)
            sprite->setImage(image);
        else
            Tovan2::logFault("BloodPressure: \"%s\" names no image for look %d; the layout's stays\n", key,
                             variant);
    }

    const std::vector<BloodPressureReading> readings =
        BloodPressureGauge::drawReadings(*Tovan2::getRandom(), m_scale, getReadingCount());
    // Slots beyond the drawn readings keep their −1. The sector is what an answer is compared
    // with, the angle is where the needle twitches.
    for (size_t i = 0; i < readings.size(); ++i)
    {
        m_targetChecks[i] = readings[i].sector;
        m_targetAngles[i] = readings[i].angle;
    }
    m_needleAngle = m_scale.restAngle;
    // The needle and its shadow are separate sprites, so each change of the angle has to turn
    // both.
    m_arrow->setRotation(m_needleAngle);
    m_arrowShadow->setRotation(m_needleAngle);
}

void BloodPressure::start()
{
    MiniGame::start();
    if (isBroken())
        return;
    const Tovan2::Point_t<float> at = screenCentre(m_pumpButton.get());
    Tovan2::logPrintf("BloodPressure: pump at %d,%d\n", rounded(at.x), rounded(at.y));
    // What follows belongs to the first play only.
    if (!m_tutorialMode)
        return;
    setBoxesInput(false);
    showPage(1, 2, false);
    placePumpArrow();
    // pump refuses presses without this, and the first page asks the player to pump.
    m_active = true;
}

void BloodPressure::onCommand(const std::string& command, Tovan2::GameNode* sender)
{
    // The base class sees the command first. Box answers come through here from a button's
    // callback as well as from onMouseLeftDown.
    MiniGame::onCommand(command, sender);
    if (command == PUMP_COMMAND)
        pump();
    else if (command == CHECK_COMMAND)
        check(sender);
}

void BloodPressure::pump()
{
    // While the valve is open m_pumping is false, so further presses are ignored until the needle
    // is back at rest.
    if (!m_active || !m_prepared || !m_pumping || hasFinishRun())
        return;
    // Each press lifts by a random amount between the two limits. The cap keeps a last strong
    // press from carrying the needle beyond the end of its range.
    m_needleAngle = std::min(m_needleAngle + Tovan2::getRandom()->nextFloat(m_pumpAngleMin, m_pumpAngleMax),
                             BloodPressureGauge::MAX_ANGLE);
    // A press restarts the wait for the hint, but −1 means the hint is switched off and must stay
    // so.
    if (m_idleTimer != -1)
        m_idleTimer = IDLE_HINT_MS;
    m_light->setFrame(LAMP_PUMPED);
    // The lamp was just set to its pumped frame; when this press reaches the valve angle,
    // openValve replaces that with the open one.
    if (m_scale.valveAngle() <= m_needleAngle)
        openValve();
    else if (m_tutorialMode && findMessageDialog(TUTORIAL_TEXT_PREFIX + std::to_string(7)))
    {
        // The reminder to pump goes once the player pumps; the page's own words come back.
        removeMessageDialog(TUTORIAL_TEXT_PREFIX + std::to_string(7));
        showPage(1, 0, false);
    }
    if (m_tutorialPhase == 6)
    {
        // Back to the first page; the boxes wait for the pages to come round again, or a box
        // clicked now would take the only reading and the pages could never end.
        removeMessageDialog(TUTORIAL_TEXT_PREFIX + std::to_string(4));
        setBoxesInput(false);
        m_tutorialPhase = 0;
    }
    playSoundById(PUMP_SOUND, 1.0f, 0.0f, 1.0f);
}

void BloodPressure::openValve()
{
    // No hint to pump while the needle sinks.
    m_idleTimer = -1;
    m_light->setFrame(LAMP_OPEN);
    // From here on tick uses the sinking speed and looks for twitches.
    m_pumping = false;
    m_pumpButton->setEnabled(false);
    // Turns the input of all unanswered boxes on, so the tutorial branch has to switch it off
    // again afterwards and not before.
    enableOpenBoxes();
    // Only the first opening of a tutorial round shows the lamp page. Other openings leave the
    // boxes ready for answers.
    if (m_tutorialMode && m_tutorialPhase == 0)
    {
        m_tutorialPhase = 1;
        if (HintManager* hints = minigame::hintManager())
            hints->removeArrows(PUMP_ARROW, true);
        // The first page goes with its reminder, if the player had stopped pumping.
        removeMessageDialog(TUTORIAL_TEXT_PREFIX + std::to_string(1));
        removeMessageDialog(TUTORIAL_TEXT_PREFIX + std::to_string(7));
        showPage(2, 0, true);
        if (HintManager* hints = minigame::hintManager())
            hints->placeArrow(1, LAMP_ARROW, m_light.get(), 0.0f, 0.0f);
        setBoxesInput(false);
    }
    else
    {
        logBoxesOpen();
    }
    startReleaseLoop();
}

void BloodPressure::tick(int ms)
{
    MiniGame::tick(ms);
    if (isBroken() || !m_prepared)
        return;
    // Runs ahead of the m_active test, so the hint's wait does not depend on it.
    idleHint(ms);
    // Phase 2 holds the whole gauge still while the lamp page is read.
    if (!m_active || m_tutorialPhase == 2)
        return;
    // In phase 4 the needle stands at the reading that has just twitched, so the player can see
    // which sector it points to.
    if (m_tutorialPhase != 4)
        moveNeedle(ms);
    // The needle has already moved in this tick, so twitches are found at its new angle, and a
    // reading is reported before backAtRest clears the record of those passed.
    if (!m_pumping)
    {
        updateHoverMark();
        twitchesPassed();
        if (m_needleAngle <= m_scale.restAngle)
            backAtRest();
    }
    updateCuff();
    // Also reached while pumping, when a player pumps too slowly and the needle sinks all the way
    // back; the lamp goes out then too.
    if (m_needleAngle <= m_scale.restAngle)
    {
        m_light->setFrame(LAMP_OFF);
        stopReleaseLoop();
    }
    // Phase 1 lasts until the end of one active tick, which lets the lamp and cuff show the open
    // valve before phase 2 stops the gauge.
    if (m_tutorialPhase == 1)
    {
        if (HintManager* hints = minigame::hintManager())
            hints->removeArrows(PUMP_ARROW, true);
        removeMessageDialog(TUTORIAL_TEXT_PREFIX + std::to_string(1));
        m_tutorialPhase = 2;
    }
}

void BloodPressure::idleHint(int ms)
{
    // A timer at or below 0 has either fired or been switched off, so the hint comes once per wait
    // and returns only after another press.
    if (m_rewards >= getGoal() || m_idleTimer <= 0 || !m_pumping)
        return;
    m_idleTimer -= ms;
    if (m_idleTimer > 0)
        return;
    if (m_tutorialMode)
    {
        // The reminder takes the place of the first page; pump swaps them back at the next press
        // that does not open the valve.
        removeMessageDialog(TUTORIAL_TEXT_PREFIX + std::to_string(1));
        showPage(7, 0, false);
        return;
    }
    if (HintManager* hints = minigame::hintManager())
    {
        const Tovan2::Point_t<float> at = screenCentre(m_pumpButton.get());
        hints->showHint(PUMP_HINT, true, nullptr, at.x, at.y, true, 4, true);
    }
}

void BloodPressure::moveNeedle(int ms)
{
    // The needle sinks while pumping too, at its own speed, so the player has to press faster than
    // it falls.
    const float speed = m_pumping ? m_angleDecreaseUp : m_angleDecreaseDown;
    // Stops exactly at rest. With 0.010 left and a step of 0.016 the needle lands on restAngle,
    // and the tests against it in tick hold.
    m_needleAngle = std::max(m_needleAngle - static_cast<float>(ms) * speed, m_scale.restAngle);
    m_arrow->setRotation(m_needleAngle);
    m_arrowShadow->setRotation(m_needleAngle);
}

void BloodPressure::updateHoverMark()
{
    // Hidden first, so the mark disappears when the pointer leaves the boxes or its box has been
    // answered.
    m_mark->setVisible(false);
    for (const Tovan2::SmartPtr<Tovan2::Button>& box : m_checkboxes)
        if (box->isEnabled() && box->isInside(m_pointer.x, m_pointer.y))
        {
            // One mark serves all boxes and moves to the box under the pointer as its child.
            Tovan2::GameTree::appendChild(m_mark.get(), box.get());
            m_mark->setVisible(true);
            return;
        }
}

void BloodPressure::twitchesPassed()
{
    // Several readings can be passed in a single long tick, and each gets its own twitch.
    for (int j = 0; j < getReadingCount(); ++j)
    {
        // With the needle at 2.00, a reading at 2.05 has been passed and one at 1.95 is still to
        // come. m_passed keeps a reading from twitching again on each later tick.
        if (m_passed[j] || m_targetAngles[j] < m_needleAngle)
            continue;
        m_passed[j] = true;
        int shakeMs = SHAKE_MS;
        // The first twitch of the tutorial stops the needle by phase 4 and locks the boxes until
        // its page has been read.
        if (m_tutorialPhase == 3)
        {
            m_tutorialPhase = 4;
            showPage(3, 0, true);
            setBoxesInput(false);
            // The largest 32-bit number of milliseconds, nearly 25 days, so this shake does not
            // run out by itself.
            shakeMs = 2147483647;
        }
        if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(""))
        {
            auto shake = std::make_shared<ModifierShake>(shakeMs, SHAKE_AMPLITUDE, SHAKE_AMPLITUDE);
            shake->setClient(m_gauge.get());
            group->add(shake);
            // The endless shake is remembered because its duration will not end it within a play.
            if (shakeMs != SHAKE_MS)
                m_endlessShake = shake;
        }
        playSoundById(TWITCH_SOUND, 1.0f, 0.0f, 1.0f);
        const Tovan2::Point_t<float> box = screenCentre(getCheckbox(m_targetChecks[j]));
        Tovan2::logPrintf("BloodPressure: twitch %d in sector %d, its box at %d,%d\n", j + 1,
                          m_targetChecks[j], rounded(box.x), rounded(box.y));
    }
}

void BloodPressure::backAtRest()
{
    // Forgets the twitches, so the same readings twitch again when the player pumps for another
    // round.
    m_passed.fill(false);
    m_pumping = true;
    // After the last answer the pump stays disabled.
    if (answeredCount() < getReadingCount())
        m_pumpButton->setEnabled(true);
    // The tutorial now asks for an answer, with the needle down and the boxes open. A press of the
    // pump in phase 6 leads back to phase 0.
    if (m_tutorialPhase == 5)
    {
        showPage(4, 2, false);
        setBoxesInput(true);
        logBoxesOpen();
        m_tutorialPhase = 6;
    }
}

void BloodPressure::updateCuff()
{
    const std::shared_ptr<Tovan2::Image>& image = m_armband->getImage();
    // At least one frame, so the clamp below has a valid range with a missing or empty picture
    // too.
    const int frames = image ? std::max(1, m_armband->getFrameCount()) : 1;
    const float range = m_scale.endAngle - m_scale.restAngle;
    // The share of the way from rest to the end of the scale picks the frame: of 10 frames, a
    // needle at 45 percent shows frame 4.
    const int k = static_cast<int>((m_needleAngle - m_scale.restAngle) / range * static_cast<float>(frames));
    // At the end of the scale k equals the number of frames, and beyond it is larger, so the last
    // frame is the limit.
    m_armband->setFrame(k <= 0 ? 0 : std::min(k, frames - 1));
}

// ---- answers ----

bool BloodPressure::onMouseMove(const Tovan2::MouseMessageData* data)
{
    // Kept for updateHoverMark, which runs on ticks and so needs the last position when the mouse
    // is still. Without data the old position stays.
    if (data)
        m_pointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
    return DialogCare::onMouseMove(data);
}

bool BloodPressure::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    if (data)
    {
        m_pointer = Tovan2::Point_t<float>(data->position.x, data->position.y);
        // The answer is taken before the click goes on to the dialog. Should the button send its
        // own command for the same click, check finds the sector already answered and ignores it.
        if (Tovan2::Button* box = boxAt(m_pointer.x, m_pointer.y))
            onCommand(CHECK_COMMAND, box);
    }
    return DialogCare::onMouseLeftDown(data);
}

Tovan2::Button* BloodPressure::boxAt(float x, float y) const
{
    // Before preparePlay there are no readings to compare an answer with.
    if (!m_arrow || !m_prepared)
        return nullptr;
    const Tovan2::Point_t<float> pivot = m_arrow->getScreenPoint();
    // The angle around the pivot chooses the single box that can be meant, and isInside then tests
    // whether the click is really on it.
    const int sector = BloodPressureGauge::sectorAtOffset(m_scale, x - pivot.x, y - pivot.y);
    Tovan2::Button* box = getCheckbox(sector);
    // A box whose input is off (a tutorial page being read, all answers given) takes no answer.
    if (!box || !box->isEnabled() || !box->isSelfInputActive() || !box->isInside(x, y))
        return nullptr;
    return box;
}

void BloodPressure::check(Tovan2::GameNode* sender)
{
    auto* box = dynamic_cast<Tovan2::Button*>(sender);
    int answered = answeredCount();
    // answered counts the answers already given, so no more are taken than there are readings, and
    // the array cannot overflow.
    if (!box || !m_active || answered >= getReadingCount())
        return;
    box->setEnabled(false);
    const int sector = box->getTag();
    // Only the filled part is searched. A sector counts once, so a repeated command brings neither
    // a second reward nor a second mistake.
    if (std::find(m_answers.begin(), m_answers.begin() + answered, sector) != m_answers.begin() + answered)
        return;
    m_answers[answered++] = sector;
    // The order does not matter: with readings in sectors 3 and 7, checking 7 first is right.
    const bool right = std::find(m_targetChecks.begin(), m_targetChecks.begin() + getReadingCount(),
                                 sector) != m_targetChecks.begin() + getReadingCount();

    // The sign takes the mark's coordinates inside the box, so it appears where the hover mark
    // shows. Its picture is set below, when the result is known.
    Tovan2::SmartPtr<Tovan2::Sprite> sign(new Tovan2::Sprite(m_mark->getX(), m_mark->getY(), nullptr));
    sign->setAnchor(kCentreAnchor);
    Tovan2::GameTree::appendChild(sign.get(), box);
    if (m_tutorialPhase == 6)
    {
        removeMessageDialog(TUTORIAL_TEXT_PREFIX + std::to_string(4));
        if (m_resident)
            m_resident->setFrame(2);
        // Phase 7 lasts only within this call: the branches below turn it into 8 for a right
        // answer or 9 for a wrong one.
        m_tutorialPhase = 7;
    }
    const Tovan2::Point_t<float> at = sign->getScreenPoint();
    Tovan2::logPrintf("BloodPressure: box of sector %d checked, %s\n", sector, right ? "right" : "wrong");
    if (right)
    {
        if (m_tutorialPhase == 7)
        {
            m_tutorialPhase = 8;
            showPage(5, 3, true);
            // One answer ends the tutorial's exercise, so pump and boxes are both closed while its
            // page is up.
            m_pumpButton->setEnabled(false);
            setBoxesInput(false);
        }
        addReward(at);
        sign->setImage(minigame::findImage(CHECKMARK_IMAGE));
    }
    else
    {
        if (m_tutorialPhase == 7)
        {
            m_pumpButton->setEnabled(false);
            setBoxesInput(false);
            m_tutorialPhase = 9;
            showResidentYesNo(TUTORIAL_TEXT_PREFIX + std::to_string(6));
        }
        sign->setImage(minigame::findImage(CROSS_IMAGE));
        showWrongAction(at, true);
    }
    // The tutorial goes on through its pages instead, and otherwise the play stays open until each
    // reading has an answer.
    if (m_tutorialMode || answered < getReadingCount())
        return;
    m_pumpButton->setEnabled(false);
    setBoxesInput(false);
    // All answers are given but the rewards fall short, so the play is lost, after a pause that
    // leaves the last cross on show. With enough rewards nothing needs doing here.
    if (m_rewards < getGoal())
        if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(""))
            group->add(minigame::wait(FAIL_DELAY_MS))->atEnd(lossAtEnd());
}

void BloodPressure::logBoxesOpen() const
{
    Tovan2::logPrintf("BloodPressure: the boxes take answers\n");
}

void BloodPressure::setBoxesInput(bool on)
{
    // Input is separate from being enabled, and boxAt asks for both. Switching it on for all boxes
    // therefore does not reopen answered ones, which stay disabled.
    for (const Tovan2::SmartPtr<Tovan2::Button>& box : m_checkboxes)
        box->setInputActive(on);
}

void BloodPressure::enableOpenBoxes()
{
    // Opens all boxes first and then closes the answered ones again, so boxes checked in an
    // earlier round stay shut.
    for (const Tovan2::SmartPtr<Tovan2::Button>& box : m_checkboxes)
    {
        box->setEnabled(true);
        box->setInputActive(true);
    }
    for (int i = 0; i < answeredCount(); ++i)
        if (Tovan2::Button* box = getCheckbox(m_answers[i]))
        {
            box->setEnabled(false);
            box->setInputActive(false);
        }
}

// ---- the end ----

void BloodPressure::attachEndAnimation(const std::shared_ptr<Tovan2::ModifierGroup>& group)
{
    MiniGame::attachEndAnimation(group);
    if (!group)
        return;
    // Only this many entries hold sectors; the rest are −1 and are left out of the search below.
    const int answered = answeredCount();
    for (int j = 0; j < getReadingCount(); ++j)
    {
        Tovan2::Button* box = getCheckbox(m_targetChecks[j]);
        // The right boxes the player did not check, also those never enabled.
        if (!box || std::find(m_answers.begin(), m_answers.begin() + answered, m_targetChecks[j]) !=
                        m_answers.begin() + answered)
            continue;
        auto blink = std::make_shared<Tovan2::ModifierFrame>(BLINK_FRAME_MS, BLINK_LOOPS, 0, false);
        blink->setClient(box);
        // Added to the group passed in, so the blinking is part of the end animation itself.
        group->add(blink);
    }
}

void BloodPressure::finish()
{
    MiniGame::finish();
    // The play can end while the needle is still sinking, with the hiss running.
    stopReleaseLoop();
    if (auto* scene = dynamic_cast<Tovan2::Scene*>(Tovan2::getSceneContext().getCurrentScene()))
        if (auto* hint = dynamic_cast<DialogCare*>(scene->findDialog("DIALOG_HINT")))
            hint->close();
    // Switches the idle hint off, so a later tick does not open again what was just closed.
    m_idleTimer = -1;
}

void BloodPressure::onClosed()
{
    MiniGame::onClosed();
    removeTutorialArrows(false);
}

void BloodPressure::startReleaseLoop()
{
    Tovan2::SoundManager* manager = Tovan2::getSoundServices().getSoundManager();
    // Clears a loop left under this name first, so two hisses do not sound at once.
    if (manager)
        manager->stopLoop(RELEASE_LOOP);
    m_releasePlaying = true;
    std::shared_ptr<Tovan2::Sound> sound = minigame::findSound(RELEASE_SOUND);
    if (!sound)
        return;
    const int channel = sound->play(1.0f, 0.0f, 1.0f, true);
    // Registered under the name because stopReleaseLoop knows the loop only by that and does not
    // keep the channel.
    if (manager && channel >= 0)
        manager->addLoopChannel(channel, RELEASE_LOOP);
}

void BloodPressure::stopReleaseLoop()
{
    // Only the hiss this minigame started: the loop of that name may be another's otherwise.
    if (!m_releasePlaying)
        return;
    // tick calls this again and again while the needle rests; with the flag down those calls
    // return at once.
    m_releasePlaying = false;
    if (Tovan2::SoundManager* manager = Tovan2::getSoundServices().getSoundManager())
        manager->stopLoop(RELEASE_LOOP);
}
