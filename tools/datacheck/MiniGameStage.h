#pragma once
// Where the data check shows each minigame it builds: a bare scene of its own made current in the
// started game, in which a minigame is opened as its work station opens it (for a patient placed on
// a station, with its show animation, in the ward's minigame layer when a level is current), started
// when its show ends and played to its end by the check's player (MiniGamePlayer: every page of the
// resident answered, the first-play tutorial's moves made, then nothing done until its time runs
// out), then let go as the station lets it go. So what the game does while it shows, starts, plays
// and ends a minigame runs, and whatever it logs meanwhile can be listed. What the stage saw of
// each show is told back, so that a show that did not reach its play or its end is a fault too.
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
    static constexpr int FRAME_MS = 16;
    // Game time a show may take besides its time limit (the show's fade, the heading, the tutorial,
    // the level hint, the end screen and the hide) before the check gives up on its end.
    static constexpr int SLACK_MS = 180000;

    // What one show came to.
    struct Played
    {
        // False when there was no scene to show it in (the game has no scene manager).
        bool shown = false;
        // Frames ticked, until it closed, the check's bound or a termination request.
        int frames = 0;
        // The check's bound in frames: its time limit and the slack.
        int boundFrames = 0;
        // The frame (from 1) in which its play started, its station told so; 0 when it never did.
        int startFrame = 0;
        // How far its own clock ran from its start to its last frame: the play's time and the
        // first-play tutorial's.
        int playedMs = 0;
        // The resident's pages the player answered.
        int pagesAnswered = 0;
        // It ran its first-play tutorial, and the tutorial was over by the end.
        bool hadTutorial = false;
        bool tutorialOver = false;
        // Its play came to its end (won, lost or out of time) and it closed.
        bool finished = false;
        // It closed as abandoned (its station or its patient seen to leave it) while it was played.
        bool abandoned = false;
        // It closed, or was taken away, before its play came to its end.
        bool closedEarly = false;
        // It was still open at the check's bound.
        bool overBound = false;
        // A termination request ended the frames.
        bool ended = false;
    };

    explicit MiniGameStage(CareApp& game);
    ~MiniGameStage();
    MiniGameStage(const MiniGameStage&) = delete;
    MiniGameStage& operator=(const MiniGameStage&) = delete;

    // Shows the minigame dialog, plays it until it closes or the bound, then lets it go; nothing is
    // shown without a scene to show it in. A termination request ends the frames early.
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
