#pragma once
// The results card that closes every shift ("DIALOG_SHIFTEND"). The level hands it the shift's
// results, then shows it; the card plays a long timed tally: the map and heading pop in, the room
// and shift titles appear, and the lines fade in one after another while their numbers count up,
// with check marks, the resident's picture reacting to the outcome and a badge for a new best
// score. A click skips the rest once the heading has arrived. Its buttons lead on: continue,
// replay or retry the shift, or back to the room selection; the first one pressed is the only one.
//
// When a shown card that its level handed the shift's results has left (the end of its hide, or
// with its scene, at the latest when it is destroyed) the level it was made for hears
// "onShiftFinishEnd" once, while that level is still the current one.
//
// Split by topic: DialogShiftEnd.cpp (set-up, commands, leaving) and
// DialogShiftEndPresentation.cpp (the timed tally).
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "game/level/shift/ShiftScreens.h"
#include "game/shell/dialogs/DialogCare.h"

#include <array>
#include <memory>
#include <string>

namespace Tovan2
{
class Button;
class Label;
class Modifier;
class ModifierGroup;
class Sprite;
} // namespace Tovan2

class CareLevel;
class Level;

class DialogShiftEnd : public DialogCare, public iShiftEndDialog
{
public:
    static constexpr const char* LUA_CLASS = "DialogShiftEnd";
    static constexpr const char* DIALOG_NAME = "DIALOG_SHIFTEND";
    static constexpr const char* CONTINUE_BUTTON = "BUTTON_CONTINUE";
    static constexpr const char* REPLAY_BUTTON = "BUTTON_REPLAY";
    static constexpr const char* RETRY_BUTTON = "BUTTON_YES";
    static constexpr const char* SELECTION_BUTTON = "BUTTON_NO";
    static constexpr const char* FINISH_END_CALLBACK = "onShiftFinishEnd";
    // A tally line's icon, a child of its caption (optional).
    static constexpr const char* LINE_ICON = "ICON";
    // Frames of the resident's picture.
    static constexpr int FRAME_FAILED = 0;
    static constexpr int FRAME_PASSED = 1;
    static constexpr int FRAME_OPEN = 2;
    static constexpr int FRAME_EXPERT = 3;
    // From the show on, the heading's arrival; clicks before it do not skip.
    static constexpr int SKIPPABLE_AFTER_MS = 2650;
    static constexpr int LAST_NUMBER = 5;

    // The kept children, in the order of their references.
    enum Child : int
    {
        LABEL_PATIENTS,
        LABEL_PATIENTSVALUE,
        LABEL_SCORE,
        LABEL_SCOREVALUE,
        LABEL_TARGETSCORE,
        LABEL_TARGETSCOREVALUE,
        LABEL_EXPERTSCORE,
        LABEL_EXPERTSCOREVALUE,
        LABEL_SHIFT,
        LABEL_MINIGAME,
        LABEL_MINIGAMEVALUE,
        LABEL_GUINEAPIG,
        LABEL_GUINEAPIGVALUE,
        LABEL_SPECIAL,
        LABEL_SPECIALVALUE,
        SPRITE_CHECKTARGETSCORE,
        SPRITE_CHECKEXPERTSCORE,
        PIC,
        BUTTON_REPLAY,
        BUTTON_CONTINUE,
        BUTTON_YES,
        BUTTON_NO,
        CHILD_COUNT
    };
    // The children the set-up uses but does not keep.
    enum Extra : int
    {
        ROOM,
        SHIFT,
        MAP,
        HEAD,
        HIGH_SCORE,
        HIGH_SCORE_STAR,
        EXTRA_COUNT
    };

    // The name of a kept child and of a further one; "" for none.
    static const char* childName(Child child);
    static const char* extraName(Extra extra);

    // The level current now is the one the card is made for.
    explicit DialogShiftEnd(Tovan2::SceneManager* sceneManager = nullptr);
    // A tally still running stops; the level hears of the end of a shown card when it has not yet.
    ~DialogShiftEnd() override;

    // Game dialogs come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The game dialog's description, then its numbers "score", "patients", "targetScore" and
    // "expertScore" when each is one.
    void set(const Tovan2::LuaVar& description) override;
    // The set-up and the tally. No show sound, no darkening, no fade: the card keeps the input the
    // engine's show gave it. A second show starts nothing new.
    void onShown() override;
    // Gone from its scene: the tally stops and the level hears of the end.
    void onHidden() override;
    // The buttons, each taken once: see the class comment. The first stops a tally still running;
    // a continue with no level to reach that would leave the card open is not taken.
    void onCommand(const std::string& command, Tovan2::GameNode* sender) override;
    // Skips the tally once it may be skipped; the release is never consumed and the dialog's Lua
    // "onMouseLeftUp" is not called. A drag of the card ends here.
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;

    void setResults(const ShiftResult& result) override;
    const ShiftResult& getResults() const { return m_results; }

    // Every step of the tally runs to its end at once (counts at their values, lines shown,
    // buttons on); nothing before the heading's arrival or once the tally is over.
    void skip();
    bool isSkippable() const { return m_skippable; }
    // While the tally may still be skipped or completed.
    const std::shared_ptr<Tovan2::ModifierGroup>& getAnimationGroup() const { return m_animationGroup; }
    // True after the first button's command.
    bool hasLeadOn() const { return m_ledOn; }

    Tovan2::Sprite* getChild(Child child) const { return m_children[child].get(); }
    Tovan2::Label* getLabel(Child child) const;
    Tovan2::Button* getButton(Child child) const;

    // The class "DialogShiftEnd" on "DialogCare" (registered first when missing); no methods of
    // its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    using Extras = std::array<Tovan2::Sprite*, EXTRA_COUNT>;

    // What the set-up decides for the tally.
    struct Outcome
    {
        int room = 0;
        int shift = 0;
        bool passed = false;
        bool expert = false;
        bool hasCollectible = false;
        // A minigame came to its end in the shift: its grade has a line.
        bool miniGame = false;
        int frame = FRAME_FAILED;
    };

    // DialogShiftEnd.cpp: the set-up.
    // Finds the kept and the further children; one log line names those missing or of another kind.
    void findChildren(Extras& extras);
    void setUpTitles(Tovan2::Sprite* room, Tovan2::Sprite* shift, const Outcome& outcome);
    void setUpLines(const Outcome& outcome);
    // Without a minigame its line is left out: the lines below it (the guinea pig, the collectible)
    // each take the place of the one above.
    void leaveOutMiniGameLine();
    Outcome decideOutcome() const;

    // DialogShiftEndPresentation.cpp: the tally's steps in a new group of the current scene.
    void buildPresentation(const Extras& extras, const Outcome& outcome);
    // The jingle, the map and the heading, the titles; the step the first line follows.
    std::shared_ptr<Tovan2::Modifier> buildOpening(const std::shared_ptr<Tovan2::ModifierGroup>& host,
                                                   const Extras& extras, const Outcome& outcome);
    // The patients and score lines, and a new best score's badge; the step the target line follows.
    std::shared_ptr<Tovan2::Modifier> buildScore(const std::shared_ptr<Tovan2::Modifier>& after,
                                                 const Extras& extras);
    // The target and expert lines with their checks; the step the record lines follow.
    std::shared_ptr<Tovan2::Modifier> buildTargets(const std::shared_ptr<Tovan2::Modifier>& after,
                                                   const Outcome& outcome);
    // The record lines, the closing line and the buttons, then the tally's end.
    void buildClosing(const std::shared_ptr<Tovan2::Modifier>& after, const Outcome& outcome);
    // A step that runs the card's action while the card lives.
    std::shared_ptr<Tovan2::Modifier> onCard(void (DialogShiftEnd::*action)());
    // The heading has arrived: a click may now skip.
    void makeSkippable();
    // The tally is over: the card lets go of its group.
    void endPresentation();
    // Stops a tally still running; nothing of it plays later.
    void stopPresentation();

    // Leading on.
    void leadOn(const std::string& command);
    void continueShift();
    // Continue closes the card itself; after a room's last shift the level's next step does.
    bool closesOnContinue() const;
    // The level the card was made for while it is alive and current; none else.
    Level* ownLevel() const;
    CareLevel* ownCareLevel() const;
    // "onShiftFinishEnd" on the own level, once.
    void notifyFinishEnd();

    std::array<Tovan2::SmartPtr<Tovan2::Sprite>, CHILD_COUNT> m_children;
    ShiftResult m_results;
    std::shared_ptr<Tovan2::ModifierGroup> m_animationGroup;
    bool m_skippable = false;
    bool m_presented = false;
    bool m_ledOn = false;
    bool m_notified = false;
    // Whether a level handed the card its shift's results: only then is its leaving the shift's end.
    bool m_resultsGiven = false;
    Tovan2::WeakRef<Tovan2::GameNode> m_level;
};
