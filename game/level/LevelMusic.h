#pragma once
// The level's music: scripts name a music and a mood (and whether the change is quick), and each
// frame's update cross-fades to the most specific track the music section lists for them and the
// player's room (music, mood and room; music and mood; music and room; the music alone). A wish
// whose track is not listed yet is asked for again on the next update. It also fades the music
// that plays, for the scripts.
#include <functional>
#include <string>
#include <utility>

namespace Tovan2
{
class LuaState;
class LuaVar;
} // namespace Tovan2

class LevelMusic
{
public:
    // Whether the music section lists a track of the name.
    using TrackQuery = std::function<bool(const std::string& track)>;

    explicit LevelMusic(TrackQuery isListed) : m_isListed(std::move(isListed)) {}

    // Writing records the wish; the next update starts the change.
    const std::string& getMusic() const { return m_music; }
    void setMusic(const std::string& music) { m_music = music; }
    const std::string& getMusicMood() const { return m_musicMood; }
    void setMusicMood(const std::string& mood) { m_musicMood = mood; }
    bool isQuickFade() const { return m_quickFade; }
    void setQuickFade(bool quick) { m_quickFade = quick; }
    // A text sets the mood; a table sets music, mood and quickFade by name or position.
    void setMusicAndMood(const Tovan2::LuaVar& value);
    // Fades the music playing to {volume, duration} (by position or name).
    static void fadeMusic(const Tovan2::LuaVar& settings);
    // Cross-fades to the track of the wish when it changed, with the fade times the host's globals
    // give ("musicFadeOut_slow" and the like; 0 without a host).
    void updateMusic(Tovan2::LuaState* host);
    // The wish the last started change answered.
    const std::string& getPlayingMusic() const { return m_playingMusic; }
    const std::string& getPlayingMood() const { return m_playingMood; }

private:
    TrackQuery m_isListed;
    std::string m_music = "GAME";
    std::string m_musicMood;
    bool m_quickFade = false;
    std::string m_playingMusic;
    std::string m_playingMood;
};
