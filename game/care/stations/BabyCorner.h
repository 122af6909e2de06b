#pragma once
// The baby corner: a work station without a patient. A baby now and then needs something ("DIAPER",
// "BURP" or "MILK", passed in as triggers); the corner shows the need in its balloon with two
// hearts that fill as time passes and a cry plays. When the hero comes before the need lapses, the
// need is served and the corner pays 2, 1 or 0 hearts, more the sooner. Each need is described by
// the level's treatment step of the same name; the diaper need takes one unit of the stock of the
// level's station "baby_table". Without the step (or the table) the corner logs it and stays idle.
#include "engine/core/containers/SmartPtr.h"
#include "game/care/stations/WorkStation.h"
#include "game/world/timer/Timer.h"

#include <memory>
#include <string>

class HeartSprite;

class BabyCorner : public WorkStation
{
public:
    static constexpr const char* NEED_DIAPER = "DIAPER";
    static constexpr const char* NEED_BURP = "BURP";
    static constexpr const char* NEED_MILK = "MILK";
    static constexpr const char* BABY_TABLE = "baby_table";
    static constexpr const char* SPAWN_ARROW = "BabySpawnArrow";
    static constexpr const char* NO_STOCK_ICON = "ICON_NO_STOCK:icons";
    static constexpr int SPAWN_HINT = 19;

    BabyCorner();
    ~BabyCorner() override;

    // The work station's keys, then "babyObject"; the corner never needs a patient.
    void set(const Tovan2::LuaVar& description) override;
    // The station's tick, then the need's countdown with the hearts filling; a run-out need lapses.
    void tick(int ms) override;
    // Serves the pending need; false (the hero's work is cancelled) without one, or for a diaper
    // need without stock on the baby table.
    bool onWorkStart(WorkTask* task) override;
    // Shows the baby again and hands the shift the hearts the served need's timing earned: play, as
    // a patient's pay is, so a bonus may follow them. The shift takes them only for the hero's
    // running work, once; a finish without a served need earns nothing.
    void onWorkFinish(WorkTask* task) override;
    // The baby shows again; the served need pays nothing.
    void onWorkCancel(WorkTask* task) override;
    // A served need earns 2 hearts at most.
    static constexpr int MOST_HEARTS = 2;
    int getWorkHeartsWorth() const override { return MOST_HEARTS; }
    // The plain station click: the scripts order the hero's work.
    bool onClick() override;
    // The need triggers start a need; others do nothing.
    void handleTrigger(const std::string& name, const Tovan2::LuaVar& data) override;
    bool acceptsDisease(Disease* /*disease*/) override { return true; }

    // Starts the need unless one is pending or its step is missing.
    void startNeed(const std::string& name);

    const std::string& getNeed() const { return m_need; }
    const Timer& getNeedTimer() const { return m_needTimer; }
    // 0: the heart made at (5, −60), which fills in the second half; 1: the one at (30, −60).
    HeartSprite* getHeart(int index) const;
    // The fill the heart was last given.
    float getHeartFill(int index) const;
    const std::string& getBabyObject() const { return m_babyObject; }

    // The class "BabyCorner" on "WorkStation" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Balloon and arrows go; the corner is idle. The timer keeps its time.
    void endNeed();
    void fillHearts();
    void setHeartFill(int index, float fraction);
    void playCry();
    Station* findBabyTable() const;

    std::string m_need;
    Timer m_needTimer;
    // The part of its time the need had waited when the hero came: the reward's measure.
    float m_servedFraction = 1.0f;
    // A need was served and its work runs: its finish hands the hearts to the shift.
    bool m_servedToPay = false;
    Tovan2::SmartPtr<HeartSprite> m_hearts[2];
    float m_heartFill[2] = {0.0f, 0.0f};
    std::string m_babyObject;
};
