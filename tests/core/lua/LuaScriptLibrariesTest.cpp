// What the scripts have of the standard libraries: every route out of the game is refused with one
// report naming what was called, nothing is written outside the game's folder, nothing is run,
// and the next call runs. What scripts use (the log, the clock, loading the game's own text files)
// keeps working. On the host as the game makes it, with a game folder as the current folder.
#include "engine/core/lua/LuaScriptLibraries.h"
#include "engine/core/system/LogCapture.h"
#include "tests/core/lua/LuaChunkReports.h"
#include "tests/support/ExitGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

int appendChunk(lua_State*, const void* data, size_t size, void* out)
{
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// The precompiled form of the chunk, made by a plain interpreter of the library.
std::string precompiled(const std::string& code)
{
    lua_State* plain = luaL_newstate();
    std::string chunk;
    if (luaL_loadstring(plain, code.c_str()) == 0)
        lua_dump(plain, appendChunk, &chunk);
    lua_close(plain);
    return chunk;
}

// The names in the folder.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScriptLibrariesTest : public LuaTesting::LuaChunkReportsTest
{
protected:
    void SetUp() override
    {
        LuaChunkReportsTest::SetUp();
        ASSERT_TRUE(m_game.made() && m_outside.made());
        // The folder outside the game: a Lua file a script must not read, and nothing else.
        write(m_outside / "secret.lua", "secretRan = true return 'secret'");
        std::filesystem::create_directories(m_game / "mods");
        write(m_game / "mods/helper.lua", "return 'helper ' .. tostring((...))");
        write(m_game / "compiled.lua", precompiled("compiledRan = true return 'compiled'"));
        m_current = std::make_unique<testsupport::CurrentFolder>(m_game.path());
        lua_pushlstring(L, m_binary.data(), m_binary.size());
        lua_setglobal(L, "binary");
        lua_pushstring(L, m_outside.path().c_str());
        lua_setglobal(L, "outside");
    }

    void TearDown() override
    {
        m_current.reset();
        LuaChunkReportsTest::TearDown();
    }

    static void write(const std::string& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    // What the game folder held before the test changed it.
    const std::vector<std::string> m_gameNames{"compiled.lua", "mods"};
    const std::string m_binary = precompiled("binaryRan = true return 'binary'");
    testsupport::TempFolder m_game{"script-game"};
    testsupport::TempFolder m_outside{"script-outside"};
    std::unique_ptr<testsupport::CurrentFolder> m_current;
};

struct RouteRow
{
    const char* name;
    // Run as the chunk "route"; the global "outside" is the outside folder's path, "binary" a
    // precompiled chunk.
    const char* code;
    // What the one report says after "route:1: ".
    const char* report;
};

const RouteRow kRoutes[] = {
    // Native code of any library on the machine.
    {"LoadLib", "package.loadlib('libc.so.6', 'abort')()", "package.loadlib is not available to scripts"},
    {"NativeModule", "package.cpath = '/usr/lib/x86_64-linux-gnu/lib?.so.6' return require('c')",
     "module 'c' not found"},
    {"ModuleOutside", "package.path = outside .. '/?.lua' return require('secret')",
     "module 'secret' not found"},
    // The shell.
    {"OsExecute", "os.execute('touch ' .. outside .. '/ran')", "os.execute is not available to scripts"},
    {"IoPopen", "io.popen('touch ' .. outside .. '/ran')", "io.popen is not available to scripts"},
    // Files anywhere.
    {"IoOpen", "io.open(outside .. '/written', 'w'):write('x')", "io.open is not available to scripts"},
    {"IoOutput", "io.output(outside .. '/written')", "io.output is not available to scripts"},
    {"IoInput", "io.input(outside .. '/secret.lua')", "io.input is not available to scripts"},
    {"IoLines", "for line in io.lines(outside .. '/secret.lua') do end",
     "io.lines is not available to scripts"},
    {"IoRead", "io.read()", "io.read is not available to scripts"},
    {"IoWrite", "io.write('x')", "io.write is not available to scripts"},
    {"IoTmpfile", "io.tmpfile()", "io.tmpfile is not available to scripts"},
    {"IoStdout", "io.stdout:write('x')", "io.stdout is not available to scripts"},
    {"IoStdin", "io.stdin:read()", "io.stdin is not available to scripts"},
    {"StderrClose", "io.stderr:close()", "io.stderr:close is not available to scripts"},
    {"OsRemove", "os.remove(outside .. '/secret.lua')", "os.remove is not available to scripts"},
    {"OsRename", "os.rename(outside .. '/secret.lua', outside .. '/moved')",
     "os.rename is not available to scripts"},
    {"OsTmpname", "os.tmpname()", "os.tmpname is not available to scripts"},
    {"OsGetenv", "return os.getenv('HOME')", "os.getenv is not available to scripts"},
    {"OsSetlocale", "os.setlocale('C')", "os.setlocale is not available to scripts"},
    // The end of the game without its save.
    {"OsExit", "os.exit(0)", "os.exit is not available to scripts: the game goes on"},
    // Reading files outside the game's folder.
    {"LoadfileOutside", "return loadfile(outside .. '/secret.lua')", "loadfile of \""},
    {"DofileOutside", "return dofile(outside .. '/secret.lua')", "dofile of \""},
    {"DofileClimbingOut", "return dofile('../' .. outside:match('[^/]+$') .. '/secret.lua')",
     "dofile of \"../"},
    {"DofileClimbingInAndOut", "return dofile('mods/../../' .. outside:match('[^/]+$') .. '/secret.lua')",
     "dofile of \"mods/../../"},
    {"LoadfileOfTheInput", "return loadfile()", "loadfile of the standard input is not available to scripts"},
    // Binary chunks, which Lua 5.1 runs unchecked.
    {"StringDump", "return string.dump(function() end)", "string.dump is not available to scripts"},
    {"BinaryLoadstring", "return loadstring(binary)()", "loadstring's text is a precompiled chunk"},
    {"BinaryLoad",
     "local given = false\nreturn load(function() if not given then given = true return binary end end)()",
     "load's text is a precompiled chunk"},
    {"BinaryLoadInPieces",
     "local pieces = { '', binary:sub(1, 1), binary:sub(2) }\nlocal i = 0\n"
     "return load(function() i = i + 1 return pieces[i] end)()",
     "load's text is a precompiled chunk"},
    {"BinaryFile", "return loadfile('compiled.lua')()", "compiled.lua is a precompiled chunk"},
    {"BinaryDofile", "return dofile('compiled.lua')", "compiled.lua is a precompiled chunk"},
    {"BinaryModule", "return require('compiled')", "compiled.lua is a precompiled chunk"},
    // The engine's own tables and functions.
    {"Registry", "debug.getregistry()[1] = nil", "debug.getregistry is not available to scripts"},
    {"DebugSetmetatable", "debug.setmetatable(nil, {})", "debug.setmetatable is not available to scripts"},
    {"DebugGetmetatable", "return debug.getmetatable(io.stdout)",
     "debug.getmetatable is not available to scripts"},
    {"DebugSetupvalue", "debug.setupvalue(print, 1, nil)", "debug.setupvalue is not available to scripts"},
    {"DebugGetupvalue", "return debug.getupvalue(newproxy, 1)",
     "debug.getupvalue is not available to scripts"},
    {"DebugGetlocal", "return debug.getlocal(1, 1)", "debug.getlocal is not available to scripts"},
    {"DebugSetlocal", "return debug.setlocal(1, 1, 0)", "debug.setlocal is not available to scripts"},
    {"DebugGetfenv", "return debug.getfenv(io.write)", "debug.getfenv is not available to scripts"},
    {"DebugSetfenv", "return debug.setfenv(print, {})", "debug.setfenv is not available to scripts"},
    {"DebugGetinfo", "return debug.getinfo(1).func", "debug.getinfo is not available to scripts"},
    {"DebugPrompt", "debug.debug()", "debug.debug is not available to scripts"},
};

class ScriptRoute : public ScriptLibrariesTest, public testing::WithParamInterface<RouteRow>
{
};

TEST_P(ScriptRoute, IsRefusedWithOneReportNamingItAndTheGameGoesOn)
{
    const RouteRow& row = GetParam();
    {
        testsupport::ExitGuard guard;
        EXPECT_TRUE(runChunk("route", row.code).isNil());
    }
    ASSERT_EQ(reports.size(), 1u) << testing::PrintToString(reports);
    EXPECT_NE(reports[0].find("route:"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(row.report), std::string::npos) << reports[0];
    // Nothing was written, moved or run outside the game, nor anything of the outside loaded.
    EXPECT_EQ(namesIn(m_outside.path()), std::vector<std::string>{"secret.lua"});
    EXPECT_EQ(namesIn(m_game.path()), m_gameNames);
    EXPECT_TRUE(host.getGlobal("secretRan").isNil());
    EXPECT_TRUE(host.getGlobal("compiledRan").isNil());
    EXPECT_TRUE(host.getGlobal("binaryRan").isNil());
    // The next call runs.
    EXPECT_EQ(runChunk("next", "return 1 + 1").toNumber(), 2);
    EXPECT_TRUE(reports.empty()) << testing::PrintToString(reports);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptRoute, testing::ValuesIn(kRoutes),
                         [](const testing::TestParamInfo<RouteRow>& info)
                         { return std::string(info.param.name); });

// What scripts use keeps working: the log, the clock and the date, the libraries of plain Lua,
// tracebacks, and loading the game's own source text by every route.
TEST_F(ScriptLibrariesTest, WhatScriptsUseKeepsWorking)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"return io.stderr:write('logged ', 1, '\\n') == io.stderr", "true"},
        {"return io.stderr:flush() == io.stderr", "true"},
        {"return type(os.clock()) .. type(os.time()) .. os.date('!%Y', 0) .. os.difftime(5, 2)",
         "numbernumber19703"},
        {"return os.time({year = 2000, month = 1, day = 1, hour = 12}) > 0", "true"},
        {"return string.format('%d', 7) .. table.concat({'a', 'b'}) .. math.floor(2.5) .. ('x'):rep(2)",
         "7ab2xx"},
        {"local co = coroutine.wrap(function() coroutine.yield(4) end) return co()", "4"},
        {"return debug.traceback('here'):match('^here\\nstack traceback:') ~= nil", "true"},
        {"return loadstring('return 5')()", "5"},
        {"return select(2, loadstring('return +'))", "[string \"return +\"]:1: unexpected symbol near '+'"},
        {"local parts = { 'return ', '6' } local i = 0 return load(function() i = i + 1 return parts[i] "
         "end)()",
         "6"},
        {"return loadfile('mods/helper.lua')('file')", "helper file"},
        {"return dofile('./mods/helper.lua')", "helper nil"},
        {"return select(2, loadfile('mods/absent.lua'))",
         "cannot open mods/absent.lua: No such file or directory"},
        {"return require('mods.helper')", "helper mods.helper"},
        {"return type(package.preload['engine.classaccess'])", "function"},
        {"return type(newproxy())", "userdata"},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases)
    {
        const std::string code = std::string("return tostring((function() ") + c.code + " end)())";
        EXPECT_EQ(runChunk("kept", code).toString(), c.expected) << c.code;
        EXPECT_TRUE(reports.empty()) << c.code << ": " << testing::PrintToString(reports);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "logged 1\n");
}

// The engine's own loading is source text only too: a precompiled chunk in the data is a fault of
// the data, named with its file, and nothing of it runs.
TEST_F(ScriptLibrariesTest, ThePrecompiledChunkOfTheDataIsAFault)
{
    const std::string text = "# first line\n" + m_binary;
    write(m_game / "hashed.lua", text);
    for (const std::string& name : {std::string("compiled.lua"), std::string("hashed.lua")})
    {
        Tovan2::LogCapture capture;
        EXPECT_TRUE(host.doFile(name, 0).isNil());
        EXPECT_EQ(capture.takeLines(),
                  std::vector<std::string>{"Error: Lua: cannot load " + name + ": " + name +
                                           " is a precompiled chunk: binary chunks are not "
                                           "available to scripts, which are loaded from "
                                           "source text only"});
    }
    Tovan2::LogCapture capture;
    EXPECT_TRUE(host.doString(m_binary).isNil());
    const std::vector<std::string> lines = capture.takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Error: Lua: cannot load a script text: a script text is a precompiled chunk"),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(host.getGlobal("binaryRan").isNil());
    EXPECT_TRUE(host.getGlobal("compiledRan").isNil());
}

// A file of the game is named by a relative path that never climbs: what the folder itself holds
// (links included) is the data's own, and no script can make a link.
TEST(ScriptGameFolder, APathIsInsideWhenItIsRelativeAndNeverClimbs)
{
    struct Case
    {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"a/b/c.lua", true},   {"./a/c.lua", true},    {"missing/x.lua", true}, {"a//c.lua", true},
        {"", false},           {"/etc/passwd", false}, {"../x.lua", false},     {"a/../../x.lua", false},
        {"a/../b.lua", false}, {"a/..", false},        {"//x.lua", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::LuaScriptLibraries::isInsideGameFolder(c.path), c.inside) << c.path;
}

} // namespace
