#pragma once
// What the settings dialog changes outside itself: the game window's display mode, the sound
// manager's live volumes and the stored settings. The game application answers it; without one
// installed the dialog changes only the profile's difficulty.
namespace Tovan2
{
class GameWindow;
class SoundManager;
} // namespace Tovan2

class CareGameSettings;

class iSettingsHost
{
public:
    virtual ~iSettingsHost() = default;

    // Each null when the application has none.
    virtual Tovan2::GameWindow* getSettingsWindow() const = 0;
    virtual Tovan2::SoundManager* getSettingsSoundManager() const = 0;
    virtual CareGameSettings* getSettingsStore() const = 0;
};
