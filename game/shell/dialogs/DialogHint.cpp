/*
 * Runs a hint balloon from its Lua description to its closing. set() finds the children; setText()
 * then fits the height, hideDontShowOption() may lower it and placeArrow() positions it, in that
 * order, because the second uses a distance the first measures and the third uses the final size.
 * onShown() remembers the current level. Closing leads through onHidden() or the destructor into
 * givePauseBack() and notifyClosed(), each with its own flag, so the first path to arrive does the
 * work.
 */
#include "game/shell/dialogs/DialogHint.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/dialog/AbstractPainter.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "engine/widgets/switches/Switch.h"
#include "game/level/CurrentLevel.h"
#include "game/level/Level.h"
#include "game/progress/HintServices.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/player/Player.h"
#include "game/shell/dialogs/iLevelHostScene.h"
#include "game/world/events/Event.h"

#include <string>

namespace
{

constexpr const char* CLOSED_CALLBACK = "onHintClosed";

// A child of another class counts as missing. It is logged and comes back as null, so the methods
// below test each pointer before they use it.
template <class T> Tovan2::SmartPtr<T> childOf(Tovan2::GameNode& dialog, const char* name, const char* kind)
{
    Tovan2::SmartPtr<T> found(dynamic_cast<T*>(dialog.findChild(name, true)));
    if (!found)
        Tovan2::logFault("The hint \"%s\" has no %s \"%s\": it stays off\n",
                         Tovan2::logName(dialog.getName()).c_str(), kind, name);
    return found;
}

void callClosed(const Tovan2::LuaVar& table, int hintId)
{
    if (table.isTable() && Tovan2::LuaVar(table[CLOSED_CALLBACK]).isCallable())
        table.callMethodField(CLOSED_CALLBACK, hintId);
}

struct CornerPlace
{
    const char* arrow;
    int slot;
    // The dialog's width and height, times these, lie between the point and the dialog's corner.
    float shiftX;
    float shiftY;
};

// Indexed by corner number: add 2 for the bottom, 1 for the right. placeArrow() computes the
// number that way, so the order of the rows must stay.
const CornerPlace CORNERS[] = {
    {"TOP_LEFT_ARROW", Tovan2::AbstractPainter::SLOT_TOP_LEFT, 0.0f, 0.0f},
    {"TOP_RIGHT_ARROW", Tovan2::AbstractPainter::SLOT_TOP_RIGHT, -1.0f, 0.0f},
    {"BOT_LEFT_ARROW", Tovan2::AbstractPainter::SLOT_BOTTOM_LEFT, 0.0f, -1.0f},
    {"BOT_RIGHT_ARROW", Tovan2::AbstractPainter::SLOT_BOTTOM_RIGHT, -1.0f, -1.0f},
};

} // namespace

DialogHint::DialogHint(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager)
{
    setLuaClass(LUA_CLASS);
}

// Also covers a balloon destroyed without onHidden(). The callbacks run before the children are
// released, so they still find them set.
DialogHint::~DialogHint()
{
    givePauseBack();
    notifyClosed();
    m_dontShowLabel = nullptr;
    m_tipHeader = nullptr;
    m_tipText = nullptr;
    m_okButton = nullptr;
    m_dontShowSwitch = nullptr;
}

void DialogHint::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogHint::set(const Tovan2::LuaVar& description)
{
    DialogCare::set(description);
    if (!description.isTable())
        return;
    m_dontShowSwitch = childOf<Tovan2::Switch>(*this, SWITCH_CHILD, "switch");
    m_okButton = childOf<Tovan2::Button>(*this, OK_CHILD, "button");
    m_tipText = childOf<Tovan2::Label>(*this, TEXT_CHILD, "label");
    m_tipHeader = childOf<Tovan2::Label>(*this, HEADER_CHILD, "label");
    m_dontShowLabel = childOf<Tovan2::Label>(*this, DONT_SHOW_CHILD, "label");
    // Not seeing the hint again is the default.
    if (m_dontShowSwitch)
        m_dontShowSwitch->setChecked(true);
    // Held weakly: the dialog holds the button, so a strong reference in the button's click would
    // keep both alive.
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    bindClick(m_okButton.get(),
              [weak]()
              {
                  Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
                  if (auto* self = dynamic_cast<DialogHint*>(alive.get()))
                      self->confirm();
              });
    setPlayShowHideSound(false);
}

void DialogHint::onShown()
{
    // The hint manager paused this level for the hint; a shown hint belongs to it alone.
    m_level = Level::getCurrent();
    DialogCare::onShown();
    animateShow(this);
}

// A destroyed level comes back as null from the weak reference, and the comparison drops one that
// lives on but was replaced. It is null too before onShown() has run.
Level* DialogHint::ownLevel() const
{
    Tovan2::SmartPtr<Tovan2::GameNode> alive = m_level.lock();
    auto* level = dynamic_cast<Level*>(alive.get());
    return level && level == Level::getCurrent() ? level : nullptr;
}

void DialogHint::onHidden()
{
    Tovan2::logPrintf("Hint: %d closes\n", m_hintId);
    DialogCare::onHidden();
    givePauseBack();
    notifyClosed();
}

bool DialogHint::onTarget(const Tovan2::MouseMessageData* data) const
{
    Tovan2::Sprite* target = getTarget();
    return target && data && target->isInside(data->position.x, data->position.y);
}

// With a target set, moves pass everywhere, not only over the target as clicks do.
bool DialogHint::onMouseMove(const Tovan2::MouseMessageData* /*data*/)
{
    return getTarget() == nullptr;
}

bool DialogHint::onMouseLeftDown(const Tovan2::MouseMessageData* data)
{
    return !onTarget(data);
}

// The release alone decides: no press is remembered, so a release on the target confirms wherever
// the button went down.
bool DialogHint::onMouseLeftUp(const Tovan2::MouseMessageData* data)
{
    if (!onTarget(data))
        return true;
    confirm();
    // The release goes on to the target.
    return false;
}

// Distances from the bottom are measured before the height changes. At height 100 with OK at 70
// the distance is 30; a tip 45 high asks for 145, and if the frame makes that 150, OK goes to 120.
// The tip's height is added to the current height, so a further call grows the balloon again.
void DialogHint::setText(const std::string& text)
{
    if (!m_tipText)
        return;
    m_tipText->setText(text);
    const float height = getHeight();
    if (m_okButton)
        m_okDistance = height - m_okButton->getY();
    if (m_dontShowSwitch)
        m_switchDistance = height - m_dontShowSwitch->getY();
    if (m_dontShowLabel)
        m_labelDistance = height - m_dontShowLabel->getY();
    setHeight(height + m_tipText->getHeight());
    // A tiled frame rounds the height up: the bottom row keeps its distance from the real edge.
    const float grown = getHeight();
    if (m_okButton)
        m_okButton->setY(grown - m_okDistance);
    if (m_dontShowSwitch)
        m_dontShowSwitch->setY(grown - m_switchDistance);
    if (m_dontShowLabel)
        m_dontShowLabel->setY(grown - m_labelDistance);
}

// Needs setText() first: until then the stored OK distance is 0 and OK would go to the bottom
// edge. From height 150 and distance 30, the height becomes 140 and OK goes to 110, if nothing is
// rounded.
void DialogHint::hideDontShowOption()
{
    m_neverShowAgain = true;
    setHeight(getHeight() - NO_SWITCH_SHRINK);
    const float lowered = getHeight();
    if (m_okButton)
        m_okButton->setY(lowered - m_okDistance);
    if (m_dontShowSwitch)
        m_dontShowSwitch->setVisible(false);
    if (m_dontShowLabel)
        m_dontShowLabel->setVisible(false);
}

// Right and bottom corners are found from the current size, so settle the size first. A balloon
// 300 by 150 with corner 3 on (700, 600) gets the location (400, 450).
void DialogHint::placeArrow(float x, float y, int corner)
{
    // Both must be -1 or less: (-1, 50) still gets an arrow.
    if (x <= -1.0f && y <= -1.0f)
    {
        setAutoCenter(true);
        return;
    }
    if (corner == CORNER_BY_QUARTER)
    {
        int width = 0;
        int height = 0;
        if (Tovan2::getSceneContext().getViewSize(width, height))
        {
            // In a 1024 by 768 window the point (700, 200) is right of 512 and above 384, so the
            // corner is 2 * 0 + 1 = 1, top right, and the balloon lies left of the point and below
            // it. A point on a middle line counts as right or lower.
            corner = 2 * (y >= static_cast<float>(height / 2) ? 1 : 0) +
                     (x >= static_cast<float>(width / 2) ? 1 : 0);
        }
        else
        {
            Tovan2::logPrintf("No window to place the hint's arrow in: its top-left corner points\n");
            corner = 0;
        }
    }
    if (corner < 0 || corner > 3)
    {
        Tovan2::logFault("The hint's arrow corner %d is none of 0 to 4: its top-left corner points\n",
                         corner);
        corner = 0;
    }
    const CornerPlace& place = CORNERS[corner];
    if (const std::shared_ptr<Tovan2::AbstractPainter>& painter = getPainter())
    {
        Tovan2::ROVodiru<std::string> names;
        for (const std::string& name : painter->getImageNames())
            names.pushBack(name);
        // The painter's list may be shorter than the number of slots; the padding makes the slot a
        // valid index.
        while (names.size() < Tovan2::AbstractPainter::SLOT_COUNT)
            names.pushBack(std::string());
        names[place.slot] = std::string(ARROW_IMAGE_PREFIX) + place.arrow;
        painter->setImageNames(names);
        painter->setDirty(true);
        painter->getImage(place.slot);
    }
    else
    {
        Tovan2::logFault("The hint \"%s\" has no frame painter to show its arrow\n",
                         Tovan2::logName(getName()).c_str());
    }
    setLocation(x + place.shiftX * getWidth(), y + place.shiftY * getHeight());
}

// The forced case wins over the switch, and an unchecked switch records nothing.
void DialogHint::recordChoice()
{
    Player* player = CarePlayer::getCurrent();
    if (!player)
        return;
    if (m_neverShowAgain)
        player->setNeverShowHint(m_hintId);
    else if (m_dontShowSwitch && m_dontShowSwitch->isChecked())
        player->setDontShowHint(m_hintId);
}

void DialogHint::confirm()
{
    // A second click during the fade must not record the choice again.
    if (isHiding())
        return;
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    recordChoice();
    // The removal at the end of the fade gives the pause back (onHidden).
    dismiss();
}

void DialogHint::setHoldsPause(bool holds)
{
    m_holdsPause = holds;
    // The scene is taken now, since another may be current when the balloon goes. The interface is
    // cast across to GameNode so that it can be held weakly.
    m_pauseHost = holds ? dynamic_cast<Tovan2::GameNode*>(hostScene()) : nullptr;
}

void DialogHint::givePauseBack()
{
    if (!m_holdsPause)
        return;
    // Cleared before the level resumes, so a call from within resumeLevel() or a later one from
    // the destructor does nothing.
    m_holdsPause = false;
    Level* level = ownLevel();
    Tovan2::SmartPtr<Tovan2::GameNode> scene = m_pauseHost.lock();
    m_pauseHost = nullptr;
    auto* host = dynamic_cast<iLevelHostScene*>(scene.get());
    // A level replaced meanwhile, or a scene that no longer hosts it, keeps its own pauses.
    if (level && host && host->getHostedLevel() == level)
        host->resumeLevel();
}

iLevelHostScene* DialogHint::hostScene()
{
    return dynamic_cast<iLevelHostScene*>(Tovan2::getSceneContext().getCurrentScene());
}

void DialogHint::notifyClosed()
{
    if (m_notified)
        return;
    // Set before any callback runs: one that removes the balloon leads back here.
    m_notified = true;
    // Taken first: the callback may be run from the destructor and must not outlive this call.
    std::function<void()> onClosed = std::move(m_closeCallback);
    m_closeCallback = nullptr;
    // Only the level the hint was shown for hears of it, and only while it is still current.
    if (Level* level = ownLevel())
    {
        // The script may replace the level; this keeps it alive for the presentation() call after
        // it.
        Tovan2::SmartPtr<Tovan2::GameNode> keepLevel(level);
        iHintServices* hints = Tovan2::findService<iHintServices>();
        // Done before the callbacks, so arrows they place stay. Either kept arrow is enough to
        // spare them all.
        if (hints && !hints->hasArrow(KEPT_ARROW_1) && !hints->hasArrow(KEPT_ARROW_2))
            hints->removeArrows(std::string(), true);
        callClosed(level->getLuaTable(), m_hintId);
        // The level's callback may have replaced its event.
        if (std::shared_ptr<Event> event = level->presentation().getEvent())
            callClosed(event->getLuaTable(), m_hintId);
    }
    if (onClosed)
        onClosed();
}

void DialogHint::registerLuaClass(Tovan2::LuaState& host)
{
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogHint::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogHint>>();
}
