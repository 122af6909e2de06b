#pragma once
// The yoga minigame: the patient's figure has five limbs, each a picture with one frame per
// position, and beside it a guide figure shows the pose to take. At the start every limb matches
// its guide; then level + 1 limbs are moved away and their guide limbs blink. A click on a moved
// limb steps it to its next position with a short cross-fade. READY judges every moved limb at
// once: its guide blinks green, the limb green when it matches and red when not, a check or cross
// mark follows, and each matching limb pays one reward; with any limb wrong the minigame ends a
// second after the blinks. The first play walks through one limb with the resident's messages.
// Its Lua class is "Yoga".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/minigames/MiniGame.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace Tovan2
{
class Button;
class Factory;
class LuaState;
class ModifierBlink;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class Object;

class Yoga : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "Yoga";
    static constexpr int LIMBS = 5;
    static constexpr const char* LIMB_PREFIX = "APPENDIX";
    static constexpr const char* GUIDE_PREFIX = "GUIDE";
    static constexpr const char* HIGHLIGHT_SUFFIX = "_HL";
    // The figure is drawn for each patient look (minigame/PatientLook.h) in MASK_SECTION: limb i of
    // look L is the picture MASK_PREFIX + "APPENDIX" + i + "_" + L, in the layout limb's frames,
    // with the hit mask of that name + "_MASK"; the sprite BODY_NAME, where the layout has one, is
    // MASK_PREFIX + BODY_NAME + "_" + L. The figure wears the default look until the game shows for
    // its patient.
    static constexpr const char* MASK_PREFIX = "YOGA_";
    static constexpr const char* MASK_SECTION = "minigames";
    static constexpr const char* BODY_NAME = "BODY";
    static constexpr const char* READY_COMMAND = "READY";
    static constexpr const char* OK_IMAGE = "YOGA_OK:minigames";
    static constexpr const char* WRONG_IMAGE = "YOGA_WRONG:minigames";
    static constexpr const char* POSITION_SOUND = "SND_YOGA_POSITION:sound";
    static constexpr const char* TUTORIAL_TEXT_PREFIX = "MINIGAME_YOGA_TUT";
    static constexpr const char* FIRST_TUTORIAL_TEXT = "MINIGAME_YOGA_TUT1";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_YOGA_TUT5";
    static constexpr const char* GUIDE_ARROW = "YOGA_TUT1";
    static constexpr const char* LIMB_ARROW = "YOGA_TUT2";
    // The resident's balloon, above the resident as in the other minigames.
    static constexpr int MESSAGE_X = 704;
    static constexpr int MESSAGE_Y = 43;
    // The limb arrow points this far below the limb's top.
    static constexpr float ARROW_DROP = 50.0f;
    static constexpr int GUIDE_BLINK_MS = 300;
    static constexpr int CROSS_FADE_MS = 300;
    static constexpr int CROSS_FADE_DELAY_MS = 100;
    static constexpr int JUDGE_BLINK_MS = 100;
    static constexpr int WHITE_FADE_MS = 100;
    static constexpr int MARK_FRAME_MS = 100;
    static constexpr int FINISH_DELAY_MS = 1000;

    Yoga();
    ~Yoga() override;

    // ---- the minigame's operations ----

    // The base's configuration, then the limbs, guides, highlights, READY and the limbs' masks;
    // refused (logged) when one is missing or a limb has fewer than two positions.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's level; refused when fewer limbs can move than the level asks to change.
    void setLevel(int value) override;
    // The base's show, then the pose: targets drawn, level + 1 limbs moved, their guides blinking.
    void onShown() override;
    // The base's start, the limbs to click in the log, then the tutorial's first page.
    void start() override;
    // The base's clock, then the hover highlight of the moved limb under the pointer.
    void tick(int ms) override;
    // The base's handling; READY judges the pose.
    void onCommand(const std::string& command, Tovan2::GameNode* sender) override;
    // The base's handling, then the tutorial's OKs.
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // ---- input: never consumed, so the dialog's buttons keep theirs ----

    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;

    // A click at a screen point: the moved limb there steps to its next position.
    void clickAt(float x, float y);
    // Every moved limb judged at once.
    void judge();
    // The tutorial step; nothing outside the tutorial.
    void showTutorialStep(int step);

    // ---- state ----

    Object* getLimb(int i) const;
    Tovan2::Sprite* getGuide(int i) const;
    Tovan2::Sprite* getGuideHighlight(int i) const;
    Tovan2::Button* getReady() const { return m_ready.get(); }
    int getTargetFrame(int i) const;
    // The moved limbs, in ascending order once the pose is set.
    const Tovan2::ROVodiru<int32_t>& getChanged() const { return m_changed; }
    bool isInputOn() const { return m_inputOn; }
    bool isJudged() const { return m_judged; }
    // The first moved limb whose shape holds the screen point; null when none.
    Object* limbAt(float x, float y) const;
    // Clicks that bring the limb to its target.
    int clicksNeeded(int i) const;
    // A screen point that hits the limb in every position it takes and no other limb in any of
    // theirs; the limb's centre when its shape leaves none.
    Tovan2::Point_t<float> clickPointOf(int i) const;
    // The centre of READY on the screen.
    Tovan2::Point_t<float> readyPoint() const;

    // The class "Yoga" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    std::vector<TutorialNeed> tutorialNeeds() const override;
    void onTutorialAbandoned() override;

private:
    bool findFigure();
    // Every look's limbs, masks and body there and fitting the layout's limbs.
    bool checkLooks();
    // The figure in the look's pictures and masks (checked by checkLooks).
    void dress(const std::string& look);
    void setUpPose();
    // The judgement of one moved limb after its guide's blink (null: at once); whether it matches.
    bool judgeLimb(int limb, const std::shared_ptr<Tovan2::Modifier>& guideBlink);
    // The old position, drawn just above the limb, dissolves into the new one.
    void crossFade(Object* limb);
    Tovan2::Point_t<float> findClickPoint(int i) const;
    void placeLimbArrow();
    // A line per moved limb and one for READY, for whoever drives the game from outside.
    void logPlay() const;
    Tovan2::Point_t<float> checkMarkPoint(int limb);

    std::array<Tovan2::SmartPtr<Object>, LIMBS> m_limbs;
    std::array<Tovan2::SmartPtr<Tovan2::Sprite>, LIMBS> m_guides;
    std::array<Tovan2::SmartPtr<Tovan2::Sprite>, LIMBS> m_guideHighlights;
    std::array<int32_t, LIMBS> m_targetFrames{};
    Tovan2::SmartPtr<Tovan2::Button> m_ready;
    Tovan2::ROVodiru<int32_t> m_changed;
    std::shared_ptr<Tovan2::ModifierBlink> m_guideBlink;
    // Each limb's click point in its own space, found when first asked for.
    mutable std::array<std::optional<Tovan2::Point_t<float>>, LIMBS> m_clickPoints;
    Tovan2::Point_t<float> m_pointer;
    bool m_hasPointer = false;
    bool m_inputOn = true;
    bool m_posed = false;
    bool m_judged = false;
};
