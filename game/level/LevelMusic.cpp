/*
 * Turns the music and mood that scripts wish for into a track and hands it to the sound manager.
 * The setters and setMusicAndMood just write the wish; updateMusic compares it with the last one
 * it answered, picks a listed track and starts a cross-fade. fadeMusic stands apart: it changes
 * the volume of what is playing without touching the wish. Updates must keep coming, since a wish
 * without a listed track stays open until a later one.
 */
#include "game/level/LevelMusic.h"

#include "engine/core/context/EngineContext.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/core/lua/ScriptTimeCheck.h"
#include "engine/core/resources/ResourceManagerBase.h"
#include "engine/core/system/Log.h"
#include "engine/media/sound/SoundManager.h"
#include "engine/media/sound/SoundServices.h"
#include "engine/media/sound/SoundStream.h"
#include "game/progress/PlayerQueries.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

constexpr const char* kMusicSection = "music";
constexpr float kDefaultFadeVolume = 0.0f;
// With the volume above, a fadeMusic call without usable settings fades to silence within one
// second.
constexpr int kDefaultFadeMs = 1000;

// The room suffix of the track names: the current player's room, empty without a player.
std::string roomSuffix()
{
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    if (!player || !player->hasCurrentPlayer())
        return std::string();
    return std::to_string(player->getRoomId());
}

// The Lua global "name" + speed in milliseconds; 0 when it is missing.
int fadeGlobal(Tovan2::LuaState* host, const std::string& name, const char* speed)
{
    return host ? host->getGlobals()[name + speed].toInt() : 0;
}

// A finite number of the table, by position first, then by name: one that is not finite reads as
// absent, its default taken.
bool readFadeNumber(const Tovan2::LuaVar& table, int index, const char* name, double& out)
{
    if (!table.isTable())
        return false;
    // Position wins over name here, the reverse of setMusicAndMood. With an infinite number at
    // position 1 and volume = 0.3, the first is passed over and 0.3 is read.
    for (const Tovan2::LuaVar& value : {table.getAt(index), Tovan2::LuaVar(table[name])})
    {
        if (value.isNumber() && std::isfinite(value.toNumber()))
        {
            out = value.toNumber();
            return true;
        }
    }
    return false;
}

} // namespace

void LevelMusic::setMusicAndMood(const Tovan2::LuaVar& value)
{
    // A plain text leaves the music and the quick flag unchanged.
    if (value.isString())
    {
        m_musicMood = value.toString();
        return;
    }
    if (!value.isTable())
        return;
    // The name is tried before the position, and a value of another type is passed over, so a
    // table that gives no text for the music keeps the present one.
    for (const Tovan2::LuaVar& music : {Tovan2::LuaVar(value["music"]), value.getAt(1)})
        if (music.isString())
        {
            m_music = music.toString();
            break;
        }
    for (const Tovan2::LuaVar& mood : {Tovan2::LuaVar(value["mood"]), value.getAt(2)})
        if (mood.isString())
        {
            m_musicMood = mood.toString();
            break;
        }
    // Position 2 may hold the mood or the flag, told apart by type: {"GAME", true} sets the flag
    // and keeps the mood, {"GAME", "calm", true} sets both.
    for (const Tovan2::LuaVar& quick : {Tovan2::LuaVar(value["quickFade"]), value.getAt(2), value.getAt(3)})
        if (quick.isBoolean())
        {
            m_quickFade = quick.toBool();
            break;
        }
}

void LevelMusic::fadeMusic(const Tovan2::LuaVar& settings)
{
    double volume = kDefaultFadeVolume;
    readFadeNumber(settings, 1, "volume", volume);
    double duration = kDefaultFadeMs;
    readFadeNumber(settings, 2, "duration", duration);
    if (!Tovan2::acceptScriptTime(duration, Tovan2::ScriptTimeKind::Span, "Level: the music is faded over"))
        return;
    Tovan2::SoundManager* sounds = Tovan2::getSoundServices().getSoundManager();
    if (!sounds)
        return;
    // The stream a fade moves: the incoming one while a cross-fade runs.
    const std::shared_ptr<Tovan2::SoundStream>& playing =
        sounds->isCrossFading() ? sounds->getNext() : sounds->getCurrent();
    if (!sounds->isAvailable() || !playing)
        return;
    // Clamped as a double before the cast, which would be undefined beyond the range of int: -5
    // becomes 0 and 1e12 becomes INT_MAX.
    const int ms = static_cast<int>(std::clamp(duration, 0.0, static_cast<double>(INT_MAX)));
    sounds->fadeMusicTo(ms, playing->volume, static_cast<float>(std::clamp(volume, 0.0, 1.0)));
}

void LevelMusic::updateMusic(Tovan2::LuaState* host)
{
    // The quick flag and the room are not compared, so a change of either alone starts nothing;
    // they count when the music or mood next changes. The played names start empty and the wish as
    // "GAME", so the first update goes on without any script.
    if (m_playingMusic == m_music && m_playingMood == m_musicMood)
        return;
    const std::string base = "MUSIC_" + m_music;
    const std::string room = roomSuffix();
    std::string track = base;
    // For music "GAME", mood "calm" and room 3 the order is MUSIC_GAME_calm_3, MUSIC_GAME_calm,
    // MUSIC_GAME_3, MUSIC_GAME. The tests for empty parts keep names with a dangling underscore
    // from being asked for.
    if (!m_musicMood.empty() && !room.empty() && m_isListed(base + "_" + m_musicMood + "_" + room))
        track = base + "_" + m_musicMood + "_" + room;
    else if (!m_musicMood.empty() && m_isListed(base + "_" + m_musicMood))
        track = base + "_" + m_musicMood;
    else if (!room.empty() && m_isListed(base + "_" + room))
        track = base + "_" + room;
    // Asked again on the next tick: the section may not list it yet.
    if (!m_isListed(track))
        return;

    // Recorded before the track is loaded: a track that fails is logged once and not tried again
    // on each tick. Setting these after the load would repeat both until the wish changes.
    m_playingMusic = m_music;
    m_playingMood = m_musicMood;
    Tovan2::SoundManager* sounds = Tovan2::getSoundServices().getSoundManager();
    Tovan2::iEngineContext* engine = Tovan2::getEngineContext();
    Tovan2::ResourceManagerBase* resources = engine ? engine->getResources() : nullptr;
    if (!sounds || !resources)
        return;
    std::shared_ptr<Tovan2::SoundStream> stream =
        resources->getContentAs<Tovan2::SoundStream>(track, kMusicSection);
    // A track that cannot be loaded leaves the music that plays, rather than fading it to silence.
    if (!stream)
    {
        Tovan2::logPrintf("Level: the music \"%s:%s\" cannot be played; the music stays as it was\n",
                          track.c_str(), kMusicSection);
        return;
    }
    // Completes the names of the three globals, as in "musicFadeIn_quick"; the flag is read at the
    // moment the change starts.
    const char* speed = m_quickFade ? "quick" : "slow";
    sounds->crossfadeMusic(fadeGlobal(host, "musicFadeOut_", speed), 1.0f,
                           fadeGlobal(host, "musicFadeIn_", speed), stream,
                           fadeGlobal(host, "musicFadeDelay_", speed));
}
