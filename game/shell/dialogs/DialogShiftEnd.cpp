/*
 * Prepares and runs the results card at the end of a shift. When shown, it compares the score with
 * the target and expert scores, finds the card's children, writes their texts and hides them, then
 * lets the presentation bring them in. A button command stops the presentation and leads on to a
 * replay, the selection scene or the level's next step. The card acts on its level only while that
 * level is still the current one. Hiding and destruction both report the card's end to the level's
 * Lua table, and a shared flag keeps that to one report.
 */
#include "game/shell/dialogs/DialogShiftEnd.h"

#include "engine/core/context/Services.h"
#include "engine/core/geometry/AnchorPoint.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/classes/LuaClass.h"
#include "engine/core/message/InputMessageData.h"
#include "engine/core/object/NodeFactory.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/core/text/TextFormat.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/level/CareLevel.h"
#include "game/level/CurrentLevel.h"
#include "game/level/Level.h"
#include "game/level/TableFormat.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/dialogs/DialogMenu.h"
#include "game/shell/dialogs/DialogSupport.h"

#include <algorithm>
#include <array>

namespace
{

// The class a child must have to be accepted; ofKind turns the value into the matching
// dynamic_cast.
enum class Kind
{
    Label,
    Sprite,
    Button,
};

// A child looked up by name together with the class it must have. One found under the right name
// but of another class counts as missing.
struct ExpectedChild
{
    const char* name;
    Kind kind;
};

// In the order of DialogShiftEnd::Child.
const ExpectedChild KEPT[DialogShiftEnd::CHILD_COUNT] = {
    {"LABEL_PATIENTS", Kind::Label},
    {"LABEL_PATIENTSVALUE", Kind::Label},
    {"LABEL_SCORE", Kind::Label},
    {"LABEL_SCOREVALUE", Kind::Label},
    {"LABEL_TARGETSCORE", Kind::Label},
    {"LABEL_TARGETSCOREVALUE", Kind::Label},
    {"LABEL_EXPERTSCORE", Kind::Label},
    {"LABEL_EXPERTSCOREVALUE", Kind::Label},
    {"LABEL_SHIFT", Kind::Label},
    {"LABEL_MINIGAME", Kind::Label},
    {"LABEL_MINIGAMEVALUE", Kind::Label},
    {"LABEL_GUINEAPIG", Kind::Label},
    {"LABEL_GUINEAPIGVALUE", Kind::Label},
    {"LABEL_SPECIAL", Kind::Label},
    {"LABEL_SPECIALVALUE", Kind::Label},
    {"SPRITE_CHECKTARGETSCORE", Kind::Sprite},
    {"SPRITE_CHECKEXPERTSCORE", Kind::Sprite},
    {"PIC", Kind::Sprite},
    {"BUTTON_REPLAY", Kind::Button},
    {"BUTTON_CONTINUE", Kind::Button},
    {"BUTTON_YES", Kind::Button},
    {"BUTTON_NO", Kind::Button},
};

// In the order of DialogShiftEnd::Extra.
const ExpectedChild EXTRA[DialogShiftEnd::EXTRA_COUNT] = {
    {"ROOM", Kind::Label},  {"SHIFT", Kind::Label},       {"MAP", Kind::Sprite},
    {"HEAD", Kind::Sprite}, {"HIGH_SCORE", Kind::Sprite}, {"HIGH_SCORE_STAR", Kind::Sprite},
};

// LABEL_SHIFT is not among these: setUpLines hides it apart and writes its text from the outcome.
const DialogShiftEnd::Child CAPTIONS[] = {
    DialogShiftEnd::LABEL_PATIENTS,    DialogShiftEnd::LABEL_SCORE,    DialogShiftEnd::LABEL_TARGETSCORE,
    DialogShiftEnd::LABEL_EXPERTSCORE, DialogShiftEnd::LABEL_MINIGAME, DialogShiftEnd::LABEL_GUINEAPIG,
    DialogShiftEnd::LABEL_SPECIAL,
};

// The values that start at zero instead of at their result, with their pivot in the middle.
const DialogShiftEnd::Child COUNTED[] = {
    DialogShiftEnd::LABEL_PATIENTSVALUE,
    DialogShiftEnd::LABEL_SCOREVALUE,
    DialogShiftEnd::LABEL_TARGETSCOREVALUE,
    DialogShiftEnd::LABEL_EXPERTSCOREVALUE,
};

// Hidden and disabled before the presentation, and disabled again once a command has been
// accepted.
const DialogShiftEnd::Child BUTTONS[] = {
    DialogShiftEnd::BUTTON_REPLAY,
    DialogShiftEnd::BUTTON_CONTINUE,
    DialogShiftEnd::BUTTON_YES,
    DialogShiftEnd::BUTTON_NO,
};

constexpr const char* SELECTION_SCENE = "selection";
constexpr const char* SCENE_TRANSITION = "defaultTransition";
// Upper bound of the mini-game grade. Held within 0 to 6, the grade gives a text number of 7 -
// grade, so 7 down to 1.
constexpr int WORST_GRADE = 6;

// Gives null for a null node or one of another class. Labels and buttons are sprites too, so
// Kind::Sprite also accepts them.
Tovan2::Sprite* ofKind(Tovan2::GameNode* node, Kind kind)
{
    switch (kind)
    {
    case Kind::Label:
        return dynamic_cast<Tovan2::Label*>(node);
    case Kind::Button:
        return dynamic_cast<Tovan2::Button*>(node);
    case Kind::Sprite:
        break;
    }
    return dynamic_cast<Tovan2::Sprite*>(node);
}

// One range serves room and shift numbers alike. It is tested before either number goes into a
// text key or a lookup by room and shift.
bool isShiftNumber(int n)
{
    return n >= 1 && n <= DialogShiftEnd::LAST_NUMBER;
}

// Negative values are raised to 0 before the cast: -5 would otherwise turn into 4294967291 as an
// unsigned number.
std::string grouped(int value)
{
    return Tovan2::formatGroupedNumber(static_cast<uint32_t>(std::max(0, value)),
                                       Tovan2::getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL"));
}

// A null pointer or a sprite that is no label is passed over, so callers can hand in getChild's
// result unchecked.
void writeText(Tovan2::Sprite* label, const std::string& text)
{
    if (auto* shown = dynamic_cast<Tovan2::Label*>(label))
        shown->setText(Tovan2::UTF8String(text));
}

// Null is allowed, since a child the description lacks stays null.
void makeTransparent(Tovan2::Sprite* sprite)
{
    if (sprite)
        sprite->setAlpha(0.0f);
}

} // namespace

// CHILD_COUNT and values outside the enum give an empty string instead of reading past the table.
const char* DialogShiftEnd::childName(Child child)
{
    return child >= 0 && child < CHILD_COUNT ? KEPT[child].name : "";
}

const char* DialogShiftEnd::extraName(Extra extra)
{
    return extra >= 0 && extra < EXTRA_COUNT ? EXTRA[extra].name : "";
}

// The level current at construction is the one the card belongs to. onShown looks again only if
// there is none by then.
DialogShiftEnd::DialogShiftEnd(Tovan2::SceneManager* sceneManager) : DialogCare(sceneManager)
{
    // The native object keeps the Lua class name "DialogCare" that the base gave it.
    m_level = Level::getCurrent();
}

// The presentation stops before the children are let go. A card that was shown but never hidden
// reports its end here; after onHidden the report does nothing more.
DialogShiftEnd::~DialogShiftEnd()
{
    stopPresentation();
    // A card never shown has not ended anything.
    if (m_presented)
        notifyFinishEnd();
    for (int i = CHILD_COUNT - 1; i >= 0; --i)
        m_children[i] = nullptr;
}

// Properties are ignored; the card's numbers come through set or setResults.
void DialogShiftEnd::loadFromProperties(const Tovan2::PropertyNode* /*node*/) {}

// Reads the scores from the Lua description but does not mark them as a shift's results, so a card
// filled this way alone never calls the level's finish callback.
void DialogShiftEnd::set(const Tovan2::LuaVar& description)
{
    DialogCare::set(description);
    if (!description.isTable())
        return;
    description.readInt("score", m_results.score);
    description.readInt("patients", m_results.patients);
    description.readInt("targetScore", m_results.targetScore);
    description.readInt("expertScore", m_results.expertScore);
}

// Replaces whatever set has read and marks the card as the end of a real shift, which
// notifyFinishEnd requires. Call it before the card is shown: onShown works out the outcome once,
// and later results would not change the texts already written.
void DialogShiftEnd::setResults(const ShiftResult& result)
{
    m_results = result;
    m_resultsGiven = true;
}

// Null for a value outside the enum, a child that was not found, or one that is no label.
Tovan2::Label* DialogShiftEnd::getLabel(Child child) const
{
    return child >= 0 && child < CHILD_COUNT ? dynamic_cast<Tovan2::Label*>(m_children[child].get())
                                             : nullptr;
}

Tovan2::Button* DialogShiftEnd::getButton(Child child) const
{
    return child >= 0 && child < CHILD_COUNT ? dynamic_cast<Tovan2::Button*>(m_children[child].get())
                                             : nullptr;
}

// ---- the set-up ----

void DialogShiftEnd::findChildren(Extras& extras)
{
    std::string missing;
    // Collects the names that fail, so that one message reports them together, and still stores
    // null for them. The rest of the set-up therefore has to test every child.
    auto find = [this, &missing](const ExpectedChild& wanted)
    {
        Tovan2::Sprite* found = ofKind(findChild(wanted.name, true), wanted.kind);
        if (!found)
            missing += std::string(missing.empty() ? "" : ", ") + wanted.name;
        return found;
    };
    // These stay in m_children for later calls, while the extras go only into the caller's array.
    for (int i = 0; i < CHILD_COUNT; ++i)
        m_children[i] = find(KEPT[i]);
    for (int i = 0; i < EXTRA_COUNT; ++i)
        extras[i] = find(EXTRA[i]);
    if (!missing.empty())
        Tovan2::logFault("The dialog \"%s\" lacks these children or has them of another kind: %s; the card "
                         "shows what it has\n",
                         Tovan2::logName(dialogLogName(*this)).c_str(), missing.c_str());
}

// Works from m_results and the current player. Without a player, room and shift keep the defaults
// of Outcome.
DialogShiftEnd::Outcome DialogShiftEnd::decideOutcome() const
{
    Outcome outcome;
    if (Player* player = currentGamePlayer())
    {
        outcome.room = player->getRoomId();
        outcome.shift = player->getShiftId();
    }
    // Reaching a score exactly is enough. With a target of 1000 and an expert score of 1500, 1000
    // passes, 1200 passes without being expert, and 1500 is expert.
    outcome.passed = m_results.score >= m_results.targetScore;
    outcome.expert = m_results.score >= m_results.expertScore;
    // Expert is tested first, because a score that reaches both marks must get the expert frame.
    outcome.frame = outcome.expert ? FRAME_EXPERT : outcome.passed ? FRAME_PASSED : FRAME_FAILED;
    outcome.miniGame = m_results.miniGamePlayed;
    // The range tests come first, so the index is asked only for a valid room and shift; a
    // negative index means there is no collectible.
    outcome.hasCollectible = isShiftNumber(outcome.room) && isShiftNumber(outcome.shift) &&
                             CarePlayer::getBrindleObjectIndex(outcome.room, outcome.shift) >= 0;
    return outcome;
}

void DialogShiftEnd::setUpTitles(Tovan2::Sprite* room, Tovan2::Sprite* shift, const Outcome& outcome)
{
    // Hidden before the range check, so that titles which keep their own text start transparent as
    // well.
    makeTransparent(room);
    makeTransparent(shift);
    // Outside the five rooms and shifts there is no name to show: the titles keep their text.
    if (!isShiftNumber(outcome.room) || !isShiftNumber(outcome.shift))
        return;
    const std::string roomNumber = std::to_string(outcome.room);
    // For room 2 the name comes from "SEL_ROOM2_NAME" and is put into the room format after the
    // number.
    writeText(room, fillTableFormat(textOf("SEL_ROOM_FORMAT"),
                                    {roomNumber, textOf("SEL_ROOM" + roomNumber + "_NAME")}));
    writeText(shift, fillTableFormat(textOf("SEL_ROOM_SHIFT"), {std::to_string(outcome.shift)}));
}

// Writes every line's text and puts the children into their starting state. It needs findChildren
// to have run, and the outcome to be final.
void DialogShiftEnd::setUpLines(const Outcome& outcome)
{
    for (Child caption : CAPTIONS)
        makeTransparent(getChild(caption));
    makeTransparent(getChild(LABEL_SHIFT));
    makeTransparent(getChild(SPRITE_CHECKTARGETSCORE));
    makeTransparent(getChild(SPRITE_CHECKEXPERTSCORE));
    for (Child value : COUNTED)
    {
        writeText(getChild(value), grouped(0));
        makeTransparent(getChild(value));
        if (Tovan2::Sprite* label = getChild(value))
            label->setPivot(Tovan2::AnchorPoint::Center);
    }
    if (Tovan2::Sprite* picture = getChild(PIC))
    {
        picture->setImage(Tovan2::findImageByName("RESIDENT_" + m_results.residentKind + ":shift"));
        // The picture starts at the open frame, not at the one decideOutcome chose.
        picture->setFrame(FRAME_OPEN);
        picture->setAlpha(0.0f);
    }
    // A grade of 1 reads "SEL_ROOM_GRADE6" and 6 reads "SEL_ROOM_GRADE1". Out-of-range grades are
    // pulled in first, so 9 counts as 6 and -2 as 0, which reads "SEL_ROOM_GRADE7".
    const int grade = std::clamp(m_results.minigameGrade, 0, WORST_GRADE);
    makeTransparent(getChild(LABEL_MINIGAMEVALUE));
    if (outcome.miniGame)
        writeText(getChild(LABEL_MINIGAMEVALUE), textOf("SEL_ROOM_GRADE" + std::to_string(7 - grade)));
    else
        leaveOutMiniGameLine();

    // Only a real room and shift has a record to say whether its guinea pig was found.
    CarePlayer* player = CarePlayer::getCurrent();
    // Null without a player or a valid room and shift; the text then says not found.
    const ShiftStatistics* statistics = player && isShiftNumber(outcome.room) && isShiftNumber(outcome.shift)
                                            ? player->getShiftStatistics(outcome.room, outcome.shift)
                                            : nullptr;
    makeTransparent(getChild(LABEL_GUINEAPIGVALUE));
    writeText(getChild(LABEL_GUINEAPIGVALUE),
              textOf(statistics && statistics->foundGuineaPig ? "SEL_ROOM_FOUND" : "SEL_ROOM_NOT_FOUND"));

    makeTransparent(getChild(LABEL_SPECIALVALUE));
    // The collectible's icon stands only beside a line that will be filled.
    if (Tovan2::Sprite* caption = getChild(LABEL_SPECIAL))
        if (Tovan2::GameNode* icon = caption->findChild(LINE_ICON, false))
            icon->setVisible(outcome.hasCollectible);
    // Without a collectible the value keeps its text.
    if (outcome.hasCollectible)
    {
        // Any points above zero count as found, shown as 1 of 1; otherwise the line shows 0 of 1.
        const bool found = player && player->getSpecialItemPoints(outcome.room, outcome.shift) > 0;
        writeText(getChild(LABEL_SPECIALVALUE),
                  fillTableFormat(textOf("SEL_ROOM_SPECIAL_FMT"), {found ? "1" : "0", "1"}));
    }

    for (Child child : BUTTONS)
    {
        if (Tovan2::Button* button = getButton(child))
        {
            button->setVisible(false);
            button->setEnabled(false);
        }
    }
    // The two checks are independent: a score between target and expert gets the win image beside
    // the target and the fail image beside the expert score.
    const char* targetCheck = outcome.passed ? "WIN:shift" : "FAIL:shift";
    const char* expertCheck = outcome.expert ? "WIN:shift" : "FAIL:shift";
    if (Tovan2::Sprite* check = getChild(SPRITE_CHECKTARGETSCORE))
        check->setImage(Tovan2::findImageByName(targetCheck));
    if (Tovan2::Sprite* check = getChild(SPRITE_CHECKEXPERTSCORE))
        check->setImage(Tovan2::findImageByName(expertCheck));
    writeText(getChild(LABEL_SHIFT),
              textOf(outcome.passed ? "TEXT_SHIFTEND_NEXTSHIFT" : "TEXT_SHIFTEND_RETRYSHIFT"));
}

// Moves the guinea pig and special lines up one row to close the gap. It must run once per card,
// since a second run would move them again; onShown's guard sees to that.
void DialogShiftEnd::leaveOutMiniGameLine()
{
    // The caption is only transparent, so its icon is switched off separately.
    if (Tovan2::Sprite* caption = getChild(LABEL_MINIGAME))
        if (Tovan2::GameNode* icon = caption->findChild(LINE_ICON, false))
            icon->setVisible(false);
    const std::array<std::array<Child, 2>, 3> lines{{{LABEL_MINIGAME, LABEL_MINIGAMEVALUE},
                                                     {LABEL_GUINEAPIG, LABEL_GUINEAPIGVALUE},
                                                     {LABEL_SPECIAL, LABEL_SPECIALVALUE}}};
    // All heights are read before any is changed. With rows at 100, 130 and 160 the guinea pig
    // goes to 100 and the special line to 130; reading a row after its move would put both at 100.
    std::array<std::array<float, 2>, 3> rows{};
    for (size_t line = 0; line < lines.size(); ++line)
        for (size_t part = 0; part < 2; ++part)
            if (Tovan2::Sprite* sprite = getChild(lines[line][part]))
                rows[line][part] = sprite->getY();
    for (size_t line = 1; line < lines.size(); ++line)
        for (size_t part = 0; part < 2; ++part)
            if (Tovan2::Sprite* sprite = getChild(lines[line][part]))
                sprite->setY(rows[line - 1][part]);
}

void DialogShiftEnd::onShown()
{
    // A second show would play the tally twice over the first.
    if (m_presented)
        return;
    // Also tells the destructor that this card has an end to report.
    m_presented = true;
    if (!m_level.lock())
        m_level = Level::getCurrent();
    const Outcome outcome = decideOutcome();
    Extras extras{};
    findChildren(extras);
    setUpTitles(extras[ROOM], extras[SHIFT], outcome);
    setUpLines(outcome);
    for (Extra popping : {MAP, HEAD})
    {
        if (Tovan2::Sprite* sprite = extras[popping])
        {
            // Map and heading start at double size and transparent.
            sprite->setScale(2.0f);
            sprite->setAlpha(0.0f);
        }
    }
    // The high-score sign is hidden by its scale and its star by its alpha, so each needs a
    // different property restored to appear.
    if (extras[HIGH_SCORE])
        extras[HIGH_SCORE]->setScale(0.0f);
    makeTransparent(extras[HIGH_SCORE_STAR]);
    buildPresentation(extras, outcome);
}

void DialogShiftEnd::onHidden()
{
    // The base hides first, then the presentation stops, and only then does the level hear of it,
    // so its Lua callback meets a card whose presentation has been stopped.
    DialogCare::onHidden();
    stopPresentation();
    notifyFinishEnd();
}

// ---- input and commands ----

bool DialogShiftEnd::onMouseLeftUp(const Tovan2::MouseMessageData* /*data*/)
{
    // The base would end a drag here; without it a dragged card would follow the pointer for good.
    if (getDragState() != DRAG_NONE)
        cancelInput();
    skip();
    return false;
}

// Other commands return before any state changes. The order of the checks matters: m_ledOn is set
// only after the test for continue, so a refused continue leaves the buttons usable.
void DialogShiftEnd::onCommand(const std::string& command, Tovan2::GameNode* /*sender*/)
{
    if (command != CONTINUE_BUTTON && command != REPLAY_BUTTON && command != RETRY_BUTTON &&
        command != SELECTION_BUTTON)
        return;
    // One way on per card: a second click, or a second button, would lead on twice.
    if (m_ledOn)
        return;
    // A continue that neither reaches a level nor closes the card would leave it with every button off.
    if (command == CONTINUE_BUTTON && !ownCareLevel() && !closesOnContinue())
    {
        Tovan2::logPrintf("The results card has no shift of its own to continue\n");
        return;
    }
    m_ledOn = true;
    // A tally still running would give the buttons back at its end.
    stopPresentation();
    for (Child child : BUTTONS)
        if (Tovan2::Button* button = getButton(child))
            button->setEnabled(false);
    leadOn(command);
}

void DialogShiftEnd::leadOn(const std::string& command)
{
    // Keeps the card alive until the end of this method, since continuing may dismiss it.
    Tovan2::SmartPtr<Tovan2::GameNode> keep(this);
    if (command == CONTINUE_BUTTON)
    {
        continueShift();
        return;
    }
    Tovan2::SceneManager* manager = getSceneManager();
    if (command == REPLAY_BUTTON || command == RETRY_BUTTON)
    {
        // The new gameplay scene plays the shift the profile names: the one just played.
        DialogMenu::restartShift(manager);
        return;
    }
    if (!manager)
        return;
    manager->setTransition(SCENE_TRANSITION);
    Tovan2::Scene* selection = manager->createScene(SELECTION_SCENE, std::string());
    if (!selection)
    {
        Tovan2::logFault("No scene \"%s\" to go back to from the results\n", SELECTION_SCENE);
        return;
    }
    manager->setNextScene(selection);
}

// The level takes its step before the card is dismissed, and closesOnContinue is asked after that
// step, so it goes by the shift the player has at that moment.
void DialogShiftEnd::continueShift()
{
    if (CareLevel* level = ownCareLevel())
        level->showUnlockOrContinue();
    else
        Tovan2::logPrintf("The results card has no shift of its own to continue\n");
    if (closesOnContinue())
        dismiss();
}

bool DialogShiftEnd::closesOnContinue() const
{
    // After the last shift of a room the level's next step replaces the card.
    Player* player = currentGamePlayer();
    // With five shifts to a room, shift 4 closes the card and shift 5 leaves it standing. Without
    // a player the card closes.
    return !player || player->getShiftId() < LAST_NUMBER;
}

// ---- the level ----

Level* DialogShiftEnd::ownLevel() const
{
    // The lock lasts only for this call. The returned pointer owns nothing, so a caller that runs
    // code able to release the level must hold it itself, as notifyFinishEnd does.
    Tovan2::SmartPtr<Tovan2::GameNode> alive = m_level.lock();
    auto* level = dynamic_cast<Level*>(alive.get());
    // A level that has been replaced counts as gone, even if something still keeps it alive.
    return level && level == Level::getCurrent() ? level : nullptr;
}

// Null as well when the current level is of another class.
CareLevel* DialogShiftEnd::ownCareLevel() const
{
    return dynamic_cast<CareLevel*>(ownLevel());
}

void DialogShiftEnd::notifyFinishEnd()
{
    if (m_notified)
        return;
    // Set before the Lua call, so that a callback which hides or destroys the card cannot cause a
    // second report. It is also set when no report goes out, which makes the first call final.
    m_notified = true;
    Level* level = ownLevel();
    if (!level)
        return;
    // A card no shift handed its results (a script's, or a tool showing every dialog) is not the
    // end of a shift: the level goes on.
    if (!m_resultsGiven)
    {
        Tovan2::logPrintf("The results card left without results of a shift; the level goes on\n");
        return;
    }
    // The callback may cause the level to be released, so it is held until the call returns.
    Tovan2::SmartPtr<Tovan2::GameNode> keepLevel(level);
    const Tovan2::LuaVar table = level->getLuaTable();
    if (table.isTable())
        table.callMethodField(FINISH_END_CALLBACK);
}

// ---- Lua ----

void DialogShiftEnd::registerLuaClass(Tovan2::LuaState& host)
{
    // The base class must exist before it is named as the parent below.
    if (!Tovan2::hasLuaClass(host, DialogCare::LUA_CLASS))
        DialogCare::registerLuaClass(host);
    Tovan2::createCppClass(host, LUA_CLASS, DialogCare::LUA_CLASS);
}

std::shared_ptr<Tovan2::Factory> DialogShiftEnd::createFactory()
{
    return std::make_shared<Tovan2::NodeFactory<DialogShiftEnd>>();
}
