#pragma once
// The ward's person: a character that may carry a disease, has a profile (made on first request
// from its Lua table), plays idle animations now and then, shows in its overhead balloon the icon
// of the station it should go to next with a counter of the treatments still to come, and can show
// the double-heart gauge a work station starts: a draining fill with a blinking icon that turns
// into a bonus effect when the work starts in time.
#include "engine/core/containers/SmartPtr.h"
#include "game/care/characters/CharacterProfile.h"
#include "game/care/characters/PatientState.h"
#include "game/world/characters/Character.h"
#include "game/world/timer/Timer.h"

#include <memory>
#include <optional>
#include <string>

namespace Tovan2
{
class Factory;
class LuaState;
class Sprite;
} // namespace Tovan2

class Disease;
class Queue;
class QueuePosition;
class Room;

class CareCharacter : public Character
{
public:
    static constexpr const char* COUNTER_IMAGE = "TREATMENT_COUNT:icons";
    static constexpr const char* DOUBLE_HEART_IMAGE = "ICON_DOUBLE_HEART";
    static constexpr const char* DOUBLE_HEART_PARTICLES = "DOUBLE_HEART";
    static constexpr const char* SHADOW_IMAGE = "CHARACTER_SHADOW";
    // The gauge's icon blinks in the last second, a quarter second per blink.
    static constexpr int GAUGE_BLINK_FROM_MS = 1000;
    static constexpr int GAUGE_BLINK_PERIOD_MS = 250;
    static constexpr int GAUGE_BLINK_VISIBLE_MS = 125;

    CareCharacter();
    // The profile and a copy of the disease; new timers, no gauge, no counter, not special.
    CareCharacter(const CareCharacter& other);
    CareCharacter& operator=(const CareCharacter&) = delete;
    ~CareCharacter() override;

    // The character's keys, then "diseaseDesc", "profileName", "profileAge", "characterKind"; then
    // the idle timer is armed.
    void set(const Tovan2::LuaVar& description) override;
    // The character's tick, then the gauge, the idle animations and the walk sound's volume.
    void tick(int ms) override;
    // The overhead, with the treatment counter on it again.
    void createOverhead(const std::string& id, Tovan2::GameNode* parent, bool playSample,
                        bool doPop) override;
    // The overhead goes and the gauge with it.
    void removeOverhead(bool doPop) override;
    std::string getShadowResource() override { return SHADOW_IMAGE; }
    // The object's hook, then the shadow hides under sitting and lying animations.
    void onPositionChanged() override;
    // The world sprite's shadow, centred.
    void updateShadow() override;
    // Leaving, drooling and going to a station give the queue spot up.
    bool releasesQueueSpotOnWalk() override;
    // Idle states rearm the idle animations, working at a station plays the gauge's bonus, any
    // other state stops the idle animations.
    void onStateEnter(const std::string& newState, const std::string& previousState) override;
    // Only a ward state's name is taken; any other (the empty one too) is logged and changes
    // nothing, so a script's typo cannot leave the character in a state no code reacts to.
    void setState(const std::string& name) override;
    void setState(PatientState state);
    // None before the first state is set.
    std::optional<PatientState> getPatientState() const;

    // The previous disease is released.
    virtual void setDisease(const std::shared_ptr<Disease>& disease);

    // Fills the profile from the Lua table while it has no name; returns it.
    const CharacterProfile& getProfile();
    // The icon of the station of the due step (one that can take the character now first, then an
    // upgraded one, then the earlier one) with the counter; with no step left the room's check-out
    // desk icon. Nothing without a disease.
    void createStationOverhead(bool doPop);
    // Shows the overhead iconId with its "_FILL" sprite draining over the duration (ms) and the
    // double-heart icon.
    void startDoubleHeartGauge(const std::string& iconId, int duration);
    // Shows the number of treatments after the due one on the overhead; hidden without steps left
    // or before the level has introduced the counter.
    void updateTreatmentCounter();
    // Takes the best free place of the queue and a queue task; false when the queue is full.
    bool enterQueue(Queue* queue);
    // Joins the queue of the "queueIn" desk of the room that holds the due step's station.
    bool enterCurrentStepQueue();
    // Whether that queue exists and has a free place; nothing is taken.
    bool canEnterCurrentStepQueue();
    // The sound the scripts' "getRandomPositiveSoundId" names, panned by the screen position.
    void playPositiveSound();
    // The next idle animation after a random time between the idle timeout values.
    void rearmIdleTimer();

    // Scripts' step list changes; both update the counter and do nothing without a disease.
    void insertStep(const std::string& id);
    void removeCurrentStep();
    // The value of the due step; empty when none is due or the level does not know it.
    std::string getCurStepValue() const;
    bool hasDiseaseStepsLeft() const;

    const std::shared_ptr<Disease>& getDisease() const { return m_disease; }
    // The profile as it stands, without filling it.
    const CharacterProfile& peekProfile() const { return m_profile; }
    CharacterProfile& editProfile() { return m_profile; }
    bool isSpecial() const { return m_special; }
    void setSpecial(bool special) { m_special = special; }
    Tovan2::Sprite* getCounterSprite() const { return m_counterSprite.get(); }
    Tovan2::Sprite* getDoubleHeartIcon() const { return m_doubleHeartIcon.get(); }
    Tovan2::Sprite* getDoubleHeartFill() const { return m_doubleHeartFill.get(); }
    Timer& getDoubleHeartTimer() { return m_doubleHeartTimer; }
    Timer& getIdleTimer() { return m_idleTimer; }

    // The class "CareCharacter" on "Character" (registered first when missing) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Places the counter at the overhead's top right corner as its last child.
    void attachCounterToOverhead();
    void tickDoubleHeartGauge(int ms);
    void tickIdleAnimation(int ms);
    void playDoubleHeartBonus();
    void releaseDoubleHeartGauge();
    // The queue of the "queueIn" desk of the room of the due step's station; null when any link
    // is missing.
    Queue* findCurrentStepQueue() const;
    bool animationOrTaskAnimationRuns() const;

    std::shared_ptr<Disease> m_disease;
    Tovan2::SmartPtr<Tovan2::Sprite> m_counterSprite;
    Tovan2::SmartPtr<Tovan2::Sprite> m_doubleHeartIcon;
    Tovan2::SmartPtr<Tovan2::Sprite> m_doubleHeartFill;
    Timer m_doubleHeartTimer{0, 0};
    CharacterProfile m_profile;
    Timer m_idleTimer{0, 0};
    bool m_special = false;
};
