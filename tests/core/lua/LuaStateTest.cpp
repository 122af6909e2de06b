/*
 * Runs real Lua chunks through the script host and checks each effect where it lands: the returned
 * value, the standard output, the standard error or the lines a LogCapture takes. Script errors
 * raised while running take one route (a traceback on the standard output), errors of loading
 * another (a logged line), and the tests keep the two apart. Many tests also compare the
 * interpreter's stack height, because a value left behind by the host would build up call after
 * call. Tests that alter what a whole host relies on, or end the process, make a LuaState of their
 * own instead of using the fixture's. A stream capture has to begin before the chunk runs and be
 * taken before the same stream is captured again.
 */
#include "engine/core/lua/LuaErrorText.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogCapture.h"
#include "tests/core/lua/LuaTestProxy.h"
#include "tests/core/lua/LuaTestSupport.h"
#include "tests/support/CountingMessageBoxes.h"
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using LuaTesting::LuaTest;
using Tovan2::LuaState;
using Tovan2::LuaVar;

// A fresh folder for script files, removed with its files afterwards.
class ScriptFolder
{
public:
    // Gives back the full path, so the result can go straight to doFile.
    std::string write(const std::string& name, const std::string& content)
    {
        const std::string file = path(name);
        // Binary mode keeps the bytes of a precompiled chunk as they are. The stream is a
        // temporary, so the file is closed and complete when this statement ends, before a test
        // loads it.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }
    std::string path(const std::string& name) const { return m_folder / name; }

private:
    testsupport::TempFolder m_folder{"luahost"};
};

// The writer lua_dump calls, possibly many times for one chunk, so each piece is appended.
// Returning 0 asks for the next piece; any other value would stop the dump.
int writeChunk(lua_State*, const void* data, size_t size, void* out)
{
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// The precompiled form of a chunk, as the standalone compiler would write it.
std::string compile(lua_State* L, const std::string& code)
{
    std::string chunk;
    EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
    // lua_dump reads the function on top of the stack and leaves it there, hence the pop
    // afterwards. The pop also fits a failed load, which leaves its message in the same slot.
    lua_dump(L, writeChunk, &chunk);
    lua_pop(L, 1);
    return chunk;
}

TEST_F(LuaTest, SetupInstallsTheEngineGlobals)
{
    EXPECT_TRUE(eval("return _ALERT").isCFunction());
    EXPECT_TRUE(eval("return print").isCFunction());
    EXPECT_TRUE(eval("return null").isLightUserdata());
    // "null" is a light userdata holding a null pointer, not nil: it counts as true in a Lua
    // condition and can be stored in a table, yet native code gets nullptr from it.
    EXPECT_TRUE(eval("return null").toInterface() == nullptr);
    EXPECT_TRUE(eval("return isDebug").isBoolean());
    EXPECT_FALSE(eval("return isDebug").toBool());
    EXPECT_TRUE(eval("return tovan").isTable());
    EXPECT_TRUE(eval("return tovan.messageBox").isFunction());
    // The standard libraries stay open.
    for (const char* library : {"string", "table", "math", "io", "os", "debug", "package"})
        EXPECT_TRUE(host.getGlobal(library).isTable()) << library;
}

TEST_F(LuaTest, ChunkResults)
{
    struct Case
    {
        const char* code;
        const char* debugText; // of the result
    };
    // Of several results the first one is kept. A chunk that returns nothing, one that raises and
    // one that does not compile all give nil, so a caller cannot tell them apart by the result.
    const Case cases[] = {
        {"return 1, 2, 3", "1"}, {"return 'a'", "\"a\""},      {"local x = 1", "<nil>"},
        {"return", "<nil>"},     {"error('failed')", "<nil>"}, {"this is not Lua", "<nil>"},
    };
    for (const Case& c : cases)
    {
        // Captured just to keep the traceback of the failing cases out of the test's own output;
        // the text is dropped.
        testing::internal::CaptureStdout();
        LuaVar result = host.doString(c.code);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(result.toDebugString(), c.debugText) << c.code;
        // Checked while "result" is still alive: the value it holds must not occupy a slot of the
        // interpreter's stack, and neither may an error message.
        EXPECT_EQ(lua_gettop(L), 0) << c.code;
    }
}

TEST_F(LuaTest, RuntimeErrorWritesTracebackWithMessageAndGivesNil)
{
    testing::internal::CaptureStdout();
    LuaVar result = host.doString("local function inner() error('kaboom') end inner()");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result.isNil());
    // rfind with position 0 can match nowhere but at the start, so this is a test for a prefix:
    // the report of a script error opens with a line break of its own.
    EXPECT_EQ(out.rfind("\r\n", 0), 0u) << out;
    EXPECT_NE(out.find("kaboom"), std::string::npos) << out;
    EXPECT_NE(out.find("stack traceback:"), std::string::npos) << out;
    EXPECT_NE(out.find("inner"), std::string::npos) << out;
    // The interpreter stays usable.
    EXPECT_EQ(eval("return 7").toInt(), 7);
}

// An error of megabytes, as a script may raise every frame, reports only its start and its length.
TEST_F(LuaTest, AHugeErrorMessageIsCutInItsReport)
{
    testing::internal::CaptureStdout();
    LuaVar result = host.doString("error(string.rep('x', 10 * 1024 * 1024))");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result.isNil());
    // The message is 10 MB, so a report that carried it whole, even once, would break this bound.
    // The factor leaves room for the traceback and the note on the length.
    EXPECT_LT(out.size(), 3 * Tovan2::kMaxLogTextBytes);
    EXPECT_NE(out.find("bytes in all]"), std::string::npos) << out.substr(out.size() - 200);
    EXPECT_EQ(eval("return 7").toInt(), 7);
}

TEST_F(LuaTest, ErrorValuesThatAreNotTextAreNamedByType)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(host.doString("error({})").isNil());
    // A number counts as text in Lua, so error puts the position of the call before it; that is
    // why the check below looks for "12" anywhere in the output.
    EXPECT_TRUE(host.doString("error(12)").isNil());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("(error object is a table value)"), std::string::npos) << out;
    EXPECT_NE(out.find("12"), std::string::npos) << out;
}

// An error object that gives its text through "__tostring" is shown by that text, in the host's
// report and wherever native code turns a caught error into text; one whose "__tostring" fails or
// gives no text is named by its type.
TEST_F(LuaTest, AnErrorObjectIsShownByItsTostring)
{
    struct Case
    {
        const char* value;
        const char* text;
    };
    // A number is text when it is the error value itself (12 gives "12"), but not when
    // "__tostring" returns it (5 gives the type's name). A boolean has no text of its own and is
    // named by its type as well.
    const Case cases[] = {
        {"setmetatable({}, { __tostring = function() return 'the cast is cracked' end })",
         "the cast is cracked"},
        {"setmetatable({}, { __tostring = function() error('no words') end })",
         "(error object is a table value)"},
        {"setmetatable({}, { __tostring = function() return 5 end })", "(error object is a table value)"},
        {"'the splint is missing'", "the splint is missing"},
        {"12", "12"},
        {"true", "(error object is a boolean value)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        testing::internal::CaptureStdout();
        // Level 0 stops error from putting a position before a string, so the start of the report
        // can be compared exactly.
        EXPECT_TRUE(host.doString(std::string("error(") + c.value + ", 0)").isNil());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind(std::string("\r\n") + c.text + "\n", 0), 0u) << out;

        // pcall(error, value, 0) catches the error inside Lua and hands over the untouched error
        // value; select(2, ...) drops the leading false.
        const LuaVar caught = eval(std::string("return select(2, pcall(error, ") + c.value + ", 0))");
        const int top = lua_gettop(host.getInterpreter());
        EXPECT_EQ(Tovan2::luaErrorText(caught), c.text);
        // Getting the text may run a script's "__tostring", even one that raises; whatever that
        // pushes has to be gone again.
        EXPECT_EQ(lua_gettop(host.getInterpreter()), top);
    }
    // A LuaVar that holds no variable gives empty text rather than a type name.
    EXPECT_EQ(Tovan2::luaErrorText(LuaVar()), "");
}

// A script writes a line on a fault of the data through the fault log: it begins with "Error: ".
TEST_F(LuaTest, AScriptLogsAFaultOfTheDataAsAFaultLine)
{
    testing::internal::CaptureStderr();
    host.doString("tovan.logFault('the ward has no doors')");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: the ward has no doors\n");
}

TEST_F(LuaTest, LoadErrorsWriteNoScriptOutputButAreLoggedWithTheCompilersMessage)
{
    // Both streams are captured because the point is which one is used: a chunk that fails to load
    // never ran, so there is no traceback for the standard output, and the compiler's message goes
    // to the log.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(host.doString("return (").isNil());
    EXPECT_TRUE(host.doFile("no/such/file.txt", 0).isNil());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(
        log.find("Lua: cannot load a script text: [string \"return (\"]:1: unexpected symbol near '<eof>'"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Lua: cannot load no/such/file.txt: cannot open no/such/file.txt"), std::string::npos)
        << log;
}

// A script's error is reported on the standard output only, but a capture alive meanwhile (the
// data check's) takes it as one fault line naming the error and where it was raised.
TEST_F(LuaTest, AScriptErrorIsAFaultLineForACaptureAndStaysOutOfTheLog)
{
    struct Case
    {
        const char* script;
        // Pieces that must all occur in the one fault line; their order is not checked.
        std::vector<const char*> parts;
    };
    const Case cases[] = {
        {"local function broken() error('the splint is missing') end\nbroken()",
         {"Error: a Lua error: ", "the splint is missing", "stack traceback: ", "in function 'broken'"}},
        {"local t = nil\nreturn t.x", {"Error: a Lua error: ", ":2: attempt to index local 't'"}},
        {"return (", {"Error: Lua: cannot load a script text: ", "unexpected symbol"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::vector<std::string> lines;
        {
            // The capture lives in its own block, so it has ended before the standard error is
            // read below.
            Tovan2::LogCapture capture;
            EXPECT_TRUE(host.doString(c.script).isNil());
            lines = capture.takeLines();
        }
        const std::string log = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        // A traceback spans several lines by nature; for the capture it has to be joined into one,
        // so that one fault stays one entry.
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        for (const char* part : c.parts)
            EXPECT_NE(lines[0].find(part), std::string::npos) << part << " in " << lines[0];
        EXPECT_EQ(log.find("a Lua error"), std::string::npos) << log;
    }
    // Without a capture the report goes nowhere but the standard output.
    testing::internal::CaptureStdout();
    // Captured again for the same kind of error with no LogCapture alive, to show that the fault
    // line is made for a capture alone.
    testing::internal::CaptureStderr();
    host.doString("error('nobody listens')");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("nobody listens"), std::string::npos);
}

TEST_F(LuaTest, WithoutDebugLibraryErrorsWriteNothing)
{
    // The traceback is made through the "debug" table scripts see, looked up when the error
    // happens, so a script that clears the global also silences the report. The call itself still
    // ends in nil.
    host.doString("debug = nil");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(host.doString("error('quiet')").isNil());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LuaTest, BrokenTracebackFunctionsWriteNothingAndDoNotRaise)
{
    // Four ways the lookup or the call can go wrong: a result that is not text, a function that
    // raises, a value that cannot be called, and a table that raises as soon as its field is read.
    const char* replacements[] = {
        "debug.traceback = function() return {} end",
        "debug.traceback = function() error('inside traceback') end",
        "debug.traceback = 5",
        "debug = setmetatable({}, {__index = function() error('no field') end})",
    };
    for (const char* replacement : replacements)
    {
        // A new host for each case, since a replacement stays in force for the rest of its host's
        // life.
        LuaState fresh;
        fresh.doString(replacement);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(fresh.doString("error('x')").isNil()) << replacement;
        // The same broken function reached without an error in progress, straight from native
        // code.
        fresh.traceback("direct");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << replacement;
        EXPECT_EQ(lua_gettop(fresh.getInterpreter()), 0) << replacement;
    }
}

TEST_F(LuaTest, TracebackFromNativeCodeLeavesTheStack)
{
    // Stands for a value native code has in use when it asks for a traceback; it must still be the
    // one entry afterwards.
    lua_pushinteger(L, 1);
    testing::internal::CaptureStdout();
    host.traceback("native report");
    std::string out = testing::internal::GetCapturedStdout();
    // Unlike the report of a script error, a direct traceback begins with the message itself,
    // without a line break before it.
    EXPECT_EQ(out.rfind("native report\nstack traceback:", 0), 0u) << out;
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
}

TEST_F(LuaTest, TracebackUsesANumberResult)
{
    // A number is taken as text, where the table returned in the test before writes nothing.
    host.doString("debug.traceback = function() return 42 end");
    testing::internal::CaptureStdout();
    host.traceback("ignored");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "42\n");
}

TEST_F(LuaTest, StackOverflowIsReportedAndRecovered)
{
    testing::internal::CaptureStdout();
    // The "+ 1" matters: a plain "return f()" is a tail call, which reuses its frame and would
    // loop forever instead of filling the stack.
    LuaVar result = host.doString("local function f() return f() + 1 end return f()");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result.isNil());
    EXPECT_NE(out.find("\r\n"), std::string::npos);
    EXPECT_NE(out.find("stack overflow"), std::string::npos) << out;
    EXPECT_EQ(eval("return 'still fine'").toString(), "still fine");
}

TEST_F(LuaTest, PrintConvertsAndWritesNothing)
{
    testing::internal::CaptureStdout();
    // select('#', ...) counts results, so 0 means that print returned nothing at all, not even a
    // nil.
    LuaVar count = host.doString("return select('#', print(1, 'two', nil, {}, print))");
    LuaVar custom =
        host.doString("print(setmetatable({}, {__tostring = function() return 'me' end})) return true");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(count.toInt(), 0);
    EXPECT_TRUE(custom.toBool());
}

TEST_F(LuaTest, PrintRaisesWhenTostringGivesNoText)
{
    testing::internal::CaptureStdout();
    LuaVar result = host.doString("print(setmetatable({}, {__tostring = function() return {} end}))");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(result.isNil());
    EXPECT_NE(out.find("'tostring' must return a string to 'print'"), std::string::npos) << out;
    // pcall from Lua sees the error like any other.
    LuaVar caught = eval("local ok, message = pcall(print, setmetatable({}, {__tostring = function() end}))"
                         " return message");
    EXPECT_NE(caught.toString().find("must return a string"), std::string::npos);
}

TEST_F(LuaTest, AlertHandlerWritesItsMessage)
{
    testing::internal::CaptureStdout();
    // The second _ALERT has no argument and must not raise; the returned 1 shows that the chunk
    // ran to its end.
    LuaVar result = host.doString("_ALERT('watch out') _ALERT() return 1");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result.toInt(), 1);
    EXPECT_EQ(out.rfind("\r\nwatch out\nstack traceback:", 0), 0u) << out;
}

TEST_F(LuaTest, DoFileRunsAndRemembers)
{
    ScriptFolder folder;
    std::string first = folder.write("first.lua", "counter = (counter or 0) + 1 return 'first', 2");
    std::string second = folder.write("second.lua", "order = (order or '') .. 'b'");
    host.doString("order = ''");

    // The second argument 1 asks for the file to be remembered. The first file runs twice, so
    // "counter" is 2, but it is listed once, in the place of its first run; the last call, with 0,
    // adds no entry either.
    EXPECT_EQ(host.doFile(first, 1).toString(), "first");
    host.doFile(second, 1);
    host.doFile(first, 1);
    host.doFile(second, 0);
    ASSERT_EQ(host.getScripts().size(), 2);
    EXPECT_EQ(host.getScripts()[0].name, first);
    EXPECT_EQ(host.getScripts()[1].name, second);
    EXPECT_EQ(host.getScripts()[0].sourceKind, LuaState::SourceFile);
    EXPECT_EQ(host.getGlobal("counter").toInt(), 2);

    // Cleared because the two runs of the second file have made it "bb"; after doFiles a single
    // "b" shows that each remembered file ran once more, which also takes "counter" from 2 to 3.
    host.doString("order = ''");
    host.doString("local f = counter"); // text is never recorded
    host.doFiles();
    EXPECT_EQ(host.getGlobal("counter").toInt(), 3);
    EXPECT_EQ(host.getGlobal("order").toString(), "b");
    EXPECT_EQ(host.getScripts().size(), 2);
}

// A missing ".lua" file is looked for once more with "c" appended; what is found there is loaded as
// source text only: a precompiled chunk (which Lua 5.1 would run unchecked) is refused with a
// fault line naming it, and nothing of it runs.
TEST_F(LuaTest, MissingLuaFileFallsBackToTheSecondNameAsTextOnly)
{
    ScriptFolder folder;
    folder.write("compiled.luac", compile(L, "ranCompiled = true return 'from bytecode'"));
    folder.write("text.luac", "return 'text beside', ...");
    folder.write("plain.txtc", "return 'should not load'");
    folder.write("both.lua", "return 'source'");
    folder.write("both.luac", "return 'other'");

    struct Case
    {
        const char* name;
        const char* expected; // debug text of the result
        const char* fault;    // what the one fault line says after "Error: Lua: cannot load "; "" for none
    };
    // Kept in a named string because the table below stores its c_str(), which is valid only while
    // this string lives.
    const std::string precompiled = folder.path("compiled.luac") +
                                    " is a precompiled chunk: binary chunks are "
                                    "not available to scripts";
    // When both names are missing, the fault tells of the last one tried: "absent.lua" is asked
    // for and "absent.luac" is named.
    const Case cases[] = {
        {"compiled.lua", "<nil>", precompiled.c_str()},
        {"text.lua", "\"text beside\"", ""},
        {"plain.txt", "<nil>", "cannot open"}, // no ".lua" ending: no second try
        {"both.lua", "\"source\"", ""},        // the source wins when it exists
        {"absent.lua", "<nil>", "absent.luac"},
    };
    for (const Case& c : cases)
    {
        Tovan2::LogCapture capture;
        testing::internal::CaptureStdout();
        EXPECT_EQ(host.doFile(folder.path(c.name), 0).toDebugString(), c.expected) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
        const std::vector<std::string> lines = capture.takeLines();
        // An empty "fault" means that the load must succeed without a single line.
        if (*c.fault == 0)
        {
            EXPECT_TRUE(lines.empty()) << c.name << ": " << testing::PrintToString(lines);
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.name << ": " << testing::PrintToString(lines);
        // The line opens with the name that was asked for; the name of the file really found, such
        // as "compiled.luac", comes after it in the reason.
        EXPECT_EQ(lines[0].rfind("Error: Lua: cannot load " + folder.path(c.name) + ": ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(host.getGlobal("ranCompiled").isNil());
}

TEST_F(LuaTest, BrokenSourceIsNotRetriedAsPrecompiled)
{
    ScriptFolder folder;
    folder.write("broken.lua", "return (");
    folder.write("broken.luac", compile(L, "return 'bytecode'"));
    EXPECT_TRUE(host.doFile(folder.path("broken.lua"), 0).isNil());
}

TEST_F(LuaTest, GlobalsAndEngineTable)
{
    host.doString("answer = 42");
    EXPECT_EQ(host.getGlobal("answer").toInt(), 42);
    EXPECT_TRUE(host.getGlobal("missing").isNil());
    EXPECT_TRUE(host.getGlobals().isTable());
    EXPECT_EQ(host.getGlobals()["answer"].toInt(), 42);

    // getGlobal reads through the globals' metatable.
    host.doString("setmetatable(_G, {__index = function(_, name) return 'meta ' .. name end})");
    EXPECT_EQ(host.getGlobal("anything").toString(), "meta anything");

    // Held across the replacement below, so that the old table stays alive and can be compared
    // with the new one.
    LuaVar engine = host.getEngineTable();
    EXPECT_TRUE(engine == host.getGlobal("tovan"));
    host.doString("tovan = 5");
    // When the global is no longer a table, getEngineTable makes a new one and stores it under the
    // same name; the fields of the old table are not reachable through it.
    LuaVar replaced = host.getEngineTable();
    EXPECT_TRUE(replaced.isTable());
    EXPECT_TRUE(replaced == host.getGlobal("tovan"));
    EXPECT_FALSE(replaced == engine);
}

TEST_F(LuaTest, GetClassCallsTheScriptFunction)
{
    // Asked before the chunk below defines "getClass": a missing function gives nil, not an error.
    EXPECT_TRUE(host.getClass("Sprite").isNil());
    host.doString("classes = {Sprite = {name = 'Sprite'}} function getClass(name) return classes[name] end");
    EXPECT_EQ(host.getClass("Sprite")["name"].toString(), "Sprite");
    EXPECT_TRUE(host.getClass("Nothing").isNil());

    // An error inside the script's function is reported like any other script error, and the
    // native caller sees nil, the same answer as for an unknown class.
    host.doString("function getClass(name) error('no classes today') end");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(host.getClass("Sprite").isNil());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no classes today"), std::string::npos);
}

TEST_F(LuaTest, CollectGarbageReportsFreedKilobytes)
{
    host.doString("garbage = {} for i = 1, 20000 do garbage[i] = {i} end");
    // The tables can be freed only once the global that holds them lets go.
    host.doString("garbage = nil");
    EXPECT_GT(host.collectGarbage(), 100);
}

TEST_F(LuaTest, CollectGarbageSurvivesFailingFinalizers)
{
    LuaTesting::registerTestProxy(L);
    // Lua 5.1 calls "__gc" for userdata but not for tables, so the test needs an object made by
    // native code whose finalizer it can replace.
    host.doString("local p = testProxy() getmetatable(p).__gc = function() error('finalizer') end p = nil");
    testing::internal::CaptureStdout();
    host.collectGarbage();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("finalizer"), std::string::npos) << out;
}

TEST(LuaStateNames, TypeNames)
{
    // The numbers are Lua's own type tags, from -1 for an empty slot to 8 for a thread; a tag
    // outside that range must give a name too, not read past a table.
    const std::pair<int, const char*> cases[] = {
        {-1, "no variable"}, {0, "nil"},    {1, "boolean"}, {2, "light user data"},
        {3, "number"},       {4, "string"}, {5, "table"},   {6, "function"},
        {7, "user data"},    {8, "thread"}, {9, "unknown"}, {-2, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(LuaState::typeName(c.first), c.second) << c.first;
}

class MessageBoxTest : public LuaTest
{
protected:
    void SetUp() override
    {
        LuaTest::SetUp();
        // Makes the message box write its text to the standard error instead of opening a window.
        // It belongs to the whole process, so TearDown has to take it back or later tests would
        // run with it.
        setenv("LARKSPUR_HEADLESS", "1", 1);
    }
    void TearDown() override
    {
        unsetenv("LARKSPUR_HEADLESS");
        LuaTest::TearDown();
    }
    // What the headless message box wrote, and the code it gave back to Lua.
    std::string show(const std::string& argument, int* code = nullptr)
    {
        testing::internal::CaptureStderr();
        LuaVar result = host.doString("return tovan.messageBox(" + argument + ")");
        std::string shown = testing::internal::GetCapturedStderr();
        // -99 marks an answer that is not a number, so it cannot be mistaken for the codes 0 and 1
        // the tests expect.
        if (code)
            *code = result.isNumber() ? result.toInt() : -99;
        return shown;
    }
};

TEST_F(MessageBoxTest, TextAndCaptionFromValue)
{
    struct Case
    {
        const char* argument;
        const char* shown;
    };
    // Named fields win over positions, but a named field that is not a string is passed over: {msg
    // = 5, 'pos'} shows "pos". A bare number, or no argument, gives an empty text under the
    // default caption.
    const Case cases[] = {
        {"'hello'", "[Lua message] hello\n"},
        {"{'body', 'title'}", "[title] body\n"},
        {"{msg = 'body', head = 'title'}", "[title] body\n"},
        {"{msg = 'named', head = 'named head', 'pos', 'pos head'}", "[named head] named\n"},
        {"{msg = 5, 'pos'}", "[Lua message] pos\n"},
        {"12", "[Lua message] \n"},
        {"", "[Lua message] \n"},
    };
    for (const Case& c : cases)
    {
        int code = 0;
        EXPECT_EQ(show(c.argument, &code), c.shown) << c.argument;
        EXPECT_EQ(code, 1) << c.argument; // no box could be shown
    }
}

// A native box a script asks for comes back at no place: each place shows its box once in a run,
// then writes it as a line of its report budget (the first whole, the rest counted) and answers OK.
// A box the program asks for itself, outside every script's call, shows each time.
TEST_F(MessageBoxTest, AScriptsBoxShowsOnceForEachPlaceThenIsItsLine)
{
    testsupport::CountingMessageBoxes boxes;
    Tovan2::LogCapture capture;
    const std::string chunk = "answers = {}\n"
                              "for n = 1, 1000 do\n"
                              "  answers[#answers + 1] = tovan.messageBox({'again ' .. n, 'Spawner'})\n"
                              "  tovan.messageBox('other')\n"
                              "end\n";
    // The "=" makes Lua use the rest of the name as it is, so the two calls are the places
    // "boxes:3" and "boxes:4". The loaded function stays on the stack for pcall to run.
    ASSERT_EQ(luaL_loadbuffer(L, chunk.data(), chunk.size(), "=boxes"), 0);
    host.pcall(0);
    EXPECT_EQ(boxes.shown, (std::vector<std::string>{"[Spawner] again 1", "[Lua message] other"}));
    EXPECT_EQ(eval("return answers[1]").toInt(), 0);
    // Gives the first n whose answer was not OK, or 0 if there is none, so one value covers the
    // other 999 answers.
    EXPECT_EQ(eval("for n = 2, 1000 do if answers[n] ~= 0 then return n end end return 0").toInt(), 0);
    host.reports().flush();
    const std::vector<std::string> lines = capture.takeLines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Error: boxes:3: [Spawner] again 2", "Error: boxes:4: [Lua message] other",
                         "Error: boxes:3: 998 more reports of a script from here, not written",
                         "Error: boxes:4: 998 more reports of a script from here, not written"}));
    // The same text three times, with no script running: each one shows, which makes 5 with the
    // two above.
    for (int n = 0; n < 3; ++n)
        Tovan2::showMessageBox("no data", "Start");
    EXPECT_EQ(boxes.shown.size(), 5u);
}

TEST(LuaPanic, UnprotectedErrorWritesTracebackThenEnds)
{
    // This style runs the test program anew for the child process instead of going on from a bare
    // fork, which matters when other threads may exist.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            dup2(2, 1); // the traceback goes to the standard output; let the death test see it
            LuaState host;
            lua_State* L = host.getInterpreter();
            lua_pushstring(L, "unprotected boom");
            lua_error(L);
        },
        testing::ExitedWithCode(1), "unprotected boom");
}

TEST(LuaPanic, ProtectedErrorsNeverReachThePanicHandler)
{
    LuaState host;
    // Takes the place of the host's own handler. Lua ends the process once a panic handler
    // returns, so an error that got here would be recorded and then stop the run.
    lua_atpanic(host.getInterpreter(),
                [](lua_State*) -> int
                {
                    ADD_FAILURE() << "panic handler reached";
                    return 0;
                });
    testing::internal::CaptureStdout();
    host.doString("error('a')");
    host.doString("return nil + 1");
    // Calling a nil value and, below, reading a field whose "__index" raises both start from
    // native code, with no chunk around them; these operations have to catch the error themselves.
    host.getGlobal("nothing").call(1, 2);
    host.doString("t = setmetatable({}, {__index = function() error('b') end})");
    host.getGlobal("t")["x"].toInt();
    testing::internal::GetCapturedStdout();
    // After four errors of different kinds nothing may be left on the stack.
    EXPECT_EQ(lua_gettop(host.getInterpreter()), 0);
}

} // namespace
