#pragma once
// What sound needs of the application: the sound manager (music volume and the table of loops),
// and the game window's state and width. The application installs them as a service;
// without it sound behaves as with no manager and no window.
namespace Tovan2
{

class SoundManager;

class iSoundServices
{
public:
    virtual ~iSoundServices() = default;

    // Null when there is none.
    virtual SoundManager* getSoundManager() const { return nullptr; }
    // True when there is a game window, it is active and it is not minimised.
    virtual bool isGameWindowActive() const { return false; }
    // The game window's client width in pixels; 0 when unknown.
    virtual int getGameWindowWidth() const { return 0; }
    // The game window's client height in pixels; 0 when unknown.
    virtual int getGameWindowHeight() const { return 0; }
};

// The installed sound services, otherwise the defaults; never null.
iSoundServices& getSoundServices();

} // namespace Tovan2
