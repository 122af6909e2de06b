/*
 * Drives the settings dialog through widgets built from a Lua description and checks what reaches
 * the settings, the sound manager, the window and the player. SetUp gives the same volumes to the
 * settings and the sound manager, so a later difference between them comes from the dialog. A test
 * then prepares the player or window it needs, opens the dialog, moves its widgets and ends it
 * with OK, cancel or close. Slider moves are expected in the sound manager at once, while the
 * stored settings and the player's difficulty wait for OK. Time for the slider samples comes from
 * a counter in the fixture.
 */
#include "tests/game/shell/dialogs/MenuDialogTest.h"

#include "engine/render/clip/Fans.h"

#include <cstdint>
#include <limits>
#include <string>

namespace
{

using namespace shelltest;

// The settings dialog as the game's data describes it: two switches with labels, two sliders 0..1
// whose knob runs from x 10 to 190, each with its fill, three difficulty switches of one group with
// labels, and the three buttons.
const char* const kSettings = R"(
local function label(name, x, y) return { class = 'Label', name = name, font = 'MONO', section = 'default',
    x = x, y = y, width = 100, text = name } end
local function switch(name, x, y, group) return { class = 'Switch', name = name, x = x, y = y, width = 20,
    height = 20, group = group } end
local function slider(name, y) return { class = 'Slider', name = name, x = 20, y = y, width = 200, height = 10,
    minX = 10, maxX = 190, minY = 5, maxY = 5, button = { class = 'Button', width = 10, height = 10 } } end
local function fill(name, y) return { class = 'Sprite', name = name, x = 0, y = 0, width = 200, height = 8 } end
dialogs.DIALOG_SETTINGS = { class = 'DialogSettings', width = 400, height = 300, components = {
  switch('SWITCH_FULLSCREEN', 20, 20), label('LABEL_FULLSCREEN', 50, 20),
  switch('SWITCH_SHOWHINTS', 20, 50), label('LABEL_SHOWHINTS', 50, 50),
  fill('YELLOW_BACK_1'), slider('SLIDER_MUSICVOL', 90),
  fill('YELLOW_BACK_2'), slider('SLIDER_FXVOL', 120),
  switch('D0', 20, 160, 9), switch('D1', 120, 160, 9), switch('D2', 220, 160, 9),
  label('LABEL_D0', 20, 185), label('LABEL_D1', 120, 185), label('LABEL_D2', 220, 185),
  { class = 'Button', name = 'BUTTON_CREDITS', x = 20, y = 250, width = 80, height = 30 },
  { class = 'Button', name = 'BUTTON_OK', x = 160, y = 250, width = 80, height = 30 },
  { class = 'Button', name = 'BUTTON_CANCEL', x = 300, y = 250, width = 80, height = 30 } } }
dialogs.DIALOG_CREDITS = { class = 'DialogCare' }
)";

class DialogSettingsTest : public MenuDialogTest
{
protected:
    void SetUp() override
    {
        MenuDialogTest::SetUp();
        // Stops here if the base failed, since the script and the sounds below need what it sets
        // up.
        if (HasFatalFailure())
            return;
        run(kSettings);
        // One sound for each level that sliderSoundLevel can return, 1 to 5; level 0 stands for no
        // sample and has none.
        for (int level = 1; level <= 5; ++level)
            sounds->add("default", DialogSettings::SLIDER_SOUND_PREFIX + std::to_string(level));
        settings->setSoundVolume(0.75f);
        settings->setMusicVolume(0.25f);
        settings->setUseHints(true);
        // The manager is brought to the stored volumes by hand, so that the tests can tell a
        // volume put back by the dialog from one that never moved.
        sounds->startManager().setSoundVolume(0.75f);
        sounds->startManager().setMusicVolume(0.25f);
    }

    // Opens the dialog and puts it on the fixture's clock. The clock reads the counter at each
    // call, so a test moves time by assigning to it. Returns null if the dialog can't be opened,
    // which callers check first.
    DialogSettings* openSettings()
    {
        auto* dialog = open<DialogSettings>(DialogSettings::DIALOG_NAME);
        if (dialog)
            dialog->setClock([this]() { return now; });
        return dialog;
    }

    Tovan2::SoundManager& soundManager() { return sounds->startManager(); }

    // How many slider samples of the level have been played.
    int samplesOf(int level) const
    {
        // Ids are the sample's name and its section, so the prefix, "3" and ":default" together
        // stand for level 3. The tests add up counts over time, which works because a sample stays
        // in the list once played.
        const std::string id = DialogSettings::SLIDER_SOUND_PREFIX + std::to_string(level) + ":default";
        int count = 0;
        for (const std::string& playing : playing())
            count += playing == id ? 1 : 0;
        return count;
    }

    // Counts slider samples alone, so the sounds of showing or hiding a dialog don't disturb the
    // totals.
    int allSamples() const
    {
        int count = 0;
        for (int level = 1; level <= 5; ++level)
            count += samplesOf(level);
        return count;
    }

    // Milliseconds on the dialog's clock. The time passed to tick() doesn't move it.
    uint32_t now = 10000;
};

TEST_F(DialogSettingsTest, TheWidgetsStartFromTheWindowTheSettingsAndThePlayer)
{
    addPlayer("Ann")->setDifficulty(2);
    // The window is put into full screen before the dialog opens, because the switch takes its
    // first state from the window and not from a stored setting.
    window->setFullscreenFlag(true);
    DialogSettings* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->getFullscreenSwitch()->isChecked());
    EXPECT_TRUE(dialog->getHintsSwitch()->isChecked());
    // The two volumes differ, so a slider wired to the wrong one would fail here.
    EXPECT_FLOAT_EQ(dialog->getSoundSlider()->getValue(), 0.75f);
    EXPECT_FLOAT_EQ(dialog->getMusicSlider()->getValue(), 0.25f);
    EXPECT_FALSE(dialog->getDifficultySwitch(0)->isChecked());
    EXPECT_FALSE(dialog->getDifficultySwitch(1)->isChecked());
    EXPECT_TRUE(dialog->getDifficultySwitch(2)->isChecked());
    // The labels are compared by pointer: the switch must hold the very label node that the script
    // placed beside it.
    EXPECT_EQ(dialog->getFullscreenSwitch()->getExtraLabel(), dialog->findChild("LABEL_FULLSCREEN", true));
    EXPECT_EQ(dialog->getHintsSwitch()->getExtraLabel(), dialog->findChild("LABEL_SHOWHINTS", true));
    EXPECT_EQ(dialog->getDifficultySwitch(1)->getExtraLabel(), dialog->findChild("LABEL_D1", true));
    // Setting the stored values did not reach the sound manager as changes.
    EXPECT_FLOAT_EQ(soundManager().getSoundVolume(), 0.75f);
}

TEST_F(DialogSettingsTest, TheSlidersAreHeardAtOnceAndCancelPutsTheStoredVolumesBack)
{
    std::shared_ptr<CarePlayer> player = addPlayer("Ann");
    player->setDifficulty(1);
    DialogSettings* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    // Every value here differs from the stored one, so the checks after cancel can't pass by
    // accident.
    dialog->getSoundSlider()->setValue(0.5f);
    dialog->getMusicSlider()->setValue(0.9f);
    dialog->getDifficultySwitch(0)->setChecked(true);
    dialog->getHintsSwitch()->setChecked(false);
    EXPECT_FLOAT_EQ(soundManager().getSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(soundManager().getMusicVolume(), 0.9f);

    click(button(dialog, DialogSettings::CANCEL_BUTTON));
    EXPECT_FLOAT_EQ(soundManager().getSoundVolume(), 0.75f);
    EXPECT_FLOAT_EQ(soundManager().getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(settings->getSoundVolume(), 0.75f);
    EXPECT_TRUE(settings->getUseHints());
    // Cancel must not save at all, not even unchanged values.
    EXPECT_EQ(settings->saves, 0);
    EXPECT_EQ(player->getDifficulty(), 1);
    // The dialog is looked up after one more frame, so it needn't be gone from the scene within
    // the click itself.
    frame(16);
    EXPECT_EQ(scene->findDialog(DialogSettings::DIALOG_NAME), nullptr);
}

TEST_F(DialogSettingsTest, OkStoresSavesSwitchesTheWindowAndSetsTheDifficulty)
{
    struct Case
    {
        int checked; // -1: no difficulty switch checked
        int difficulty;
    };
    // The player starts each case at 1. Cases 0 and 2 replace that with the checked switch's
    // number, while -1 leaves the group empty and the player must keep 1.
    const Case cases[] = {{0, 0}, {2, 2}, {-1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.checked);
        // Each case gets a player of its own, named "Ann0", "Ann2" and "Ann-1", so no difficulty
        // carries over from the case before.
        std::shared_ptr<CarePlayer> player = addPlayer("Ann" + std::to_string(c.checked));
        player->setDifficulty(1);
        window->setFullscreenFlag(false);
        // The counter runs on across the cases, so it is cleared to let the check below expect
        // exactly one save.
        settings->saves = 0;
        DialogSettings* dialog = openSettings();
        ASSERT_NE(dialog, nullptr);
        if (c.checked < 0)
            dialog->getDifficultySwitch(1)->setChecked(false);
        else
            dialog->getDifficultySwitch(c.checked)->setChecked(true);
        dialog->getFullscreenSwitch()->setChecked(true);
        dialog->getHintsSwitch()->setChecked(false);
        dialog->getSoundSlider()->setValue(0.5f);
        dialog->getMusicSlider()->setValue(0.125f);

        click(button(dialog, DialogSettings::OK_BUTTON));
        EXPECT_EQ(settings->saves, 1);
        EXPECT_TRUE(settings->getBool("fullscreen"));
        EXPECT_FALSE(settings->getUseHints());
        EXPECT_FLOAT_EQ(settings->getSoundVolume(), 0.5f);
        EXPECT_FLOAT_EQ(settings->getMusicVolume(), 0.125f);
        EXPECT_TRUE(window->isFullscreen());
        EXPECT_EQ(player->getDifficulty(), c.difficulty);
        // After OK the manager keeps the volumes chosen, where cancel would have put the old ones
        // back.
        EXPECT_FLOAT_EQ(soundManager().getSoundVolume(), 0.5f);
        EXPECT_FLOAT_EQ(soundManager().getMusicVolume(), 0.125f);
        frame(16);
        EXPECT_EQ(scene->findDialog(DialogSettings::DIALOG_NAME), nullptr);
        // Puts the stored volumes back so that the next case has to change them again; otherwise
        // its checks would hold even if OK stored nothing.
        settings->setSoundVolume(0.75f);
        settings->setMusicVolume(0.25f);
    }
}

TEST_F(DialogSettingsTest, TheSampleLevelFollowsTheSlidersValueAndMaximum)
{
    struct Case
    {
        float value;
        float maximum;
        int level;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values past either end take the nearest level; no finite level (0) means no sample.
    const Case cases[] = {{0.0f, 1.0f, 1},    {0.39f, 1.0f, 1}, {0.4f, 1.0f, 2},     {0.79f, 1.0f, 2},
                          {0.8f, 1.0f, 3},    {1.0f, 1.0f, 3},  {0.0f, 4.0f, 1},     {1.0f, 4.0f, 2},
                          {2.0f, 4.0f, 3},    {3.0f, 4.0f, 4},  {4.0f, 4.0f, 5},     {2.0f, 1.0f, 5},
                          {3.0e38f, 1.0f, 5}, {-1.0f, 1.0f, 1}, {-3.0e38f, 1.0f, 1}, {0.5f, -1.5f, 1},
                          {inf, 1.0f, 0},     {-inf, 1.0f, 0},  {nan, 1.0f, 0},      {1.0f, -1.0f, 0},
                          {0.0f, -1.0f, 0},   {1.0f, nan, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.maximum);
        EXPECT_EQ(DialogSettings::sliderSoundLevel(c.value, c.maximum), c.level);
    }
}

TEST_F(DialogSettingsTest, HoldingTheSoundKnobPlaysASampleEveryHalfSecondAtMost)
{
    DialogSettings* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    // A value of 0.9 belongs to level 3. Moving the slider without holding its knob must stay
    // silent, as the tick below shows.
    dialog->getSoundSlider()->setValue(0.9f);
    dialog->tick(16);
    EXPECT_EQ(allSamples(), 0);

    // The knob is held by setting its state directly, so the test needs no mouse position.
    dialog->getSoundSlider()->getButton()->setStateFlag(Tovan2::Button::statePressed, true);
    struct Step
    {
        uint32_t at;
        int samples;
    };
    // The first sample at once, then none until more than 500 ms have passed.
    const Step steps[] = {{10000, 1}, {10300, 1}, {10500, 1}, {10501, 2}, {10900, 2}, {11002, 3}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.at);
        now = step.at;
        dialog->tick(16);
        EXPECT_EQ(samplesOf(3), step.samples);
    }
    // All three samples were of level 3, so no other level was heard on the way.
    EXPECT_EQ(allSamples(), 3);

    // The music knob plays nothing.
    dialog->getSoundSlider()->getButton()->setStateFlag(Tovan2::Button::statePressed, false);
    dialog->getMusicSlider()->getButton()->setStateFlag(Tovan2::Button::statePressed, true);
    // Two seconds are well past the half-second limit, so the silence can't be put down to the
    // wait between samples.
    now += 2000;
    dialog->tick(16);
    EXPECT_EQ(allSamples(), 3);
}

TEST_F(DialogSettingsTest, AKnobHeldAtAnOddStoredVolumeOrMaximumPlaysTheNearestSampleOrNone)
{
    struct Case
    {
        float stored;
        float maximum;
        int level; // 0: no sample
    };
    // With maximum 1, a stored 4.0 works out above level 5 and is held there, and -2.0 is held to
    // level 1. The last row has a maximum for which no level exists.
    const Case cases[] = {{4.0f, 1.0f, 5},
                          {-2.0f, 1.0f, 1},
                          // A stored volume beyond a float reads at the float's range.
                          {std::numeric_limits<float>::infinity(), 1.0f, 5},
                          {0.5f, -1.0f, 0}};
    // A running total, because the list of played sounds isn't cleared between the cases.
    int played = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stored << " of " << c.maximum);
        settings->setSoundVolume(c.stored);
        DialogSettings* dialog = openSettings();
        ASSERT_NE(dialog, nullptr);
        // The maximum is changed after opening, so the slider already holds the stored volume by
        // then.
        dialog->getSoundSlider()->setMaxValue(c.maximum);
        dialog->getSoundSlider()->getButton()->setStateFlag(Tovan2::Button::statePressed, true);
        // More than the half second that must lie between samples, so the limit can't hide one
        // here.
        now += 1000;
        dialog->tick(16);
        played += c.level > 0 ? 1 : 0;
        EXPECT_EQ(allSamples(), played);
        if (c.level > 0)
        {
            // At least one and not exactly one: level 5 is expected by two of the cases, so its
            // count has reached 2 by the second of them.
            EXPECT_GE(samplesOf(c.level), 1);
        }
        // Cancel and one frame clear this dialog away before the next case opens its own.
        dialog->cancel();
        frame(16);
    }
}

TEST_F(DialogSettingsTest, EachFillSitsBehindItsKnobAndIsCutAtIt)
{
    DialogSettings* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    struct Case
    {
        const char* fill;
        Tovan2::Slider* slider;
        float value;
    };
    const Case cases[] = {{DialogSettings::MUSIC_FILL, dialog->getMusicSlider(), 0.5f},
                          {DialogSettings::SOUND_FILL, dialog->getSoundSlider(), 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fill);
        auto* fill = dynamic_cast<Tovan2::Sprite*>(dialog->findChild(c.fill, true));
        ASSERT_NE(fill, nullptr);
        // The script makes the fill a child of the dialog, so opening must have moved it into the
        // slider. Its next sibling is the thumb holder, which puts the knob on top of it.
        EXPECT_EQ(fill->getParent(), c.slider);
        EXPECT_EQ(fill->getSibling(), c.slider->getThumbHolder());
        c.slider->setValue(c.value);
        // The clip is read straight after the value changes, with no tick between, so moving the
        // slider must update it at once.
        const Tovan2::Rectangle_t<float>* clip = fill->getClipRegion()->getRect();
        ASSERT_NE(clip, nullptr);
        // The cut follows the knob from minX 10 over a run of 180: a value of 0.5 gives 100 and
        // 1.0 gives 190. Even at full volume the fill, 200 wide, is cut at the knob.
        EXPECT_FLOAT_EQ(clip->width, 10.0f + 180.0f * c.value);
        EXPECT_FLOAT_EQ(clip->height, 8.0f);
    }
}

TEST_F(DialogSettingsTest, TheFullScreenSwitchIsOffOnlyWhenAWindowWouldNotFit)
{
    struct Case
    {
        bool fullscreen;
        int screenWidth;
        bool enabled;
    };
    // The switch goes off in one case alone: in full screen on a screen 800 wide, where leaving
    // full screen is the change that can't be made. A window on the same screen may still go to
    // full screen.
    const Case cases[] = {{false, 1280, true}, {false, 800, true}, {true, 1280, true}, {true, 800, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fullscreen << " " << c.screenWidth);
        TestWindow screen(VIEW_WIDTH, VIEW_HEIGHT, c.screenWidth, 1024);
        screen.setFullscreenFlag(c.fullscreen);
        // The host points at a window that lives for this pass of the loop. The dialog is
        // cancelled and one frame run before the fixture's own window is put back, so the dialog
        // is done with this one first.
        settingsHost->window = &screen;
        DialogSettings* dialog = openSettings();
        ASSERT_NE(dialog, nullptr);
        dialog->tick(16);
        EXPECT_EQ(dialog->getFullscreenSwitch()->isEnabled(), c.enabled);
        dialog->cancel();
        frame(16);
        settingsHost->window = window.get();
    }
}

TEST_F(DialogSettingsTest, CloseHidesOnceWithOneFadeOneOnHideAndOneSound)
{
    // The handler is added to the description before the dialog is opened from it.
    run("hides = 0; dialogs.DIALOG_SETTINGS.onHide = function() hides = hides + 1 end");
    DialogSettings* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    // Keeps the dialog alive after the scene lets go of it, so that isObsolete() can still be
    // asked at the end.
    Tovan2::SmartPtr<DialogSettings> held(dialog);
    // Moves the volume away from 0.75, so that close has something to put back, just as cancel
    // does.
    dialog->getSoundSlider()->setValue(0.1f);
    // Taken once the dialog is open, so sounds made by showing it are already in the count.
    const size_t before = playing().size();
    dialog->close();
    frame(16);
    // The second frame would bring out a repeated hide, which the counts below would then show.
    frame(16);
    EXPECT_EQ(global("hides"), "1");
    int hideSounds = 0;
    for (const std::string& id : playing())
        hideSounds += id == std::string(DialogCare::HIDE_SOUND) + ":default" ? 1 : 0;
    EXPECT_EQ(hideSounds, 1);
    // A rise of exactly one shows that closing made no sound besides the hide sound.
    EXPECT_EQ(playing().size(), before + 1);
    EXPECT_FLOAT_EQ(soundManager().getSoundVolume(), 0.75f);
    EXPECT_TRUE(dialog->isObsolete());
}

TEST_F(DialogSettingsTest, CreditsOpenOverTheSettings)
{
    DialogSettings* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    click(button(dialog, DialogSettings::CREDITS_BUTTON));
    Tovan2::Dialog* credits = scene->findDialog(DialogSettings::CREDITS_DIALOG);
    ASSERT_NE(credits, nullptr);
    // The credits come right after the settings among the scene's children, which places them on
    // top while the settings stay open beneath.
    EXPECT_EQ(dialog->getSibling(), credits);
    EXPECT_FALSE(dialog->isHiding());
}

TEST_F(DialogSettingsTest, MissingWidgetsStayOffAndTheRestStillWorks)
{
    // Replaces the whole description from SetUp, leaving just the sound slider and the OK button.
    run("dialogs.DIALOG_SETTINGS = { class = 'DialogSettings', width = 400, height = 300, components = {"
        " { class = 'Slider', name = 'SLIDER_FXVOL', width = 200, height = 10, minX = 10, maxX = 190 },"
        " { class = 'Button', name = 'BUTTON_OK', width = 80, height = 30 } } }");
    std::shared_ptr<CarePlayer> player = addPlayer("Ann");
    player->setDifficulty(2);
    DialogSettings* dialog = openSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getFullscreenSwitch(), nullptr);
    EXPECT_EQ(dialog->getMusicSlider(), nullptr);
    EXPECT_EQ(dialog->getDifficultySwitch(2), nullptr);
    // A tick has to get by without the full screen switch and the music slider.
    dialog->tick(16);
    dialog->getSoundSlider()->setValue(0.5f);
    EXPECT_FLOAT_EQ(soundManager().getSoundVolume(), 0.5f);
    click(button(dialog, DialogSettings::OK_BUTTON));
    EXPECT_EQ(settings->saves, 1);
    EXPECT_FLOAT_EQ(settings->getSoundVolume(), 0.5f);
    // With no music slider to read, OK leaves the stored music volume as it was. The window and
    // the difficulty below are kept in the same way.
    EXPECT_FLOAT_EQ(settings->getMusicVolume(), 0.25f);
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_EQ(player->getDifficulty(), 2);
}

} // namespace
