#pragma once
// The player's way to the pause menu of a game scene, ahead of whatever a script shows: registered
// with the application's input handler, it is offered every press before the listeners of the game
// tree, so no script's node, modal dialog, text field or key listener takes it first. Escape asks for
// the menu; a left press on the place of the menu button the course offers asks for it too (the
// button's release goes with it). What counts is the scene's to say.
#include "engine/scene/input/iInputListener.h"

class SceneGame;

class PauseWay : public Tovan2::iInputListener
{
public:
    explicit PauseWay(SceneGame& scene);
    PauseWay(const PauseWay&) = delete;
    PauseWay& operator=(const PauseWay&) = delete;
    ~PauseWay() override;

    // Registered with the application's input handler, or no longer; nothing without an application.
    void open();
    void close();

    bool onKeyDown(const Tovan2::KeyboardMessageData* data) override;
    bool onKeyUp(const Tovan2::KeyboardMessageData* data) override;
    bool onChar(const Tovan2::KeyboardMessageData* data) override;
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;

private:
    SceneGame& m_scene;
    bool m_registered = false;
    // The Escape and the press the way took: their release and typed character go with them.
    bool m_escapeTaken = false;
    bool m_pressTaken = false;
};
