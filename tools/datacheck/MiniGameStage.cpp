#include "tools/datacheck/MiniGameStage.h"

#include "engine/app/tasks/TaskPurge.h"
#include "engine/app/tasks/TaskTickUpdate.h"
#include "engine/core/context/Services.h"
#include "engine/scene/managers/SceneManager.h"
#include "engine/scene/modifiers/AnimTree.h"
#include "engine/scene/scenes/Scene.h"
#include "engine/scene/tree/GameTree.h"
#include "game/care/characters/Patient.h"
#include "game/care/context/CareLevelServices.h"
#include "game/care/stations/MiniGameDialog.h"
#include "game/care/stations/WorkStation.h"
#include "game/minigames/MiniGame.h"
#include "game/shell/CareApp.h"
#include "game/world/context/ShellServices.h"
#include "platform/os/Termination.h"
#include "tools/datacheck/MiniGamePlayer.h"

namespace datacheck
{

// The station a minigame is opened for, in no ward: the checking patient is placed on it as a ward's
// station places its patient (an occupant, so every question the game asks of "the station holds
// its patient" is answered as in the ward), and never walks, queues or is treated. It counts the
// starts of the minigames opened for it, which a minigame tells its station.
class CheckingStation : public WorkStation
{
public:
    CheckingStation()
    {
        setName(MiniGameStage::STATION_NAME);
        m_patient = new Patient();
        // A filled profile is kept as it is: the data's lists draw no other one.
        CharacterProfile& profile = m_patient->editProfile();
        profile.name = "datacheck";
        profile.age = 40;
        profile.gender = MiniGameStage::PATIENT_GENDER;
        profile.skinColor = MiniGameStage::PATIENT_SKIN;
        profile.hairColor = MiniGameStage::PATIENT_HAIR;
    }

    // The patient is on the station again, should a minigame's script have taken it away.
    void seatPatient()
    {
        if (!isOccupant(m_patient.get()))
            enterCharacter(m_patient.get());
    }

    void onMiniGameStart() override { ++m_starts; }
    int starts() const { return m_starts; }

private:
    // The station holds its occupants weakly.
    Tovan2::SmartPtr<Patient> m_patient;
    int m_starts = 0;
};

namespace
{

// How far the minigame's own clock has run: its play's time and its tutorial's.
int clockOf(const Tovan2::Dialog& dialog)
{
    const auto* game = dynamic_cast<const MiniGame*>(&dialog);
    return game ? game->getElapsed() + game->getTutorialTime() : 0;
}

bool hasClosed(const Tovan2::Dialog& dialog)
{
    const auto* forStation = dynamic_cast<const iMiniGameDialog*>(&dialog);
    return dialog.isObsolete() || (forStation && forStation->isFinished());
}

} // namespace

MiniGameStage::MiniGameStage(CareApp& game) : m_game(game) {}

MiniGameStage::~MiniGameStage()
{
    if (m_scene)
        if (Tovan2::SceneManager* scenes = m_game.getSceneManager())
            scenes->removeScene(m_scene.get());
}

Tovan2::Scene* MiniGameStage::scene()
{
    Tovan2::SceneManager* scenes = m_game.getSceneManager();
    if (!scenes)
        return nullptr;
    if (!m_scene)
    {
        // In place of the first scene the game would show: nothing else runs beside the minigames.
        m_scene = new Tovan2::Scene(scenes);
        m_scene->setName("datacheck");
        scenes->registerScene(m_scene.get(), "datacheck");
        scenes->setNextScene(m_scene.get());
        scenes->update(0);
    }
    return scenes->currentScene() == m_scene.get() ? m_scene.get() : nullptr;
}

CheckingStation* MiniGameStage::station()
{
    if (!m_station)
        m_station = new CheckingStation();
    m_station->seatPatient();
    return m_station.get();
}

MiniGameStage::Played MiniGameStage::play(Tovan2::Dialog& miniGame)
{
    Played played;
    Tovan2::Scene* host = scene();
    if (!host)
        return played;
    played.shown = true;
    Tovan2::SmartPtr<Tovan2::Dialog> dialog(&miniGame);
    Tovan2::SmartPtr<CheckingStation> seat(station());
    const int startsBefore = seat->starts();
    auto* forStation = dynamic_cast<iMiniGameDialog*>(dialog.get());
    if (forStation)
        forStation->setStation(seat.get());
    // As the work station opens it.
    if (iShellServices* shell = Tovan2::findService<iShellServices>())
        shell->animateDialogShow(dialog.get());
    host->addChild(dialog.get());
    dialog->show();
    if (iCareLevelServices* care = Tovan2::findService<iCareLevelServices>())
        if (Tovan2::GameNode* layer = care->getMiniGameLayer())
            Tovan2::GameTree::appendChild(dialog.get(), layer);
    auto* game = dynamic_cast<MiniGame*>(dialog.get());
    // Its time limit is read when it is configured, before the show.
    played.boundFrames = ((game ? game->getTimeLimit() : 0) + SLACK_MS) / FRAME_MS;
    MiniGamePlayer player;
    int clockAtStart = 0;
    while (true)
    {
        if (platform::os::isTerminationRequested())
        {
            played.ended = true;
            break;
        }
        if (hasClosed(*dialog))
        {
            // Its end was reached, unless it closed without one (given up, refused, taken away).
            played.finished = !game || game->hasFinishRun();
            played.closedEarly = !played.finished;
            break;
        }
        if (played.frames >= played.boundFrames)
        {
            played.overBound = true;
            break;
        }
        if (game)
        {
            player.turn(*game, *dialog, FRAME_MS);
            played.hadTutorial = played.hadTutorial || game->isTutorialMode();
        }
        // The minigame may have moved into the ward's minigame layer, which is in no scene here: it
        // is ticked on its own, with the animations of the scene (its show's fade ends in them and
        // starts its play).
        Tovan2::TaskTickUpdate::tickTree(dialog.get(), FRAME_MS);
        // The game's referee runs the minigame's guard after the tree, as in the game's frame.
        Tovan2::TaskTickUpdate::runReferee(FRAME_MS);
        if (const std::shared_ptr<Tovan2::AnimTree>& animations = m_game.getAnimTree())
            animations->pass(FRAME_MS);
        // The frame ends as the game's does: obsolete nodes and finished animations leave their
        // trees, so that they are not ticked in every later frame of the check.
        Tovan2::GameTree::purgeObsolete(dialog.get());
        if (Tovan2::TaskPurge* purge = m_game.getPurgeTask())
            purge->update(FRAME_MS);
        ++played.frames;
        if (played.startFrame == 0 && seat->starts() > startsBefore)
        {
            played.startFrame = played.frames;
            clockAtStart = clockOf(*dialog);
        }
    }
    if (played.startFrame != 0)
        played.playedMs = clockOf(*dialog) - clockAtStart;
    played.pagesAnswered = player.answered();
    played.tutorialOver = played.hadTutorial && game && !game->isTutorialMode();
    played.abandoned = forStation && forStation->isAbandoned();
    // As the station lets it go.
    if (forStation && !forStation->isFinished())
        forStation->abandon();
    host->removeDialog(dialog.get());
    dialog->setObsolete(true);
    return played;
}

} // namespace datacheck
