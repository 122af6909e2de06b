/*
 * Moves a picture under a fixed window as the pointer moves, and pays a reward for each full
 * stretch of time with the baby's origin inside that window. init finds the layout's children,
 * onShown prepares them and start plays the switch-on. From then on mouse messages shift the
 * picture, while tick judges the find, runs the heart clock, pays rewards and sets the arrow,
 * cursor and sound. The cursor request and the looping sound reach beyond this object, so they are
 * also let go outside tick, when the game hides, closes or is destroyed.
 */
#include "game/minigames/ultrasound/UltraSound.h"

#include "engine/core/context/Services.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/system/Log.h"
#include "engine/core/text/TextFormat.h"
#include "engine/media/sound/Sound.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierFrame.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/text/labels/Label.h"
#include "game/minigames/DescriptionNumbers.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/world/context/WindowQueries.h"
#include "game/world/effects/EffectModifiers.h"

#include <cmath>

namespace
{

constexpr int kLinearEase = 0;

// A child of another class gives null just as a missing one does, so callers need a single check.
template <class T> T* descendant(Tovan2::GameNode& root, const char* name)
{
    return dynamic_cast<T*>(root.findChild(name, true));
}

// Halves go away from zero: 10.5 gives 11 and -10.5 gives -11, where a plain cast would cut both
// towards zero.
int rounded(float value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

// The request starts inactive. Its active flag is the record of whether the cursor is taken, and
// updateCursor and releaseCursor both go by it.
UltraSound::UltraSound() : m_hideCursor(false, HIDDEN_CURSOR_ID, this)
{
    setLuaClass(LUA_CLASS);
}

UltraSound::~UltraSound()
{
    releaseCursor();
    // The loop is kept under a key in the sound resource, not in this object, so it has to be
    // stopped by name here.
    stopHeartbeat();
    // The endless blink does not outlive the arrow it drives.
    if (m_arrowBlink)
        m_arrowBlink->setRemoved(true);
}

// ---- configuration ----

bool UltraSound::init(const Tovan2::LuaVar& description)
{
    if (!MiniGame::init(description))
        return false;
    if (!findScreen())
        return false;
    // A heartbeat of no time, or of less, would never be held in view long enough to pay.
    int duration = DEFAULT_HEART_DURATION_MS;
    if (!readWholeIn(description, HEART_DURATION_KEY, 1, MAX_DURATION_MS, duration))
        return false;
    // The first play's tutorial waits, its clock stopped, for one heartbeat heard that long: one
    // longer than the play's whole time would hold the ward.
    if (isTutorialDue() && duration > getTimeLimit())
        return refuse(minigame::quoted(HEART_DURATION_KEY) + " is " + std::to_string(duration) +
                      " ms, longer than the time limit of " + std::to_string(getTimeLimit()) + " ms");
    // The clock is built with zeros; tutorialCannotGoOn reports a duration of 0 as one that can
    // never pay.
    m_heartTimer.setDuration(duration);
    return true;
}

bool UltraSound::findScreen()
{
    struct Named
    {
        const char* name;
        // A reference to the member itself, so the loop below fills the fields directly even
        // though each entry is const.
        Tovan2::SmartPtr<Tovan2::Sprite>& sprite;
    };
    for (const Named& child :
         {Named{"WORLD", m_world}, Named{"VIEW", m_view}, Named{"BABY", m_baby}, Named{"ARROW", m_arrow},
          Named{"BEAT", m_beat}, Named{"OFF", m_off}, Named{"LIGHT", m_light}, Named{"FLASH", m_flash}})
    {
        child.sprite = descendant<Tovan2::Sprite>(*this, child.name);
        if (!child.sprite)
            return refuse(std::string("the layout has no sprite \"") + child.name + "\"");
    }
    m_labelX = descendant<Tovan2::Label>(*this, "X");
    m_labelY = descendant<Tovan2::Label>(*this, "Y");
    if (!m_labelX || !m_labelY)
        return refuse("the layout has no labels \"X\" and \"Y\"");
    return true;
}

// ---- opening ----

void UltraSound::onShown()
{
    MiniGame::onShown();
    // The steps below use the children without checking them, so a broken game must stop here.
    if (isBroken())
        return;
    clipWorld();
    // Made once: showing the game again keeps the blink already running instead of adding a second
    // one to the same arrow.
    if (!m_arrowBlink)
    {
        m_arrowBlink = std::make_shared<Tovan2::ModifierBlink>(0.0f, 1.0f, ARROW_BLINK_IN_MS,
                                                               ARROW_BLINK_OUT_MS, 0, 0, -1);
        m_arrowBlink->setClient(m_arrow.get());
        if (std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(""))
            group->add(m_arrowBlink);
    }
    // An inactive clock is what tells tick that the next find is the first, and that it must start
    // the count from zero.
    m_heartTimer.setActive(false);
    m_flash->setScale(0.0f);
    // Held in a named variable so that it lives until the method ends; an unnamed result would be
    // gone before the script is called.
    const auto scope = scriptCall("initGame");
    getLuaTable().callMethodField("initGame", static_cast<Tovan2::GameNode*>(m_baby.get()));
}

// The clip is the quad's bounds moved to the panel's place: a panel at 100,50 with bounds starting
// at -10,-5 and measuring 300 by 200 clips to 90,45 with that same size. Without a quad the size
// stays zero.
void UltraSound::clipWorld()
{
    Tovan2::Rectangle_t<float> area(m_back->getX(), m_back->getY(), 0.0f, 0.0f);
    if (const std::shared_ptr<Tovan2::Quad>& quad = m_back->getQuad())
    {
        area.x += quad->getBounds().x;
        area.y += quad->getBounds().y;
        area.width = quad->getBounds().width;
        area.height = quad->getBounds().height;
    }
    m_world->setClipRect(area);
}

void UltraSound::showHeading()
{
    MiniGame::showHeading();
    m_opened = true;
    // The pointer may already rest over the screen, and no move message comes until it stirs.
    // Asking for its place now lets the cursor hide at the next tick.
    iWindowQueries* window = Tovan2::findService<iWindowQueries>();
    Tovan2::Point_t<int> pointer;
    if (window && window->getMousePosition(pointer))
        notePointer(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
}

void UltraSound::start()
{
    MiniGame::start();
    if (isBroken())
        return;
    switchOn();
    // In the tutorial this step also turns m_active on; outside it the call does nothing.
    showTutorialStep(0);
}

// The flash grows and fades out while the \"off\" picture fades, all over SWITCH_ON_MS; the light
// changes its frame once that picture's fade ends.
void UltraSound::switchOn()
{
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("");
    if (!group)
    {
        // Nothing animates without a scene: the screen is on at once.
        m_flash->setScale(1.0f);
        m_flash->setAlpha(0.0f);
        m_off->setAlpha(0.0f);
        m_light->setFrame(1);
        return;
    }
    std::shared_ptr<Tovan2::Modifier> grow =
        Tovan2::makeScaleModifier(m_flash.get(), m_flash->getScaleX(), 1.0f, SWITCH_ON_MS, kLinearEase);
    group->add(grow);
    grow->also(Tovan2::newModifierAlpha(m_flash.get(), 0.0f, SWITCH_ON_MS));
    std::shared_ptr<Tovan2::Modifier> offFade = Tovan2::newModifierAlpha(m_off.get(), 0.0f, SWITCH_ON_MS);
    grow->also(offFade);
    offFade->atEnd(Tovan2::ModifierFrame::create(1, m_light.get()));
}

// The way back from switchOn, after a pause. The flash starts shrinking at 600 ms and is gone at
// 700; the light goes out with the shrinking, and the \"off\" picture's fade-in hangs on the
// light's change. The shrink starts from full scale, so the screen must have been switched on
// before.
void UltraSound::switchOff()
{
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup("");
    if (!group)
    {
        m_flash->setScale(0.0f);
        m_flash->setAlpha(1.0f);
        m_light->setFrame(0);
        m_off->setAlpha(1.0f);
        return;
    }
    std::shared_ptr<Tovan2::Modifier> delay = Tovan2::makeDelayModifier(this, SWITCH_OFF_DELAY_MS);
    group->add(delay);
    std::shared_ptr<Tovan2::Modifier> shrink =
        Tovan2::makeScaleModifier(m_flash.get(), 1.0f, 0.0f, SWITCH_OFF_MS, kLinearEase);
    delay->atEnd(shrink);
    shrink->also(Tovan2::newModifierAlpha(m_flash.get(), 1.0f, SWITCH_OFF_MS));
    std::shared_ptr<Tovan2::Modifier> lightOff = Tovan2::ModifierFrame::create(0, m_light.get());
    shrink->also(lightOff);
    lightOff->atEnd(Tovan2::newModifierAlpha(m_off.get(), 1.0f, SWITCH_OFF_MS));
}

// ---- every frame ----

void UltraSound::tick(int ms)
{
    MiniGame::tick(ms);
    if (isBroken() || !m_world)
        return;
    updateLabels();
    // Stays false while play is off, so the shared steps at the end of the method then silence the
    // heartbeat as if the baby were lost.
    bool found = false;
    if (m_active)
    {
        const Tovan2::Point_t<float> baby = m_baby->getScreenPoint();
        found = m_view->isInside(baby.x, baby.y);
        if (found)
        {
            showTutorialStep(1);
            m_beat->setImage(minigame::findImage(BEAT_IMAGE));
            m_view->setFrame(1);
            // Runs at the first find. The clock then stays active, so a later find goes on from
            // the time kept: with 1000 ms to hear, 400 ms now and 600 ms later make up one reward.
            if (!m_heartTimer.isActive())
            {
                m_heartTimer.setActive(true);
                m_heartTimer.reset();
            }
            // Past the goal the heartbeat pays no more: the play is ending, and a further reward
            // would pay bonus hearts beyond the game's own and start the switch-off again.
            if (m_heartTimer.update(ms) && m_rewards < getGoal())
            {
                // The test reads the count before this reward is added: at level 0 with no rewards
                // yet, 0 >= 0 shows the closing page. That page turns m_active off in the middle
                // of this frame, so the cursor comes back below at once, while the sound stops at
                // the next tick.
                if (m_tutorialMode && getLevel() >= m_rewards)
                    showTutorialStep(3);
                addReward(m_view->getScreenPoint());
                m_heartTimer.reset();
                Tovan2::logPrintf("UltraSound: a heartbeat heard, %d of %d\n", m_rewards, getGoal());
                if (m_rewards >= getGoal())
                    switchOff();
            }
        }
        else
        {
            // The heartbeat's time is kept: it adds up over separate finds.
            showTutorialStep(2);
            m_beat->setImage(minigame::findImage(BEAT_STATIC_IMAGE));
            m_view->setFrame(0);
        }
        updateArrow(baby);
        logPointer(found);
    }
    m_found = found;
    if (m_baby)
        m_baby->getLuaTable()["active"] = m_active;
    updateCursor();
    // Acts on a change alone; doing this every frame would start the loop over from its beginning
    // each time.
    if (found != m_heartbeatPlaying)
    {
        m_heartbeatPlaying = found;
        updateHeartbeatSound();
    }
}

// Two decimals of the scaled place: a picture at x 10 shows 173.14. This goes on while play is off
// too.
void UltraSound::updateLabels()
{
    m_labelX->setText(Tovan2::UTF8String(
        Tovan2::doubleToFixedString(false, static_cast<double>(m_world->getX()) * COORDINATE_FACTOR, 2)));
    m_labelY->setText(Tovan2::UTF8String(
        Tovan2::doubleToFixedString(false, static_cast<double>(m_world->getY()) * COORDINATE_FACTOR, 2)));
}

// The arguments are swapped and y is negated because the angle counts from straight up while
// screen y grows downwards. From q at 100,50 a point at 110,40 gives π/4, one at 100,60 gives π,
// and one at 90,50 gives -π/2.
float UltraSound::arrowAngle(const Tovan2::Point_t<float>& p, const Tovan2::Point_t<float>& q)
{
    return std::atan2(p.x - q.x, -(p.y - q.y));
}

// Tests the whole screen panel, not the window: a baby on the screen but outside the window gets
// no arrow. Visibility is set apart from the blink, which goes on working on the arrow's alpha.
void UltraSound::updateArrow(const Tovan2::Point_t<float>& baby)
{
    if (m_back->isInside(baby.x, baby.y))
    {
        m_arrow->setVisible(false);
        return;
    }
    m_arrow->setVisible(true);
    m_arrow->setRotation(arrowAngle(baby, m_view->getScreenPoint()));
}

// Keeps the answer and leaves the cursor alone; updateCursor acts on it in the next tick.
void UltraSound::notePointer(float x, float y)
{
    m_pointerOverScreen = m_back && m_back->isInside(x, y);
}

void UltraSound::updateCursor()
{
    // Every condition must hold for the cursor to hide. Returning when nothing changed keeps each
    // acquire paired with one release.
    const bool wanted = m_active && m_opened && m_pointerOverScreen && !minigame::playersScreenOpen();
    if (wanted == m_hideCursor.isActive())
        return;
    m_hideCursor.setActive(wanted);
    if (wanted)
        m_hideCursor.acquire();
    else
        m_hideCursor.release();
}

void UltraSound::releaseCursor()
{
    if (!m_hideCursor.isActive())
        return;
    m_hideCursor.setActive(false);
    m_hideCursor.release();
}

void UltraSound::updateHeartbeatSound()
{
    std::shared_ptr<Tovan2::Sound> sound = minigame::findSound(HEARTBEAT_SOUND);
    if (!sound)
        return;
    // Stopped before any new start, so the key does not come to stand for two loops at once.
    sound->stopNamed(LOOP_KEY);
    if (m_heartbeatPlaying)
        sound->setNamedChannel(LOOP_KEY, sound->play(1.0f, 0.0f, 1.0f, true));
}

void UltraSound::stopHeartbeat()
{
    // Without the resources (the application going) there is nothing left to stop.
    if (std::shared_ptr<Tovan2::Sound> sound = minigame::findSound(HEARTBEAT_SOUND))
        sound->stopNamed(LOOP_KEY);
}

// ---- closing ----

void UltraSound::onHidden()
{
    MiniGame::onHidden();
    // With this cleared, a tick that still comes cannot hide the cursor again until showHeading
    // runs.
    m_opened = false;
    releaseCursor();
}

void UltraSound::onClosed()
{
    MiniGame::onClosed();
    releaseCursor();
}

// ---- the probe ----

bool UltraSound::isInverse()
{
    // Read afresh at each call, so a script that changes the field takes effect at the next
    // pointer move.
    const Tovan2::LuaVar& table = getLuaTable();
    return table.isTable() && Tovan2::LuaVar(table["inverse"]).toBool();
}

bool UltraSound::onMouseMove(const Tovan2::MouseMessageData* data)
{
    if (data)
    {
        // Noted even while play is off, when moveTo ignores the point, so the cursor's state is
        // right as soon as play begins.
        notePointer(data->position.x, data->position.y);
        moveTo(data->position.x, data->position.y);
    }
    return false;
}

bool UltraSound::onMouseLeftDown(const Tovan2::MouseMessageData* /*data*/)
{
    return false;
}

// Puts the picture at the pointer, in its parent's coordinates. The inverse case mirrors the point
// through the window's place: with the window at x 300, a pointer at 320 puts the picture at 280.
// pointerForBaby undoes this sum, so the two must change together.
void UltraSound::moveTo(float x, float y)
{
    if (!m_active || !m_world)
        return;
    Tovan2::GameNode* parent = m_world->getParent();
    const Tovan2::Point_t<float> p =
        parent ? parent->GameNode::globalToLocal(x, y) : Tovan2::Point_t<float>(x, y);
    if (isInverse())
        m_world->setLocation(2.0f * m_view->getX() - p.x, 2.0f * m_view->getY() - p.y);
    else
        m_world->setLocation(p.x, p.y);
}

// Solves moveTo backwards. With the picture at x 200, the baby at 350 and the window at 300, the
// picture must go to 150; the pointer for that is 150, or 2 * 300 - 150 = 450 when inverse. Adding
// a screen distance to a local place takes both to have the same scale.
Tovan2::Point_t<float> UltraSound::pointerForBaby()
{
    if (!m_world)
        return {};
    // The belly picture moves by what lies between the baby and the window.
    const Tovan2::Point_t<float> baby = m_baby->getScreenPoint();
    const Tovan2::Point_t<float> view = m_view->getScreenPoint();
    const Tovan2::Point_t<float> world(m_world->getX() + view.x - baby.x, m_world->getY() + view.y - baby.y);
    const Tovan2::Point_t<float> p =
        isInverse() ? Tovan2::Point_t<float>(2.0f * m_view->getX() - world.x, 2.0f * m_view->getY() - world.y)
                    : world;
    Tovan2::GameNode* parent = m_world->getParent();
    return parent ? parent->GameNode::localToGlobal(p.x, p.y) : p;
}

void UltraSound::logPointer(bool found)
{
    // News once the play begins, then only while the baby is out of view: once each time it goes
    // out, and again as it wriggles only while the pointer moves (someone is searching). A pointer
    // left still, a page read, is told once however long the baby wriggles.
    if (found && m_pointerEverLogged)
    {
        // Clearing this makes the next loss count as news whatever the distance from the point
        // told last.
        m_pointerLogged = false;
        return;
    }
    const Tovan2::Point_t<float> world(m_world->getX(), m_world->getY());
    if (m_pointerLogged && world.x == m_worldWhenLogged.x && world.y == m_worldWhenLogged.y)
        return;
    const Tovan2::Point_t<float> at = pointerForBaby();
    // Both tests must pass before a repeat: after 100,100 a point at 105,105 is about 7.1 away and
    // stays untold, while 106,106 is about 8.5 away and is told.
    if (m_pointerLogged && std::hypot(at.x - m_loggedPointer.x, at.y - m_loggedPointer.y) < LOG_DISTANCE)
        return;
    m_pointerLogged = true;
    m_pointerEverLogged = true;
    m_loggedPointer = at;
    m_worldWhenLogged = world;
    Tovan2::logPrintf("UltraSound: the baby comes into view with the pointer at %d,%d\n", rounded(at.x),
                      rounded(at.y));
}
