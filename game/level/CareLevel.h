#pragma once
// The running shift: the concrete level of the game. It builds the ward from the Lua level
// description, runs the shift from the begin card to the results card as a small state machine,
// counts the hearts against the shift's targets, keeps the heads-up display up to date, plays the
// ward's ambient loop and dispatch announcements, decides when the shift is over and leads on to
// the unlock notice, the shop, the next shift or the room selection.
//
// The class is split by topic: CareLevel.cpp (construction and the shift's flow),
// CareLevelResults.cpp (targets, hearts, results and the play record), CareLevelWard.cpp (rooms,
// treatments, furniture, patients, drooling and the minigame pause), CareLevelHud.cpp (the
// heads-up display, story bars and prompts) and CareLevelLua.cpp (the Lua class).
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "game/level/CareLevelScore.h"
#include "game/level/Level.h"
#include "game/level/shift/ShiftScreens.h"
#include "game/world/timer/Timer.h"

#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Button;
class Label;
class ModifierAlpha;
class ModifierGroup;
class PropertyNode;
class SoundNode;
class Sprite;
} // namespace Tovan2

class CareCharacter;
class EventBar;
class Patient;
class Room;
class ShiftPreload;
class SpriteExt;
class Station;
class Step;
class TasksAnimation;
class ThresholdSprite;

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

    // ---- construction and the shift's flow (CareLevel.cpp) ----

    // The whole ward from the description: layers, grid, objects, areas, view, display,
    // treatments, event, triggers, object controllers, room, hero, resident and targets.
    void set(const Tovan2::LuaVar& description) override;
    // The play record finished and the shift indicator gone.
    void shutdown() override;
    // The shift script's start once the ward is built: the pre-shift animation, upgrades, the
    // shift's start (at once or when the animation ends) and the ambient loop.
    void startGame(const Tovan2::LuaVar& shiftDescription);
    // Nothing while starting; otherwise the menu button on, state STARTING and "onShiftStartBegin".
    void shiftStart();
    // The default of "onShiftStartBegin": the begin card replaces any card open, then new furniture
    // is introduced.
    void onShiftStartBegin();
    // The begin card is over: the shift runs.
    void shiftStartEnd();
    // No new work: the ward empties.
    void shiftPendingFinish();
    // The shift is over; the script's post-shift animation leads to "onShiftFinish".
    void shiftFinish();
    // The default of "onShiftFinish": cards removed, the loop faded, results and the results card.
    void onShiftFinish();
    // The results card is over.
    void onShiftFinishEnd();
    bool hasShiftFinished() const { return m_shiftState == FINISHING || m_shiftState == FINISHED; }
    // The shift's results, record and save are written (once, at the finish).
    bool areResultsWritten() const { return m_resultsWritten; }
    // The results card's continue: the unlock notice of the next shift's new feature once per
    // player, else onLevelEndContinue. Only the first call counts.
    virtual void showUnlockOrContinue();
    // The play record finished; then the shop after shifts 1 to 4 of a played room, else the
    // scene's "next_level". Only the first call counts.
    void onLevelEndContinue() override;
    // The player's shift set and a new "game" scene made the next one, straight to its shop.
    void enterShop(Tovan2::GameNode* dialog, int room, int shift);
    // Leaves the ward for the shop, once.
    void exitLevel();
    void tick(int ms) override;
    bool isShiftActive() override;
    bool needsToAddLevelTime() override;
    // False without a hero, outside an active shift, with a minigame open, in story mode or while a
    // dialog other than hints is open.
    bool isInputEnabled() override;
    // Every care character under the game layer falls silent.
    void onPaused() override;
    void muteCharacters();
    // With fade the loop fades out over a second and is removed; without, it goes at once.
    void stopAmbientLoop(bool fade);
    bool onMouseRightDown(const Tovan2::MouseMessageData* data) override;
    // A right click cancels the selection and the hero's walks (not in story mode).
    bool onMouseRightUp(const Tovan2::MouseMessageData* data) override;
    int getShiftState() const { return m_shiftState; }
    void setSpecialState() { m_shiftState = SPECIAL; }
    bool isTimeUp() const { return m_timeUp; }
    bool getAutoStartShift() const { return m_autoStartShift; }
    void setAutoStartShift(bool autoStart) { m_autoStartShift = autoStart; }
    bool getAddLevelTime() const { return m_addLevelTime; }
    void setAddLevelTime(bool add) { m_addLevelTime = add; }
    bool isExiting() const { return m_exiting; }
    Tovan2::GameNode* getShopLevel() const { return m_shopLevel.get(); }
    Tovan2::SoundNode* getAmbientSound() const { return m_ambientSound.get(); }

    // ---- targets, hearts, results and the play record (CareLevelResults.cpp) ----

    // The shift's targets and tallies (CareLevelScore.h).
    CareLevelScore& score() { return m_score; }
    const CareLevelScore& score() const { return m_score; }

    // The shift's target and expert scores from "targetScores"[room][shift], the description's
    // overrides and the value tables; the bar's maximum is the larger of them times 1.1.
    void computeTargets(const Tovan2::LuaVar& description);
    // A floater with the count, then the hearts fly to the bar; nothing for 0.
    void addHeartsWithFloater(int hearts, float x, float y, bool golden) override;
    // Each heart counts at once in the target value and shows when it lands on the bar; hearts of a
    // batch above the flight limit show at once.
    static constexpr int kMaxHeartFlights = 100;
    void heartsToBar(int hearts, float x, float y, bool golden) override;
    // One more patient helped; the fourth of the first shift earns the mentor's compliment.
    void incPatientsHelped();
    void activateNoClothesTimer();
    void onRestockBathrobes();
    // The player's walked distance and its trophy.
    void addWalkedDistance(float distance) override;
    // The treatment steps whose minigame the player has mastered (level above 4).
    int countMasteredMiniGames();
    // Statistics, money, unlocks and trophies of the finished shift, saved once; the results go to
    // the card when it is one.
    void writeResults(Tovan2::GameNode* shiftEndDialog);
    void recordShiftTime();
    // Finishes the play record into the play-session recorder, once.
    void submitShiftRecord();
    Tovan2::PropertyNode* getShiftRecord() const { return m_shiftRecord.get(); }
    // A text floater at (x, y) in the level; its label back.
    Tovan2::Sprite* doFloater(const std::string& text, float x, float y);

    // ---- rooms, treatments, patients and the ward (CareLevelWard.cpp) ----

    Room* getCurrentRoom() const { return m_currentRoom.peek(); }
    // A number is an area id, a text an area name; nil otherwise or when nothing matches.
    Room* getRoom(const Tovan2::LuaVar& key) const;
    // The base's areas, then every area into the area layer; rooms make their blackouts dimmed.
    void createAreas(const Tovan2::LuaVar& list) override;
    // Each entry made through the object factory; a step without a value takes the entry's key.
    void readTreatments(const Tovan2::LuaVar& list);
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
    // Patients whose Lua "special" is true.
    std::vector<Patient*> collectSpecialPatients();
    bool hasDroolPatients();
    void resetDroolingPatients();
    // The resident picks up every drooling patient that can be fetched.
    void handleDroolingPatients();
    void incPausedForMinigame();
    void decPausedForMinigame();
    int getPausedForMinigame() const { return m_pausedForMinigame; }
    void setWardLayersSuspended(bool suspended);
    virtual bool isMiniGameOpen();
    virtual bool isPaused();
    // No hint is open and no minigame.
    bool canShowHint();
    // At most once per 600 ms, panned by the sprite's place.
    void playDoorSound(SpriteExt* sprite);
    bool areAllStationsFilled();

    // ---- heads-up display, story bars and prompts (CareLevelHud.cpp) ----

    // The base's display, then its controls looked up, the shift indicator and the story elements.
    Tovan2::GameNode* createGui(const Tovan2::LuaVar& description) override;
    void layoutTargetMarks();
    void updateScoreBar();
    void updateClock();
    void updateTargetArrows();
    void startStory() override;
    void endStory() override;
    float getStoryFadeAlpha() override;
    void showSkip();
    void hideSkip();
    void showClickToContinue();
    void hideClickToContinue();
    // Removes the entertainment hint arrows; never handles the click.
    bool onClick(Object* object) override;
    EventBar* getEventBar() const { return m_eventBar.peek(); }
    Tovan2::Button* getMenuButton() const { return m_menuButton.peek(); }
    Tovan2::Sprite* getStoryBarTop() const { return m_storyBarTop.get(); }
    Tovan2::Sprite* getStoryBarBottom() const { return m_storyBarBottom.get(); }
    Tovan2::Button* getSkipButton() const { return m_skipButton.get(); }
    Tovan2::Label* getClickToContinueLabel() const { return m_clickToContinueLabel.get(); }

    // ---- Lua (CareLevelLua.cpp) ----

    // The class "CareLevel" on "Level" (registered first when missing).
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    // Hides or shows the menu button when the display has one.
    void setMenuButtonEnabled(bool enabled);
    // Time-up, the empty ward and the dispatch announcements (CareLevel.cpp).
    void updateShiftEnd(int ms);
    void updateDispatch(int ms);
    void updateSkipButton();
    void startAmbientLoop();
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
    // The unlock notice for the introduction, shown in the current scene; false when none is made.
    bool showUnlockNotice(const Tovan2::LuaVar& introduction);
    // The shift's end entries of the play record (CareLevelScore.cpp).
    void recordShiftEnd();
    // The index-th heart of a batch from (x, y) to the score bar; it counts when it lands.
    void flyHeartToBar(int index, float x, float y, bool golden);
    // The losing-streak hint, placed on the results card when there is one.
    void showLosingHint(Tovan2::GameNode* shiftEndDialog);
    // The display's "BAR_SCORE": the one the display found, else the one its tree holds.
    Tovan2::Sprite* findScoreBar() const;

    // The ward's helpers (CareLevelWard.cpp): drooling patients are fetched only while the shift
    // runs or empties outside a story.
    bool isDroolingHandled() const;
    bool isResidentActive() const;
    bool isDroolPickupCandidate(Patient* patient);
    // Held: the pick-up scripts run between the collection and the last candidate.
    std::vector<Tovan2::SmartPtr<Patient>> collectDroolPickupCandidates();

    // The display's helpers (CareLevelHud.cpp).
    void findHudControls(Tovan2::GameNode* gui);
    void createStoryElements();
    // Completes the story animations that have run their time (the skip button).
    void skipStory();
    // The story fade's value; 1 until a story has started one.
    float storyFadeValue() const;
    void startStoryFade(float target, int durationMs, const std::shared_ptr<Tovan2::ModifierGroup>& group);

    // The ward.
    Tovan2::WeakRef<Room> m_currentRoom;
    Tovan2::WeakRef<CareCharacter> m_resident;
    std::vector<std::shared_ptr<Step>> m_treatments;
    // The key of each treatment's entry, in the same order.
    std::vector<std::string> m_treatmentKeys;
    int m_pausedForMinigame = 0;
    Timer m_doorSoundTimer{600, 600};

    // The score.
    CareLevelScore m_score;
    // A batch above the flight limit was logged once.
    bool m_heartFlightsCapped = false;

    // The flow.
    int m_shiftState = NOT_STARTED;
    bool m_autoStartShift = true;
    bool m_timeUp = false;
    bool m_addLevelTime = true;
    bool m_exiting = false;
    bool m_rightButtonDown = false;
    // Set by the first results: a level holds one shift.
    bool m_resultsWritten = false;
    // A level goes on once: the results card's continue and the unlock notice's OK both lead here,
    // and a second continue would skip a shift or leave the ward twice.
    bool m_continueAsked = false;
    bool m_continued = false;
    std::shared_ptr<TasksAnimation> m_preShiftAnimation;
    Tovan2::SmartPtr<Tovan2::GameNode> m_shopLevel;
    // What the shift will draw, loading in the background from its start.
    std::unique_ptr<ShiftPreload> m_preload;

    // Sound.
    bool m_dispatchEnabled = true;
    Tovan2::SmartPtr<Tovan2::SoundNode> m_ambientSound;
    Timer m_dispatchTimer{0, 0};
    float m_ambientPanning = 0.0f;

    // The heads-up display's controls (not owned: the display tree holds them).
    Tovan2::WeakRef<Tovan2::Button> m_menuButton;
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

    // The play record.
    std::shared_ptr<Tovan2::PropertyNode> m_shiftRecord;
    int m_noClothesCount = 0;
    int m_noClothesSince = 0;
};
