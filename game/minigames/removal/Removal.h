#pragma once
// The removal maze: the player drags a marble along the path of a maze, one of the "versions",
// through level + 1 gates to the exit. A mask gives every pixel of the maze picture a value: the
// path falls in bands from the start towards the exit, the walls lie below the lowest band limit
// ("colorValues", rising). Each step from one band into the next lower one passes a gate and
// pays a reward; touching a wall or one of the animated obstacles while dragging costs
// "borderPenalty" milliseconds and sends the marble back to the gate passed last. The first play
// walks through one gate with the resident's messages. Its Lua class is "Removal".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/minigames/MiniGame.h"
#include "game/minigames/removal/RemovalMaze.h"
#include "game/minigames/removal/RemovalWayFinder.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class LuaState;
class Mask;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

class Object;
class SpriteExt;

class Removal : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "Removal";
    static constexpr const char* TUTORIAL_TEXT_PREFIX = "MINIGAME_REMOVAL_TUT";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_REMOVAL_TUT5";
    static constexpr const char* MARBLE_ARROW = "REMOVAL_TUT1";
    static constexpr const char* EXIT_ARROW = "REMOVAL_TUT2";
    static constexpr const char* CHECKPOINT_SOUND = "SND_CHECKPOINT:sound";
    static constexpr const char* SIDE_TOUCHED_SOUND = "SND_SIDE_TOUCHED:sound";
    static constexpr int MESSAGE_X = 704;
    static constexpr int MESSAGE_Y = 43;
    static constexpr int OBSTACLE_FRAME_MS = 300;

    Removal();
    ~Removal() override;

    // ---- the minigame's operations ----

    // The base's configuration, then the version drawn, its maze, gates, obstacles, marble and
    // exit; refused (logged) when the numbers, the mask or a picture cannot make a play.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's level; refused when the colour values or the gates are too few for it.
    void setLevel(int value) override;
    // The base's show; the gates of the level shown, the marble at its starting gate.
    void onShown() override;
    // The base's start, the obstacles' animations, the tutorial's first page, the way in the log.
    void start() override;
    void tick(int ms) override;
    // The base's handling; OK on the last tutorial page ends the tutorial with its reward.
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // ---- input: a grab is consumed, a move or a release never ----

    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;

    // The tutorial's reaction to an event; nothing outside the tutorial.
    void tutorialEvent(int event);

    // ---- state ----

    int getVersion() const { return m_version; }
    int getGateCount() const { return m_gates.size(); }
    Tovan2::Sprite* getGate(int i) const;
    int getObstacleCount() const { return m_obstacles.size(); }
    SpriteExt* getObstacle(int i) const;
    Object* getMarble() const { return m_marble.get(); }
    bool isDragging() const { return m_dragging; }
    int getBorderPenalty() const { return m_borderPenalty; }
    int getLastValue() const { return m_lastValue; }
    const std::vector<int>& getColorValues() const { return m_colorValues; }
    const Tovan2::Point_t<float>& getExitPos() const { return m_exitPos; }
    // The mask value under the marble now.
    int valueUnderMarble() const;
    // The band limits of the gate to pass next.
    MazeBand currentBand() const;
    // Where the marble starts (gate level's "marblePos") and where a touch sends it back now.
    Tovan2::Point_t<float> startPoint() const;
    Tovan2::Point_t<float> returnPoint() const;
    // The way from the marble to just past its next gate, in screen pixels; empty when none.
    std::vector<Tovan2::Point_t<float>> wayToNextGate() const;

    // The class "Removal" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    std::vector<TutorialNeed> tutorialNeeds() const override;
    void onTutorialAbandoned() override;

private:
    bool readColorValues(const Tovan2::LuaVar& list);
    bool buildMaze(const Tovan2::LuaVar& version);
    std::string checkLevel() const;
    // On the track: under the marble a value of the band below or higher, and it was in its band.
    bool onTrack(int value) const;
    bool touchesObstacle() const;
    void passGate();
    void sendBack(int value);
    void startObstacles();
    // For whoever drives the game from outside: where the marble is and the points to drag it
    // through to its next gate.
    void logWay() const;

    std::vector<int> m_colorValues;
    int m_version = 0;
    Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Sprite>> m_gates;
    Tovan2::ROVodiru<Tovan2::SmartPtr<SpriteExt>> m_obstacles;
    Tovan2::SmartPtr<Object> m_marble;
    std::shared_ptr<Tovan2::Mask> m_mask;
    MazeMask m_maskView;
    // Keeps what the logged way needs between the many times it is asked for.
    mutable MazeWayFinder m_wayFinder;
    Tovan2::Point_t<float> m_exitPos;
    Tovan2::Point_t<float> m_grabOffset;
    bool m_dragging = false;
    int m_borderPenalty = 0;
    int m_lastValue = INT_MAX;
};
