// The minigame's presentation around its play: the intro heading, the first-play tutorial, the
// help page, the level hint, the resident's speech dialogs and the patient card.
#include "game/minigames/MiniGame.h"

#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Label.h"
#include "engine/widgets/buttons/Button.h"
#include "game/care/characters/Patient.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/TableText.h"
#include "game/progress/player/CarePlayer.h"
#include "game/shell/dialogs/DialogHint.h"
#include "game/shell/hints/HintManager.h"
#include "game/world/objects/Object.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* HEADER_GROUP = "Minigame Header";
constexpr int HELP_FADE_MS = 300;
constexpr int BUTTON_BLINK_DELAY_MS = 4000;
constexpr int BUTTON_BLINK_MS = 150;
constexpr float CARD_HEART_SPACING = 18.0f;

using ModifierPtr = std::shared_ptr<Tovan2::Modifier>;

// Made with no size of its own and a centred anchor, so x and y give the middle of the text
// whatever its length.
Tovan2::SmartPtr<Tovan2::Label> centredLabel(float x, float y, const char* font, const std::string& text)
{
    Tovan2::SmartPtr<Tovan2::Label> label(new Tovan2::Label(x, y, 0.0f, 0.0f, Tovan2::Label::WrapAutoWidth,
                                                            minigame::findFont(font, "default")));
    label->setFlag(Tovan2::GraphicsSettings::RoundPos, false);
    label->setAnchor(Tovan2::AnchorPoint::Center);
    label->setText(Tovan2::UTF8String(text));
    return label;
}

} // namespace

// ---- heading ----

std::string MiniGame::getTitle() const
{
    // Levels above the first share one "_X" text that takes the level number. For an id "ABC",
    // level 0 looks up "MINIGAME_ABC" and level 2 looks up "MINIGAME_ABC_X" with the number 3.
    const std::string key = "MINIGAME_" + m_minigameId + (getLevel() > 0 ? "_X" : "");
    return formatTableText(key, getLevel() + 1);
}

// Title, level label and glow are children of the minigame, animated side by side by one group.
// Each track ends by removing its own node, so nothing has to clean up after the heading.
void MiniGame::showHeading()
{
    const float width = minigame::screenWidth();
    // The middle of the screen in the minigame's own coordinates: with a screen 1000 wide and the
    // minigame at x 100, this is 400.
    const float centre = width * 0.5f - getX();
    Tovan2::SmartPtr<Tovan2::Label> title = centredLabel(0.0f, 180.0f, "FONT_MINIGAME_HEADING", getTitle());
    Tovan2::SmartPtr<Tovan2::Label> levelLabel = centredLabel(
        centre, 250.0f, "FONT_MINIGAME_HEADING2", formatTableText("MINIGAME_LEVEL", getLevel() + 1));
    levelLabel->setAlpha(0.0f);
    Tovan2::SmartPtr<Tovan2::Sprite> glow(
        new Tovan2::Sprite(centre, 250.0f, minigame::findImage("HEADING_GLOW:minigames")));
    glow->setAnchor(Tovan2::AnchorPoint::Center);
    glow->setBlendMode(1);
    glow->setScaleX(0.0f);
    glow->setAlpha(0.5f);
    addChild(title.get());
    addChild(glow.get());
    addChild(levelLabel.get());

    const float half = title->getWidth() * 0.5f;
    // The title is anchored at its centre, so half its width puts it just out of sight. With a
    // screen 1000 wide, a title 200 wide and the minigame at x 0, it enters from 1100 and leaves
    // to -100.
    title->setX(width + half - getX());
    const float exitX = -half - getX();
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(HEADER_GROUP);
    if (!group)
    {
        // Nothing would take them away again without a scene.
        title->setObsolete(true);
        levelLabel->setObsolete(true);
        glow->setObsolete(true);
        return;
    }
    group->add(minigame::playSound("SND_MINIGAME_START:sound"));
    // The steps run one after another: 100 ms wait, 300 ms slide in, 1000 ms hold, 300 ms slide
    // out. The title is gone after about 1700 ms.
    group->add(minigame::wait(100))
        ->atEnd(makeSlideXModifier(title.get(), centre, 3))
        ->atEnd(minigame::wait(1000))
        ->atEnd(makeSlideXModifier(title.get(), exitX, 2))
        ->atEnd(minigame::removeNode(title.get()));

    // The label starts to rise at 450 ms and fades in over 200 ms. Its fade out starts 900 ms into
    // the rise and takes 700 ms, so it is removed 1600 ms into a move of 2000 ms, before the move
    // is through.
    ModifierPtr rise =
        group->add(minigame::wait(450))->atEnd(minigame::moveBy(levelLabel.get(), 0.0f, -20.0f, 2000));
    rise->also(minigame::fade(levelLabel.get(), 1.0f, 200));
    rise->also(minigame::wait(900))
        ->atEnd(minigame::fade(levelLabel.get(), 0.0f, 700))
        ->atEnd(minigame::removeNode(levelLabel.get()));

    // The glow rises with the label but lasts only 800 ms: it widens, grows in height and fades
    // together, and its removal hangs on the fade.
    ModifierPtr flash =
        group->add(minigame::wait(450))->atEnd(minigame::moveBy(glow.get(), 0.0f, -20.0f, 2000));
    flash->also(makeScaleXModifier(glow.get(), 2.0f, 800, 3));
    flash->also(makeScaleYModifier(glow.get(), 0.6f));
    flash->also(minigame::fade(glow.get(), 0.0f, 800))->atEnd(minigame::removeNode(glow.get()));
}

// ---- tutorial and help ----

void MiniGame::beginTutorial()
{
    // The clock's bar stands still and the help button is off while the tutorial runs, so the help
    // page cannot be opened from it over the tutorial's own pages.
    m_tutorialMode = true;
    m_timeBarFrozen = true;
    if (m_help)
        m_help->setEnabled(false);
}

// The tutorial counts as seen for the current player before it is left; without a player it still
// ends, but nothing is recorded.
void MiniGame::endTutorial()
{
    if (CarePlayer* player = minigame::currentPlayer())
        player->getMgTutStat().insert(m_minigameId);
    leaveTutorial();
}

// The common way out for a tutorial that was completed and one that was abandoned.
void MiniGame::leaveTutorial()
{
    m_tutorialMode = false;
    m_tutorialPages.clear();
    m_gameWait.clear();
    if (m_help)
        m_help->setEnabled(true);
    // The play may have ended while the tutorial was up. The tutorial's state is cleared all the
    // same, but input must not be given back to a finished or abandoned minigame.
    if (m_finishRun || isAbandoned())
        return;
    m_active = true;
    setPlayInput(true);
}

namespace
{

// Whether the node still hangs below the root, with no obsolete node on the way.
bool isStillBelow(const Tovan2::GameNode* node, const Tovan2::GameNode* root)
{
    // The obsolete test comes before the match, so an obsolete root counts as lost too. A null
    // node falls straight through to false, which makes a page that no longer exists count as
    // closed.
    for (; node; node = node->getParent())
    {
        if (node->isObsolete())
            return false;
        if (node == root)
            return true;
    }
    return false;
}

} // namespace

// Gives the reason as a clause that abandonTutorial puts into its log line, or an empty string
// while the tutorial can go on. The first failing check wins.
std::string MiniGame::tutorialCannotGoOn()
{
    // The resident speaks every page and holds its OK; the play field takes the moves it asks for.
    if (!isStillBelow(m_resident.get(), this))
        return "its resident \"RESIDENT\" was removed";
    if (!isStillBelow(m_game.get(), this))
        return "its play field \"GAME\" was removed";
    // A need without a node is passed over, not taken for a removed one.
    for (const TutorialNeed& need : tutorialNeeds())
        if (need.node && !isStillBelow(need.node, this))
            return "its " + need.name + " was removed";
    if (std::string why = closedTutorialPage(); !why.empty())
        return why;
    // What the script would have answered is missing, and the tutorial may wait on it for ever.
    if (m_scriptErrors.errors() > 0)
        return std::string("its script call \"") + m_scriptErrors.lastFailedCall() + "\" raised an error";
    // This check comes last and also keeps the wait's timer, so the timer is only brought up to
    // date when every check above has passed.
    return overlongGameWait();
}

// Empty here: a plain minigame's tutorial needs no nodes beyond the resident and the play field.
std::vector<MiniGame::TutorialNeed> MiniGame::tutorialNeeds() const
{
    return {};
}

// An empty text means that the tutorial is not waiting for anything in the play, and
// overlongGameWait then never reports.
std::string MiniGame::tutorialWaitsOnGame() const
{
    return std::string();
}

// An older entry with the same text goes first, so a message shown twice is watched once, by its
// newest page. Outside the tutorial, or when no dialog was made, nothing is watched.
void MiniGame::watchTutorialPage(const std::string& text, Tovan2::GameNode* page)
{
    forgetTutorialPage(text);
    if (m_tutorialMode && page)
        m_tutorialPages.push_back({text, Tovan2::WeakRef<Tovan2::GameNode>(page)});
}

void MiniGame::forgetTutorialPage(const std::string& text)
{
    m_tutorialPages.erase(std::remove_if(m_tutorialPages.begin(), m_tutorialPages.end(),
                                         [&text](const TutorialPage& page) { return page.text == text; }),
                          m_tutorialPages.end());
}

// Pages the minigame takes away itself are forgotten first by removeMessageDialog, so what is
// found here was closed by something else.
std::string MiniGame::closedTutorialPage() const
{
    for (const TutorialPage& page : m_tutorialPages)
        if (!isStillBelow(page.page.peek(), this))
            return "its page \"" + page.text + "\" was closed before the tutorial was done with it";
    return std::string();
}

std::string MiniGame::overlongGameWait()
{
    // Timed by the tutorial's own clock, which runs once a frame while the tutorial does.
    const std::string waitsOn = tutorialWaitsOnGame();
    // A change in what is waited for restarts the count, so each wait gets the whole time limit to
    // itself.
    if (waitsOn != m_gameWait)
    {
        m_gameWait = waitsOn;
        m_gameWaitSince = m_tutorialTime;
        return std::string();
    }
    // With a limit of 60000 ms and a wait begun at tutorial time 5000, time 65000 still passes and
    // 65016 is reported as 60016 ms.
    const int waited = m_tutorialTime - m_gameWaitSince;
    if (waitsOn.empty() || waited <= m_timeLimit)
        return std::string();
    return "it waited " + std::to_string(waited) + " ms for " + waitsOn + ", longer than the time limit of " +
           std::to_string(m_timeLimit) + " ms";
}

// Ends a tutorial that is stuck and lets the play go on, with the reason in the log.
void MiniGame::abandonTutorial(const std::string& reason)
{
    Tovan2::logFault("MiniGame \"%s\": its tutorial cannot go on: %s; it ends and the play goes on\n",
                     Tovan2::logName(m_minigameId).c_str(), reason.c_str());
    // Its pages still showing go with it: nothing would take them away.
    const std::vector<TutorialPage> pages = std::move(m_tutorialPages);
    m_tutorialPages.clear();
    // The loop walks a local list because removeMessageDialog erases from m_tutorialPages through
    // forgetTutorialPage. Pages that no longer exist are skipped.
    for (const TutorialPage& page : pages)
        if (page.page.peek())
            removeMessageDialog(page.text);
    // Counted as seen: offered again, it would stop the same way for every later patient.
    if (CarePlayer* player = minigame::currentPlayer())
        player->getMgTutStat().insert(m_minigameId);
    leaveTutorial();
    // Called last, when tutorial mode is already off and input has been given back where the play
    // is still open.
    onTutorialAbandoned();
}

void MiniGame::onTutorialAbandoned() {}

// Gives the play back after a hint or the help page. Either can close after the play has ended or
// broken, and then the minigame has to stay inactive.
void MiniGame::resumePlay()
{
    if (m_finishRun || isAbandoned() || m_broken)
        return;
    m_active = true;
    setPlayInput(true);
}

void MiniGame::showLevelHint()
{
    // The hint's number is built from the minigame's slot, so a minigame without a valid slot has
    // no level hint.
    if (m_minigameIdx < 0 || m_minigameIdx >= MINIGAME_SLOTS)
        return;
    HintManager* hints = minigame::hintManager();
    if (!hints)
        return;
    DialogHint* hint = hints->showHint(m_minigameIdx + LEVEL_HINT_BASE, true, nullptr, getX() + 150.0f,
                                       getY() + 72.0f, true, HintManager::TipAuto, true);
    if (!hint)
        return;
    // The hint can outlive the minigame. Its callback holds only a weak reference, and once the
    // minigame is gone the lock gives null, the cast fails and closing the hint does nothing.
    Tovan2::WeakRef<Tovan2::GameNode> weak(this);
    hint->setCloseCallback(
        [weak]()
        {
            Tovan2::SmartPtr<Tovan2::GameNode> alive = weak.lock();
            if (auto* game = dynamic_cast<MiniGame*>(alive.get()))
                game->resumePlay();
        });
}

// The base class handles the command first. A button is recognised by the command or by its
// sender's name. Help opens only while the play is active, and since openHelpPage clears m_active,
// a second press does nothing.
void MiniGame::onCommand(const std::string& command, Tovan2::GameNode* sender)
{
    DialogCare::onCommand(command, sender);
    const std::string name = sender ? sender->getName() : command;
    if ((command == "HELP" || name == "HELP") && m_active)
        openHelpPage();
    else if (command == "tutorial_ok" || name == "tutorial_ok")
        closeHelpPage();
}

void MiniGame::openHelpPage()
{
    Tovan2::GameNode* page = findChild("tutorial", true);
    auto* picture = dynamic_cast<Tovan2::Sprite*>(findChild("tutorial_bg", true));
    Tovan2::GameNode* ok = findChild("tutorial_ok", true);
    Tovan2::GameNode* gui = findChild("gui", true);
    // Checked before anything is changed: a layout that lacks one of the four nodes leaves the
    // play running as it was.
    if (!page || !picture || !ok || !gui)
        return;
    m_active = false;
    setPlayInput(false);
    picture->setImage(minigame::findImage(m_minigameId + "_TUTORIAL:minigames"));
    page->setVisible(true);
    // Last among its siblings: drawn above the rest of the layout.
    if (Tovan2::GameNode* parent = page->getParent())
        Tovan2::GameTree::appendChild(page, parent);
    // The controls are frozen for the length of the fade, then hidden and released by the step at
    // its end.
    gui->setSuspended(true);
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string());
    // The controls are looked up again when the fade is over, not captured, as they may have been
    // removed in the meantime. Input comes back here while m_active stays false: the play itself
    // resumes only through closeHelpPage.
    auto opened = [](MiniGame& game)
    {
        if (Tovan2::GameNode* controls = game.findChild("gui", true))
        {
            controls->setVisible(false);
            controls->setSuspended(false);
        }
        game.setPlayInput(true);
    };
    // Without a group there is no fade to wait for, so the end state is applied at once; otherwise
    // the input would stay off.
    if (!group)
    {
        opened(*this);
        return;
    }
    group->add(minigame::fade(ok, 1.0f, HELP_FADE_MS));
    group->add(minigame::fade(picture, 1.0f, HELP_FADE_MS));
    group->atEnd(minigame::callOn(this, opened));
}

// The way back from the help page. The controls reappear at once but stay frozen until the fade
// ends, and only then is the page hidden.
void MiniGame::closeHelpPage()
{
    Tovan2::GameNode* page = findChild("tutorial", true);
    Tovan2::GameNode* picture = findChild("tutorial_bg", true);
    Tovan2::GameNode* ok = findChild("tutorial_ok", true);
    Tovan2::GameNode* gui = findChild("gui", true);
    if (!page || !picture || !ok || !gui)
        return;
    setPlayInput(false);
    gui->setVisible(true);
    gui->setSuspended(true);
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string());
    auto closed = [](MiniGame& game)
    {
        if (Tovan2::GameNode* help = game.findChild("tutorial", true))
            help->setVisible(false);
        if (Tovan2::GameNode* controls = game.findChild("gui", true))
            controls->setSuspended(false);
        // Through resumePlay rather than by setting the flags, so a play that ended behind the
        // page is not revived.
        game.resumePlay();
    };
    if (!group)
    {
        closed(*this);
        return;
    }
    group->add(minigame::fade(ok, 0.0f, HELP_FADE_MS));
    group->add(minigame::fade(picture, 0.0f, HELP_FADE_MS));
    group->atEnd(minigame::callOn(this, closed));
}

// ---- resident messages ----

Tovan2::GameNode* MiniGame::placeResidentDialog(const Tovan2::LuaVar& result)
{
    // A script that returns anything but a node is logged and yields null, which watchTutorialPage
    // ignores.
    auto* dialog = dynamic_cast<Tovan2::GameNode*>(result.toInterface());
    if (!dialog)
    {
        Tovan2::logFault("MiniGame \"%s\": the resident's message made no dialog\n",
                         Tovan2::logName(m_minigameId).c_str());
        return nullptr;
    }
    if (m_resident)
    {
        // Hung below the resident, the dialog belongs to it and goes with it, yet stays where the
        // script placed it. Without a resident it keeps the parent it came with.
        Tovan2::GameTree::reparentKeepingPosition(dialog, m_resident.get());
        m_resident->onPositionChanged();
    }
    return dialog;
}

void MiniGame::blinkResidentButtons(Tovan2::GameNode* dialog, std::initializer_list<const char*> buttons)
{
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string());
    if (!group || !dialog)
        return;
    // All the buttons hang on the end of this one delay, so "yes" and "no" start blinking together
    // after 4000 ms.
    ModifierPtr delay = group->add(minigame::wait(BUTTON_BLINK_DELAY_MS));
    for (const char* name : buttons)
    {
        Tovan2::GameNode* button = dialog->findChild(name, true);
        if (!button)
            continue;
        // A cycle limit below 1 blinks until the dialog goes.
        auto blink =
            std::make_shared<Tovan2::ModifierBlink>(0.5f, 1.0f, BUTTON_BLINK_MS, BUTTON_BLINK_MS, 0, 0, -1);
        blink->setClient(button);
        delay->atEnd(blink);
    }
}

// The message is made by the script: its method is called with the minigame's table as self, and
// the dialog it returns is placed and watched under its text.
void MiniGame::showResidentMessage(const std::string& text, int value, int x, int y)
{
    const Tovan2::LuaVar& table = getLuaTable();
    const Tovan2::LuaVar method =
        table.isTable() ? Tovan2::LuaVar(table["showResidentMessage"]) : Tovan2::LuaVar();
    // Held until the function returns, so it spans the script call; the name is what
    // tutorialCannotGoOn can quote when a call has failed.
    const auto scope = scriptCall("showResidentMessage");
    if (!method.isCallable())
    {
        Tovan2::logFault("MiniGame \"%s\": no \"showResidentMessage\"\n",
                         Tovan2::logName(m_minigameId).c_str());
        return;
    }
    // The position is left out only when neither coordinate was given, which leaves the choice to
    // the script. With just one given, the other goes along as NO_POSITION.
    const Tovan2::LuaVar result = x == NO_POSITION && y == NO_POSITION
                                      ? method.callFirst(table, text, value)
                                      : method.callFirst(table, text, value, x, y);
    watchTutorialPage(text, placeResidentDialog(result));
}

void MiniGame::showResidentOk(const std::string& text, int value, int x, int y)
{
    const Tovan2::LuaVar& table = getLuaTable();
    const Tovan2::LuaVar method =
        table.isTable() ? Tovan2::LuaVar(table["showResidentOk"]) : Tovan2::LuaVar();
    const auto scope = scriptCall("showResidentOk");
    if (!method.isCallable())
    {
        Tovan2::logFault("MiniGame \"%s\": no \"showResidentOk\"\n", Tovan2::logName(m_minigameId).c_str());
        return;
    }
    const Tovan2::LuaVar result = x == NO_POSITION && y == NO_POSITION
                                      ? method.callFirst(table, text, value)
                                      : method.callFirst(table, text, value, x, y);
    // The dialog may be null here; the blinking, the watch and the log each cope with that, and
    // placeResidentDialog writes the fault.
    auto* dialog = dynamic_cast<Tovan2::GameNode*>(result.toInterface());
    blinkResidentButtons(dialog, {"ok"});
    watchTutorialPage(text, placeResidentDialog(result));
    // Logged after the dialog was placed, so the coordinates are those of its final spot.
    logResidentButtons(dialog, text, {"ok"});
}

void MiniGame::showResidentYesNo(const std::string& text)
{
    const Tovan2::LuaVar& table = getLuaTable();
    const Tovan2::LuaVar method =
        table.isTable() ? Tovan2::LuaVar(table["showResidentYesNo"]) : Tovan2::LuaVar();
    const auto scope = scriptCall("showResidentYesNo");
    if (!method.isCallable())
    {
        Tovan2::logFault("MiniGame \"%s\": no \"showResidentYesNo\"\n",
                         Tovan2::logName(m_minigameId).c_str());
        return;
    }
    // Unlike the other two messages, the question has a fixed value and position that callers
    // cannot change.
    const Tovan2::LuaVar result = method.callFirst(table, text, 1, 640, 150);
    auto* dialog = dynamic_cast<Tovan2::GameNode*>(result.toInterface());
    blinkResidentButtons(dialog, {"yes", "no"});
    watchTutorialPage(text, placeResidentDialog(result));
    logResidentButtons(dialog, text, {"yes", "no"});
}

void MiniGame::logResidentButtons(Tovan2::GameNode* dialog, const std::string& text,
                                  std::initializer_list<const char*> buttons) const
{
    for (const char* name : buttons)
    {
        auto* button = dynamic_cast<Tovan2::Sprite*>(dialog ? dialog->findChild(name, true) : nullptr);
        if (!button)
            continue;
        // The log gives the middle of the button on the screen: a corner at 600,400 and a size of
        // 80 by 40 give 640,420.
        const Tovan2::Point_t<float> corner = button->getScreenPoint();
        Tovan2::logPrintf("MiniGame \"%s\": the resident's \"%s\" waits for \"%s\" at %d,%d\n",
                          Tovan2::logName(m_minigameId).c_str(), Tovan2::logName(text).c_str(), name,
                          static_cast<int>(std::lround(corner.x + button->getWidth() * 0.5f)),
                          static_cast<int>(std::lround(corner.y + button->getHeight() * 0.5f)));
    }
}

void MiniGame::removeMessageDialog(const std::string& text)
{
    // Taken away by the minigame's own step: the tutorial is done with it.
    forgetTutorialPage(text);
    const auto scope = scriptCall("removeMessageDialog");
    // This method and findMessageDialog are looked up in the resident's table, while the show
    // methods are called on the minigame's own.
    if (m_resident)
        m_resident->getLuaTable().callMethodField("removeMessageDialog", text);
}

// No resident, no table or no such method all read as "not found", without a fault in the log.
bool MiniGame::findMessageDialog(const std::string& text)
{
    if (!m_resident)
        return false;
    const Tovan2::LuaVar& table = m_resident->getLuaTable();
    if (!table.isTable())
        return false;
    const Tovan2::LuaVar method = table["findMessageDialog"];
    if (!method.isCallable())
        return false;
    const auto scope = scriptCall("findMessageDialog");
    return method.callFirst(table, text).toBool();
}

// ---- patient card ----

void MiniGame::showPatientCard()
{
    // Without a patient at the station the card stays as it is. The portrait and the labels are
    // each filled only where the layout has them.
    Patient* patient = stationPatient();
    if (!patient)
        return;
    if (m_portrait)
        m_portrait->setImage(minigame::findImage("PORTRAIT_" + patient->getBaseAnimation() + ":characters"));
    const CharacterProfile& profile = patient->getProfile();
    if (auto* name = dynamic_cast<Tovan2::Label*>(findChild("NAME", true)))
        name->setText(Tovan2::UTF8String(formatTableText("MINIGAME_PROFILE_NAME", profile.name)));
    if (auto* age = dynamic_cast<Tovan2::Label*>(findChild("AGE", true)))
        age->setText(Tovan2::UTF8String(formatTableText("MINIGAME_PROFILE_AGE", profile.age)));
    // The card can be shown more than once: the old hearts are removed first, or a second row
    // would be drawn over them.
    if (m_cardHealth)
        m_cardHealth->setObsolete(true);
    m_cardHealth = Tovan2::SmartPtr<HealthSprite>(new HealthSprite(CARD_HEART_SPACING));
    // Without a "HEALTH" row the hearts are still made and held by m_cardHealth, just not shown,
    // so setting the health below needs no check.
    if (Tovan2::GameNode* row = findChild("HEALTH", true))
        row->addChild(m_cardHealth.get());
    m_cardHealth->setHealth(patient->getHealth());
}
