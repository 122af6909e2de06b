#pragma once
// The character that is treated: it queues at the desk of the room of its next step, is put on
// work stations, gains hearts from treatments and loses them while it waits, and leaves through
// the check-out desk, or at once when it finds no place on arrival. Its health is a count of
// hearts shown by a row above it; at −1 it drools and the level picks it up.
#include "engine/core/containers/LiveInstances.h"
#include "engine/core/containers/SmartPtr.h"
#include "game/care/characters/CareCharacter.h"
#include "game/world/stations/Desk.h"
#include "game/world/timer/Timer.h"
#include "game/world/values/PendingCounter.h"

#include <climits>
#include <map>
#include <memory>
#include <string>

class HealthSprite;

// Every live patient is listed (LiveInstances), so that the ward finds its own without a walk of the
// tree.
class Patient : public CareCharacter, public iCheckOutPatient, public Tovan2::LiveInstances<Patient>
{
public:
    // Health limits: the bottom drools; the top is golden once the level has introduced it.
    static constexpr int BOTTOM_HEALTH = -1;
    static constexpr int TOP_HEALTH = 4;
    static constexpr int GOLDEN_HEALTH = 5;
    // The health before the description sets it: outside the game's range.
    static constexpr int UNSET_HEALTH = 6;
    // A heart shows no drain during the first part of every interval.
    static constexpr int FILL_DELAY = 2000;
    // The drool pick-up mark among the world sprite's flags.
    static constexpr int DROOL_FLAG = 0x100;
    // The first present floats this far above the patient's floater point, where the hearts it paid
    // float at the same moment: clear of their 32-pixel heart (its 40-pixel icon's middle 36 pixels
    // away, and a little more). Presents handed in one go rise this far above, and start this much
    // later than, the one before.
    static constexpr float PRESENT_CLEARANCE = 44.0f;
    static constexpr float PRESENT_RISE = 35.0f;
    static constexpr int PRESENT_DELAY = 200;

    // "idle", with a hidden heart row in the level's game layer.
    Patient();
    // A drop preview: the template's health, drop times, timer and clothes; a heart row of its own.
    Patient(const Patient& other);
    Patient& operator=(const Patient&) = delete;
    ~Patient() override;

    // Patients come from Lua descriptions only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // "hasNormalClothes", the care character's keys, then the health keys; the row is set up.
    void set(const Tovan2::LuaVar& description) override;
    // The shadow, the heart row and the heart change display go too.
    void setObsolete(bool obsolete) override;
    // Joins or leaves the queue of its step, loses health while it waits, fades its row.
    void tick(int ms) override;
    // "_NORMAL" appended while in ordinary clothes.
    std::string getBaseAnimation() override;
    // The row moves to the top edge of the new image.
    void playAnimationByName(const std::string& name, int cycles, int whenFinished, int frameTime) override;
    // The station's floater point while at one.
    Tovan2::Point_t<float> getFloaterWorldPosition() override;
    // Hearts fly from the heart row; golden exactly for a golden patient.
    // The hearts the patient brings as it pays, handed to the shift, which takes them once from a
    // patient the ward admitted and no more than its worth (WORTH_HEARTS); anything else it refuses
    // with a line naming the call, the hearts kept. The level measures its bonuses against them.
    void addHeartsWithFloater(int count, bool gold) override;
    // The most a patient brings: its hearts at their fullest (golden), and one.
    static constexpr int WORTH_HEARTS = 6;
    // A patient on a station that is not clickable is picked by clicking the station.
    bool def_isInside(float x, float y) override;
    // "#SICK" on a sick walk; "#SELECTED" in place of the emotion while selected.
    std::string calcImageName(const std::string& animation) override;
    // The heart row and its change display follow.
    void onPositionChanged() override;
    // Calls the scripts' "setWalkPatient"; never takes the click.
    bool onClick() override;
    // A sound and the due entertainment arrow on becoming selected.
    void setSelected(bool selected) override;
    // "SICK" at health 2 or less.
    std::string getWalkAnimation() override;
    // In the check-out line the patient is at the check-out.
    void onWaitInQueue() override;
    void onStateEnter(const std::string& newState, const std::string& previousState) override;
    void onEnterStation(Station* station) override;
    void onLeaveStation(Station* station) override;
    // Slippers in hospital clothes.
    std::string getWalkSoundId() override;
    // Dressed at once unless the treatment includes the dressing room.
    void setDisease(const std::shared_ptr<Disease>& disease) override;
    // A finished walk ends in the queue or at the check-out.
    void onTaskFinished(Task* task) override;
    // A queue task handed to a patient standing on its place ends the walk it did not need.
    void onTaskAssigned(Task* task) override;

    // ---- health ----
    // Lets one heart go each time its interval runs out.
    virtual void dropHealthTick(int ms);
    // Whether the health drops now (waiting, not walking, not at the top, no story running …).
    virtual bool healthDropping();
    // The interval for the current health starts again.
    void resetHealthDropTimer() override;
    virtual void onHealthChanged(int oldHealth, int newHealth);

    // The change actually made, limited to −1 … top; a patient at the top loses nothing.
    int addHearts(int delta, bool immediate, bool playSound);
    // addHearts with its display: a floater and sound on a loss, flying hearts on a gain.
    int addHealth(int hearts);
    // Amounts arrive in the row.
    void commitHealth(int amount);
    void showHeartChange(bool gained);
    // The heart change display has ended; a display replaced since is left alone.
    void clearHeartChange(Tovan2::GameNode* display);
    // The top health on this level: golden when introduced.
    int getTopHealth() const;

    // The health's name; every health below 1 is "seriouslysick", above 5 "gold".
    std::string getHealthName() const;
    // A name of the list sets the health (the change stays pending); any other changes nothing.
    void setHealthName(const std::string& name);
    // The index of a health name, −1 for any other text.
    static int healthByName(const std::string& name);

    int getHealth() const { return m_health.getTarget(); }
    const PendingCounter& getHealthCounter() const { return m_health; }
    int getDropTime(int health) const;
    void setDropTime(int health, int ms) { m_dropTimes[health] = ms; }
    const Timer& getHealthDropTimer() const { return m_healthDropTimer; }
    HealthSprite* getHealthSprite() const { return m_healthSprite.get(); }
    SpriteExt* getHeartChange() const { return m_heartChange.get(); }
    void setHealthIconActive(bool active);

    // ---- clothes, selection, presents ----
    bool isInHospitalClothes() const { return m_inHospitalClothes; }
    // A patient without normal clothes always wears hospital clothes.
    void setInHospitalClothes(bool inHospitalClothes);
    bool hasNormalClothes() const { return m_hasNormalClothes; }
    void setHasNormalClothes(bool has) { m_hasNormalClothes = has; }
    bool getDropHealth() const { return m_dropHealth; }
    void setDropHealth(bool drop) { m_dropHealth = drop; }
    bool isEntertainHintShown() const { return m_entertainHintShown; }
    void setEntertainHintShown(bool shown) { m_entertainHintShown = shown; }
    float getHealthDropMultiplier() const { return m_healthDropMultiplier; }
    void setHealthDropMultiplier(float multiplier) { m_healthDropMultiplier = multiplier; }
    const std::string& getSelectSound() const { return m_selectSound; }
    void setSelectSound(const std::string& sound) { m_selectSound = sound; }
    bool doesDrool() const { return m_doesDrool; }
    void setDoesDrool(bool drool) { m_doesDrool = drool; }
    // A present drawn from the patient's "presents" table rises above it, the index-th of a batch
    // (0 to MAX_PRESENT_INDEX), and is counted in the profile. Only a patient counted as paid hands
    // a present, once, and only one with a picture; anything else is refused with a line.
    void handPresent(int index);
    bool hasHandedPresent() const { return m_presentHanded; }
    static constexpr int MAX_PRESENT_INDEX = 9;

    // ---- the check-out's count ----
    // Counts the patient as healed in the current profile, once: a patient the ward admitted,
    // treated to the end and come to the check-out by its own walk, as it pays. Anything else (a
    // drop copy, a patient elsewhere, one counted already) counts nothing and is said in a line,
    // once per patient. True when counted; the shift's check-out tallies (golden patients, the
    // run) move with it.
    bool countPaid();
    bool isCountedPaid() const { return m_countedPaid; }
    // Why the patient pays nothing at the check-out, neither its hearts nor its count: null when it
    // may pay. Its pay is its treatment's: it is admitted, treated to the end and waits at the
    // check-out, which it reached by its own walk.
    const char* whyNotPaying() const;
    // Refuses the patient's pay for `why`, with one line per patient whichever of its hearts and
    // its count asks first.
    void refusePay(const char* why);

    // ---- the check-out's view ----
    bool hasTreatmentStepsLeft() const override;
    Tovan2::SmartPtr<Character> makeDropCopy() override;

    // The class "Patient" on "CareCharacter" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // "walking to queue" and "walking to checkout" end: the patient stands on its place.
    void arriveAtQueuePlace();
    void arriveAtCheckout();
    // On the point its queue task works at, where the task system takes no walk.
    bool standsOnQueuePlace();
    // A hidden row of hearts, in the level's game layer unless told otherwise.
    void createHealthSprite(bool inGameLayer);
    // The starting health from "hearts" or the disease, and the row set up for it.
    void loadHealth(const Tovan2::LuaVar& description);
    // The entertainment hint of the room on a loss, shown once per patient.
    void showEntertainmentHint();
    // The arrow at the room's entertainment object, when its first hint was seen.
    void showEntertainmentArrow();
    // The row at the top edge of the image, following the patient.
    void placeHealthSprite();
    void setGroupClickable(bool clickable);
    void setStationClickable(bool clickable);
    void playSoundAtScreen(const std::string& sound);

    PendingCounter m_health{INT_MIN, INT_MAX, false};
    std::map<int, int> m_dropTimes;
    Timer m_healthDropTimer;
    Tovan2::SmartPtr<HealthSprite> m_healthSprite;
    Tovan2::SmartPtr<SpriteExt> m_heartChange;
    bool m_inHospitalClothes = false;
    bool m_hasNormalClothes = true;
    bool m_dropHealth = true;
    bool m_entertainHintShown = false;
    float m_healthDropMultiplier = 1.0f;
    std::string m_selectSound;
    bool m_doesDrool = true;
    // Made while a level was current: the ward admitted it.
    bool m_admitted = false;
    bool m_countedPaid = false;
    bool m_countRefusalSaid = false;
    // Whether it came to the check-out by its own walk (not set there by a script).
    bool m_walkedToCheckout = false;
    bool m_presentHanded = false;
};
