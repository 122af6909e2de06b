/*
 * Runs string.find, match, gmatch and gsub on a backtracking matcher that reports its work to the
 * host's call budget, since Lua's count hook does not fire inside a C function. Each entry point
 * fills a MatchState and tries match at one start after another; match counts a level of recursion
 * and hands over to matchBody, whose helpers call match again for the rest of the pattern. A null
 * result means "backtrack", so the capture helpers undo their change before passing it on. A
 * successful end is turned into Lua values by pushCaptures, or into replacement text in gsub's
 * bounded buffer.
 */
#include "engine/core/lua/LuaPatterns.h"

#include "engine/core/lua/LuaState.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstring>

namespace Tovan2
{

// Entered from Lua and left by lua_error (a long jump): nothing here has a destructor.
namespace
{

constexpr char kEscape = '%';
// find looks for a pattern with none of these as plain text, without the matcher.
constexpr const char* kSpecials = "^$*+?.([%-";
// Both marks are negative because 0 is a real length, that of an empty capture.
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;

// One library call's state, shared by its nested match calls. Level and depth start anew at each
// start position but steps run on, so a call that fails quickly at very many starts still comes to
// the budget's look.
struct MatchState
{
    const char* sourceBegin;
    const char* sourceEnd;
    lua_State* state;
    LuaCallBudget* budget;
    // Captures opened on the current path, closed or not. Entries from here up are leftovers of
    // abandoned paths or were never set, and must not be read.
    int level;
    int depth;
    unsigned steps;
    struct
    {
        const char* begin;
        // A count of bytes, or one of the two marks above.
        ptrdiff_t length;
    } capture[LUA_MAXCAPTURES];
};

// Plain char may be signed: a byte above 127 would then be negative, which the <cctype> functions
// do not accept and which would break the order of ranges in a set.
unsigned char byteAt(const char* at)
{
    return static_cast<unsigned char>(*at);
}

// Looks at the budget only when the total passes a multiple of kStepsPerLook, which keeps the
// common step cheap. A single charge of that size or more gets its look in any case.
void spend(MatchState& match, unsigned steps)
{
    const unsigned before = match.steps;
    match.steps += steps;
    if (match.budget && (before / LuaPatterns::kStepsPerLook != match.steps / LuaPatterns::kStepsPerLook ||
                         steps >= LuaPatterns::kStepsPerLook))
        match.budget->checkFromNative(match.state);
}

void beginMatch(MatchState& match, lua_State* state, const char* source, size_t length)
{
    match.state = state;
    match.sourceBegin = source;
    match.sourceEnd = source + length;
    LuaState* host = LuaState::fromInterpreter(state);
    // An interpreter without a host has no budget, and spend then only counts.
    match.budget = host ? &host->callBudget() : nullptr;
    match.level = 0;
    match.depth = 0;
    match.steps = 0;
}

// Turns the digit of "%1" into index 0. "%0" gives -1 and is refused, as is a capture not opened
// yet or still open, such as "(%1)".
int captureIndex(MatchState& match, int letter)
{
    const int index = letter - '1';
    if (index < 0 || index >= match.level || match.capture[index].length == kCaptureUnfinished)
        return luaL_error(match.state, "invalid capture index");
    return index;
}

// The innermost open capture is the one a ')' closes, so the search runs downwards. Position
// captures carry their own mark and are passed over.
int captureToClose(MatchState& match)
{
    for (int level = match.level - 1; level >= 0; --level)
        if (match.capture[level].length == kCaptureUnfinished)
            return level;
    return luaL_error(match.state, "invalid pattern capture");
}

// Gives the place just after one pattern item, where a repeat sign may stand. luaL_error does not
// return, so the checks for the pattern's closing zero keep the reads inside it.
const char* classEnd(MatchState& match, const char* pattern)
{
    switch (*pattern++)
    {
    case kEscape:
        if (*pattern == '\0')
            luaL_error(match.state, "malformed pattern (ends with '%%')");
        return pattern + 1;
    case '[':
        if (*pattern == '^')
            ++pattern;
        // The body runs before the test, so a ']' right after '[' or '[^' is a member of the set:
        // "[]]" is a set holding only ']'.
        do
        {
            if (*pattern == '\0')
                luaL_error(match.state, "malformed pattern (missing ']')");
            if (*(pattern++) == kEscape && *pattern != '\0')
                ++pattern;
        } while (*pattern != ']');
        return pattern + 1;
    default:
        return pattern;
    }
}

bool matchClass(int c, int classLetter)
{
    bool result = false;
    switch (std::tolower(classLetter))
    {
    case 'a':
        result = std::isalpha(c);
        break;
    case 'c':
        result = std::iscntrl(c);
        break;
    case 'd':
        result = std::isdigit(c);
        break;
    case 'l':
        result = std::islower(c);
        break;
    case 'p':
        result = std::ispunct(c);
        break;
    case 's':
        result = std::isspace(c);
        break;
    case 'u':
        result = std::isupper(c);
        break;
    case 'w':
        result = std::isalnum(c);
        break;
    case 'x':
        result = std::isxdigit(c);
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return classLetter == c;
    }
    // An upper-case letter is the complement of its class: "%D" takes what "%d" does not. Letters
    // that name no class have already returned as plain characters.
    return std::isupper(classLetter) ? !result : result;
}

// The class at `pattern` ('[') up to its closing `last` (']').
bool matchBracketClass(int c, const char* pattern, const char* last)
{
    // The answer for a byte found in the set; '^' flips it, and the end of the loop returns the
    // opposite.
    bool matched = true;
    if (*(pattern + 1) == '^')
    {
        matched = false;
        ++pattern;
    }
    while (++pattern < last)
    {
        if (*pattern == kEscape)
        {
            ++pattern;
            if (matchClass(c, byteAt(pattern)))
                return matched;
        }
        else if (*(pattern + 1) == '-' && pattern + 2 < last)
        {
            // Steps to the range's upper end, so the lower one is two back. In "[a-]" the '-' has
            // only the closing bracket after it, so it is no range and both 'a' and '-' stand for
            // themselves.
            pattern += 2;
            if (byteAt(pattern - 2) <= c && c <= byteAt(pattern))
                return matched;
        }
        else if (byteAt(pattern) == c)
            return matched;
    }
    return !matched;
}

bool singleMatch(int c, const char* pattern, const char* classEndAt)
{
    switch (*pattern)
    {
    case '.':
        return true;
    case kEscape:
        return matchClass(c, byteAt(pattern + 1));
    case '[':
        return matchBracketClass(c, pattern, classEndAt - 1);
    default:
        return byteAt(pattern) == c;
    }
}

// Declared ahead because the helpers below and match call each other: each helper settles its own
// item and asks match for the rest.
const char* match(MatchState& match, const char* source, const char* pattern);

const char* matchBalance(MatchState& state, const char* source, const char* pattern)
{
    if (*pattern == '\0' || *(pattern + 1) == '\0')
        luaL_error(state.state, "unbalanced pattern");
    if (*source != *pattern)
        return nullptr;
    const char open = *pattern;
    const char close = *(pattern + 1);
    int depth = 1;
    const char* from = source;
    while (++source < state.sourceEnd)
    {
        // The closing character is tested first, so a pair of equal characters, as in "%b''", ends
        // at the second one. For "%b()" on "(a(b)c)d" the depth goes 1, 2, 1, 0 and the result
        // points at 'd'.
        if (*source == close)
        {
            if (--depth == 0)
            {
                spend(state, static_cast<unsigned>(source - from));
                return source + 1;
            }
        }
        else if (*source == open)
            ++depth;
    }
    spend(state, static_cast<unsigned>(source - from));
    return nullptr;
}

// Takes the longest run first and gives back one byte at a time until the rest matches. With "a*a"
// on "aaa" the run is 3; the rest fails there and succeeds after 2. The run is charged in one sum,
// each try by match itself.
const char* maxExpand(MatchState& state, const char* source, const char* pattern, const char* classEndAt)
{
    ptrdiff_t count = 0;
    while (source + count < state.sourceEnd && singleMatch(byteAt(source + count), pattern, classEndAt))
        ++count;
    spend(state, static_cast<unsigned>(count));
    for (; count >= 0; --count)
        if (const char* result = match(state, source + count, classEndAt + 1))
            return result;
    return nullptr;
}

// Tries the rest first and takes one more byte only when that fails, for the shortest run. It
// needs no charge of its own, as each round goes through match.
const char* minExpand(MatchState& state, const char* source, const char* pattern, const char* classEndAt)
{
    for (;;)
    {
        if (const char* result = match(state, source, classEndAt + 1))
            return result;
        if (source < state.sourceEnd && singleMatch(byteAt(source), pattern, classEndAt))
            ++source;
        else
            return nullptr;
    }
}

const char* startCapture(MatchState& state, const char* source, const char* pattern, ptrdiff_t what)
{
    const int level = state.level;
    if (level >= LUA_MAXCAPTURES)
        luaL_error(state.state, "too many captures");
    state.capture[level].begin = source;
    state.capture[level].length = what;
    state.level = level + 1;
    const char* result = match(state, source, pattern);
    // The path failed, so its slot is free again for the next alternative.
    if (!result)
        --state.level;
    return result;
}

const char* endCapture(MatchState& state, const char* source, const char* pattern)
{
    const int level = captureToClose(state);
    state.capture[level].length = source - state.capture[level].begin;
    const char* result = match(state, source, pattern);
    // Opened again, because another path may close the same capture further on.
    if (!result)
        state.capture[level].length = kCaptureUnfinished;
    return result;
}

// Matches the captured bytes again at this place. A position capture's mark becomes a huge number
// as size_t, longer than any text left, so referring back to one gives no match.
const char* matchCapture(MatchState& state, const char* source, int letter)
{
    const int level = captureIndex(state, letter);
    const size_t length = static_cast<size_t>(state.capture[level].length);
    if (static_cast<size_t>(state.sourceEnd - source) >= length &&
        std::memcmp(state.capture[level].begin, source, length) == 0)
        return source + length;
    return nullptr;
}

// Lua 5.1's matcher, each entry a step of the budget and a level of the depth bound.
const char* matchBody(MatchState& state, const char* source, const char* pattern)
{
    // Items with a single way on are handled by looping, not recursing, so a long plain pattern
    // uses no depth. Each turn is charged one step instead.
    for (;;)
    {
        switch (*pattern)
        {
        case '(':
            if (*(pattern + 1) == ')')
                return startCapture(state, source, pattern + 2, kCapturePosition);
            return startCapture(state, source, pattern + 1, kCaptureUnfinished);
        case ')':
            return endCapture(state, source, pattern + 1);
        case '\0':
            return source;
        case '$':
            // Only a '$' that ends the pattern is an anchor; elsewhere it falls through to the
            // ordinary one-character match.
            if (*(pattern + 1) == '\0')
                return source == state.sourceEnd ? source : nullptr;
            break;
        case kEscape:
            if (*(pattern + 1) == 'b')
            {
                source = matchBalance(state, source, pattern + 2);
                if (!source)
                    return nullptr;
                // Past the four characters of "%bxy".
                pattern += 4;
                spend(state, 1);
                continue;
            }
            if (*(pattern + 1) == 'f')
            {
                pattern += 2;
                if (*pattern != '[')
                    luaL_error(state.state, "missing '[' after '%%f' in pattern");
                const char* classEndAt = classEnd(state, pattern);
                // The text counts as having a zero byte before its start and, by the zero Lua
                // keeps after every string, one after its end. So "%f[%w]" matches at the start of
                // "cat", where the byte before is outside the set and 'c' is inside.
                const char previous = source == state.sourceBegin ? '\0' : *(source - 1);
                if (matchBracketClass(static_cast<unsigned char>(previous), pattern, classEndAt - 1) ||
                    !matchBracketClass(byteAt(source), pattern, classEndAt - 1))
                    return nullptr;
                pattern = classEndAt;
                spend(state, 1);
                continue;
            }
            if (std::isdigit(byteAt(pattern + 1)))
            {
                source = matchCapture(state, source, byteAt(pattern + 1));
                if (!source)
                    return nullptr;
                pattern += 2;
                spend(state, 1);
                continue;
            }
            break;
        default:
            break;
        }
        const char* classEndAt = classEnd(state, pattern);
        // At the end of the text nothing is read and the item does not match, yet the item may
        // still be optional, so the repeat sign is looked at in either case.
        const bool matched = source < state.sourceEnd && singleMatch(byteAt(source), pattern, classEndAt);
        switch (*classEndAt)
        {
        case '?':
            // Taking the byte is tried first, by recursion, since it may have to be undone. Going
            // without it is the last choice left, so the loop simply goes on.
            if (matched)
                if (const char* result = match(state, source + 1, classEndAt + 1))
                    return result;
            pattern = classEndAt + 1;
            break;
        case '*':
            return maxExpand(state, source, pattern, classEndAt);
        case '+':
            // One byte is required, the rest of the run is as for '*'.
            return matched ? maxExpand(state, source + 1, pattern, classEndAt) : nullptr;
        case '-':
            return minExpand(state, source, pattern, classEndAt);
        default:
            if (!matched)
                return nullptr;
            ++source;
            pattern = classEndAt;
            break;
        }
        spend(state, 1);
    }
}

// The depth bound stops a pattern with deep recursion by a Lua error before it can exhaust the C
// stack. Depth is lowered on the way out, so it measures nesting and not the number of calls.
const char* match(MatchState& state, const char* source, const char* pattern)
{
    if (++state.depth > LuaPatterns::kMaxMatchDepth)
        luaL_error(state.state, "pattern too complex");
    spend(state, 1);
    const char* result = matchBody(state, source, pattern);
    --state.depth;
    return result;
}

// With no captures, index 0 stands for the whole match from begin to end; any higher index is an
// error. A capture still open here had no ')' in the pattern.
void pushOneCapture(MatchState& state, int index, const char* begin, const char* end)
{
    if (index >= state.level)
    {
        if (index != 0)
            luaL_error(state.state, "invalid capture index");
        lua_pushlstring(state.state, begin, static_cast<size_t>(end - begin));
        return;
    }
    const ptrdiff_t length = state.capture[index].length;
    if (length == kCaptureUnfinished)
        luaL_error(state.state, "unfinished capture");
    if (length == kCapturePosition)
        lua_pushinteger(state.state, state.capture[index].begin - state.sourceBegin + 1);
    else
        lua_pushlstring(state.state, state.capture[index].begin, static_cast<size_t>(length));
}

int pushCaptures(MatchState& state, const char* begin, const char* end)
{
    // A null begin means the caller wants only real captures: find passes it, as it already
    // returns the whole match as two positions.
    const int count = (state.level == 0 && begin) ? 1 : state.level;
    luaL_checkstack(state.state, count, "too many captures");
    for (int i = 0; i < count; ++i)
        pushOneCapture(state, i, begin, end);
    return count;
}

// Negative positions count from the end: -2 in a text of 5 bytes gives 4. One reaching before the
// start gives 0.
ptrdiff_t relativePosition(ptrdiff_t position, size_t length)
{
    if (position < 0)
        position += static_cast<ptrdiff_t>(length) + 1;
    return position >= 0 ? position : 0;
}

int findOrMatch(lua_State* L, bool find)
{
    size_t sourceLength = 0;
    size_t patternLength = 0;
    const char* source = luaL_checklstring(L, 1, &sourceLength);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    // From Lua's 1-based position to an offset, held between 0 and the length; at the length only
    // an empty match is possible.
    ptrdiff_t start = relativePosition(luaL_optinteger(L, 3, 1), sourceLength) - 1;
    if (start < 0)
        start = 0;
    else if (static_cast<size_t>(start) > sourceLength)
        start = static_cast<ptrdiff_t>(sourceLength);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(pattern, kSpecials) == nullptr))
    {
        // A plain search, linear in the text.
        const void* found =
            patternLength == 0
                ? source + start
                : memmem(source + start, sourceLength - static_cast<size_t>(start), pattern, patternLength);
        if (found)
        {
            const char* at = static_cast<const char*>(found);
            // Lua's positions count from 1 and include the last byte, so an empty pattern found at
            // offset 1 gives 2 and 1.
            lua_pushinteger(L, at - source + 1);
            lua_pushinteger(L, at - source + static_cast<ptrdiff_t>(patternLength));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    MatchState state;
    beginMatch(state, L, source, sourceLength);
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    const char* from = source + start;
    // The end of the text is tried as a start too, since a pattern such as "a*" can match nothing
    // there. An anchored pattern gets one try.
    do
    {
        state.level = 0;
        state.depth = 0;
        if (const char* end = match(state, from, pattern))
        {
            if (!find)
                return pushCaptures(state, from, end);
            lua_pushinteger(L, from - source + 1);
            lua_pushinteger(L, end - source);
            return pushCaptures(state, nullptr, nullptr) + 2;
        }
    } while (from++ < state.sourceEnd && !anchored);
    lua_pushnil(L);
    return 1;
}

int find(lua_State* L)
{
    return findOrMatch(L, true);
}

int matchFirst(lua_State* L)
{
    return findOrMatch(L, false);
}

// Each step of the loop goes on from the offset in upvalue 3. Text and pattern are upvalues as
// well, which keeps their memory alive between steps. A leading '^' is not taken off here, so it
// matches itself.
int gmatchNext(lua_State* L)
{
    size_t sourceLength = 0;
    const char* source = lua_tolstring(L, lua_upvalueindex(1), &sourceLength);
    const char* pattern = lua_tostring(L, lua_upvalueindex(2));
    MatchState state;
    beginMatch(state, L, source, sourceLength);
    for (const char* from = source + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
         from <= state.sourceEnd; ++from)
    {
        state.level = 0;
        state.depth = 0;
        if (const char* end = match(state, from, pattern))
        {
            // "%a*" on "ab" first ends at 2, then matches nothing at 2 and stores 3; the next call
            // starts past the end and returns no value, which ends the script's loop.
            lua_Integer next = end - source;
            // An empty match moves on by one.
            if (end == from)
                ++next;
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return pushCaptures(state, from, end);
        }
    }
    return 0;
}

int gmatch(lua_State* L)
{
    // The checks also turn numbers into strings in place, so gmatchNext finds strings in its
    // upvalues.
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatchNext, 3);
    return 1;
}

// gsub's result as it is built: its bytes are counted against half the scripts' memory cap, as
// joining its pieces takes twice its size.
struct Replacement
{
    luaL_Buffer buffer;
    size_t bytes;
    size_t capBytes;
    size_t limitBytes;
};

// Called before the bytes are added, so a result past the limit is refused before the buffer grows
// for it.
void grow(MatchState& state, Replacement& result, size_t bytes)
{
    result.bytes += bytes;
    if (result.bytes > result.limitBytes)
        luaL_error(state.state,
                   "not enough memory: string.gsub's result is past half the scripts' memory cap of %d MB",
                   static_cast<int>(result.capBytes >> 20));
}

// Writes a replacement text with its escapes: "%0" is the whole match, "%1" to "%9" a capture, and
// any other escaped character itself, so "%%" gives one '%'.
void addText(MatchState& state, Replacement& result, const char* begin, const char* end)
{
    const char* text = lua_tostring(state.state, 3);
    size_t length = 0;
    lua_tolstring(state.state, 3, &length);
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != kEscape)
        {
            grow(state, result, 1);
            luaL_addchar(&result.buffer, text[i]);
            continue;
        }
        ++i;
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
        {
            grow(state, result, 1);
            luaL_addchar(&result.buffer, text[i]);
        }
        else if (text[i] == '0')
        {
            grow(state, result, static_cast<size_t>(end - begin));
            luaL_addlstring(&result.buffer, begin, static_cast<size_t>(end - begin));
        }
        else
        {
            // With no captures in the pattern "%1" is the whole match too. lua_objlen turns a
            // position capture's number into a string, so the size counted is that of its digits.
            pushOneCapture(state, text[i] - '1', begin, end);
            grow(state, result, lua_objlen(state.state, -1));
            luaL_addvalue(&result.buffer);
        }
    }
}

// Leaves the stack as it was apart from the buffer's own pieces, which luaL_Buffer may keep there.
// A function gets the captures as arguments; a table is indexed by the first capture, or by the
// whole match when there is none.
void addValue(MatchState& state, Replacement& result, const char* begin, const char* end)
{
    lua_State* L = state.state;
    switch (lua_type(L, 3))
    {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        addText(state, result, begin, end);
        return;
    case LUA_TFUNCTION:
    {
        lua_pushvalue(L, 3);
        const int count = pushCaptures(state, begin, end);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        pushOneCapture(state, 0, begin, end);
        lua_gettable(L, 3);
        break;
    default:
        break;
    }
    // nil or false from the function or the table keeps the matched text unchanged.
    if (!lua_toboolean(L, -1))
    {
        lua_pop(L, 1);
        lua_pushlstring(L, begin, static_cast<size_t>(end - begin));
    }
    else if (!lua_isstring(L, -1))
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    grow(state, result, lua_objlen(L, -1));
    luaL_addvalue(&result.buffer);
}

int gsub(lua_State* L)
{
    size_t sourceLength = 0;
    const char* source = luaL_checklstring(L, 1, &sourceLength);
    const char* pattern = luaL_checkstring(L, 2);
    const int replacementType = lua_type(L, 3);
    // The default is the most matches there can be, an empty one before each byte and one at the
    // end: the pattern "" with "-" turns "abc" into "-a-b-c-", four replacements.
    const int most = luaL_optint(L, 4, static_cast<int>(sourceLength + 1));
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    MatchState state;
    beginMatch(state, L, source, sourceLength);
    LuaState* host = LuaState::fromInterpreter(L);
    Replacement result;
    result.bytes = 0;
    // Without a host the cap is the largest size there is, so in practice no limit applies.
    result.capBytes = host ? host->heap().capBytes() : static_cast<size_t>(-1);
    result.limitBytes = result.capBytes / 2;
    luaL_buffinit(L, &result.buffer);
    int count = 0;
    while (count < most)
    {
        state.level = 0;
        state.depth = 0;
        const char* end = match(state, source, pattern);
        if (end)
        {
            ++count;
            addValue(state, result, source, end);
        }
        // A match with length moves past what it took. After an empty match or none, one byte is
        // copied over unchanged, without which the loop would stay at the same place.
        if (end && end > source)
            source = end;
        else if (source < state.sourceEnd)
        {
            grow(state, result, 1);
            luaL_addchar(&result.buffer, *source++);
        }
        else
            break;
        if (anchored)
            break;
    }
    // The text after the last match, or after the most replacements allowed, is copied as it is.
    grow(state, result, static_cast<size_t>(state.sourceEnd - source));
    luaL_addlstring(&result.buffer, source, static_cast<size_t>(state.sourceEnd - source));
    luaL_pushresult(&result.buffer);
    lua_pushinteger(L, count);
    return 2;
}

} // namespace

// Call it once the string library is open; without a "string" table it changes nothing. Methods
// such as s:find() get these functions too, because the strings' metatable looks them up in this
// same table.
void LuaPatterns::install(lua_State* state)
{
    lua_getfield(state, LUA_GLOBALSINDEX, "string");
    if (lua_istable(state, -1))
    {
        const luaL_Reg functions[] = {
            {"find", find}, {"match", matchFirst}, {"gmatch", gmatch}, {"gsub", gsub}};
        for (const luaL_Reg& function : functions)
        {
            lua_pushcfunction(state, function.func);
            lua_setfield(state, -2, function.name);
        }
    }
    lua_pop(state, 1);
}

} // namespace Tovan2
