/*
 * Shows the stored settings in switches and sliders, and writes them back when the player
 * confirms. The window, the sound manager and the settings store come from a host service, asked
 * for at each use and possibly absent. Volume changes are heard at once, while full screen, hints
 * and difficulty wait for apply(). Both ways of closing end by setting the sound manager to the
 * stored volumes: after apply() these are the new ones, after cancel() the old ones. Each tick
 * brings the slider fills and the full-screen switch up to date and plays a sample while the sound
 * knob is held.
 */
#include "game/shell/dialogs/DialogSettings.h"

#include "engine/app/window/GameWindow.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/binding/LuaWrapper.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/sliders/Slider.h"
#include "engine/widgets/switches/Switch.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/player/Player.h"
#include "game/shell/CareGameSettings.h"
#include "game/shell/dialogs/DialogSupport.h"
#include "game/shell/dialogs/SettingsHost.h"
#include "platform/os/Os.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace
{

// The default clock. The cast keeps the low 32 bits of the milliseconds, which start again from
// zero after about 49.7 days.
uint32_t settingsClock()
{
    return static_cast<uint32_t>(platform::os::timeMs());
}

// Null when no host is registered; the three helpers below then give null too, and the dialog
// works without that part.
iSettingsHost* host()
{
    return Tovan2::findService<iSettingsHost>();
}

Tovan2::GameWindow* hostWindow()
{
    return host() ? host()->getSettingsWindow() : nullptr;
}

Tovan2::SoundManager* hostSounds()
{
    return host() ? host()->getSettingsSoundManager() : nullptr;
}

CareGameSettings* hostSettings()
{
    return host() ? host()->getSettingsStore() : nullptr;
}

// A dialog action that does nothing once the dialog is gone.
std::function<void()> settingsAction(DialogSettings* dialog, void (DialogSettings::*action)())
{
    Tovan2::WeakRef<Tovan2::GameNode> weak(dialog);
    return [weak, action]()
    {
        // Held while the action runs, because apply and cancel dismiss the dialog from inside it.
        Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
        if (auto* live = dynamic_cast<DialogSettings*>(alive.get()))
            (live->*action)();
    };
}

// The slider reports its changes to the native function through its Lua "valueChanged".
void onValueChanged(Tovan2::Slider* slider, std::function<void()> action)
{
    const Tovan2::LuaVar& table = slider->getLuaTable();
    Tovan2::LuaState* lua = table.getHost();
    // Without a Lua state, a table or a wrapper the slider still moves but reports nothing. A
    // successful push leaves the function on the Lua stack, and popFromStack below takes it off
    // again as it is stored.
    if (!lua || !table.isTable() || !Tovan2::pushLuaWrapper(*lua, [action]() { action(); }))
        return;
    table.rawSetField("valueChanged", Tovan2::LuaVar::popFromStack(lua));
}

// The fill shows the track up to the knob.
void clipFill(Tovan2::Sprite* fill, Tovan2::Slider* slider)
{
    if (!fill || !slider || !slider->getThumbHolder())
        return;
    // The knob's x serves as the visible width: a fill at 0, 0 with a height of 16 and the knob at
    // 120 is clipped to 120 by 16.
    fill->setClipRect(fill->getX(), fill->getY(), slider->getThumbHolder()->getX(), fill->getHeight());
}

// The fill joins the slider's children right before the knob, so the knob is drawn over it.
void putFillBehindKnob(Tovan2::Sprite* fill, Tovan2::Slider* slider)
{
    if (fill && slider && slider->getThumbHolder())
        Tovan2::GameTree::insertBefore(fill, slider->getThumbHolder());
}

// The switch's text beside it, which counts as part of its hit area.
void attachLabel(Tovan2::GameNode& dialog, Tovan2::Switch* owner, const std::string& name)
{
    // Without its switch the label is not even looked up.
    if (!owner)
        return;
    if (auto* label = requireChild<Tovan2::Label>(dialog, name, "label"))
        owner->setExtraLabel(label);
}

} // namespace

DialogSettings::DialogSettings(Tovan2::SceneManager* sceneManager)
    : DialogCare(sceneManager), m_clock(settingsClock)
{
}

DialogSettings::~DialogSettings() = default;

void DialogSettings::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

void DialogSettings::setClock(Clock clock)
{
    // An empty function brings back the default clock, so tick() can call m_clock without a check.
    m_clock = clock ? std::move(clock) : Clock(settingsClock);
}

// Null outside the range, so a player's difficulty can be passed in unchecked, and null for a
// switch that was not found.
Tovan2::Switch* DialogSettings::getDifficultySwitch(int difficulty) const
{
    return difficulty >= 0 && difficulty < DIFFICULTIES ? m_difficulty[difficulty].get() : nullptr;
}

void DialogSettings::set(const Tovan2::LuaVar& description)
{
    // The base takes the description first; setUpWidgets then looks for the children in it.
    DialogCare::set(description);
    setUpWidgets();
}

void DialogSettings::setUpWidgets()
{
    Tovan2::GameWindow* window = hostWindow();
    CareGameSettings* settings = hostSettings();

    m_fullscreen =
        Tovan2::SmartPtr<Tovan2::Switch>(requireChild<Tovan2::Switch>(*this, FULLSCREEN_SWITCH, "switch"));
    attachLabel(*this, m_fullscreen.get(), FULLSCREEN_LABEL);
    // Without a window the switch shows unchecked.
    if (m_fullscreen)
        m_fullscreen->setChecked(window && window->isFullscreen());

    m_hints = Tovan2::SmartPtr<Tovan2::Switch>(requireChild<Tovan2::Switch>(*this, HINTS_SWITCH, "switch"));
    attachLabel(*this, m_hints.get(), HINTS_LABEL);
    // Without a store the switch keeps the state it was described with.
    if (m_hints && settings)
        m_hints->setChecked(settings->getUseHints());

    m_musicSlider =
        Tovan2::SmartPtr<Tovan2::Slider>(requireChild<Tovan2::Slider>(*this, MUSIC_SLIDER, "slider"));
    m_soundSlider =
        Tovan2::SmartPtr<Tovan2::Slider>(requireChild<Tovan2::Slider>(*this, SOUND_SLIDER, "slider"));
    m_musicFill = Tovan2::SmartPtr<Tovan2::Sprite>(requireChild<Tovan2::Sprite>(*this, MUSIC_FILL, "sprite"));
    m_soundFill = Tovan2::SmartPtr<Tovan2::Sprite>(requireChild<Tovan2::Sprite>(*this, SOUND_FILL, "sprite"));
    // Both the fill and the slider must have been found by now; a missing one leaves the drawing
    // order as it is.
    putFillBehindKnob(m_musicFill.get(), m_musicSlider.get());
    putFillBehindKnob(m_soundFill.get(), m_soundSlider.get());

    // The stored values first, before the sliders report to the sound manager.
    if (settings)
    {
        if (m_soundSlider)
            m_soundSlider->setValue(settings->getSoundVolume());
        if (m_musicSlider)
            m_musicSlider->setValue(settings->getMusicVolume());
    }
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    // Makes the handler for one slider. It catches a weak reference and a flag rather than the
    // slider, and finds the slider through the dialog when called, so a late report from Lua ends
    // quietly.
    const auto liveVolume = [weak](bool music)
    {
        return [weak, music]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            auto* dialog = dynamic_cast<DialogSettings*>(alive.get());
            if (!dialog)
                return;
            // The fill follows the knob even when there is no sound manager to tell.
            dialog->updateSliderFills();
            Tovan2::SoundManager* sounds = hostSounds();
            Tovan2::Slider* slider = music ? dialog->getMusicSlider() : dialog->getSoundSlider();
            if (!sounds || !slider)
                return;
            if (music)
                sounds->setMusicVolume(slider->getValue());
            else
                sounds->setSoundVolume(slider->getValue());
        };
    };
    if (m_soundSlider)
        onValueChanged(m_soundSlider.get(), liveVolume(false));
    if (m_musicSlider)
        onValueChanged(m_musicSlider.get(), liveVolume(true));

    for (int i = 0; i < DIFFICULTIES; ++i)
    {
        const std::string name = DIFFICULTY_PREFIX + std::to_string(i);
        m_difficulty[i] =
            Tovan2::SmartPtr<Tovan2::Switch>(requireChild<Tovan2::Switch>(*this, name, "switch"));
    }
    // With no current player no difficulty is checked here.
    if (Player* player = currentGamePlayer())
    {
        if (Tovan2::Switch* current = getDifficultySwitch(player->getDifficulty()))
            current->setChecked(true);
    }
    for (int i = 0; i < DIFFICULTIES; ++i)
        attachLabel(*this, m_difficulty[i].get(),
                    LABEL_PREFIX + std::string(DIFFICULTY_PREFIX) + std::to_string(i));

    bindButton(CREDITS_BUTTON, settingsAction(this, &DialogSettings::openCredits));
    bindButton(OK_BUTTON, settingsAction(this, &DialogSettings::apply));
    bindButton(CANCEL_BUTTON, settingsAction(this, &DialogSettings::cancel));
}

// Needed after every knob movement, since the clip is a fixed rectangle that does not follow the
// knob by itself.
void DialogSettings::updateSliderFills()
{
    clipFill(m_musicFill.get(), m_musicSlider.get());
    clipFill(m_soundFill.get(), m_soundSlider.get());
}

// Run on each tick, because the window may change its mode while the dialog is open. The switch is
// off in one case only: full screen with a game too large for the desktop.
void DialogSettings::updateFullscreenSwitch()
{
    Tovan2::GameWindow* window = hostWindow();
    if (!window || !m_fullscreen)
        return;
    // Our windows have no locked mode: full screen is always possible, a window only when the
    // game fits on the desktop.
    m_fullscreen->setEnabled(window->isFullscreen() ? window->fitsOnScreen() : true);
}

void DialogSettings::tick(int ms)
{
    DialogCare::tick(ms);
    updateFullscreenSwitch();
    updateSliderFills();
    m_tickTime = m_clock();
    Tovan2::Button* knob = m_soundSlider ? m_soundSlider->getButton() : nullptr;
    // Looks at whether the knob is pressed, not whether the value changes: a knob held still goes
    // on sounding at each interval. The music slider has no such sample.
    const bool held = knob && (knob->getState() & Tovan2::Button::statePressed) != 0;
    if (held && m_tickTime - m_lastSliderSoundTime > SLIDER_SOUND_INTERVAL_MS)
    {
        // Noted only when a sample is due, so the interval counts from the last one and not from
        // the last tick.
        m_lastSliderSoundTime = m_tickTime;
        playSliderSound();
    }
}

// Splits the slider's range into equal steps numbered from 1. With five levels and a maximum of
// 100, the value 0 gives 1, 50 gives floor(250 / 101) + 1 = 3, and 100 gives floor(500 / 101) + 1
// = 5. The added 1.0 in the divisor keeps the full value from reaching a sixth level.
int DialogSettings::sliderSoundLevel(float value, float maximum)
{
    // A stored volume or a slider maximum can be anything; only levels 1 to 5 have a sample.
    const double level = std::floor(value * static_cast<double>(SLIDER_SOUND_LEVELS) / (maximum + 1.0)) + 1.0;
    // A maximum of -1 divides by zero. Infinity or NaN must be caught before the cast, as NaN
    // passes through clamp and has no int value; 0 tells playSliderSound to stay silent.
    if (!std::isfinite(level))
        return 0;
    return static_cast<int>(std::clamp(level, 1.0, static_cast<double>(SLIDER_SOUND_LEVELS)));
}

void DialogSettings::playSliderSound()
{
    Tovan2::iEngineContext* context = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = context ? context->getResources() : nullptr;
    if (!resources || !m_soundSlider)
        return;
    const int level = sliderSoundLevel(m_soundSlider->getValue(), m_soundSlider->getMaxValue());
    if (level == 0)
        return;
    const std::string name = SLIDER_SOUND_PREFIX + std::to_string(level);
    // A sample that cannot be had is skipped without a sound.
    if (std::shared_ptr<Tovan2::Sound> sound = resources->getContentAs<Tovan2::Sound>(name, SOUND_SECTION))
        sound->play(1.0f, 0.0f, 1.0f, false);
}

void DialogSettings::onShown()
{
    // Clipped before the dialog appears, without waiting for the first tick.
    updateSliderFills();
    DialogCare::onShown();
    animateShow(this);
}

void DialogSettings::apply()
{
    // The store is written before onClosed(), which reads the volumes back from it; in the other
    // order the old volumes would return. A widget that was not found leaves its stored value
    // alone.
    if (CareGameSettings* settings = hostSettings())
    {
        if (m_fullscreen)
            settings->setFullscreen(m_fullscreen->isChecked());
        if (m_soundSlider)
            settings->setSoundVolume(m_soundSlider->getValue());
        if (m_musicSlider)
            settings->setMusicVolume(m_musicSlider->getValue());
        if (m_hints)
            settings->setUseHints(m_hints->isChecked());
        settings->save();
    }
    // Apart from the store, so the window changes its mode even when nothing can be saved.
    if (Tovan2::GameWindow* window = hostWindow(); window && m_fullscreen)
        window->setFullscreen(m_fullscreen->isChecked());
    if (Player* player = currentGamePlayer())
    {
        for (int i = 0; i < DIFFICULTIES; ++i)
        {
            // The lowest checked switch wins; with none checked the player keeps the difficulty as
            // it was.
            if (m_difficulty[i] && m_difficulty[i]->isChecked())
            {
                player->setDifficulty(i);
                break;
            }
        }
    }
    onClosed();
}

// The store was not touched, so onClosed() undoes the volumes tried out on the sliders. The
// switches had no effect yet and need no undoing.
void DialogSettings::cancel()
{
    onClosed();
}

void DialogSettings::restoreVolumes()
{
    Tovan2::SoundManager* sounds = hostSounds();
    CareGameSettings* settings = hostSettings();
    // Needs both sides: without a store there is nothing to return to, and the sound manager keeps
    // the slider's last value.
    if (!sounds || !settings)
        return;
    sounds->setSoundVolume(settings->getSoundVolume());
    sounds->setMusicVolume(settings->getMusicVolume());
}

void DialogSettings::onClosed()
{
    restoreVolumes();
    dismiss();
}

// Neither applies nor restores anything: values changed so far stay in the widgets, and the
// volumes stay as heard.
void DialogSettings::openCredits()
{
    openDialogOverScene(getSceneManager(), CREDITS_DIALOG);
}

void DialogSettings::registerLuaClass(Tovan2::LuaState& host)
{
    // The parent class has to be there before createCppClass names it; another dialog may have
    // registered it already.
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogSettings::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogSettings>>();
}
