#pragma once
// Where the data check shows each minigame it builds: a bare scene of its own made current in the
// started game, in which a minigame is opened as its work station opens it (for a patient on a
// station, with its show animation, in the ward's minigame layer when a level is current) and played
// for its first frames with nobody at the controls, then let go as the station lets it go. So what the game
// does while it shows and starts a minigame (a script asked for its play field, the first-play tutorial or
// the level hint, the heading, sounds and pictures) runs, and whatever it logs meanwhile can be listed.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/scenes/Scene.h"
#include "game/care/stations/WorkStation.h"

class CareApp;
class Patient;

namespace Tovan2
{
class Dialog;
}

namespace datacheck
{

class MiniGameStage
{
public:
    // Frames of this length, this many: the show's fade, the heading's start and the first
    // second of play or tutorial.
    static constexpr int FRAME_MS = 16;
    static constexpr int FRAMES = 120;

    explicit MiniGameStage(CareApp& game) : m_game(game) {}
    ~MiniGameStage();
    MiniGameStage(const MiniGameStage&) = delete;
    MiniGameStage& operator=(const MiniGameStage&) = delete;

    // Shows the minigame dialog and runs its first frames, then lets it go. False when there is
    // no scene to show it in (the game has no scene manager), with nothing shown. A termination
    // request ends the frames early.
    bool play(Tovan2::Dialog& miniGame);

    // The patient's look: one the game's own pictures are drawn for.
    static constexpr const char* PATIENT_GENDER = "female";
    static constexpr const char* PATIENT_SKIN = "light";
    static constexpr const char* PATIENT_HAIR = "brown";

private:
    Tovan2::Scene* scene();
    WorkStation* station();

    CareApp& m_game;
    Tovan2::SmartPtr<Tovan2::Scene> m_scene;
    Tovan2::SmartPtr<WorkStation> m_station;
};

} // namespace datacheck
