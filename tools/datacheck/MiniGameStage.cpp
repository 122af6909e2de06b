#include "tools/datacheck/MiniGameStage.h"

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
#include "game/shell/CareApp.h"
#include "game/world/context/ShellServices.h"
#include "platform/os/Termination.h"

namespace datacheck
{

namespace
{

// The station a minigame is opened for, in no ward: its one occupant is the checking patient, who
// never walks, queues or is treated.
class CheckingStation : public WorkStation
{
public:
    explicit CheckingStation(Patient* patient) : m_patient(patient) {}
    Character* getOccupant(int index) override { return index == 0 ? m_patient.get() : nullptr; }

private:
    Tovan2::SmartPtr<Patient> m_patient;
};

} // namespace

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

WorkStation* MiniGameStage::station()
{
    if (!m_station)
    {
        Tovan2::SmartPtr<Patient> patient(new Patient());
        // A filled profile is kept as it is: the data's lists draw no other one.
        CharacterProfile& profile = patient->editProfile();
        profile.name = "datacheck";
        profile.age = 40;
        profile.gender = PATIENT_GENDER;
        profile.skinColor = PATIENT_SKIN;
        profile.hairColor = PATIENT_HAIR;
        m_station = new CheckingStation(patient.get());
        m_station->setName("datacheck");
    }
    return m_station.get();
}

bool MiniGameStage::play(Tovan2::Dialog& miniGame)
{
    Tovan2::Scene* host = scene();
    if (!host)
        return false;
    Tovan2::SmartPtr<Tovan2::Dialog> dialog(&miniGame);
    if (auto* forStation = dynamic_cast<iMiniGameDialog*>(dialog.get()))
        forStation->setStation(station());
    // As the work station opens it.
    if (iShellServices* shell = Tovan2::findService<iShellServices>())
        shell->animateDialogShow(dialog.get());
    host->addChild(dialog.get());
    dialog->show();
    if (iCareLevelServices* care = Tovan2::findService<iCareLevelServices>())
        if (Tovan2::GameNode* layer = care->getMiniGameLayer())
            Tovan2::GameTree::appendChild(dialog.get(), layer);
    for (int i = 0; i < FRAMES && !platform::os::isTerminationRequested(); ++i)
    {
        // The minigame may have moved into the ward's minigame layer, which is in no scene here: it
        // is ticked on its own, with the animations of the scene.
        Tovan2::TaskTickUpdate::tickTree(dialog.get(), FRAME_MS);
        if (const std::shared_ptr<Tovan2::AnimTree>& animations = m_game.getAnimTree())
            animations->pass(FRAME_MS);
    }
    // As the station lets it go.
    if (auto* station = dynamic_cast<iMiniGameDialog*>(dialog.get()); station && !station->isFinished())
        station->abandon();
    host->removeDialog(dialog.get());
    dialog->setObsolete(true);
    return true;
}

} // namespace datacheck
