#pragma once
// The hostile values of the script fuzz target, pushed by choices read from the input: nil and
// booleans, numbers at every edge (NaN, infinities, the integer limits, denormals), empty, odd and
// very long strings, names the engine knows, tables (empty, self-containing, with failing
// metamethods, huge, or built from the input with the engine's own keys), the objects of the current
// input, dead objects, what earlier calls returned (addresses of images and frames among them), class
// tables, functions that fail or call back into the engine, coroutines and userdata.
#include "tests/fuzz/ScriptFuzzInput.h"

#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

namespace scriptfuzz
{

// The fixed values, made once in the interpreter; the objects come per input (setObjects).
inline const char* const kHostileValuesScript = R"(
local values = {}
values.numbers = {0, -0.0, 1, -1, 0.5, -0.5, 2, 3, 16, 100, 255, 256, 1000, 65535, 65536, 1e9, -1e9,
    2^31 - 1, 2^31, -2^31, -2^31 - 1, 2^32, 2^32 + 1, 2^53, 2^63, -2^63, 2^64, 1e300, -1e300,
    1e308 * 10, -1e308 * 10, 0 / 0, 4.9e-324, -4.9e-324, 2.2250738585072014e-308, 1e-7, 0.999999999}
local long = string.rep("A", 65536)
values.strings = {"", " ", "0", "-1", "nan", "inf", "-inf", "1e999", "0x80000000", "4294967296",
    "%s%s%s%s%n%n", "\0", "a\0b", "\255\254\253", "\195", "\240\159\146", "..", "../../../../etc/hostname",
    "/", "\\", "\n\r\t", "#FF", "#", "0x", long, long .. "\0" .. long, string.rep("\226\130\172", 8192),
    string.rep("a ", 20000)}
values.names = {"Sprite", "Label", "Button", "ButtonText", "ButtonURL", "Switch", "Slider", "LabelInput",
    "ScrollPanel", "Dialog", "Scene", "SceneTransition", "SceneTransitionFadeBlack", "GameNode", "SoundNode",
    "ParticleEffect", "TheoraVideo", "ToolTipLabel", "LabelLetters", "LabelStyle", "Modifier",
    "ModifierGroup", "ModifierAlpha", "ModifierFraction", "ModifierFrame", "ModifierDelay", "SpriteExt",
    "Object", "Area", "Event", "Level", "View", "TitleScene", "WidgetsDialog", "NoSuchClass",
    "title", "widgets", "fonts", "fuzz", "title_backdrop", "widget_button", "widget_dialog", "widget_check",
    "widget_thumb", "click", "jingle", "body", "effects", "sparkle", "smoke_puff", "videos/sample.ogv",
    "sounds/click.wav",
    "BUTTON_CLOSE", "BUTTON_PLAIN", "LABEL_STATUS", "INPUT_NAME", "SLIDER_VOLUME", "PANEL_LIST",
    "GAME_TITLE", "animtree", "fuzz root"}

values.functions = {
    function() end,
    function() error("fuzz callback fails") end,
    function(...) return ... end,
    function() return 0 / 0 end,
    function() return {} end,
    function() collectgarbage() end,
    -- A callback that takes its object out of the tree while the engine is calling it.
    function(object)
        if type(object) == "table" then
            local remove = object.removeFromParent
            if type(remove) == "function" then remove(object) end
        end
    end,
    function() coroutine.yield(1) end,
}

local failing = function() error("fuzz metamethod fails") end
-- Descriptions that contain themselves, directly, through "setup", as their own child, component or
-- label, or through an "__index" that answers the table itself.
local cyclic = {}
cyclic[1] = cyclic
cyclic.self, cyclic.setup, cyclic.children, cyclic.components, cyclic.label = cyclic, cyclic, {cyclic}, {cyclic}, cyclic
values.odd = {
    setmetatable({}, {__index = failing, __newindex = failing, __len = failing, __tostring = failing,
                      __call = failing, __eq = failing, __lt = failing, __le = failing, __concat = failing}),
    newproxy(),
    coroutine.create(function() end),
    setmetatable({}, {__mode = "k"}),
    cyclic,
    setmetatable({}, {__index = function(t) return t end}),
}
local big = {}
for i = 1, 4096 do big[i] = i * 0.5 end
values.odd[#values.odd + 1] = big

values.classes = {}
local declared = {}
for name in pairs(__classes.declared) do declared[#declared + 1] = name end
table.sort(declared)
for _, name in ipairs(declared) do values.classes[#values.classes + 1] = __classes.declared[name] end
values.objects, values.dead, values.returned = {}, {}, {}
return values
)";

class HostileValues
{
public:
    static constexpr int MAX_DEPTH = 2;
    static constexpr int MAX_FIELDS = 6;
    static constexpr size_t MAX_INPUT_TEXT = 48;
    static constexpr size_t MAX_RETURNED = 32;

    // Takes the table the script above returned, on top of the stack (popped), and the keys that
    // tables built from the input use besides the fixed ones.
    HostileValues(lua_State* state, std::vector<std::string> keys) : m_state(state), m_keys(std::move(keys))
    {
        m_values = luaL_ref(state, LUA_REGISTRYINDEX);
        for (const char* key : {"class",    "name",       "x",       "y",      "width",
                                "height",   "image",      "section", "font",   "text",
                                "children", "components", "label",   "button", "sound",
                                "library",  "file",       "init",    "setup",  "scrollbar_vertical",
                                "frame",    "alpha",      "visible", "time",   "delay"})
            m_keys.emplace_back(key);
    }

    // The input's objects and dead objects: the tables at the two (absolute) indices. What calls
    // returned starts empty.
    void setObjects(int objects, int dead)
    {
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_values);
        lua_pushvalue(m_state, objects);
        lua_setfield(m_state, -2, "objects");
        lua_pushvalue(m_state, dead);
        lua_setfield(m_state, -2, "dead");
        lua_newtable(m_state);
        lua_setfield(m_state, -2, "returned");
        lua_pop(m_state, 1);
    }

    // Keeps the value at the (absolute) index among what calls returned, while there is room.
    void keepReturned(int index)
    {
        if (lua_isnil(m_state, index))
            return;
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_values);
        lua_getfield(m_state, -1, "returned");
        const size_t count = lua_objlen(m_state, -1);
        if (count < MAX_RETURNED)
        {
            lua_pushvalue(m_state, index);
            lua_rawseti(m_state, -2, static_cast<int>(count + 1));
        }
        lua_pop(m_state, 2);
    }

    // Pushes one value.
    void push(InputReader& in, int depth = 0)
    {
        switch (in.byte() % 20)
        {
        case 0:
            return lua_pushnil(m_state);
        case 1:
            return lua_pushboolean(m_state, in.byte() & 1);
        case 2:
        case 3:
            return pushFromList("numbers", in);
        case 4:
            return lua_pushnumber(m_state, static_cast<int32_t>(in.u32()));
        case 5:
            return lua_pushnumber(m_state, in.f64());
        case 6:
            return pushFromList("strings", in);
        case 7:
        {
            const std::string text = in.text(MAX_INPUT_TEXT);
            return lua_pushlstring(m_state, text.data(), text.size());
        }
        case 8:
            return pushFromList("names", in);
        case 9:
            return pushKey(in);
        case 10:
        case 11:
            return pushFromList("objects", in);
        case 12:
            return pushFromList("returned", in);
        case 13:
            return pushFromList("dead", in);
        case 14:
            return pushFromList("classes", in);
        case 15:
            return pushFromList("functions", in);
        case 16:
            return pushFromList("odd", in);
        case 17:
            return lua_newtable(m_state);
        case 18:
            return depth < MAX_DEPTH ? pushArray(in, depth) : lua_pushnil(m_state);
        default:
            return depth < MAX_DEPTH ? pushRecord(in, depth) : lua_pushnil(m_state);
        }
    }

private:
    // values[name][i] for a choice i; nil for an empty list.
    void pushFromList(const char* name, InputReader& in)
    {
        lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_values);
        lua_getfield(m_state, -1, name);
        const size_t count = lua_objlen(m_state, -1);
        if (count == 0)
            lua_pushnil(m_state);
        else
            lua_rawgeti(m_state, -1, static_cast<int>(in.pick(count) + 1));
        lua_replace(m_state, -3);
        lua_pop(m_state, 1);
    }

    void pushKey(InputReader& in)
    {
        const std::string& key = m_keys[in.pick(m_keys.size())];
        lua_pushlstring(m_state, key.data(), key.size());
    }

    void pushArray(InputReader& in, int depth)
    {
        const int count = in.byte() % (MAX_FIELDS + 1);
        lua_createtable(m_state, count, 0);
        for (int i = 1; i <= count; ++i)
        {
            push(in, depth + 1);
            lua_rawseti(m_state, -2, i);
        }
    }

    // A table keyed by the engine's names: descriptions, named arguments, points, rectangles.
    void pushRecord(InputReader& in, int depth)
    {
        const int count = in.byte() % (MAX_FIELDS + 1);
        lua_createtable(m_state, 0, count);
        for (int i = 0; i < count; ++i)
        {
            pushKey(in);
            push(in, depth + 1);
            // A nil value leaves the key out; a NaN key cannot occur, keys are strings.
            lua_rawset(m_state, -3);
        }
    }

    lua_State* m_state;
    std::vector<std::string> m_keys;
    int m_values = LUA_NOREF;
};

} // namespace scriptfuzz
