/*
 * Shows the progress of a shift's event as text, icon and fill bar, and slides a curtain away to
 * reveal them. Setup finds the parts among the children, so it must run before texts, icons or
 * animations have a part to act on; a part not found is skipped. Value setters store a number or
 * flag and end in refresh, which derives the value text and the bar's clip from the stored state;
 * tick repeats that with the frame. Opening and closing run on two animation roots made in the
 * constructor, one for the curtain and one for the fades, so each can be cancelled without
 * touching the other.
 */
#include "game/level/hud/EventBar.h"

#include "engine/core/context/Services.h"
#include "engine/core/system/FloatToInt.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/text/TextFormat.h"
#include "engine/media/sound/SoundValues.h"
#include "engine/render/images/Image.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/ModifierRoot.h"
#include "engine/scene/modifiers/kinds/ModifierAlpha.h"
#include "engine/scene/modifiers/kinds/ModifierLocationLine.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/Label.h"
#include "game/progress/PlayerQueries.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace
{

// Time for a full curtain slide or a full change of alpha; a shorter way takes its share of it.
constexpr int kFullChangeMs = 1000;

// A new root in a group of that name in the current scene; unattached (it never runs) without one.
std::shared_ptr<Tovan2::ModifierRoot> newSceneRoot(const char* groupName)
{
    // The root is made before the scene is asked for, so the caller gets one even without a scene
    // and can add animations without a null check.
    auto root = std::make_shared<Tovan2::ModifierRoot>();
    Tovan2::iAnimationGroupHost* scene = Tovan2::getSceneContext().getCurrentScene();
    std::shared_ptr<Tovan2::ModifierGroup> group = scene ? scene->addAnimationGroup(groupName) : nullptr;
    if (group)
        group->add(root);
    else
        Tovan2::logPrintf("EventBar: no current scene; its \"%s\" animations will not run\n", groupName);
    return root;
}

template <class T> Tovan2::SmartPtr<T> findPart(Tovan2::GameNode& bar, const char* name)
{
    Tovan2::GameNode* found = bar.findChild(name, true);
    // The cast of a null child is null too, so one test covers a missing child and one of the
    // wrong class; the log line tells them apart.
    auto* part = dynamic_cast<T*>(found);
    if (!part)
        Tovan2::logFault("EventBar \"%s\": %s \"%s\"; that part stays off\n",
                         Tovan2::logName(bar.getName()).c_str(), found ? "wrong kind of child" : "no child",
                         name);
    return Tovan2::SmartPtr<T>(part);
}

std::string integerText(float value)
{
    return std::to_string(Tovan2::checkedFloatToInt<int64_t>(value));
}

std::string decimalText(float value)
{
    // NaN and infinity would print as words in the value text.
    if (!std::isfinite(value))
        return "0.00";
    // Room for the widest float: a sign, 39 digits, the point, two decimals and the terminator
    // make 44 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

} // namespace

EventBar::EventBar()
{
    setLuaClass("EventBar");
    m_curtainRoot = newSceneRoot("Curtain");
    m_triggerRoot = newSceneRoot("Trigger");
}

EventBar::~EventBar()
{
    // The roots were also handed to the scene's groups and may outlive the bar, so their
    // animations, which act on its parts, are ended here.
    if (m_triggerRoot)
        m_triggerRoot->cancelChildren();
    if (m_curtainRoot)
        m_curtainRoot->cancelChildren();
}

void EventBar::set(const Tovan2::LuaVar& description)
{
    // Comes first because the parts are looked up among the sprite's children.
    Tovan2::Sprite::set(description);
    m_label = findPart<Tovan2::Label>(*this, "LABEL_EVENT");
    if (m_label)
        m_label->setAlpha(0.0f);
    m_valueLabel = findPart<Tovan2::Label>(*this, "LABEL_EVENT_VALUE");
    if (m_valueLabel)
        m_valueLabel->setAlpha(0.0f);
    m_icon = findPart<Tovan2::Sprite>(*this, "SPRITE_ICON");
    m_curtain = findPart<Tovan2::Sprite>(*this, "SPRITE_CURTAIN");
    if (m_curtain)
    {
        // The clip stays where the curtain stands now: whatever slides out of it is not drawn.
        m_curtain->setClipRect(m_curtain->getX() - m_curtain->getAnchor().x,
                               m_curtain->getY() - m_curtain->getAnchor().y, m_curtain->getWidth(),
                               m_curtain->getHeight());
        // The closed position, from which setActive computes both ends of the slide; it is taken
        // once, before a slide moves the curtain.
        m_curtainBaseY = m_curtain->getY();
    }
    m_bar = findPart<Tovan2::Sprite>(*this, "BAR_EVENT");
    if (m_bar)
        m_bar->setAlpha(0.0f);
    refresh();
}

void EventBar::tick(int ms)
{
    Tovan2::Sprite::tick(ms);
    // The setters refresh on a change already; doing it with the frame also lets the bar's clip
    // follow a bar that was moved or resized elsewhere.
    refresh();
}

void EventBar::setIconByName(const std::string& name)
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    // Without a player there is no section to look in, and the icon keeps the image it has.
    if (!player || !player->hasCurrentPlayer())
    {
        Tovan2::logPrintf("EventBar: no current player, so no level section for the icon \"%s\"\n",
                          Tovan2::logName(name).c_str());
        return;
    }
    const std::string section = player->getLevelName();
    // The name is kept with its section, e.g. "PILL" in section "ROOM1" as "PILL:ROOM1", a form
    // setIconFromName takes back.
    setIconImageNamed(Tovan2::findImageByName(name, section), name + ":" + section);
}

void EventBar::setIconFromName(const std::string& name)
{
    setIconImageNamed(Tovan2::findImageByName(name), name);
}

void EventBar::setIconImageNamed(const std::shared_ptr<Tovan2::Image>& image, const std::string& name)
{
    setIcon(image);
    // Held weakly, so remembering the name doesn't keep the image alive.
    m_namedIcon = image;
    m_iconName = image ? name : std::string();
}

void EventBar::setIcon(const std::shared_ptr<Tovan2::Image>& image)
{
    if (m_icon)
        m_icon->setImage(image);
}

std::string EventBar::getIconName() const
{
    if (!m_icon || !m_icon->getImage() || m_iconName.empty())
        return std::string();
    // setIcon can replace the image without touching the name, so the name counts only while the
    // icon still shows the image it was set with.
    return m_namedIcon.lock() == m_icon->getImage() ? m_iconName : std::string();
}

void EventBar::setDescriptionText(const std::string& text)
{
    if (m_label)
        m_label->setText(text);
}

void EventBar::setDescription(const std::string& id)
{
    setDescriptionText(id.empty() ? std::string() : Tovan2::getTableText(id));
}

// Gives the text on the label, not the string-table id it may have come from.
std::string EventBar::getDescription() const
{
    return m_label ? m_label->getText().str() : std::string();
}

void EventBar::setStartValue(float value)
{
    if (value == m_startValue)
        return;
    m_startValue = value;
    refresh();
}

void EventBar::setTargetValue(float value)
{
    if (value == m_targetValue)
        return;
    m_targetValue = value;
    refresh();
}

void EventBar::setValue(float value)
{
    if (value == m_value)
        return;
    // Tested before the new value is stored, as it needs the old one: 3 to 5 plays the sound, 5 to
    // 3 doesn't. incValue and setProgress come through here and sound the same way.
    if (m_soundOnProgress && value > m_value)
        Tovan2::playSoundById(GAIN_SOUND, 1.0f, 0.0f, 1.0f);
    m_value = value;
    refresh();
}

float EventBar::getProgress() const
{
    const float span = getTargetValue() - getStartValue();
    // With start 10, target 30 and value 15 this is 5 / 20 = 0.25; an empty span counts as full
    // and avoids a division by zero.
    return span == 0.0f ? 1.0f : (getValue() - getStartValue()) / span;
}

void EventBar::setProgress(float progress)
{
    // The inverse of getProgress: 0.25 between 10 and 30 sets the value 15. With start and target
    // equal, a finite progress gives the start value.
    setValue(getStartValue() + (getTargetValue() - getStartValue()) * progress);
}

void EventBar::setShowValue(bool show)
{
    if (show == m_showValue)
        return;
    m_showValue = show;
    refresh();
}

void EventBar::setShowTarget(bool show)
{
    if (show == m_showTarget)
        return;
    m_showTarget = show;
    refresh();
}

void EventBar::setShowDescription(bool show)
{
    if (show == m_showDescription)
        return;
    m_showDescription = show;
    refresh();
}

void EventBar::setShowAsInteger(bool asInteger)
{
    if (asInteger == m_showAsInteger)
        return;
    m_showAsInteger = asInteger;
    refresh();
}

void EventBar::activate()
{
    fadeTo(1.0f);
    setActive(true);
}

void EventBar::deactivate()
{
    // No fade here, so the next activate finds the label opaque and its fade takes no time; only
    // the curtain moves.
    setActive(false);
}

// With value 3 and target 10 it gives "3/10" as integers and "3.00/10.00" as decimals; with both
// flags off the text is empty.
std::string EventBar::formatValueText() const
{
    // The target decides alone whether both numbers show; the value alone matters only without it.
    if (getShowAsInteger())
    {
        if (getShowTarget())
            return integerText(getValue()) + "/" + integerText(getTargetValue());
        return getShowValue() ? integerText(getValue()) : std::string();
    }
    if (getShowTarget())
        return decimalText(getValue()) + "/" + decimalText(getTargetValue());
    return getShowValue() ? decimalText(getValue()) : std::string();
}

void EventBar::refresh()
{
    if (m_label)
        m_label->setVisible(getShowDescription());
    if (m_valueLabel)
        m_valueLabel->setText(formatValueText());
    // Cuts the bar at its right by clipping, not scaling: 200 wide at progress 0.25 shows 50.
    // Progress isn't clamped, so a value past the target asks for a clip wider than the bar.
    if (m_bar)
        m_bar->setClipRect(m_bar->getX(), m_bar->getY(), m_bar->getWidth() * getProgress(),
                           m_bar->getHeight());
}

void EventBar::setActive(bool open)
{
    if (!m_curtain)
        return;
    const float height = m_curtain->getHeight();
    // Open stands one curtain height above the closed position, where the fixed clip hides it.
    const float target = open ? m_curtainBaseY - height : m_curtainBaseY;
    // A curtain without height has nothing to slide: it goes at once.
    const int duration =
        height > 0.0f
            ? Tovan2::checkedFloatToInt<int>(kFullChangeMs * std::fabs(target - m_curtain->getY()) / height)
            : 0;
    // An earlier slide is dropped first, or two would move the curtain at once. The new one takes
    // time for the remaining way only: height 80, still 40 to go, gives 500 ms.
    m_curtainRoot->cancelChildren();
    m_curtainRoot->add(
        Tovan2::ModifierLocationLine::create(m_curtain.get(), 0.0f, target, duration, false, 0));
}

void EventBar::fadeTo(float alpha)
{
    // The label's alpha sets the time for all three parts: from 0 to 1 takes 1000 ms, from 0.5
    // half of that. Without a label the difference is 0 and the others change at once.
    const float from = m_label ? m_label->getAlpha() : alpha;
    const int duration = Tovan2::checkedFloatToInt<int>(kFullChangeMs * std::fabs(alpha - from));
    m_triggerRoot->cancelChildren();
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (Tovan2::Sprite* part : {static_cast<Tovan2::Sprite*>(m_label.get()),
                                 static_cast<Tovan2::Sprite*>(m_valueLabel.get()), m_bar.get()})
        if (part)
            m_triggerRoot->add(std::make_shared<Tovan2::ModifierAlpha>(duration, alpha))->setClient(part);
}
