/*
 * Plays a shift of the game frame by frame: enter() brings the shift up, playToResults() runs it
 * until the results card shows, and leadOn() or skipTally() deals with that card. Each stage loops
 * on game time up to a bound and goes on only if the one before returned true. What happened
 * gathers in one Played, whose stall text names the stage that got stuck. Levels and scenes that
 * must outlast a frame are held by weak references and looked up again, since a step of the game
 * may end them. The answer helpers count time per call, so they are called once a frame.
 */
#include "tools/datacheck/ShiftPlayer.h"

#include "engine/core/containers/WeakRef.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/node/GameNode.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/LevelLayers.h"
#include "game/minigames/MiniGame.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/CareApp.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/dialogs/DialogShiftEnd.h"
#include "game/shell/dialogs/DialogUnlocked.h"
#include "platform/os/Termination.h"
#include "tools/datacheck/MiniGamePlayer.h"
#include "tools/datacheck/ScreenControls.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace datacheck
{

namespace
{

// The rules' own player, as the benchmarks play the ward: the first waiting patient whose next
// station can take it is clicked, then that station. Nothing before a shift's level and rules are
// there.
const char* const kRulesPlayer = R"(return function()
    if not level or not level.patients or not ward or not ward.canPick then
        return
    end
    for _, patient in ipairs(level.patients) do
        if ward.canPick(patient) then
            local station = level:getObject(patient.curStepValue)
            if station and not station.workOrdered and (patient.station == station or station:canPlace(patient)) then
                if level:onClick(patient) and level:getSelectedObject() == patient then
                    station:onClick()
                end
                return
            end
        end
    end
end)";

// Whole seconds, rounded down: 1500 ms gives "1 s" and 999 ms gives "0 s".
std::string seconds(int64_t ms)
{
    return std::to_string(ms / 1000) + " s";
}

// Whether the node shiftShows: it and its parents visible and live, and a button enabled.
bool shiftShows(Tovan2::GameNode* node)
{
    // Only the node itself is tested for being enabled, not a button among its parents. A null
    // node skips both tests and comes out as shown, so callers check for null first, as
    // shownChild() does.
    if (auto* button = dynamic_cast<Tovan2::Button*>(node); button && !button->isEnabled())
        return false;
    for (; node; node = node->getParent())
        if (!node->isVisible() || node->isObsolete())
            return false;
    return true;
}

// The first dialog of type T in the scene's list that is not obsolete; null when there is none or
// the scene is null. Visibility is not tested, so a hidden dialog counts as open.
template <typename T> T* openDialog(const Tovan2::Scene* scene)
{
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog :
         scene ? scene->getDialogs() : std::vector<Tovan2::SmartPtr<Tovan2::Dialog>>())
        if (auto* found = dynamic_cast<T*>(dialog.get()); found && !dialog->isObsolete())
            return found;
    return nullptr;
}

// The first of the named children that shiftShows; null when none does.
Tovan2::GameNode* shownChild(Tovan2::GameNode& parent, const std::vector<const char*>& names)
{
    // The order of the names is the order of preference: a later name is tried only when the
    // earlier ones are missing or not shown.
    for (const char* name : names)
        if (Tovan2::GameNode* child = parent.findChild(name, true); child && shiftShows(child))
            return child;
    return nullptr;
}

// The top modal dialog shown over the dialog (opened after it in the scene), which takes the clicks
// meant for it; null when none.
Tovan2::Dialog* topDialogOver(const Tovan2::Scene* scene, const Tovan2::Dialog& under)
{
    if (!scene)
        return nullptr;
    Tovan2::Dialog* top = nullptr;
    bool above = false;
    // Walks the list in opening order and keeps the last match. With the list A, card, B, C, where
    // B and C are modal and shown, the answer for the card is C, and A is passed over because it
    // comes before. A dialog that is not in the list has nothing over it.
    for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
    {
        if (dialog.get() == &under)
            above = true;
        else if (above && dialog && !dialog->isObsolete() && dialog->isVisible() && dialog->isModal())
            top = dialog.get();
    }
    return top;
}

MiniGame* openMiniGame(CareLevel& level)
{
    Tovan2::GameNode* layer = level.layers().getLayer(LevelLayers::MINI_GAME_LAYER);
    for (Tovan2::GameNode* child = layer ? layer->firstChild() : nullptr; child; child = child->getSibling())
        if (auto* game = dynamic_cast<MiniGame*>(child); game && !game->isObsolete())
            return game;
    return nullptr;
}

} // namespace

ShiftPlayer::Played ShiftPlayer::play(int room, int shift, bool hints)
{
    Played played;
    bool runs = enter(room, shift, hints, played);
    // The menu is pressed only in a run without hints. When pressPauseMenu() returns false the
    // shift is entered afresh, into the same Played, so what the first entry recorded stays.
    if (runs && !hints && m_pressesMenu && !pressPauseMenu(played))
        runs = enter(room, shift, hints, played);
    // The result of leadOn() is not needed here: it leaves its outcome in played, as ledOn or a
    // stall.
    if (runs && playToResults(played))
        leadOn(played);
    played.ended = platform::os::isTerminationRequested();
    return played;
}

ShiftPlayer::Played ShiftPlayer::playToCard(int room, int shift, bool leaveWardAlone)
{
    Played played;
    // playToResults() reads this flag each frame. It is put back to true below on success and
    // failure alike, because play() runs the same loop and needs the patients sent.
    m_sendPatients = !leaveWardAlone;
    if (enter(room, shift, false, played) && playToResults(played))
        skipTally(played);
    m_sendPatients = true;
    played.ended = platform::os::isTerminationRequested();
    return played;
}

// Clicks through the results card's tally until the card has no animation group left, which counts
// as its end. The card is looked up again each frame, as it may close on a click or by itself;
// that is a stall here, since the caller wants it standing.
bool ShiftPlayer::skipTally(Played& played)
{
    int sinceClick = CLICK_EVERY_MS;
    for (int ms = 0; ms < CARDS_MS; ms += GameFrames::FRAME_MS)
    {
        auto* card = openDialog<DialogShiftEnd>(m_frames.game().getSceneManager()->getCurrent());
        if (!card)
        {
            played.stall = "the results card went before its tally ended (" + describe() + ")";
            return false;
        }
        if (!card->getAnimationGroup())
            return true;
        sinceClick += GameFrames::FRAME_MS;
        // The time grows on frames that cannot be skipped too, so the first skippable frame may be
        // clicked at once, and later clicks keep CLICK_EVERY_MS between them.
        if (card->isSkippable() && sinceClick >= CLICK_EVERY_MS)
        {
            m_frames.clickAt(STORY_CLICK_X, STORY_CLICK_Y);
            sinceClick = 0;
        }
        if (!m_frames.step())
            return false;
    }
    played.stall = "the results card's tally did not end in " + seconds(CARDS_MS) + " (" + describe() + ")";
    return false;
}

// Brings up a new game scene for the room and shift and steps until the shift runs. A false return
// has a stall text, except when a step fails; then the callers' look at the termination request
// tells whether the game is ending.
bool ShiftPlayer::enter(int room, int shift, bool hints, Played& played)
{
    CareApp& game = m_frames.game();
    CarePlayer* player = CarePlayer::getCurrent();
    Tovan2::SceneManager* scenes = game.getSceneManager();
    if (!player || !scenes || !game.getLuaState())
    {
        played.stall = "the game has no current player, scene manager or Lua state";
        return false;
    }
    // The shift is chosen on the player before the scene is created, so that the choice is in
    // place when the scene is built.
    player->setShiftIdAndFile(room, shift);
    // Without hints, a player who knows the game: a tip would hold the ward until it is answered.
    player->setShowHints(hints);
    scenes->setTransition("defaultTransition");
    Tovan2::Scene* next = scenes->createScene("game", "");
    if (!next)
    {
        played.stall = "there is no scene \"game\"";
        return false;
    }
    const Tovan2::WeakRef<Tovan2::Scene> scene(next);
    scenes->setNextScene(next);
    for (int ms = 0; ms < ENTER_MS; ms += GameFrames::FRAME_MS)
    {
        CareLevel* level = m_frames.shift();
        // All three conditions are needed: the new scene still lives, it is the settled one, and
        // its shift has reached RUNNING. On a second entry the level of the scene before may still
        // be running, and the state alone could take it for the new one.
        if (scene.peek() && m_frames.settledScene() == scene.peek() && level &&
            level->flow().getShiftState() >= CareLevel::RUNNING)
        {
            played.began = true;
            return true;
        }
        if (scene.peek() && m_frames.settledScene() == scene.peek())
            answerStory();
        if (!m_frames.step())
            return false;
    }
    played.stall = "the game scene did not begin the shift in " + seconds(ENTER_MS) + " (" + describe() + ")";
    return false;
}

// Needs a successful enter() before it, which has checked the scene manager and the Lua state used
// here without a test. Returns true only once the results card is open.
bool ShiftPlayer::playToResults(Played& played)
{
    CareApp& game = m_frames.game();
    const Tovan2::WeakRef<CareLevel> level(m_frames.shift());
    // Running the chunk only returns the inner function. It is kept for the whole loop and called
    // once on each frame that may send a patient.
    const Tovan2::LuaVar sendWaitingPatient = game.getLuaState()->doString(kRulesPlayer);
    Tovan2::WeakRef<MiniGame> open;
    std::unique_ptr<MiniGamePlayer> miniGamePlayer;
    // Game time since the shift's results were written.
    int sinceResults = 0;
    // The time is counted in the result itself, so the caller learns how long the shift ran even
    // when it did not reach its card.
    for (; played.shiftMs < SHIFT_MS; played.shiftMs += GameFrames::FRAME_MS)
    {
        CareLevel* shift = level.peek();
        Tovan2::Scene* scene = game.getSceneManager()->getCurrent();
        if (!shift || m_frames.shift() != shift || !scene)
        {
            played.stall = "the shift's level went before its results card showed (" + describe() + ")";
            return false;
        }
        if (openDialog<DialogShiftEnd>(scene))
        {
            played.results = true;
            return true;
        }
        // The sum on the right is evaluated only once the results are written, so the wait for the
        // card starts there and not at the start of the shift.
        if (shift->flow().areResultsWritten() && (sinceResults += GameFrames::FRAME_MS) > CARDS_MS)
        {
            played.stall = "the shift's results were written, but no results card showed in " +
                           seconds(CARDS_MS) + " (" + describe() + ")";
            return false;
        }
        answerHint();
        // answerStory() must run every frame, as it keeps the time between clicks. While a story
        // plays the minigame is taken as null and gets no turn.
        MiniGame* miniGame = answerStory() ? nullptr : openMiniGame(*shift);
        if (miniGame)
        {
            // The weak reference tells a new minigame from the one in hand. It starts out empty,
            // so the first minigame always gets a player before turn() is called.
            if (miniGame != open.peek())
            {
                open = miniGame;
                // By turns won and lost: the level's script answers each.
                miniGamePlayer = std::make_unique<MiniGamePlayer>(played.miniGames % 2 == 0);
                // Counted after the player is made: the first minigame sees 0 and passes true, the
                // second sees 1 and passes false.
                ++played.miniGames;
            }
            miniGamePlayer->turn(*miniGame, *scene, GameFrames::FRAME_MS);
        }
        else if (m_sendPatients && !shift->story().isInStoryMode() && sendWaitingPatient.isCallable())
        {
            sendWaitingPatient.call();
        }
        if (!m_frames.step())
            return false;
    }
    played.stall = "no results card after " + seconds(SHIFT_MS) + " of the shift (" + describe() + ")";
    return false;
}

// Clicks on from the results card, and from an unlock notice after it, until the level is replaced
// or its shop opens. Either one sets ledOn; running out of CARDS_MS is a stall.
bool ShiftPlayer::leadOn(Played& played)
{
    CareApp& game = m_frames.game();
    const Tovan2::WeakRef<CareLevel> level(m_frames.shift());
    // Starts at the full interval, so the first frame may click.
    int sinceClick = CLICK_EVERY_MS;
    // The controls used on dialogs over the card, each once.
    std::set<std::string> answered;
    for (int ms = 0; ms < CARDS_MS; ms += GameFrames::FRAME_MS)
    {
        CareLevel* shift = level.peek();
        if (!shift || m_frames.shift() != shift)
        {
            // The next shift of the scene, or the scene left for the map.
            played.ledOn = true;
            return true;
        }
        if (shift->flow().getShopLevel())
        {
            played.ledOn = true;
            played.shop = true;
            return m_frames.run(SHOP_MS);
        }
        sinceClick += GameFrames::FRAME_MS;
        if (sinceClick >= CLICK_EVERY_MS)
        {
            Tovan2::Scene* scene = game.getSceneManager()->getCurrent();
            Tovan2::Dialog* shown = nullptr;
            Tovan2::GameNode* button = nullptr;
            std::string what;
            // The card goes before the notice. If a modal notice stands over the card,
            // topDialogOver() finds it below and its controls are used first.
            if (auto* card = openDialog<DialogShiftEnd>(scene))
            {
                shown = card;
                what = "the results card";
                button =
                    shownChild(*card, {DialogShiftEnd::CONTINUE_BUTTON, DialogShiftEnd::SELECTION_BUTTON});
            }
            else if (auto* notice = openDialog<DialogUnlocked>(scene))
            {
                shown = notice;
                what = "the unlock notice";
                button = shownChild(*notice, {DialogUnlocked::OK_CHILD});
            }
            if (button)
            {
                // A dialog a script opened over it takes the click: it is answered first, as a
                // player answers it, one control a click; when it stands after each was used, the
                // button it covers is named as not reached.
                if (Tovan2::Dialog* over = topDialogOver(scene, *shown))
                {
                    if (!answerOnce(*over, answered))
                    {
                        played.stall = what + "'s button \"" + button->getName() +
                                       "\": the check could not reach it: dialog " + over->getName() +
                                       " that opened over it stays after each of its controls was used";
                        return false;
                    }
                }
                else
                {
                    m_frames.click(*button);
                }
                // Reset only when a button was found; without one, the search is repeated on the
                // next frame rather than after another interval.
                sinceClick = 0;
            }
        }
        if (!m_frames.step())
            return false;
    }
    played.stall = "the results card did not lead on in " + seconds(CARDS_MS) + " (" + describe() + ")";
    return false;
}

// Uses one control of the dialog that was not tried before and returns true; false means none was
// left that could be used. Keys of the keyboard are passed over.
bool ShiftPlayer::answerOnce(Tovan2::Dialog& dialog, std::set<std::string>& answered)
{
    for (const ScreenControl& control : findScreenControls(dialog))
    {
        if (control.kind == ScreenControl::Kind::Key)
            continue;
        const std::string key = dialog.getName() + "\n" + control.describe();
        // Noted before the control is used, so one that fails is not tried again. The key holds
        // the dialog's name, so a second dialog of the same name with the same controls counts as
        // already answered.
        if (!answered.insert(key).second)
            continue;
        if (useScreenControl(m_frames, dialog, control))
            return true;
    }
    return false;
}

// Lets a hint stand for HINT_SHOW_MS of frames before handing it to the answer callback, once per
// hint. With no callback set, hints are left alone.
void ShiftPlayer::answerHint()
{
    Tovan2::Scene* scene = m_frames.game().getSceneManager()->getCurrent();
    DialogHint* hint = m_hintAnswer ? openDialog<DialogHint>(scene) : nullptr;
    if (!hint || m_answeredHint.peek() == hint)
    {
        m_hintOpenMs = 0;
        return;
    }
    m_hintOpenMs += GameFrames::FRAME_MS;
    if (m_hintOpenMs < HINT_SHOW_MS)
        return;
    // Marked before the callback runs, because the callback may close the hint.
    m_answeredHint = hint;
    m_hintAnswer(*hint);
}

// Returns whether a story is playing, and clicks it on at each full interval. Time is reset while
// there is no story, so a new one is shown for an interval before its first click.
bool ShiftPlayer::answerStory()
{
    CareLevel* level = m_frames.shift();
    if (!level || !level->story().isInStoryMode())
    {
        m_sinceStoryClick = 0;
        return false;
    }
    m_sinceStoryClick += GameFrames::FRAME_MS;
    if (m_sinceStoryClick >= CLICK_EVERY_MS)
    {
        m_frames.clickAt(STORY_CLICK_X, STORY_CLICK_Y);
        m_sinceStoryClick = 0;
    }
    return true;
}

// Tells the state of the game for a stall text, for example: shift state 3, 2 patients in the
// ward, a story playing; scene "game". It is called when something has gone wrong, so level, scene
// manager and scene may each be null.
std::string ShiftPlayer::describe() const
{
    std::string text;
    CareApp& game = m_frames.game();
    if (CareLevel* level = m_frames.shift())
        text = "shift state " + std::to_string(level->flow().getShiftState()) + ", " +
               std::to_string(level->collectPatients(false).size()) + " patients in the ward" +
               (openMiniGame(*level) ? ", a minigame open" : "") +
               (level->story().isInStoryMode() ? ", a story playing" : "");
    else
        text = "no shift's level";
    Tovan2::Scene* scene = game.getSceneManager() ? game.getSceneManager()->getCurrent() : nullptr;
    text += std::string("; scene ") + (scene ? "\"" + scene->getName() + "\"" : "none");
    if (scene)
        for (const Tovan2::SmartPtr<Tovan2::Dialog>& dialog : scene->getDialogs())
            if (dialog && !dialog->isObsolete())
                text += ", dialog \"" + dialog->getName() + "\"";
    return text;
}

} // namespace datacheck
