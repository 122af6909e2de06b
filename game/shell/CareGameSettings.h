#pragma once
// The game's settings: the engine's settings table with the game's defaults on top, and typed
// access to the values the game reads and writes. The setters change only the table; the engine's
// save writes it to the settings store.
#include "engine/app/settings/GameSettings.h"

#include <string>

class CareGameSettings : public Tovan2::GameSettings
{
public:
    static constexpr double DEFAULT_SOUND_VOLUME = 1.0;
    static constexpr double DEFAULT_MUSIC_VOLUME = 0.2;

    // The engine's defaults, then sounds at full volume, music quiet and low quality; values loaded
    // later replace them.
    explicit CareGameSettings(Tovan2::LuaState* luaState,
                              const std::string& gameId = Tovan2::UNTITLED_GAME_ID);

    // A volume stored as a number, a numeric string or a boolean (1 or 0); anything else is 0.
    float getSoundVolume() const;
    float getMusicVolume() const;
    // True for true, a number other than 0 or the string "true"; anything else is false.
    bool getUseHints() const;

    void setSoundVolume(float volume);
    void setMusicVolume(float volume);
    void setUseHints(bool useHints);

private:
    float readVolume(const char* name) const;
};
