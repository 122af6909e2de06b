#pragma once
// The cheat-code input mode. Ctrl+F8 switches it on and off; while it is on, the manager takes
// every key press before any node sees it and collects the typed text against its cheat table
// (cheats by name, each belonging to a scene or dialog). Escape and Return end the mode. Nothing
// registers a cheat yet, so the typed text never matches and is dropped at once.
#include "engine/core/object/BaseObject.h"
#include "engine/scene/input/iInputListener.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Tovan2
{

class GameNode;
class InputHandler;
class SceneManager;

class CheatManager : public BaseObject, public iInputListener
{
public:
    enum : int32_t
    {
        STATE_OFF = 0,
        STATE_ON = 1,
    };

    // A cheat: the node it belongs to serves only as a key.
    struct CheatRecord
    {
        const GameNode* owner = nullptr;
    };

    // Registers itself at the front of the input handler's listeners, when one is given, so it
    // sees key presses before any node. Neither is owned.
    CheatManager(InputHandler* inputHandler = nullptr, SceneManager* sceneManager = nullptr);
    CheatManager(const CheatManager&) = delete;
    CheatManager& operator=(const CheatManager&) = delete;
    // Leaves the input handler's listeners (as every input listener does).
    ~CheatManager() override;

    // Ctrl+F8 toggles the mode and goes on to the other listeners; with the mode on, every other
    // key press is consumed, Escape and Return switching the mode off.
    bool onKeyDown(const KeyboardMessageData* data) override;
    // The character of the Return or Escape that ended the mode reaches no node either.
    bool onChar(const KeyboardMessageData* data) override;

    // Drops every cheat that belongs to the node (scenes call it when they go).
    void removeCheatsOf(const GameNode* owner);

    int32_t getState() const { return m_state; }
    const std::string& getTypedText() const { return m_typed; }
    size_t getCheatCount() const { return m_cheats.size(); }
    // The manifest's "playsound"; nothing reads it yet.
    bool isPlaySound() const { return m_playSound; }
    void setPlaySound(bool playSound) { m_playSound = playSound; }
    SceneManager* getSceneManager() const { return m_sceneManager; }

private:
    SceneManager* m_sceneManager;
    std::map<std::string, std::shared_ptr<CheatRecord>> m_cheats;
    std::string m_typed;
    bool m_playSound = false;
    int32_t m_state = STATE_OFF;
    // The character code the next typed character must have to be swallowed; 0 for none.
    int32_t m_swallowedCharacter = 0;
};

} // namespace Tovan2
