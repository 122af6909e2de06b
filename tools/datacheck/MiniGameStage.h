#pragma once
// Where the data check shows each minigame it builds: a bare scene of its own made current in the
// started game, in which a minigame is opened as its work station opens it (for a patient placed on
// a station, with its show animation, in the ward's minigame layer when a level is current), started
// when its show ends and played for its frames with nobody at the controls, then let go as the
// station lets it go. So what the game does while it shows, starts and plays a minigame (a script
// asked for its play field, the first-play tutorial or the level hint, the heading, sounds and
// pictures, the first seconds of play) runs, and whatever it logs meanwhile can be listed. What the
// stage saw of each show is told back, so that a show that did not reach the play is a fault too.
#include "engine/core/containers/SmartPtr.h"
#include "engine/scene/scenes/Scene.h"

class CareApp;

namespace Tovan2
{
class Dialog;
}

namespace datacheck
{

class CheckingStation;

class MiniGameStage
{
public:
    // Frames of this length, this many: the show's fade (about 200 ms), the heading (its level
    // line rises until about 2.7 s in) and more than a second of play or tutorial after it.
    static constexpr int FRAME_MS = 16;
    static constexpr int FRAMES = 240;

    // What one show came to.
    struct Played
    {
        // False when there was no scene to show it in (the game has no scene manager).
        bool shown = false;
        // Frames ticked: FRAMES, fewer when it closed or the check was ended first.
        int frames = 0;
        // The frame (from 1) in which its play started, its station told so; 0 when it never did.
        int startFrame = 0;
        // How far its own clock ran from its start to its last frame: the play's time, or the
        // first-play tutorial's.
        int playedMs = 0;
        // It closed as abandoned (its station or its patient seen to leave it) while it was played.
        bool abandoned = false;
        // It closed, or was taken away, before its frames were played.
        bool closedEarly = false;
        // A termination request ended the frames.
        bool ended = false;
    };

    explicit MiniGameStage(CareApp& game);
    ~MiniGameStage();
    MiniGameStage(const MiniGameStage&) = delete;
    MiniGameStage& operator=(const MiniGameStage&) = delete;

    // Shows the minigame dialog, runs its frames, then lets it go; nothing is shown without a
    // scene to show it in. A termination request ends the frames early.
    Played play(Tovan2::Dialog& miniGame);

    // The patient's look: one the game's own pictures are drawn for.
    static constexpr const char* PATIENT_GENDER = "female";
    static constexpr const char* PATIENT_SKIN = "light";
    static constexpr const char* PATIENT_HAIR = "brown";
    // The station's name, which the lines the game writes about it give.
    static constexpr const char* STATION_NAME = "datacheck";

private:
    Tovan2::Scene* scene();
    CheckingStation* station();

    CareApp& m_game;
    Tovan2::SmartPtr<Tovan2::Scene> m_scene;
    Tovan2::SmartPtr<CheckingStation> m_station;
};

} // namespace datacheck
