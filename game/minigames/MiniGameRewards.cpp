// The minigame's rewards with their marks and bonus hearts, the wrong-action feedback, the
// grading at the end and the end screen.
#include "game/minigames/MiniGame.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaMadeBounds.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/core/system/LogName.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/media/sound/SoundValues.h"
#include "engine/render/graphics/GraphicsSettings.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFollow.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierBlink.h"
#include "engine/scene/modifiers/kinds/ModifierRotation.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/sprite/Sprite.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/Label.h"
#include "game/care/characters/Patient.h"
#include "game/care/hearts/HealthSprite.h"
#include "game/care/stations/WorkStation.h"
#include "game/level/CareLevel.h"
#include "game/level/Layer.h"
#include "game/minigames/MiniGameSupport.h"
#include "game/minigames/TableText.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/sprite/SpriteExt.h"

#include <algorithm>

namespace
{

constexpr const char* END_GROUP = "MinGame end";
// How long a reward's effects show (its sparkle, its bonus heart's flight): it counts against the
// scripts' bound on rewards on show that long.
constexpr int REWARD_SHOW_MS = 2000;
constexpr const char* FAIL_GROUP = "Fail animation";
constexpr const char* HEADING_FONT = "FONT_MINIGAME_HEADING";
constexpr const char* LEVEL_FONT = "FONT_MINIGAME_HEADING2";
constexpr const char* FONT_SECTION = "default";
constexpr int MARK_FADE_MS = 80;

using ModifierPtr = std::shared_ptr<Tovan2::Modifier>;

// A node that is null or has no graphics settings gives a plain wait of the same length, so the
// steps chained after this one still start on time.
ModifierPtr scaleTo(Tovan2::GameNode* node, float to, int ms)
{
    if (!dynamic_cast<Tovan2::GraphicsSettings*>(node))
        return minigame::wait(ms);
    auto step = std::make_shared<Tovan2::ModifierScale>(Tovan2::linearEasing(), ms, to, to, false);
    step->setClient(node);
    return step;
}

// A label of the heading font, centred on its point, placed without rounding.
Tovan2::SmartPtr<Tovan2::Label> headingLabel(float x, float y, const char* font, const std::string& text)
{
    Tovan2::SmartPtr<Tovan2::Label> label(new Tovan2::Label(x, y, 0.0f, 0.0f, Tovan2::Label::WrapAutoWidth,
                                                            minigame::findFont(font, FONT_SECTION)));
    label->setFlag(Tovan2::GraphicsSettings::RoundPos, false);
    label->setAnchor(Tovan2::AnchorPoint::Center);
    label->setText(Tovan2::UTF8String(text));
    return label;
}

} // namespace

// ---- rewards ----

bool MiniGame::paysBonusHeart() const
{
    // The parity test pays every second reward and always the one that reaches the goal: goal 5
    // pays at 1, 3 and 5, goal 4 at 2 and 4. addReward asks after markReward, so m_rewards already
    // includes the current reward. In tutorial mode each reward pays once the count has reached
    // the level.
    return (getGoal() % 2) == (m_rewards % 2) || (m_tutorialMode && m_rewards >= getLevel());
}

// The count goes up at once, while the check that may end the game waits for the mark's animation.
// Paths without an animation call checkGoal directly, so the goal is tested either way. With the
// goal already reached, a call changes nothing.
void MiniGame::markReward()
{
    const int n = m_rewards + 1;
    if (n > getGoal())
        return;
    m_rewards = n;
    markDecidedWin();
    // Reward n lights entry n - 1, the first one m_items[0], so m_items must hold at least
    // getGoal() entries. An entry may be null: then only the count and the goal check remain.
    Tovan2::Sprite* mark = m_items[n - 1].get();
    if (!mark)
    {
        checkGoal(n);
        return;
    }
    // The copy shows the old frame behind the mark while the mark fades in.
    Tovan2::SmartPtr<Tovan2::Sprite> copy(new Tovan2::Sprite(*mark));
    if (mark->getParent())
        Tovan2::GameTree::insertBefore(copy.get(), mark);
    mark->setFrame(2);
    mark->setAlpha(0.0f);
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(std::string());
    if (!group)
    {
        // Nothing animates without a scene: the mark shows at once.
        mark->setAlpha(1.0f);
        copy->setObsolete(true);
        checkGoal(n);
        return;
    }
    auto blink = std::make_shared<Tovan2::ModifierBlink>(1.0f, 0.0f, MARK_FADE_MS, MARK_FADE_MS, 0, 0, 2);
    blink->setClient(mark);
    // The step keeps its own n instead of reading m_rewards later. With goal 3 and two marks still
    // fading, the step of reward 2 checks 2 and does nothing; the step of reward 3 calls finish,
    // once its own mark has been shown.
    ModifierPtr check = minigame::callOn(this, [n](MiniGame& game) { game.checkGoal(n); });
    // The goal reached, the end waits on this step.
    if (n >= getGoal())
        watchEndStep(check);
    // The copy goes only after the mark is opaque and has blinked, so the place does not look
    // empty meanwhile. The goal check comes last, so the end does not cut the mark short.
    group->add(minigame::fade(mark, 1.0f, MARK_FADE_MS))
        ->atEnd(blink)
        ->atEnd(minigame::removeNode(copy.get()))
        ->atEnd(check);
}

// Remembers a step on which the end of the game depends and hands it back for chaining. The weak
// pointers do not keep a step alive; entries whose step is gone are swept before each new one, so
// the list does not fill with dead steps.
ModifierPtr MiniGame::watchEndStep(const ModifierPtr& step)
{
    m_endSteps.erase(std::remove_if(m_endSteps.begin(), m_endSteps.end(),
                                    [](const std::weak_ptr<Tovan2::Modifier>& each)
                                    { return each.expired(); }),
                     m_endSteps.end());
    m_endSteps.push_back(step);
    return step;
}

// Records a reward at once and pays it when the returned step runs, so the caller has to chain
// that step into an animation. If finish comes first, it pays the reward itself; the late step
// then finds no entry with its id and does nothing, so nothing is paid twice.
ModifierPtr MiniGame::rewardAtEnd(const Tovan2::Point_t<float>& screenPoint)
{
    const int id = m_nextRewardId++;
    m_awaitedRewards.push_back({id, screenPoint});
    markDecidedWin();
    return watchEndStep(minigame::callOn(this, [id](MiniGame& game) { game.payAwaitedReward(id); }));
}

// The flag is set now, not when the step runs, so from here on markDecidedWin announces no win.
// The returned step, once chained and run, ends the game through finish.
ModifierPtr MiniGame::lossAtEnd()
{
    m_lossDecided = true;
    return watchEndStep(minigame::callOn(this, [](MiniGame& game) { game.finish(); }));
}

void MiniGame::markDecidedWin()
{
    if (m_winDecided || m_lossDecided || !isDecided())
        return;
    // A win stays decided while its awaited rewards are paid one by one.
    m_winDecided = true;
    if (WorkStation* station = getStation())
        station->onMiniGameWon(getPlayedFor());
}

void MiniGame::payAwaitedReward(int id)
{
    const auto awaited = std::find_if(m_awaitedRewards.begin(), m_awaitedRewards.end(),
                                      [id](const AwaitedReward& reward) { return reward.id == id; });
    if (awaited == m_awaitedRewards.end())
        return;
    // Copied out and erased before the payment, because addReward can reach finish, which pays the
    // awaited rewards itself. An entry still listed would be paid again, and the iterator might no
    // longer be valid.
    const Tovan2::Point_t<float> at = awaited->at;
    m_awaitedRewards.erase(awaited);
    addReward(at);
}

// Takes the front entry anew on each pass instead of iterating, because a payment can change the
// list. The entry is erased even when addReward refuses the reward, so the loop moves on.
void MiniGame::payAwaitedRewards()
{
    while (!m_awaitedRewards.empty())
        payAwaitedReward(m_awaitedRewards.front().id);
}

void MiniGame::checkGoal(int count)
{
    if (count >= getGoal())
        finish();
}

void MiniGame::addReward(const Tovan2::Point_t<float>& screenPoint)
{
    // Abandoned or closed, it has no outcome left to earn. Its patient gone in this very frame, before
    // the guard's check, it closes as abandoned here and the reward does not count.
    if (isAbandoned() || m_closed || closeIfTreatmentCannotGoOn())
        return;
    // Each reward on show costs its effects: past the scripts' bound it is refused, with its line,
    // and counts nothing.
    Tovan2::LuaMadeTicket shown;
    if (Tovan2::LuaState* host = Tovan2::engineLuaState())
    {
        shown = host->made().admit(Tovan2::LuaMade::Reward);
        if (!shown)
            return;
    }
    // In tutorial mode the marks stop at the level's number: with getLevel() 2, the first two
    // rewards raise m_rewards to 2, and the third leaves it there but still pays a heart through
    // the second half of paysBonusHeart.
    if (!(m_tutorialMode && m_rewards >= getLevel()))
        markReward();
    // No bonus heart for a patient who is gone or going.
    Patient* patient = whyTreatmentCannotGoOn().empty() ? stationPatient() : nullptr;
    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(END_GROUP);
    if (group)
    {
        group->add(minigame::playSound("SND_MINIGAME_CORRECT:sound"));
        // Counted while its effects show.
        auto held = std::make_shared<Tovan2::LuaMadeTicket>(std::move(shown));
        // The ticket sits behind a shared pointer so that each copy of the function refers to the
        // same one, and assigning an empty ticket ends it for all. Without a group, the ticket
        // ends when this method returns.
        group->add(minigame::wait(REWARD_SHOW_MS))
            ->atEnd(Tovan2::createModifierFunction([held]() { *held = Tovan2::LuaMadeTicket(); }, this));
    }
    if (paysBonusHeart())
        payBonusHeart(group, screenPoint, patient);
    if (group && m_game)
    {
        // The particles are placed relative to m_game, so its screen position is taken off: x 500
        // with the origin at 120 becomes 380.
        const Tovan2::Point_t<float> origin = m_game->getScreenPoint();
        group->add(minigame::particles("MINIGAME_GOOD", m_game.get(), screenPoint.x - origin.x,
                                       screenPoint.y - origin.y));
    }
}

// The patient gets the heart at once; the flying one only shows it. The card changes when the
// flight ends, or right away when there is no layer or group to fly in. With a null patient the
// heart still flies, but no health changes.
void MiniGame::payBonusHeart(const std::shared_ptr<Tovan2::ModifierGroup>& group,
                             const Tovan2::Point_t<float>& at, Patient* patient)
{
    int health = 0;
    if (patient)
    {
        patient->addHearts(1, true, true);
        health = patient->getHealth();
    }
    CareLevel* level = minigame::currentCareLevel();
    Tovan2::GameNode* top = level ? level->layers().getTopLayer() : nullptr;
    if (!top || !group)
    {
        if (patient && m_cardHealth)
            m_cardHealth->setHealth(health);
        return;
    }
    const Tovan2::Point_t<float> local = top->globalToLocal(at.x, at.y);
    Tovan2::SmartPtr<SpriteExt> heart(
        new SpriteExt(local.x, local.y, minigame::findImage("BONUS_HEART_FLOATER:minigames")));
    heart->setAnchor(Tovan2::AnchorPoint::Center);
    heart->setScale(0.52f);
    top->addChild(heart.get());

    ModifierPtr flight;
    if (m_cardHealth)
    {
        auto follow = std::make_shared<Tovan2::ModifierFollow>(
            m_cardHealth.get(), Tovan2::Point_t<float>(0.0f, -200.0f), Tovan2::Point_t<float>(0.0f, 0.0f),
            Tovan2::Point_t<float>(0.0f, 0.0f), 500, false, Tovan2::linearEasing());
        follow->setClient(heart.get());
        flight = follow;
    }
    else
    {
        flight = minigame::wait(500);
    }
    // Before the flight 100 + 100 + 300 = 500 ms pass: a rest, the growth from 0.52 to full size,
    // another rest. The shrinking to 0.3 then runs beside the flight, not after it.
    ModifierPtr held =
        group->add(minigame::wait(100))->atEnd(scaleTo(heart.get(), 1.0f, 100))->atEnd(minigame::wait(300));
    held->atEnd(flight);
    flight->also(scaleTo(heart.get(), 0.3f, 200));
    ModifierPtr gone = flight->atEnd(minigame::removeNode(heart.get()));
    if (patient)
        gone->atEnd(minigame::callOn(this,
                                     [health](MiniGame& game)
                                     {
                                         if (HealthSprite* card = game.getCardHealth())
                                             card->setHealth(health);
                                     }));
}

void MiniGame::showWrongAction(const Tovan2::Point_t<float>& screenPoint, bool withParticles)
{
    if (withParticles && m_game)
    {
        if (std::shared_ptr<Tovan2::ParticleLibrary> library = minigame::findParticles("MINIGAME_BAD"))
        {
            const Tovan2::Point_t<float> origin = m_game->getScreenPoint();
            Tovan2::SmartPtr<Tovan2::ParticleEffect> effect(new Tovan2::ParticleEffect(library, 0));
            effect->setLocation(screenPoint.x - origin.x, screenPoint.y - origin.y);
            m_game->addChild(effect.get());
            effect->start();
        }
    }
    Tovan2::playSoundById("SND_MINIGAME_INCORRECT:sound", 1.0f, Tovan2::calcSoundPan(screenPoint.x), 1.0f);
}

// ---- the end ----

void MiniGame::finish()
{
    // One outcome: one closed as abandoned or closed before its end records nothing, nor one whose
    // patient went in this very frame, before the guard's check.
    if (m_finishRun || isAbandoned() || m_closed || closeIfTreatmentCannotGoOn())
        return;
    // Successes whose animations have not paid them yet count: the outcome was decided with them.
    // Paying the last may end the play by itself.
    payAwaitedRewards();
    // Without a scene, a payment runs checkGoal directly and may call finish from within. That
    // inner call has then done the whole job, and going on would record the game twice.
    if (m_finishRun || m_closed)
        return;
    m_finishRun = true;
    // Won, its patient's step is done before anything the end screen, the level script or the
    // station does next.
    if (m_rewards >= getGoal())
        if (WorkStation* station = getStation())
            station->onMiniGameWon(getPlayedFor());
    if (CarePlayer* player = minigame::currentPlayer())
    {
        // The level is recorded before the trophies are checked and the players saved, so both
        // come after the new value. An index outside the slots records nothing.
        if (m_minigameIdx >= 0 && m_minigameIdx < MINIGAME_SLOTS)
            player->getGameStats().recordMinigameLevel(m_minigameIdx, getLevel());
        if (CareTrophyManager* trophies = player->getTrophyManager())
        {
            trophies->checkMiniGameLevelTrophy();
            trophies->checkAllMiniGamesPlayedTrophy();
        }
        // The best level is progress: it is kept even when the shift is not passed.
        if (Tovan2::PlayerManager* players = findPlayerManager())
            players->savePlayerList();
        // The profile is stored scrambled: the log tells what it now keeps.
        if (m_minigameIdx >= 0 && m_minigameIdx < MINIGAME_SLOTS)
        {
            // Levels count from 0, so the log adds 1 to both: level 0 is logged as level 1.
            const int best = player->getGameStats().maxMinigameLevel[static_cast<size_t>(m_minigameIdx)];
            Tovan2::logPrintf("MiniGame \"%s\": %s at level %d; the profile's best level is %d\n",
                              Tovan2::logName(m_minigameId).c_str(), m_rewards >= getGoal() ? "won" : "lost",
                              getLevel() + 1, best + 1);
        }
    }
    m_active = false;
    setPlayInput(false);
    if (WorkStation* station = getStation())
    {
        station->onMiniGameFinish();
        showEndScreen(stationPatient());
    }
    else
    {
        closeWithoutEndScreen();
    }
    if (CareLevel* level = minigame::currentCareLevel())
    {
        level->score().countMiniGamePlayed();
        if (m_rewards < getGoal())
            level->score().incMiniGameGrade();
    }
}

void MiniGame::callLevelScript(const char* method, const std::string& name)
{
    CareLevel* level = minigame::currentCareLevel();
    if (!level)
        return;
    const Tovan2::LuaVar& table = level->getLuaTable();
    if (!table.isTable() || !Tovan2::LuaVar(table[method]).isCallable())
    {
        Tovan2::logFault("MiniGame \"%s\": the level has no \"%s\"\n", Tovan2::logName(m_minigameId).c_str(),
                         method);
        return;
    }
    // A named local, so that it lasts until the call below returns; a temporary would be gone
    // before the call starts.
    const auto scope = scriptCall(method);
    table.callMethodField(method, name);
}

// Starts the animations and returns; the dialog closes later, after the step in last. The level
// script is called before the group is asked for, so it hears of the result even when the game
// closes without an end screen.
void MiniGame::showEndScreen(Patient* patient)
{
    WorkStation* station = getStation();
    std::string name = station ? station->getMiniGameName() : std::string();
    if (name.empty())
        name = m_minigameId;
    const bool success = m_rewards >= getGoal();
    callLevelScript(success ? "incMiniGameLevel" : "resetMiniGameLevel", name);

    std::shared_ptr<Tovan2::ModifierGroup> group = minigame::newGroup(END_GROUP);
    if (!group)
    {
        closeWithoutEndScreen();
        return;
    }
    CareLevel* level = minigame::currentCareLevel();
    Tovan2::GameNode* host = level ? static_cast<Tovan2::GameNode*>(level) : this;
    Tovan2::SmartPtr<Tovan2::Label> heading = headingLabel(
        0.0f, 180.0f, HEADING_FONT, DialogCare::textOf(success ? "MINIGAME_GOOD" : "MINIGAME_BAD"));
    host->addChild(heading.get());
    if (success)
        showEndScreenSuccess(group, patient);

    // The centred heading starts just past the right edge and leaves just past the left one. On a
    // screen 1024 wide, a heading of 300 has half 150: x starts at 1174, rests at 512 for a second
    // and ends at -150.
    const float width = minigame::screenWidth();
    const float half = heading->getWidth() * 0.5f;
    heading->setX(width + half);
    group->add(
        minigame::playSound(success ? "SND_MINIGAME_SUCCESSFUL:sound" : "SND_MINIGAME_UNSUCCESSFUL:sound"));
    group->add(makeSlideXModifier(heading.get(), width * 0.5f, 3))
        ->atEnd(minigame::wait(1000))
        ->atEnd(makeSlideXModifier(heading.get(), -half, 2))
        ->atEnd(minigame::removeNode(heading.get()));

    // The step after which the dialog starts to hide. A win waits a fixed 2200 ms; a loss waits
    // 1000 ms after the fail group, whose length depends on what attachEndAnimation puts in it.
    ModifierPtr last;
    if (success)
    {
        last = group->add(minigame::wait(2200));
    }
    else
    {
        std::shared_ptr<Tovan2::ModifierGroup> failGroup = makeNamedGroup(FAIL_GROUP);
        group->add(failGroup);
        attachEndAnimation(failGroup);
        last = failGroup->atEnd(minigame::wait(1000));
    }
    // The qualified name calls DialogCare's version even if a derived class overrides it. onClosed
    // follows the removal step, or runs at once when there is none, so it is reached either way.
    ModifierPtr removal = DialogCare::animateHide(this, last);
    if (removal)
        removal->atEnd(minigame::callOn(this, [](MiniGame& game) { game.onClosed(); }));
    else
        onClosed();
}

// The background starts to fade in after 1300 ms and is complete at 1800 ms, which leaves 400 ms
// before showEndScreen begins to hide the dialog at 2200 ms. A null patient only leaves out the
// third picture.
void MiniGame::showEndScreenSuccess(const std::shared_ptr<Tovan2::ModifierGroup>& group, Patient* patient)
{
    float cx = 0.0f;
    float cy = 0.0f;
    if (m_back)
    {
        cx = m_back->getX() + m_back->getWidth() * 0.5f;
        cy = m_back->getY() + m_back->getHeight() * 0.5f;
    }
    auto picture = [this](const std::string& image, float x, float y)
    {
        Tovan2::SmartPtr<Tovan2::Sprite> sprite(new Tovan2::Sprite(x, y, minigame::findImage(image)));
        sprite->setAnchor(Tovan2::AnchorPoint::Center);
        sprite->setAlpha(0.0f);
        addChild(sprite.get());
        return sprite;
    };
    Tovan2::SmartPtr<Tovan2::Sprite> background = picture("MINIGAME_END_BACKGROUND:minigames", cx, cy);
    Tovan2::SmartPtr<Tovan2::Sprite> glow = picture("MINIGAME_END_GLOW:minigames", cx, cy - 80.0f);
    Tovan2::SmartPtr<Tovan2::Sprite> cured;
    if (patient)
        cured = picture("MINIGAME_END_" + patient->getBaseAnimation() + ":minigames", cx, cy);

    ModifierPtr pause = group->add(minigame::wait(1300));
    ModifierPtr first = pause->atEnd(minigame::fade(background.get(), 1.0f, 500));
    auto turn = std::make_shared<Tovan2::ModifierRotation>(Tovan2::linearEasing(), 10000, true, 0.0f);
    turn->setClient(glow.get());
    first->also(turn);
    first->also(minigame::fade(glow.get(), 1.0f, 200));
    if (cured)
        first->also(minigame::fade(cured.get(), 1.0f, 200));
    // On the last level, LEVEL_COUNT - 1, there is no next level to announce.
    if (getLevel() + 1 < LEVEL_COUNT)
        showLevelUp(group);
}

// The label lives from 1400 ms to 1400 + 2000 + 300 = 3700 ms, longer than the 2200 ms after which
// the dialog starts to hide. That is why the level, when there is one, holds the nodes and not the
// dialog.
void MiniGame::showLevelUp(const std::shared_ptr<Tovan2::ModifierGroup>& group)
{
    CareLevel* level = minigame::currentCareLevel();
    Tovan2::GameNode* host = level ? static_cast<Tovan2::GameNode*>(level) : this;
    const float centre = minigame::screenWidth() * 0.5f;

    Tovan2::SmartPtr<Tovan2::Label> label =
        headingLabel(centre, 250.0f, LEVEL_FONT, DialogCare::textOf("MINIGAME_LEVEL_UP"));
    label->setAlpha(0.0f);
    host->addChild(label.get());
    ModifierPtr rise =
        group->add(minigame::wait(1400))->atEnd(minigame::moveBy(label.get(), 0.0f, -20.0f, 2000));
    rise->also(minigame::fade(label.get(), 1.0f, 200));
    rise->also(minigame::wait(2000))
        ->atEnd(minigame::fade(label.get(), 0.0f, 300))
        ->atEnd(minigame::removeNode(label.get()));

    Tovan2::SmartPtr<Tovan2::Sprite> glow(
        new Tovan2::Sprite(centre, 250.0f, minigame::findImage("HEADING_GLOW:minigames")));
    glow->setAnchor(Tovan2::AnchorPoint::Center);
    glow->setBlendMode(1);
    glow->setScaleX(0.0f);
    glow->setAlpha(0.5f);
    host->addChild(glow.get());
    // The glow starts 100 ms before the label. Its fade ends after 800 ms and then removes it, so
    // of the 20 units of the 2000 ms linear move it covers only about 8.
    ModifierPtr flash =
        group->add(minigame::wait(1300))->atEnd(minigame::moveBy(glow.get(), 0.0f, -20.0f, 2000));
    flash->also(makeScaleXModifier(glow.get(), 2.0f, 800, 3));
    flash->also(makeScaleYModifier(glow.get(), 0.6f));
    flash->also(minigame::fade(glow.get(), 0.0f, 800))->atEnd(minigame::removeNode(glow.get()));
}
