#pragma once
// A world object that walks: a person of the ward. It keeps a named state with Lua hooks on every
// change, a facing direction that picks its images, a walk speed and the timing of its walk frames,
// an emotion that is part of its image names, a looping walk sound that follows it on the screen,
// its ticket in a queue and the station it is in. The walk task moves it; this class answers what
// the walk needs.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "game/world/objects/Object.h"
#include "game/world/sound/WorldSound.h"

#include <memory>
#include <string>

namespace Tovan2
{
class SoundNode;
} // namespace Tovan2

class QueuePosition;
class QueueSpot;
class Station;
class Task;

class Character : public Object
{
public:
    enum eDirection : int
    {
        DIRECTION_UP = 0,
        DIRECTION_DOWN = 1,
        DIRECTION_LEFT = 2,
        DIRECTION_RIGHT = 3,
    };
    static constexpr int DIRECTION_COUNT = 4;
    // The least speed a walk computes with: modifiers may bring the speed to zero or below.
    static constexpr float MIN_WALK_SPEED = 0.01f;
    // The speed a walk and its frame times use: at least MIN_WALK_SPEED, also for a speed that is
    // not a number (value modifiers can make it so), and finite.
    static float usableWalkSpeed(float speed);
    // "up", "down", "left", "right", indexed by direction.
    static const char* const directionNames[DIRECTION_COUNT];
    // The index of a direction name; −1 for any other text.
    static int directionByName(const std::string& name);

    Character();
    // A clone shares the queue spot; it has no walk sound until its walkSound is set.
    Character(const Character& other);
    Character& operator=(const Character&) = delete;
    // Drops the queue spot; a walk sound stops and goes to the purge.
    ~Character() override;

    // The object's keys, then the character's; a new pitch variation each time.
    void set(const Tovan2::LuaVar& description) override;
    // The object's tick, then the walk sound follows the character on the screen.
    void tick(int ms) override;
    // A script's tick by a time that is no frame is refused, told once per character.
    void refuseTick(double ms);
    // The level's value, then the station's and the queue place's modifiers.
    float calcValue(const std::string& name, float defaultValue) override;
    // The world sprite's name with the direction and, but for an idle look not facing down, the
    // emotion.
    std::string calcImageName(const std::string& animation) override;
    // Walk animations: one frame per walk frame distance at the current speed.
    int getAnimationFrameTime(const std::string& animation) override;
    // Stands on the bottom centre of its image, raised by its floor.
    void updateAnchor() override;
    // Shows the walk images once, then stands facing down in its default animation.
    void onCreate() override;
    void onTaskFinished(Task* task) override;
    // The station's, or the queued-for station's work position, or the cell under the character.
    Target getWorkTarget() override;

    virtual void setEmotion(const std::string& emotion);
    // "RUN" for a running base animation, else the emotion.
    virtual std::string getWalkAnimation();
    // Keeps the walk cycle's phase across a turn.
    virtual void setDirection(int direction);
    virtual void setWalkSpeed(float speed) { m_walkSpeed = speed; }
    // A new spot on the free position replaces the one held.
    virtual void createQueueSpot(const std::shared_ptr<QueuePosition>& position);
    virtual void resetQueueSpot();
    virtual bool releasesQueueSpotOnWalk() { return true; }
    virtual void onWaitInQueue() {}
    virtual void onWalkToQueue(int /*index*/) {}
    // Faces down in the default animation.
    virtual void playIdle(int index);
    virtual void onStateEnter(const std::string& /*newState*/, const std::string& /*previousState*/) {}
    virtual void onStateLeave(const std::string& /*oldState*/, const std::string& /*newState*/) {}
    virtual void onComeToStation(Station* /*station*/) {}
    virtual void onEnterStation(Station* station);
    virtual void onLeaveStation(Station* station);
    virtual std::string getWalkSoundId();

    // Calls the Lua hooks "onStateLeave" (when a state was set) and "onStateEnter" (when the new one
    // is not empty); the same state again calls both again. Virtual so that a kind of character can
    // refuse names it does not know, scripts' included.
    virtual void setState(const std::string& state);
    // The calculated speed, times the vertical multiplier while facing up or down; units per second.
    float getWalkSpeed();
    // Makes the looping walk sound on the first walk, resumes it on the next ones.
    void startWalkSound();
    // Pauses the walk sound when the walk arrives; the next walk resumes it.
    void pauseWalkSound();
    // Stops the walk sound and lets it go; the next walk makes a new one.
    void dropWalkSound();
    // The work target of waiting in the queue: the queued-for station's exit, else the spot.
    Target getQueueSpotTarget();

    const std::string& getState() const { return m_state; }
    const std::string& getPreviousState() const { return m_previousState; }
    const std::string& getEmotion() const { return m_emotion; }
    int getDirection() const { return m_direction; }
    float getBaseWalkSpeed() const { return m_walkSpeed; }
    float getWalkFrameDistanceHor() const { return m_walkFrameDistanceHor; }
    void setWalkFrameDistanceHor(float distance) { m_walkFrameDistanceHor = distance; }
    float getWalkFrameDistanceVer() const { return m_walkFrameDistanceVer; }
    void setWalkFrameDistanceVer(float distance) { m_walkFrameDistanceVer = distance; }
    float getVerticalWalkMultiplier() const { return m_verticalWalkMultiplier; }
    void setVerticalWalkMultiplier(float multiplier) { m_verticalWalkMultiplier = multiplier; }
    const std::shared_ptr<QueueSpot>& getQueueSpot() const { return m_queueSpot; }
    // The station the character is in; null once it is gone.
    Station* getStation() const;
    const std::string& getWalkSound() const { return m_walkSound; }
    void setWalkSound(const std::string& name) { m_walkSound = name; }
    Tovan2::SoundNode* getWalkSoundNode() const { return m_walkSoundNode.get(); }
    float getSoundVariation() const { return m_soundVariation; }
    float getWalkSoundVolume() const { return m_walkSoundVolume; }

    // The class "Character" on "Object" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    bool m_refusedTickTold = false;
    // The settings the constructor and the copy share.
    void applyCharacterLook();
    // The object whose place in a queue the character holds, when it is a station.
    Station* queuedStation() const;
    void updateWalkSound();

    std::string m_state;
    std::string m_previousState;
    std::string m_emotion;
    int m_direction = DIRECTION_DOWN;
    float m_walkSpeed = 200.0f;
    float m_walkFrameDistanceHor = 12.0f;
    float m_walkFrameDistanceVer = 6.0f;
    std::shared_ptr<QueueSpot> m_queueSpot;
    float m_verticalWalkMultiplier = 1.0f;
    // Stations may go while the character lives.
    Tovan2::WeakRef<Station> m_station;
    Tovan2::SmartPtr<Tovan2::SoundNode> m_walkSoundNode;
    std::string m_walkSound;
    float m_soundVariation = 1.0f;
    float m_walkSoundVolume = 1.0f;
};
