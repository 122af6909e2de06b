#pragma once
// The running shift: the concrete level of the game. It builds the ward from the Lua level
// description, counts the hearts against the shift's targets and keeps the ward (rooms, treatments,
// furniture, patients, drooling and the minigame pause). Its other jobs are parts it owns: the
// shift's course from the begin card to what follows the results (ShiftFlow), the heads-up display
// and story bars (CareLevelHud), the scoring figures (CareLevelScore), the play record
// (ShiftRecord) and the ward's sounds (WardSounds). Its Lua class "CareLevel" keeps every name and
// reaches the parts.
//
// The class is split by topic: CareLevel.cpp (construction, the frame and input),
// CareLevelResults.cpp (targets, hearts and results), CareLevelWard.cpp (the ward) and
// CareLevelLua.cpp (the Lua class).
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "game/level/CareLevelHud.h"
#include "game/level/CareLevelScore.h"
#include "game/level/Level.h"
#include "game/level/PatientRegistry.h"
#include "game/level/ShiftEnd.h"
#include "game/level/ShiftFlow.h"
#include "game/level/ShiftProgress.h"
#include "game/level/ShiftRecord.h"
#include "game/level/WardHolds.h"
#include "game/level/WardPatients.h"
#include "game/level/WardSounds.h"
#include "game/level/WardStations.h"
#include "game/level/shift/ShiftScreens.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tovan2
{
class Sprite;
} // namespace Tovan2

class CareCharacter;
class Patient;
class Room;
class ShiftPreload;
class Station;
class Step;
class WorkTask;

// Who opened a minigame in the ward: a station, for the patient it treats, or a script.
enum class MiniGameOpener
{
    STATION,
    SCRIPT,
};

class CareLevel : public Level
{
public:
    enum ShiftState : int
    {
        NOT_STARTED = 0,
        SPECIAL = 1,
        STARTING = 2,
        RUNNING = 3,
        PENDING_FINISH = 4,
        FINISHING = 5,
        FINISHED = 6,
    };

    // Defaults, the play record, the Lua class; a new play session when the game records them.
    CareLevel();
    // The play record finished, the shift indicator gone, the ambient loop stopped at once.
    ~CareLevel() override;

    // ---- construction, the frame and input (CareLevel.cpp) ----

    // The whole ward from the description: layers, grid, objects, areas, view, display,
    // treatments, event, triggers, object controllers, room, hero, resident and targets.
    void set(const Tovan2::LuaVar& description) override;
    // The play record finished and the shift indicator gone.
    void shutdown() override;
    // The shift's course from the begin card to what follows the results (ShiftFlow.h).
    ShiftFlow& flow() { return m_flow; }
    const ShiftFlow& flow() const { return m_flow; }
    // Every patient the ward admitted, wherever it is in the tree (PatientRegistry.h).
    PatientRegistry& patients() { return m_patients; }
    const PatientRegistry& patients() const { return m_patients; }
    // What ends a shift that waits on nothing or cannot begin (ShiftEnd.h).
    ShiftEnd& shiftEnd() { return m_shiftEnd; }
    const ShiftEnd& shiftEnd() const { return m_shiftEnd; }
    // The ambient loop, the dispatch announcements and the door (WardSounds.h).
    WardSounds& sounds() { return m_sounds; }
    const WardSounds& sounds() const { return m_sounds; }
    // The results card's continue (ShiftFlow::showUnlockOrContinue); a test double counts it.
    virtual void showUnlockOrContinue();
    // The shift's own continue (ShiftFlow::levelEndContinue).
    void onLevelEndContinue() override;
    // The level's own frame, which a level script's "onTick" replaces: its task system and walks,
    // the display, the ward's sounds, the drooling patients, the stations and the preload.
    void tick(int ms) override;
    // The shift's frame, from its referee after the node tree (ShiftReferee.h), whatever the level's
    // script does: while the tree runs the level, its clock and timeline, its registry of patients,
    // its course (ShiftFlow) and the patients' pass (WardPatients); even while the level is
    // suspended, the holds scripts took (WardHolds), the shift's rules against what stops it
    // (ShiftProgress) and the shift's end (ShiftEnd). A level
    // whose "onTick" leaves its own frame out for a second gets one line naming what stands still.
    void refereeFrame(int ms);
    // Game time of the level's own frame left out before its line.
    static constexpr int OWN_FRAME_SKIP_MS = 1000;
    bool isShiftActive() override;
    // The difficulty's speed, checked as the shift's build checks it: one a script sets at run time
    // beyond the shift's speeds is refused with a line and the clock keeps its last good speed.
    float clockSpeed() override;
    bool needsToAddLevelTime() override;
    // False without a hero, outside an active shift, with a minigame open, in story mode or while a
    // dialog other than hints is open.
    bool isInputEnabled() override;
    // Every care character under the game layer falls silent.
    void onPaused() override;
    bool onMouseRightDown(const Tovan2::MouseMessageData* data) override;
    // A right click cancels the selection and the hero's walks (not in story mode).
    bool onMouseRightUp(const Tovan2::MouseMessageData* data) override;

    // ---- targets, hearts, results and the play record (CareLevelResults.cpp) ----

    // The shift's targets and tallies (CareLevelScore.h).
    CareLevelScore& score() { return m_score; }
    const CareLevelScore& score() const { return m_score; }
    // The play record (ShiftRecord.h).
    ShiftRecord& record() { return m_record; }

    // The bar's hearts enter only here, each by where it comes from, and the bounds are held here
    // where no script reaches (CareLevelHearts.cpp). Anything past a bound is refused with one line
    // per kind of refusal in the shift, the hearts kept; true when the hearts were taken.
    //
    // A patient's pay as it leaves: once per patient the ward admitted, at most its worth
    // (Patient::WORTH_HEARTS), and only as the patient may pay (treated to the end, at the check-out
    // by its own walk: Patient::whyNotPaying, whose line it says). Its count floats, then the hearts fly
    // (never golden ones: the pay is no bonus). Nothing for 0 or less.
    bool payPatientHearts(Patient& patient, int hearts, float x, float y);
    // Hearts a station's finished work earns (the baby corner's served need): the player's nurse
    // did the work, so they are play as a patient's pay is, and a bonus may follow them. Only for
    // the hero's work at the station, running in the level's task system; once per work; at most
    // what one work of the station can earn (Station::getWorkHeartsWorth). Nothing for 0 or less.
    bool earnWorkHearts(Station& station, const WorkTask* work, int hearts, float x, float y);
    // A script's bonus: counted while the shift's bonus hearts stay within the hearts its play has
    // brought, refused past them. Less than 0 is left as it is (a penalty of the score's).
    bool addBonusHearts(int hearts, float x, float y, bool golden, HeartsShow show,
                        const char* call) override;
    // Hearts of a batch above the flight limit show at once.
    static constexpr int kMaxHeartFlights = 100;
    // The bar's maximum, or no bound without one.
    int heartScoreRange() override;
    // One more patient helped; the fourth of the first shift earns the mentor's compliment. Refused,
    // with a line once a shift, when every patient who paid as treated is counted already.
    void incPatientsHelped();
    // A patient counted as paid at the check-out (golden or not) or a patient lost: the shift's
    // tallies move (CareLevelScore) and the paid patient's trophies are checked with them.
    void countCheckout(bool golden);
    void countPatientLost() { m_score.breakCheckoutRun(); }
    // The player's walked distance and its trophy.
    void addWalkedDistance(float distance) override;
    // The treatment steps whose minigame the player has mastered (level above 4).
    int countMasteredMiniGames();
    // Statistics, money, unlocks and trophies of the finished shift, saved once; the results go to
    // the card when it is one.
    void writeResults(Tovan2::GameNode* shiftEndDialog);
    // A text floater at (x, y) in the level; its label back.
    Tovan2::Sprite* doFloater(const std::string& text, float x, float y);

    // ---- rooms, treatments, patients and the ward (CareLevelWard.cpp) ----

    Room* getCurrentRoom() const { return m_currentRoom.peek(); }
    // A number is an area id, a text an area name; nil otherwise or when nothing matches.
    Room* getRoom(const Tovan2::LuaVar& key) const;
    // The level's areas from the list, then every area into the area layer; rooms make their
    // blackouts dimmed.
    void createAreas(const Tovan2::LuaVar& list);
    // The entry of that key, else the first whose value is the id: a minigame's step is keyed by its
    // own name while its value names the station it is given at.
    Step* findTreatment(const std::string& id) const;
    const std::vector<std::shared_ptr<Step>>& getTreatments() const { return m_treatments; }
    // Whether this level's id has reached the "levelId" of the feature's entry in the level's
    // "introductions"; a missing entry reads as 0.
    bool isIntroduced(const std::string& feature);
    // Furniture waits for its introduction; other objects go to the game layer.
    Tovan2::GameNode* addToGameLayer(Tovan2::GameNode* node) override;
    // Sparkles on the newly introduced or bought furniture, once per player.
    void introduceFurniture();
    virtual void setResident(CareCharacter* resident);
    CareCharacter* getResident() const { return m_resident.peek(); }
    // Every station among the game layer's children that offers the treatment, in child order.
    std::vector<Station*> collectStations(const std::string& treatment);
    // Every patient under the game layer (the visible ones only, unless told otherwise).
    std::vector<Patient*> collectPatients(bool visibleOnly = true);
    // The patient joins the ward's registry; once the played shift's time is up nobody new is
    // admitted: false, with one line a shift.
    bool admitPatient(Patient* patient);
    // Whether the ward takes new arrivals: a played shift takes none once its time is up, and its
    // timeline's triggers due later are not fired.
    bool admitsArrivals();
    // Patients whose Lua "special" is true.
    std::vector<Patient*> collectSpecialPatients();
    bool hasDroolPatients();
    void resetDroolingPatients();
    // The resident picks up every drooling patient that can be fetched.
    void handleDroolingPatients();
    void incPausedForMinigame();
    void decPausedForMinigame();
    // The holds scripts take on the ward, each given back when its call fails or when it stands
    // unanswered (WardHolds.h).
    WardHolds& holds() { return m_holds; }
    void takeScriptHold(HoldKind kind) override { m_holds.take(kind); }
    void giveBackScriptHold(HoldKind kind) override { m_holds.giveBack(kind); }
    int getPausedForMinigame() const { return m_pausedForMinigame; }
    void setWardLayersSuspended(bool suspended);
    // A minigame is open in the ward, whoever opened it (a station or a script): one counts from
    // the moment it takes its pause of the ward until it gives it back or leaves the tree.
    virtual bool isMiniGameOpen();
    // The minigame takes its pause of the ward, or gives it back (MiniGameWardPause). Once the
    // played shift's time is up the ward takes no new work from a script: a minigame a script opens
    // then is refused (false, with one line a shift) and never counts as open. A station's plays:
    // the tail is there for the patients in treatment to finish.
    bool miniGameOpened(Tovan2::GameNode* game, MiniGameOpener opener);
    void miniGameClosed(const Tovan2::GameNode* game);
    virtual bool isPaused();
    // Paused by more than the pauses the scripts hold (WardHolds).
    bool isHeldByTheGame() const override;
    // No hint is open and no minigame.
    bool canShowHint();
    bool areAllStationsFilled();

    // ---- the heads-up display (CareLevelHud.h) ----

    // The display's controls, the score bar, the clock and the story elements.
    CareLevelHud& hud() { return m_hud; }
    const CareLevelHud& hud() const { return m_hud; }
    // The level's GUI made from the description, then the heads-up display's build on it.
    Tovan2::GameNode* createGui(const Tovan2::LuaVar& description);
    // The first story brings the story bars in; the last takes them away.
    void startStory() override;
    void endStory() override;
    // 1 in the special state, else the story fade's value.
    float getStoryFadeAlpha() override;
    // Removes the entertainment hint arrows; never handles the click.
    bool onClick(Object* object) override;

    // ---- Lua (CareLevelLua.cpp) ----

    // The class "CareLevel" on "Level" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Every care character under the game layer falls silent (CareLevel.cpp).
    void muteCharacters();
    // The shift's target and expert scores from "targetScores"[room][shift], the description's
    // overrides and the value tables; the bar's maximum is the larger of them times 1.1
    // (CareLevelResults.cpp).
    void computeTargets(const Tovan2::LuaVar& description);
    // Each entry made through the object factory; a step without a value takes the entry's key
    // (CareLevelWard.cpp).
    void readTreatments(const Tovan2::LuaVar& list);
    void applyObjectControllers(const Tovan2::LuaVar& controllers);
    // The room of the area id becomes the current one, shown and centred in the view.
    void placeInRoom(const Tovan2::LuaVar& areaId);
    // The hero and the resident through the level script's "createCharacter".
    void createCharacters(const Tovan2::LuaVar& description);
    // A played shift's rules, reported as faults of the description (CareLevelChecks.cpp): a room
    // with its desks, a hero, a running clock at every difficulty, and a station for every
    // treatment the timeline's patients need. Without them the shift never fills or never ends.
    void checkShiftRules(const Tovan2::LuaVar& description);
    void checkRoom(const Tovan2::LuaVar& description);
    void checkDifficultySettings();
    void checkPatientTreatments();
    // The raw adds to the bar, behind the entries above. Each heart counts at once in the target
    // value and shows when it lands on the bar.
    void heartsToBar(int hearts, float x, float y, bool golden);
    // The count floats where it was earned, then the hearts fly; nothing for 0.
    void floatHeartsToBar(int hearts, float x, float y);
    // The index-th heart of a batch from (x, y) to the score bar; it counts when it lands.
    void flyHeartToBar(int index, float x, float y, bool golden);
    // The line of a refusal, once per kind in the shift (a script in a loop says no more); false.
    bool refuseHearts(const std::string& kind, const std::string& line);
    // The losing-streak hint, placed on the results card when there is one.
    void showLosingHint(Tovan2::GameNode* shiftEndDialog);
    // The display's "BAR_SCORE": the one the display found, else the one its tree holds.
    Tovan2::Sprite* findScoreBar() const;

    // Whether the node tree's walk runs the level: in a tree, neither it nor an ancestor suspended
    // or obsolete.
    bool isRunByTheTree() const;
    // The line of a level script's "onTick" that leaves the level's own frame out.
    void checkOwnFrame(int ms, bool running);
    // A played shift whose nurse has gone from the ward: one line, the patients sent home and the
    // shift's time up, so that it ends.
    void checkNurse();

    // The ward's helpers (CareLevelWard.cpp): drooling patients are fetched only while the shift
    // runs or empties outside a story.
    bool isDroolingHandled() const;
    bool isResidentActive() const;
    bool isDroolPickupCandidate(Patient* patient);
    // Held: the pick-up scripts run between the collection and the last candidate.
    std::vector<Tovan2::SmartPtr<Patient>> collectDroolPickupCandidates();

    // The ward.
    Tovan2::WeakRef<Room> m_currentRoom;
    Tovan2::WeakRef<CareCharacter> m_resident;
    std::vector<std::shared_ptr<Step>> m_treatments;
    // The key of each treatment's entry, in the same order.
    std::vector<std::string> m_treatmentKeys;
    int m_pausedForMinigame = 0;
    // The minigames holding their pause of the ward.
    std::vector<Tovan2::WeakRef<Tovan2::GameNode>> m_openMiniGames;

    // The score.
    CareLevelScore m_score;
    // A batch above the flight limit was logged once.
    bool m_heartFlightsCapped = false;
    // The kinds of hearts refused this shift: one line each, a script in a loop says no more.
    std::set<std::string> m_heartRefusalsSaid;
    // The last work each station was paid for, by its start number in the task system: the
    // numbers only grow, so a work paid or older is paid no more.
    struct PaidWork
    {
        Tovan2::WeakRef<Station> station;
        uint64_t work = 0;
    };
    std::vector<PaidWork> m_paidWorks;

    bool m_rightButtonDown = false;
    // The level's own frame ran since the referee's last frame; how long it has been left out.
    bool m_ownFrameRan = false;
    int m_ownFrameSkippedMs = 0;
    bool m_ownFrameSkipLogged = false;
    // What the shift will draw, loading in the background from its start.
    std::unique_ptr<ShiftPreload> m_preload;

    // The parts.
    PatientRegistry m_patients;
    CareLevelHud m_hud{*this};
    ShiftFlow m_flow{*this};
    WardSounds m_sounds{*this};
    WardStations m_wardStations{*this};
    WardPatients m_wardPatients{*this};
    ShiftEnd m_shiftEnd{*this};
    WardHolds m_holds{*this};
    ShiftProgress m_progress{*this};
    // A played shift's nurse was there at its build; her going was told once.
    bool m_hadNurse = false;
    bool m_nurseGoneTold = false;
    bool m_lateArrivalTold = false;
    bool m_lateMiniGameTold = false;
    // The clock's last good speed, and the refused one last told.
    std::optional<double> m_goodClockSpeed;
    double m_refusedClockSpeed = 1.0;

    ShiftRecord m_record{*this};
};
