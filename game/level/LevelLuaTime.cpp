/*
 * Registers properties and methods on the Lua class it is given, as lambdas that receive the Level
 * and pass the call on to it or to the part that owns the state: clock, story or music.
 * bindLevelTimeMembers is the entry point; it runs the four group functions and then adds the mask
 * query itself. No state is kept here. The few decisions made on the way are which kind of hold a
 * script takes or gives back and whether a heart amount is accepted.
 */
#include "game/level/LevelLuaTime.h"

#include "engine/core/lua/binding/LuaWrapper.h"
#include "game/level/Level.h"

#include <string>

namespace
{

using Tovan2::bindGetter;
using Tovan2::bindMethod;
using Tovan2::bindSetter;
using Tovan2::LuaVar;

void bindClock(const LuaVar& levelClass)
{
    bindGetter(levelClass, "getLevelDuration", "levelDuration",
               [](Level* self) { return self->clock().getLevelDuration(); });
    bindGetter(levelClass, "getNeedsToAddLevelTime", "needsToAddLevelTime",
               [](Level* self) { return self->needsToAddLevelTime(); });
    bindSetter(levelClass, "setTimerActive", "timerActive",
               [](Level* self, bool active) { self->clock().setTimerActive(active); });
    // A script's pause and suspension are holds the shift keeps account of (WardHolds.h).
    bindMethod(levelClass, "incPaused",
               [](Level* self) { self->takeScriptHold(Level::HoldKind::LEVEL_PAUSE); });
    bindMethod(levelClass, "decPaused",
               [](Level* self) { self->giveBackScriptHold(Level::HoldKind::LEVEL_PAUSE); });
    // The boolean turns into a take or a give-back, not a stored flag: writing true twice calls
    // takeScriptHold twice, so what repeated writes mean is settled by the Level.
    bindSetter(levelClass, "setSuspended", "suspended",
               [](Level* self, bool suspended)
               {
                   if (suspended)
                       self->takeScriptHold(Level::HoldKind::SUSPENDED);
                   else
                       self->giveBackScriptHold(Level::HoldKind::SUSPENDED);
               });
    bindMethod(levelClass, "onLevelEndContinue", [](Level* self) { self->onLevelEndContinue(); });
}

void bindStory(const LuaVar& levelClass)
{
    bindGetter(levelClass, "getInStoryMode", "inStoryMode",
               [](Level* self) { return self->story().isInStoryMode(); });
    bindSetter(levelClass, "setAllowSkipStory", "allowSkipStory",
               [](Level* self, bool allowed) { self->story().setAllowSkipStory(allowed); });
    // Scripts enter story mode through a STORY hold, while inStoryMode is read from story().
    bindMethod(levelClass, "startStory", [](Level* self) { self->takeScriptHold(Level::HoldKind::STORY); });
    bindMethod(levelClass, "endStory", [](Level* self) { self->giveBackScriptHold(Level::HoldKind::STORY); });
}

void bindHeartScore(const LuaVar& levelClass)
{
    bindMethod(levelClass, "addHeartScore",
               [](Level* self, double amount, bool immediate)
               {
                   // Asked while the amount is still a double, because converting a double outside
                   // the range of int is undefined. The cast then cuts the fraction: an accepted
                   // 12.7 adds 12 hearts.
                   if (self->acceptsHeartScore(amount))
                       self->addBonusHearts(static_cast<int>(amount), 0.0f, 0.0f, false,
                                            immediate ? Level::HeartsShow::COUNT_SHOWN
                                                      : Level::HeartsShow::COUNT,
                                            "level:addHeartScore");
               });
}

void bindMusic(const LuaVar& levelClass)
{
    // Gives the wish, not the track being heard: a script that has just set the music reads the
    // new name back before updateMusic has acted on it.
    bindGetter(levelClass, "getMusic", "music", [](Level* self) { return self->music().getMusic(); });
    bindSetter(levelClass, "setMusic", "music",
               [](Level* self, std::string music) { self->music().setMusic(music); });
    bindGetter(levelClass, "getMusicMood", "musicMood",
               [](Level* self) { return self->music().getMusicMood(); });
    bindSetter(levelClass, "setMusicMood", "musicMood",
               [](Level* self, std::string mood) { self->music().setMusicMood(mood); });
    bindGetter(levelClass, "getQuickFade", "quickFade",
               [](Level* self) { return self->music().isQuickFade(); });
    bindSetter(levelClass, "setQuickFade", "quickFade",
               [](Level* self, bool quick) { self->music().setQuickFade(quick); });
    bindMethod(levelClass, "setMusicAndMood",
               [](Level* self, LuaVar value) { self->music().setMusicAndMood(value); });
    // The Level goes unused because fadeMusic is static: it works on the sound manager and leaves
    // the level's music and mood wishes as they are.
    bindMethod(levelClass, "fadeMusic", [](Level*, LuaVar settings) { LevelMusic::fadeMusic(settings); });
}

} // namespace

void bindLevelTimeMembers(const LuaVar& levelClass)
{
    bindClock(levelClass);
    bindStory(levelClass);
    bindHeartScore(levelClass);
    bindMusic(levelClass);
    bindMethod(levelClass, "getPointInMask",
               [](Level* self, std::string maskName) { return self->getPointInMask(maskName); });
}
