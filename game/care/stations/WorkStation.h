#pragma once
// The station where a patient's due treatment runs. It offers a list of treatment ids; a patient
// whose current step is one of them can be dropped or placed on it. When the hero comes to work
// here, the station starts the step: a timed work with the step's animation and sound, or the
// step's minigame opened over the ward. When the work ends the patient recovers for the step's cure
// duration, then the disease moves on, the patient is "idle" again and gets its hearts. Scripts
// take part through the Lua callbacks "onTreatmentStart", "onCureStart", "onCureUpdate",
// "onCureFinish" and "rewardPatient".
#include "engine/core/containers/SmartPtr.h"
#include "game/world/stations/Station.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Dialog;
class Factory;
class LuaState;
} // namespace Tovan2

class CareCharacter;
class Character;
class Disease;
class Patient;
class Step;
class Timer;
class WorkTask;
class iMiniGameDialog;

class WorkStation : public Station
{
public:
    static constexpr const char* DROP_COPY_SUFFIX = "_dropCopy";
    static constexpr const char* DOUBLE_HEARTS_FEATURE = "doubleHearts";
    static constexpr int GENDER_HINT_ROOM = 3;
    static constexpr int HINT_MALE_AT_FEMALE_STATION = 14;
    static constexpr int HINT_FEMALE_AT_MALE_STATION = 15;

    // A cure of duration 0 is pending: the first tick ends it (its "onCureFinish" runs once).
    WorkStation();
    // An open minigame is abandoned and taken out of the scene.
    ~WorkStation() override;

    // The station's keys, then "onCureStart", "onCureUpdate", "onCureFinish" (copied into the
    // table as callbacks), "workDirection" and "treatment1", "treatment2" … up to the first gap.
    void set(const Tovan2::LuaVar& description) override;
    // The object's tick, then the cure's countdown.
    void tick(int ms) override;

    // ---- work ----

    // Refused while a cure runs or for a patient whose due step is not offered; otherwise the work
    // is endless until the treatment ends it, and waits for a patient when one is needed.
    bool onWorkStart(WorkTask* task) override;
    // Starts the treatment once the patient is there, then ends the work when the timed treatment
    // has no patient or the minigame has finished.
    bool default_onWorkUpdate(WorkTask* task, int ms) override;
    // Work done, the hero's default animation, then the cure unless the patient was refused.
    void onWorkFinish(WorkTask* task) override;
    // Only the clock goes; the rest waits for the next start.
    void onWorkCancel(WorkTask* task) override;

    // ---- placing (drop preview, drop, click) ----

    void onMouseEnter(Object* dragged) override;
    void onMouseLeave(Object* dragged) override;
    // A click on a done station is a click on its patient; otherwise the station's click with the
    // gender hint in the gender room.
    bool onClick() override;
    bool acceptsDrop(Object* object) override;
    bool onObjectDrop(Object* object) override;

    bool canPlace(Character* character) override;
    bool acceptsMe(Character* character) override;
    bool offersTreatment(const std::string& treatment) override;
    void onComeIn(Character* character) override;
    // The work icon or the double-heart offer; an auto-start station hands the patient its task.
    void onPlace(Character* character) override;
    void onLeave(Character* character) override;
    // The station animation, then characterPos in the game layer (or under the station).
    void onPlaceCharacter(Character* character) override;

    // ---- minigame and cure hooks ----

    virtual void onMiniGameStart() {}
    virtual void onMiniGameFinish() {}
    // The minigame of the step was won for the patient: the patient's step is done. Cured here, the
    // cure's end moves the patient on as usual; let go before that, settleWonStep does.
    void onMiniGameWon(Character* patient);
    // The patient whose minigame was won here and who no longer stands at the station: its step is
    // done, so it moves on as at the end of a cure ("rewardPatient" included) and is never sent back
    // for the step. Asked every frame by the station and by the ward's patients' pass.
    void settleWonStep();
    // True ends the cure at once.
    virtual bool onCureStart() { return false; }
    // True ends the cure.
    virtual bool default_onCureUpdate(int /*ms*/) { return false; }
    virtual void onCureFinish() {}
    // False without a disease or with its steps done; otherwise whether its due step is offered.
    virtual bool acceptsDisease(Disease* disease);
    // The hearts earned, unless the step has a minigame (it pays its own) or the gender differs.
    virtual void rewardPatient(Patient* patient);

    // The treatment step's minigame; empty without a step.
    std::string getMiniGameName() const;
    bool hasMiniGame() const { return !getMiniGameName().empty(); }
    // Whether a minigame of this station is open over the ward: the level stands still then.
    bool hasOpenMiniGame() const;
    iMiniGameDialog* getMiniGame() const { return m_miniGame; }
    Tovan2::Dialog* getMiniGameDialog() const { return m_miniGameDialog.get(); }

    const std::vector<std::string>& getTreatments() const { return m_treatments; }
    const std::string& getWorkDirection() const { return m_workDirection; }
    bool isAutoStart() const { return m_autoStart; }
    void setAutoStart(bool autoStart) { m_autoStart = autoStart; }
    bool getNeedsPatient() const { return m_needsPatient; }
    void setNeedsPatient(bool needsPatient) { m_needsPatient = needsPatient; }
    bool hasHeroWaited() const { return m_heroWaited; }
    int getHeartsToReward() const { return m_heartsToReward; }
    void setHeartsToReward(int hearts) { m_heartsToReward = hearts; }
    Patient* getDropCopy() const { return m_dropCopy.get(); }
    Step* getTreatmentStep() const { return m_treatmentStep; }
    bool isWaitingForPatient() const { return m_waitingForPatient; }
    const std::shared_ptr<Timer>& getCureTimer() const { return m_cureTimer; }
    bool isCuring() const;
    const std::string& getAcceptsGender() const { return m_acceptsGender; }
    void setAcceptsGender(const std::string& gender) { m_acceptsGender = gender; }

    // The level (1 … 5) at which the station named opens the minigame: the current level script's
    // "getMiniGameLevel" asked as a station asks it when it opens one (an answer that is no level
    // is logged and gives the first level). The data check asks it too.
    static int askMiniGameLevel(const std::string& station, const std::string& name);

    // The class "WorkStation" on "Station" (registered first when missing) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    void startCure();
    void endCure();

private:
    void readTreatments(const Tovan2::LuaVar& description);
    void startTreatment(WorkTask* task);
    // Whether the work just ended leaves a patient to recover here: none when it left the ward or
    // the station, ran out of hearts or is leaving.
    bool hasPatientToCure();
    void openMiniGame(const std::string& name);
    // Abandons and closes the open minigame, if any.
    void releaseMiniGame();
    void refreshWaitingOverheads(Character* except);
    void showGenderHint(Patient* patient);

    std::vector<std::string> m_treatments;
    std::string m_workDirection;
    bool m_autoStart = false;
    bool m_needsPatient = true;
    bool m_heroWaited = false;
    int m_heartsToReward = 1;
    Tovan2::SmartPtr<Patient> m_dropCopy;
    // Owned by the level.
    Step* m_treatmentStep = nullptr;
    bool m_waitingForPatient = false;
    Tovan2::SmartPtr<Tovan2::Dialog> m_miniGameDialog;
    // The same object as m_miniGameDialog, seen through its station face.
    iMiniGameDialog* m_miniGame = nullptr;
    std::shared_ptr<Timer> m_cureTimer;
    std::string m_acceptsGender;
    // The patient whose step's minigame was won here, until its step is done.
    Tovan2::WeakRef<Character> m_wonFor;
};
