#pragma once
// The laser minigame: marks on a picture of the patient's body are burnt away by tracing each with
// the laser dot, from its start along its path to its end. Hovering, the dot shows whether a press
// there would start (or go on with) the current stroke; holding the button fires the laser and
// moving along the path burns the mark in path order. Leaving the path or skipping ahead stops the
// laser; a press at a wrong place also costs time. Each finished stroke pays one reward and shows
// the next stroke's guide line. The script chooses the strokes ("getAssignment") and where they
// lie ("getAnItemPosition"). The first play walks through one stroke with the resident's messages.
// Its Lua class is "Laser".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/laser/LaserStroke.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class Image;
class LuaState;
class ModifierGroup;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class Laser : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "Laser";
    static constexpr const char* BAR_CHILD = "BAR";
    static constexpr const char* IMAGE_SECTION = ":minigames";
    static constexpr const char* DOT_IMAGE = "LASER_DOT:minigames";
    static constexpr const char* FIRE_IMAGE = "LASER_FIRE:minigames";
    static constexpr const char* CROSSHAIR_OK_IMAGE = "LASER_CROSSHAIR_OK:minigames";
    static constexpr const char* CROSSHAIR_OFF_IMAGE = "LASER_CROSSHAIR_OFF:minigames";
    static constexpr const char* BACKGROUND_PREFIX = "LASER_BACKGROUND";
    static constexpr const char* LOOP_SOUND = "SND_LASER_LOOP:sound";
    // The key the loop's channel is kept under in its sound.
    static constexpr const char* LOOP_KEY = "minigame";
    static constexpr const char* TUTORIAL_TEXT_PREFIX = "MINIGAME_LASER_TUT";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_LASER_TUT3";
    static constexpr const char* START_ARROW = "LASER_TUT1";
    static constexpr const char* END_ARROW = "LASER_TUT2";
    // The resident's balloons open above its head, as in the other games: lower, they hid its face.
    static constexpr int MESSAGE_X = 705;
    static constexpr int MESSAGE_Y = 43;
    static constexpr int DOT_FRAME_MS = 80;
    static constexpr int FIRE_FRAME_MS = 40;
    static constexpr int SHRINK_MS = 200;
    // Bounds a description's numbers must keep: the game can be played and a move stays cheap.
    static constexpr int MAX_STROKES = 32;
    static constexpr int MAX_PATH_POINTS = 512;
    static constexpr float MAX_START_RADIUS = 200.0f;
    // A pointer move is tested in pixel steps; a longer jump is tested over this many.
    static constexpr int MAX_MOVE_STEPS = 4096;

    // The body pictures: 1 male, 2 not male, 3 male with dark skin.
    enum BodyType : int
    {
        BODY_MALE = 1,
        BODY_NOT_MALE = 2,
        BODY_MALE_DARK = 3,
    };

    Laser();
    // The loop sound stops.
    ~Laser() override;

    // ---- the minigame's operations ----

    // The base's configuration, then "allowedStartRadius", "allowedBackProgress",
    // "allowedForwardProgress" (an absent key keeps 1.0) and "penaltyTime"; refused (logged) when
    // one is unusable or the layout has no "BAR".
    bool init(const Tovan2::LuaVar& description) override;
    // The body, the item and its strokes from the script's assignment, then the base's show; an
    // assignment that cannot be played is refused and the minigame closes as failed.
    void onShown() override;
    // The base's start, the current stroke in the log, then the tutorial's first page.
    void start() override;
    // The dot shows exactly while play is on.
    void tick(int ms) override;
    // The base's end, and the loop sound stops.
    void finish() override;
    // The base's handling; OK on the last tutorial page ends the tutorial with its reward.
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // ---- input: never consumed, so the dialog's buttons keep theirs ----

    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;
    // The same rules at a screen point.
    void moveTo(float x, float y);
    void pressAt(float x, float y);
    void releaseButton();

    // Whether the point (in the stroke's space) is on the stroke's path where it was left; while
    // firing, an accepted point advances the stroke and may finish it.
    bool checkStrokePoint(const Tovan2::Point_t<float>& p, LaserStroke& stroke);
    // The tutorial page; nothing outside the tutorial.
    void showTutorialStep(int step);

    // ---- state ----

    float getAllowedStartRadius() const { return m_allowedStartRadius; }
    float getAllowedBackProgress() const { return m_allowedBackProgress; }
    float getAllowedForwardProgress() const { return m_allowedForwardProgress; }
    int getBodyType() const { return m_bodyType; }
    bool isFiring() const { return m_firing; }
    bool isBusy() const { return m_busy; }
    bool isMouseDown() const { return m_mouseDown; }
    const Tovan2::Point_t<float>& getLastPoint() const { return m_lastPoint; }
    Tovan2::Sprite* getDot() const { return m_dot.get(); }
    const std::shared_ptr<Tovan2::Image>& getDotImage() const { return m_dotImage; }
    const std::shared_ptr<Tovan2::Image>& getFireImage() const { return m_fireImage; }
    const std::shared_ptr<Tovan2::Image>& getCrosshairOkImage() const { return m_crosshairOkImage; }
    const std::shared_ptr<Tovan2::Image>& getCrosshairOffImage() const { return m_crosshairOffImage; }
    LaserItem* getLaserItem() const;
    // Every stroke of every item, in play order.
    std::vector<LaserStroke*> getStrokes() const;
    // The first stroke not finished; null when all are.
    LaserStroke* currentStroke() const;
    // The stroke's path points on the screen, from its start to its end.
    static std::vector<Tovan2::Point_t<float>> screenPath(LaserStroke& stroke);

    // The class "Laser" on "MiniGame" (registered first when missing), with "random".
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    std::vector<TutorialNeed> tutorialNeeds() const override;
    void onTutorialAbandoned() override;

private:
    // False (refused, logged) when the assignment cannot be played.
    bool buildPlayField();
    // The stroke of one assignment entry added to the item; false (refused) when it cannot be.
    bool addStroke(LaserItem& item, const Tovan2::LuaVar& entry, int number);
    // The current stroke's guide line shows and the script may animate it.
    void setupLineAnimation();
    void finishStroke(LaserStroke& stroke, const Tovan2::Point_t<float>& p);
    void activateLaser();
    void deactivateLaser(bool feedback, bool animated, bool particles);
    void stopLoopSound();
    // The dot's frames, one after another forever, in a new group that replaces laserGroup.
    void loopDotFrames();
    void cancelLaserGroup();
    // For whoever drives the game from outside: the current stroke's path on the screen.
    void logCurrentStroke() const;
    void placeArrowAt(const char* name, LaserStroke* stroke, const Tovan2::Point_t<float>& p);

    Tovan2::ROVodiru<Tovan2::SmartPtr<LaserItem>> m_laserItems;
    float m_allowedStartRadius = 1.0f;
    float m_allowedBackProgress = 1.0f;
    float m_allowedForwardProgress = 1.0f;
    // The scene's animation tree owns the group: its steps call back into this minigame.
    std::weak_ptr<Tovan2::ModifierGroup> m_laserGroup;
    std::shared_ptr<Tovan2::Image> m_dotImage;
    std::shared_ptr<Tovan2::Image> m_fireImage;
    std::shared_ptr<Tovan2::Image> m_crosshairOkImage;
    std::shared_ptr<Tovan2::Image> m_crosshairOffImage;
    bool m_firing = false;
    Tovan2::Point_t<float> m_lastPoint;
    Tovan2::SmartPtr<Tovan2::Sprite> m_dot;
    bool m_busy = false;
    int m_bodyType = BODY_MALE;
    bool m_mouseDown = false;
    bool m_built = false;
    int m_strokesDone = 0;
};
