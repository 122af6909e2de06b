// The shift's score: its targets, the hearts that fly to the score bar (they enter it through
// CareLevelHearts.cpp), the counters of the shift, the results written into the player's profile
// at its end and the play record of the shift.
#include "game/level/CareLevel.h"

#include "engine/app/players/PlayerManager.h"
#include "engine/core/containers/Random.h"
#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/geometry/Color.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/media/particles/ParticleEffect.h"
#include "engine/media/particles/ParticleLibrary.h"
#include "engine/render/clip/Fans.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/Easing.h"
#include "engine/scene/modifiers/ModifierFollow.h"
#include "engine/scene/modifiers/ModifierFunction.h"
#include "engine/scene/modifiers/ModifierGroup.h"
#include "engine/scene/modifiers/kinds/ModifierMakers.h"
#include "engine/scene/modifiers/kinds/ModifierScale.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/scene/tree/GameTree.h"
#include "engine/text/labels/LabelLetters.h"
#include "game/care/characters/CareCharacter.h"
#include "game/care/disease/Step.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/HintServices.h"
#include "game/progress/PlayerQueries.h"
#include "game/progress/SaturatedCount.h"
#include "game/progress/player/CarePlayer.h"
#include "game/progress/trophies/CareTrophyManager.h"
#include "game/world/effects/ScoreFloater.h"
#include "game/world/events/Event.h"
#include "game/world/tasks/TaskSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

// The times of one heart belong together: growing, holding and shrinking take 120 + 380 + 400 =
// 900 ms, exactly the flight time. Change one and the heart vanishes before it reaches the bar or
// lingers there after landing.
constexpr int kHeartStaggerMs = 250;
constexpr int kHeartFlightMs = 900;
constexpr int kHeartGrowMs = 120;
constexpr int kHeartHoldMs = 380;
constexpr int kHeartShrinkMs = 400;
// The bend of the path is a random number from 0 up to the spread, minus this arc, so it lies
// between -800 and about -600 and no two hearts need follow the same curve.
constexpr float kHeartArc = 800.0f;
constexpr int kHeartArcSpread = 200;
// The single-precision 1.1 that sizes the bar above the larger target.
constexpr float kBarHeadroom = 1.1f;
constexpr int kLosingHint = 25;
// The streak is compared with "greater than" after the new loss is added, so the hint first shows
// on the third loss in a row.
constexpr int kLosingStreakForHint = 2;
constexpr float kLosingHintX = 580.0f;
constexpr float kLosingHintY = 390.0f;
constexpr int kWalkTrophy = 8;
constexpr int kMentorPatients = 4;

// Both ends belong to the range. writeResults asks this before it touches a shift's statistics, so
// a number outside it leaves the shift unrecorded.
bool isShiftNumber(int value)
{
    return value >= 1 && value <= Player::SHIFT_COUNT;
}

// Reads a script's number as an int, cutting toward zero: 149.9 gives 149 and -2.5 gives -2.
// Anything that is not a number gives the fallback.
int truncatedNumber(const Tovan2::LuaVar& value, int fallback)
{
    if (!value.isNumber())
        return fallback;
    const double number = value.toNumber();
    // NaN has no place in an ordering, so the clamp below could not catch it; it takes the
    // fallback here, and so do the infinities.
    if (!std::isfinite(number))
        return fallback;
    // The clamp comes before the cast because casting a double beyond the range of int is
    // undefined; 3e9 becomes 2147483647.
    return static_cast<int>(
        std::clamp(number, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// A missing library gives an effect that shows nothing; the heart still counts.
std::shared_ptr<Tovan2::ParticleLibrary> findParticles(const std::string& name)
{
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = engine ? engine->getResources() : nullptr;
    return resources ? resources->getContentAs<Tovan2::ParticleLibrary>(name) : nullptr;
}

} // namespace

// ---- targets ----

void CareLevel::computeTargets(const Tovan2::LuaVar& description)
{
    // Targets are settled in layers, each the fallback of the next: 0, the table for the player's
    // room and shift, the description's own targetScore and expertScore, then the level's values.
    // With 100 and 150 in the table and a targetScore of 120, the target is 120 and the expert
    // score stays 150.
    int target = 0;
    int expert = 0;
    if (iPlayerQueries* player = findCurrentPlayer())
    {
        Tovan2::LuaVar forShift =
            description["targetScores"].value().getAt(player->getRoomId()).getAt(player->getShiftId());
        if (forShift.isTable())
        {
            target = truncatedNumber(forShift["target"], 0);
            expert = truncatedNumber(forShift["expert"], 0);
        }
    }
    target = truncatedNumber(description["targetScore"], target);
    expert = truncatedNumber(description["expertScore"], expert);
    // The values come last and receive the number found so far, so what they return is what the
    // shift uses.
    target = values().calcValueI("targetScore", target, nullptr);
    expert = values().calcValueI("expertScore", expert, nullptr);
    // The product is formed in double, where a huge target cannot overflow, and clamped before the
    // cast. For 120 and 150 the bar's maximum is 150 times 1.1, cut to 165.
    const double maximum = static_cast<double>(std::max(target, expert)) * static_cast<double>(kBarHeadroom);
    m_score.setTargetScores(target, expert,
                            static_cast<int>(std::clamp(maximum, static_cast<double>(INT32_MIN),
                                                        static_cast<double>(INT32_MAX))));
}

// ---- hearts ----

int CareLevel::heartScoreRange()
{
    const int maximum = score().getScoreBarMaximum();
    // A maximum below 1, as when both targets are 0, gives no usable range, so the base class
    // answers instead.
    return maximum >= 1 ? maximum : Level::heartScoreRange();
}

// Hearts up to the cap fly one by one and the rest are counted at once. With five hearts more than
// the cap, the cap's number fly and five are added directly.
void CareLevel::heartsToBar(int hearts, float x, float y, bool golden)
{
    const int flights = std::min(hearts, kMaxHeartFlights);
    for (int index = 0; index < flights; ++index)
    {
        // The heart is added before it flies, because flyHeartToBar may land it immediately, and
        // landing commits a heart that must already have been added.
        heartScore().add(1, false);
        flyHeartToBar(index, x, y, golden);
    }
    // Zero or negative hearts also leave here: the loop has not run and there is no rest to add.
    if (hearts <= flights)
        return;
    // A script's huge count would make a sprite, an effect and a minute of flight per heart.
    if (!m_heartFlightsCapped)
    {
        // The flag limits this message to one per level, however often a script goes over the cap.
        Tovan2::logPrintf("CareLevel: %d hearts at once; %d fly, the rest count at once\n", hearts, flights);
        m_heartFlightsCapped = true;
    }
    const int rest = hearts - flights;
    heartScore().add(rest, true);
}

void CareLevel::flyHeartToBar(int index, float x, float y, bool golden)
{
    // The animation belongs to the scene's group and may run after the level is gone, so the
    // callback holds the level weakly and then does nothing.
    Tovan2::WeakRef<CareLevel> self(this);
    auto land = [self]()
    {
        if (CareLevel* level = self.peek())
            level->heartScore().commit(1);
    };
    // The bar's parent matters as well, since heart and sparks are inserted beside the bar as its
    // siblings.
    Tovan2::Sprite* bar = findScoreBar();
    Tovan2::GameNode* barParent = bar ? bar->getParent() : nullptr;
    std::shared_ptr<Tovan2::ModifierGroup> group = Tovan2::Scene::addCurrentSceneAnimationGroup("Hearts fly");
    if (!barParent || !group)
    {
        // Nowhere to fly to: the heart lands at once, so the score never waits for it.
        land();
        return;
    }
    Tovan2::SmartPtr<Tovan2::Sprite> heart(new Tovan2::Sprite(
        x, y,
        Tovan2::findImageByName(golden ? "HEALTH_ADD_FLOATER_GOLD:icons" : "HEALTH_ADD_FLOATER:icons")));
    heart->setAnchor(Tovan2::AnchorPoint::Center);
    // The heart starts at scale 0, so it stays unseen while it waits for its turn.
    heart->setScale(0.0f);
    Tovan2::SmartPtr<Tovan2::ParticleEffect> sparks(
        new Tovan2::ParticleEffect(findParticles(golden ? "GOLD_SCORE" : "HEART_SCORE")));
    sparks->setLocation(x, y);
    // The effect stays where it was made; its emitter rides with the heart.
    sparks->setFollow(heart.get());
    Tovan2::GameTree::insertAfter(heart.get(), bar);
    Tovan2::GameTree::insertAfter(sparks.get(), heart.get());

    // Hearts aim at the end of the visible part of the bar, each 10 further right, but never past
    // the bar's full width. With a width of 300 and a clip of 120, the first three aim at 120, 130
    // and 140 from the left edge. Without a clip rectangle the count starts at the left edge.
    const Tovan2::Point_t<float> barAt = bar->localToGlobal(0.0f, 0.0f);
    float clipWidth = 0.0f;
    if (const std::shared_ptr<Tovan2::ClipRegion>& clip = bar->getClipRegion())
        if (const Tovan2::Rectangle_t<float>* rect = clip->getRect())
            clipWidth = rect->width;
    const Tovan2::Point_t<float> goal(barAt.x + std::min(bar->getWidth(), 10.0f * index + clipWidth),
                                      barAt.y + bar->getHeight() / 2.0f);
    std::shared_ptr<Tovan2::Random> random = Tovan2::getRandom();
    // Without a random source the bend is simply -800.
    const float bend = static_cast<float>(random ? random->nextInt(0, kHeartArcSpread) : 0) - kHeartArc;
    auto flight = std::make_shared<Tovan2::ModifierFollow>(
        kHeartFlightMs, nullptr, Tovan2::Point_t<float>(x, y), Tovan2::Point_t<float>(0.0f, 0.0f), goal,
        Tovan2::Point_t<float>(0.0f, bend), Tovan2::linearEasing());
    flight->setClient(heart.get());

    // Hearts of one batch leave 250 ms apart: index 0 at once, index 3 after 750 ms.
    auto wait = Tovan2::makeDelayModifier(heart.get(), kHeartStaggerMs * index);
    // Only the delay joins the group directly; everything else hangs on it through atEnd and also,
    // and so starts in its turn.
    group->add(wait);
    wait->atEnd(flight);
    Tovan2::WeakRef<Tovan2::ParticleEffect> effect(sparks.get());
    // The sparks start together with the flight, so a heart still waiting gives off none. The weak
    // reference covers an effect that has left the scene by then.
    flight->also(Tovan2::createModifierFunction(
        [effect]()
        {
            if (Tovan2::ParticleEffect* alive = effect.peek())
                alive->start();
        },
        nullptr));
    auto grow = std::make_shared<Tovan2::ModifierScale>(Tovan2::linearEasing(), kHeartGrowMs, 0.0f, 1.5f);
    grow->setClient(heart.get());
    flight->also(grow);
    auto shrink = std::make_shared<Tovan2::ModifierScale>(Tovan2::linearEasing(), kHeartShrinkMs, 1.5f, 0.3f);
    shrink->setClient(heart.get());
    // The shrink hangs on the end of the hold, not of the growth, which puts the three steps one
    // after another alongside the flight.
    grow->atEnd(Tovan2::makeDelayModifier(heart.get(), kHeartHoldMs))->atEnd(shrink);
    std::shared_ptr<Tovan2::Modifier> gone = Tovan2::makeObsoleteModifier(heart.get());
    shrink->atEnd(gone);
    // The effect is told to stop emitting rather than removed with the heart, so sparks already in
    // the air can finish.
    gone->also(Tovan2::createModifierFunction(
        [effect]()
        {
            if (Tovan2::ParticleEffect* alive = effect.peek())
                alive->setEmitting(false);
        },
        nullptr));
    // The heart is committed only after it is gone from the bar: for index 2 that is about 500 +
    // 900 = 1400 ms after the start.
    gone->atEnd(Tovan2::createModifierFunction(land, nullptr));
}

// The HUD's weak reference is asked first; if it is empty, the display is searched by name. A node
// of that name that is not a sprite counts as no bar, and the hearts then land at once.
Tovan2::Sprite* CareLevel::findScoreBar() const
{
    if (Tovan2::Sprite* bar = m_hud.getScoreBar())
        return bar;
    Tovan2::GameNode* gui = presentation().getGui();
    return gui ? dynamic_cast<Tovan2::Sprite*>(gui->findChild("BAR_SCORE", true)) : nullptr;
}

// ---- counters ----

void CareLevel::incPatientsHelped()
{
    // As the hearts: each patient helped is one whose pay the shift took as treated.
    if (m_score.getPatientsHelped() >= m_score.getTreatedPays())
    {
        refuseHearts("patients helped",
                     "level:incPatientsHelped: no patient has paid as treated since the last count; the "
                     "patients helped stay at " +
                         std::to_string(m_score.getPatientsHelped()));
        return;
    }
    const int helped = m_score.incPatientsHelped();
    iPlayerQueries* player = findCurrentPlayer();
    // The test is for equality on a count that rises one at a time, so the animation is asked for
    // at the fourth patient and not again at the fifth.
    if (helped == kMentorPatients && player && player->getRoomId() == 1 && player->getShiftId() == 1)
        if (TaskSystem* taskSystem = tasks().getTaskSystem())
            taskSystem->createScriptedAnimation(Tovan2::LuaVar(), "mentorComplement");
}

void CareLevel::countCheckout(bool golden)
{
    // The shift's own counters move first, so they stay right even without a player or trophies.
    m_score.countCheckout(golden);
    CarePlayer* player = CarePlayer::getCurrent();
    CareTrophyManager* trophies = player ? player->getTrophyManager() : nullptr;
    if (!trophies)
        return;
    if (golden)
        trophies->checkGoldenPatientTrophy(m_score.getCheckoutGoldens());
    trophies->checkComboCheckoutTrophy(m_score.getCheckoutRun());
}

void CareLevel::addWalkedDistance(float distance)
{
    CarePlayer* player = CarePlayer::getCurrent();
    // A NaN or an infinity added to the running total could never be taken out again, so such a
    // distance is dropped.
    if (!player || !std::isfinite(distance))
        return;
    GameStatistics& statistics = player->getGameStats();
    statistics.pixelsTraveled += distance;
    // The distance is already added, so the very walk that completes the journey earns the trophy.
    if (statistics.getTravelProgress() >= 1.0f)
        if (CareTrophyManager* trophies = player->getTrophyManager())
            trophies->awardTrophy(kWalkTrophy, 1);
}

int CareLevel::countMasteredMiniGames()
{
    Tovan2::LuaVar& table = getLuaTable();
    // The level of a mini game comes from a script function on the level's table; without that
    // function none counts as mastered.
    Tovan2::LuaVar levelOf = table["getMiniGameLevel"];
    if (!levelOf.isFunction())
        return 0;
    int mastered = 0;
    // Mastered means a level above 4, so 4 does not count and 5 does. Treatments are counted, not
    // distinct mini games: two that share a mastered game add 2.
    for (const std::shared_ptr<Step>& step : m_treatments)
        if (!step->getMiniGame().empty() && levelOf.callFirst(table, step->getMiniGame()).toNumber() > 4.0)
            ++mastered;
    return mastered;
}

// ---- results ----

void CareLevel::writeResults(Tovan2::GameNode* shiftEndDialog)
{
    // The target of the score includes hearts still in flight, so a shift that ends in the middle
    // of an animation loses none.
    const int score = heartScore().getScore().getTarget();
    ShiftResult result;
    result.score = score;
    result.patients = m_score.getPatientsHelped();
    result.targetScore = m_score.getTargetScore();
    result.expertScore = m_score.getExpertScore();
    if (CareCharacter* resident = getResident())
        result.residentKind = resident->getProfile().kind;
    result.minigameGrade = m_score.getMiniGameGrade();
    result.miniGamePlayed = m_score.getMiniGamesPlayed() > 0;

    CarePlayer* player = CarePlayer::getCurrent();
    const int room = player ? player->getRoomId() : 0;
    const int shift = player ? player->getShiftId() : 0;
    const bool recorded = player && isShiftNumber(room) && isShiftNumber(shift);
    CareTrophyManager* trophies = recorded ? player->getTrophyManager() : nullptr;
    // The statistics pointer is set exactly when recorded is true; the passed branch below relies
    // on that and uses it without a check of its own.
    ShiftStatistics* statistics = recorded ? &player->getShiftStats(room, shift) : nullptr;
    if (statistics)
    {
        // The grade is stored before the trophy check, which gets no grade passed to it.
        statistics->recordGrade(m_score.getMiniGameGrade());
        if (trophies)
            trophies->checkMiniGameGradeTrophy();
        // A first shift that earned nothing is stored as its best, but is no best to celebrate.
        result.newHighScore = statistics->recordHeartScore(score) && score > 0;
    }
    auto* card = dynamic_cast<iShiftEndDialog*>(shiftEndDialog);
    // The card is filled before the player is checked, so a shift without a player still shows its
    // results.
    if (card)
        card->setResults(result);
    if (!player)
        return;
    // Reaching the target exactly is a pass.
    const bool passed = score >= m_score.getTargetScore();
    if (!passed)
    {
        // The sum is made in 64 bits so that adding to a full int cannot overflow; saturatedCount
        // then turns it back into a count. The money below follows the same pattern.
        player->setLosingStreak(saturatedCount(static_cast<int64_t>(player->getLosingStreak()) + 1));
        if (player->getLosingStreak() > kLosingStreakForHint)
            showLosingHint(shiftEndDialog);
    }
    else
    {
        player->setLosingStreak(0);
        // Only a passed shift pays out, and it pays the whole score: 200 in hand and a score of
        // 150 make 350.
        player->setMoney(saturatedCount(static_cast<int64_t>(player->getMoney()) + score));
        if (recorded)
        {
            player->openNext(room, shift);
            statistics->recordPassed(score >= m_score.getExpertScore());
            if (trophies)
                trophies->checkRoomTrophy(room);
        }
    }
    // A failed shift counts as finished too, so this stands outside the passed branch.
    if (statistics)
    {
        statistics->recordFinished();
        if (trophies)
            trophies->checkTimedShiftTrophy(room, shift);
    }
    // Every change of the shift is in the profile: one save keeps them together.
    if (Tovan2::PlayerManager* players = findPlayerManager())
        players->savePlayerList();
}

void CareLevel::showLosingHint(Tovan2::GameNode* shiftEndDialog)
{
    iHintServices* hints = Tovan2::findService<iHintServices>();
    Tovan2::GameNode* hint = hints ? hints->showHint(kLosingHint) : nullptr;
    // Without a hint or a dialog to hold it, nothing is placed.
    if (!hint || !shiftEndDialog)
        return;
    hint->setLocation(kLosingHintX, kLosingHintY);
    // As a child of the dialog, the hint sits in the dialog's part of the tree.
    Tovan2::GameTree::appendChild(hint, shiftEndDialog);
}

Tovan2::Sprite* CareLevel::doFloater(const std::string& text, float x, float y)
{
    // The leading colons pick the free function, not a member of the level. The caller receives a
    // plain pointer and no share in the label's ownership.
    Tovan2::SmartPtr<Tovan2::LabelLetters> label = ::showScoreFloater(text, x, y, this);
    return label.get();
}
