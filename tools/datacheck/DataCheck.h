#pragma once
// Checks a data folder the way the game uses it: with the game started on it (headless), every
// scene and dialog of the Lua tables "scenes" and "dialogs" and of the definitions, and the level
// description of every shift script (for a player at that shift), is looked through and built, and
// each fault is listed:
// a class the registry does not know, a picture, font, sound or music track (or its section) that no
// section file names, a section entry whose file is missing, a text id the string table lacks, a
// description that builds nothing or (under a name the game uses as one class) another class, a
// required child that is missing or of another kind, and whatever a shift's level found wrong in
// its description while it was built (a ward without cells, rooms or desks, stations missing for
// the patients' treatments, a clock that never runs out), and a shift's script that describes one
// of the game's own screens anew (the game builds its own all the same).
// Every minigame the data names (a treatment step of a shift, or a description registered in the
// table "MiniGame") is built as its work station builds it, at each level 1 … 5, then shown, started
// and played to its end, its tutorial answered (MiniGameStage); one that closes as abandoned there, never
// starts, closes before its end or outlasts a bound is a fault, as is a step naming a minigame no script
// describes. Each
// shift's "getMiniGameLevel" is asked for every minigame its steps name, as a station asks it when
// it opens one: an error or an answer that is no level is a fault. Every fault the game logs (a line logFault
// wrote, or a script's error) while it starts, builds a scene, dialog or shift, or builds, shows and starts a
// minigame is listed as well, so a check the game gains is listed without a change here.
// Then the game is played by its own frames (DataCheckPlay.cpp): every shift script's shift whole,
// for a player at that shift, from the game scene through the start card, the shift (ShiftPlayer),
// the results card and the shop (the first shift with its tips, answered, and twice; each control
// of the shop after its plays, and of its results card, of one passed and of one not passed:
// DataCheckShiftEnd.cpp); the room
// selection, the trophy room and the title for a while; every dialog of the Lua table "dialogs"
// and of the definitions shown in the room selection, ticked and closed. On each of those screens,
// each room's shop and the first shift's game scene, every control a player can use is used from a
// fresh screen, and the dialogs a press opens are followed (ScreenPresser).
// So every script the game runs there runs (the scenes' and dialogs' hooks, the shift's hooks, its
// timeline, the Lua tasks, the characters' "onTick", the level's answers to the minigames' results),
// and what the game logs meanwhile is a fault of the shift, scene or dialog it came from; a shift
// that does not reach its results card and lead on from it is a fault too.
#include "engine/core/lua/LuaDescriptionGuard.h"
#include "tools/datacheck/MiniGameStage.h"
#include "tools/datacheck/ScreenPresser.h"
#include "tools/datacheck/ShiftPlayer.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CareApp;
class Level;

namespace Tovan2
{
class AbstractProperty;
class GameNode;
class LuaVar;
class PropertyNode;
class Scene;
} // namespace Tovan2

namespace datacheck
{

class DataCheck
{
public:
    // The game must have been started on the data folder, which is the current folder; the lines
    // it logged while it started (a LogCapture's), whose faults are listed first.
    explicit DataCheck(CareApp& game, std::vector<std::string> startLog = {})
        : m_game(game), m_startLog(std::move(startLog))
    {
    }
    ~DataCheck();
    DataCheck(const DataCheck&) = delete;
    DataCheck& operator=(const DataCheck&) = delete;

    // Runs every check; the faults, each a line naming where and what, in a stable order. A
    // termination signal (the program's handler installed) ends it after the step under way.
    std::vector<std::string> run();

    // Which minigame shows the check plays: of the shows it meets (each minigame at each level, in
    // the order of the check), every `shares`-th from the `share`-th (0 …), and of those only the
    // minigames named, when names are given. The others are neither built nor played; every
    // minigame's description is looked through all the same.
    // The game's plays are shared the same way: the shifts in the order of their scripts, then the
    // room selection, the trophy room, the title, the rooms' shops and each dialog, each of them
    // every `shares`-th from the `share`-th; and of those only the shift scripts
    // ("script/shifts/shift1_1.lua"), scenes ("selection", "trophy", "title", "shop1" … "shop5")
    // and dialogs named, when names are given.
    struct Plays
    {
        int share = 0;
        int shares = 1;
        std::optional<std::set<std::string>> names;
        std::optional<std::set<std::string>> shifts;
        std::optional<std::set<std::string>> scenes;
        std::optional<std::set<std::string>> dialogs;
    };
    void setPlays(Plays plays) { m_plays = std::move(plays); }

    // One show of a minigame at a level (1 … 5), as the stage saw it.
    struct PlayedMiniGame
    {
        std::string name;
        int level = 0;
        MiniGameStage::Played played;
    };
    // The shows of the last run, in the order they were played.
    const std::vector<PlayedMiniGame>& played() const { return m_played; }

    // One shift played, as its player saw it.
    struct PlayedShift
    {
        std::string script;
        ShiftPlayer::Played played;
    };
    // The shifts of the last run, in the order they were played.
    const std::vector<PlayedShift>& playedShifts() const { return m_playedShifts; }

    // The controls used in the last run, each named with its screen (and the presses that led to
    // it), in the order they were used.
    const std::vector<std::string>& pressed() const { return m_pressed; }

    // Shift scripts looked for below the data folder.
    static constexpr const char* SHIFT_FOLDER = "script/shifts";
    // Most tables of one description whose names are looked through: ten times as many entries as
    // the game reads of one description, so the game refuses the rest and says so.
    static constexpr int MAX_WALKED_TABLES = 10 * Tovan2::LuaDescriptionGuard::kDefaultMaxEntries;
    // The player the shift scripts are built for.
    static constexpr const char* CHECKING_PLAYER = "datacheck";

    // The scenes played after the shifts, in this order.
    static constexpr const char* PLAYED_SCENES[] = {"selection", "trophy"};
    // Then these, when the data describes them.
    static constexpr const char* DESCRIBED_SCENES[] = {"title"};
    // The rooms whose shops are opened (as the room details open them, after the room's last
    // shift) and bought in, with this much money; the shops' share names ("shop1" …).
    static constexpr int SHOP_ROOMS = 5;
    static constexpr int SHOP_SHIFT = 5;
    static constexpr int SHOP_MONEY = 1000000;
    static constexpr const char* SHOP_SCENE = "shop";
    // The scene the dialogs are shown in.
    static constexpr const char* DIALOG_SCENE = "selection";
    // Game time a scene plays once it shows, a dialog shows and a closed dialog is given to go.
    static constexpr int SCENE_MS = 5000;
    static constexpr int DIALOG_MS = 2000;
    static constexpr int CLOSE_MS = 1000;
    // Game time a scene may take to show once it is asked for.
    static constexpr int SCENE_CHANGE_MS = 30000;

private:
    void checkSectionFiles();
    void checkLuaTable(const char* tableName);
    // The scenes or dialogs ("scenes", "dialogs") of the definitions.
    void checkDefinitions(const Tovan2::PropertyNode& group, const std::string& table);
    // The shift scripts below the data folder, sorted.
    static std::vector<std::string> shiftScripts();
    void checkShiftScripts();
    // The level's own faults and the lines logged while it was built, then the minigames its
    // treatment steps name (built with the level current, as the ward opens them).
    void checkShiftLevel(Level& level, const std::vector<std::string>& logged, const std::string& script);
    // After a shift's script has run: the line of each of the game's own screens it described anew,
    // then the game's descriptions back in the "dialogs" table.
    void judgeOwnDialogs();
    // The registered minigames no step named, then the shared layout's names.
    void checkRegisteredMiniGames();
    // The minigame's description names, then the minigame built at each level; once a name.
    void checkMiniGame(const std::string& name);
    void checkMiniGameLevel(const std::string& name, int level);
    // What the stage saw of a show that did not reach its play or its end.
    void checkShow(const std::string& where, const MiniGameStage::Played& played);
    // The shift's "getMiniGameLevel" for the minigame, asked as a station asks it.
    void askMiniGameLevel(const std::string& script, const std::string& name);

    // The game played by its own frames (DataCheckPlay.cpp).
    void playGame();
    // Whether the next play in the order of the shares is this run's.
    bool playsNext();
    void playShift(GameFrames& frames, const std::string& script, int room, int shift, bool first);
    // Every control of a screen pressed (ScreenPresser); what it logs is the screen's, or the
    // control's it came after.
    ScreenPresser makePresser(GameFrames& frames);
    void pressScreen(GameFrames& frames, const std::string& where, std::function<Tovan2::GameNode*()> open,
                     std::function<std::vector<ScreenControl>(std::vector<ScreenControl>)> choose = {},
                     std::function<bool()> stands = {});
    // The game scene's controls while the shift runs (its display, the menu they open, …).
    void pressShiftScene(GameFrames& frames, const std::string& where, int room, int shift);
    // DataCheckShiftEnd.cpp: the controls of the shop standing after a play of the shift, each used
    // once from that shop. Its way on (done) leaves it for the next shift, and the trophies leave it
    // for the trophy room: a shop is left once, so the first play's shop has its way on used and the
    // second's everything else, the trophies last. What was bought and spent is given back after.
    enum class ShopPresses
    {
        WayOn,
        AllButWayOn,
    };
    void pressShopAfterShift(GameFrames& frames, const std::string& where, ShopPresses presses);
    // Each control of the shift's results card, of the shift played whole or of one the ward was
    // left alone in (not passed), on a card that a play of the shift by the same player brought up
    // (a new play once a press led away from it).
    void pressResultsCard(GameFrames& frames, const std::string& where, int room, int shift,
                          bool leaveWardAlone);
    // Whether the definitions or the Lua table "scenes" describe the scene.
    bool sceneDescribed(const std::string& name) const;
    // The room's shop: each thing bought, each of its controls pressed.
    void pressShop(GameFrames& frames, int room);
    // The scene shown without dialogs (made again when another shows); null when it does not show.
    Tovan2::Scene* freshScene(GameFrames& frames, const std::string& name);
    // The checking player current again (made anew when a press removed it) at the difficulty it
    // had before the screen's presses; the players the presses made are removed.
    void restorePlayer();
    // The scene made the next one and shown; false, with a fault, when it does not show.
    bool showScene(GameFrames& frames, const std::string& name, const std::string& where);
    void playScene(GameFrames& frames, const std::string& name);
    void playDialogs(GameFrames& frames);
    void playDialog(GameFrames& frames, const std::string& name);

    // The names a Lua description uses: classes, resources and text ids.
    void checkDescription(const Tovan2::LuaVar& description, const std::string& where);
    void checkProperty(const Tovan2::AbstractProperty& property, const std::string& where);
    void checkClass(const std::string& className, const std::string& where);
    void checkResource(const std::string& kind, const std::string& name, const std::string& section,
                       const std::string& where);
    void checkTextId(const std::string& id, const std::string& where);
    // The built node's required children; a scene's heads-up display from its "gui" description.
    // The entry's name in its table tells the class the game expects of it.
    void checkBuilt(Tovan2::GameNode* node, const std::string& where, const std::string& table,
                    const std::string& name);
    void checkHud(const Tovan2::LuaVar& gui, const std::string& where);

    void fault(const std::string& where, const std::string& what);
    // Whether a termination signal asked the check to end; the first time, that is a fault, so an
    // ended check never reads as complete.
    bool stopped();
    // One fault for each logged line that reports one.
    void faults(const std::string& where, const std::vector<std::string>& logged);

    CareApp& m_game;
    std::vector<std::string> m_startLog;
    std::vector<std::string> m_faults;
    std::set<std::string> m_checkedMiniGames;
    std::vector<PlayedMiniGame> m_played;
    std::vector<PlayedShift> m_playedShifts;
    std::vector<std::string> m_pressed;
    // The registry's native classes, and the script classes found to be built by one of them.
    std::set<std::string> m_nativeClasses;
    std::set<std::string> m_scriptClasses;
    bool m_stopped = false;
    // The checker's difficulty before the presses of a screen.
    int m_difficulty = -1;
    Plays m_plays;
    // The minigame shows met so far, and the game's plays.
    int m_shows = 0;
    int m_gamePlays = 0;
    // Made when the first minigame is shown.
    std::unique_ptr<MiniGameStage> m_stage;
};

} // namespace datacheck
