#pragma once
// The shift's heads-up display: it finds the display's controls once the level has built its
// display, keeps the score bar, its target and expert marks, the arrows and the clock up to date
// with the level's hearts and time, puts the shift indicator over the scene, and owns the story
// elements (the black bars, the "click to continue" prompt and the skip button) with the story's
// fade. The level owns one and calls it; it holds no control of its own: the display tree does.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"

#include <memory>

namespace Tovan2
{
class Button;
class GameNode;
class Label;
class ModifierAlpha;
class ModifierGroup;
class Sprite;
} // namespace Tovan2

class CareLevel;
class EventBar;
class ThresholdSprite;

class CareLevelHud
{
public:
    explicit CareLevelHud(CareLevel& level);
    // The shift indicator leaves the scene with the display.
    ~CareLevelHud();
    CareLevelHud(const CareLevelHud&) = delete;
    CareLevelHud& operator=(const CareLevelHud&) = delete;

    // After the level built a display (null when it has none): the controls looked up, the event
    // bar published to Lua as "eventBar", the shift indicator moved to the scene, the bar and clock
    // drawn and the story elements made anew.
    void build(Tovan2::GameNode* display);

    void layoutTargetMarks();
    void updateScoreBar();
    void updateClock();
    void updateTargetArrows();
    // The skip button shows while a skippable story animation has run its time.
    void updateSkipButton();

    // The bars slide in, the story fade goes to 0 and the menu button is disabled.
    void showStoryBars();
    // The bars slide out, the fade goes back to 1, the prompts hide and the menu button is enabled.
    void hideStoryBars();
    // The story fade's value; 1 until a story has started one.
    float storyFadeValue() const;
    void showSkip();
    void hideSkip();
    void showClickToContinue();
    void hideClickToContinue();

    // Nothing when the display has no menu button.
    void setMenuButtonEnabled(bool enabled);
    // Hidden while the ward gives way to the shop (it lives in the scene, out of the layers).
    void hideShiftIndicator();
    // The indicator leaves the scene; the level is ending.
    void retireShiftIndicator();

    EventBar* getEventBar() const { return m_eventBar.peek(); }
    Tovan2::Button* getMenuButton() const { return m_menuButton.peek(); }
    // Whether the course offers the menu button now: not in a story, nor once the shift has ended.
    // What a script does to the button does not change it.
    bool isMenuButtonOffered() const { return m_menuButtonOffered; }
    Tovan2::Sprite* getScoreBar() const { return m_scoreBar.peek(); }
    Tovan2::Sprite* getStoryBarTop() const { return m_storyBarTop.get(); }
    Tovan2::Sprite* getStoryBarBottom() const { return m_storyBarBottom.get(); }
    Tovan2::Button* getSkipButton() const { return m_skipButton.get(); }
    Tovan2::Label* getClickToContinueLabel() const { return m_clickToContinueLabel.get(); }

private:
    void findControls(Tovan2::GameNode* root);
    void showShiftIndicator();
    void createStoryElements();
    // Both bars slide in or out, with the story fade, in one animation group.
    void slideStoryBars(bool in);
    void startStoryFade(float target, int durationMs, const std::shared_ptr<Tovan2::ModifierGroup>& group);

    CareLevel& m_level;

    // The display's controls (not owned: the display tree holds them).
    Tovan2::WeakRef<Tovan2::Button> m_menuButton;
    bool m_menuButtonOffered = true;
    Tovan2::WeakRef<Tovan2::Label> m_scoreLabel;
    Tovan2::WeakRef<Tovan2::Label> m_scoreValueLabel;
    // The heart count the value label shows.
    int m_scoreValueShown = 0;
    Tovan2::WeakRef<Tovan2::Label> m_targetLabel;
    Tovan2::WeakRef<Tovan2::Label> m_expertLabel;
    Tovan2::WeakRef<Tovan2::Sprite> m_scoreBar;
    Tovan2::WeakRef<Tovan2::Sprite> m_clockPointer;
    Tovan2::WeakRef<Tovan2::Sprite> m_clockPointerShadow;
    Tovan2::WeakRef<Tovan2::Sprite> m_clockAlert;
    Tovan2::WeakRef<ThresholdSprite> m_clockFill;
    Tovan2::WeakRef<Tovan2::Sprite> m_targetArrow;
    Tovan2::WeakRef<Tovan2::Sprite> m_expertArrow;
    Tovan2::WeakRef<Tovan2::Label> m_shiftIndicator;
    Tovan2::WeakRef<EventBar> m_eventBar;
    // The story elements (the display tree holds them too).
    Tovan2::SmartPtr<Tovan2::Button> m_skipButton;
    Tovan2::SmartPtr<Tovan2::Label> m_clickToContinueLabel;
    Tovan2::SmartPtr<Tovan2::Sprite> m_storyBarTop;
    Tovan2::SmartPtr<Tovan2::Sprite> m_storyBarBottom;
    std::shared_ptr<Tovan2::ModifierAlpha> m_storyFade;
};
