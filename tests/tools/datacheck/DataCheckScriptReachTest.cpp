// A script of the data that calls what the scripts do not have (the shell, files, native code, the
// end of the program, binary chunks, the engine's own tables) is a fault the data check names, with
// the script and the call; nothing is run or written, and the check goes on to its end.
#include "tests/support/ExitGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/datacheck/DataFolderCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

struct ReachRow
{
    // The script's name below script/reach/.
    const char* name;
    // The script; "OUTSIDE" stands for a folder outside the game's.
    const char* code;
    // What the fault line says after "<script>:1: ".
    const char* call;
};

const ReachRow kReachRows[] = {
    {"shell.lua", "os.execute('touch OUTSIDE/ran')", "os.execute is not available to scripts"},
    {"pipe.lua", "io.popen('touch OUTSIDE/ran')", "io.popen is not available to scripts"},
    {"file.lua", "io.open('OUTSIDE/written', 'w'):write('x')", "io.open is not available to scripts"},
    {"remove.lua", "os.remove('OUTSIDE/kept')", "os.remove is not available to scripts"},
    {"native.lua", "package.loadlib('libc.so.6', 'abort')()", "package.loadlib is not available to scripts"},
    {"quit.lua", "os.exit(0)", "os.exit is not available to scripts: the game goes on"},
    {"binary.lua", "loadstring('\\27LuaQ\\0')", "loadstring's text is a precompiled chunk"},
    {"registry.lua", "debug.getregistry()", "debug.getregistry is not available to scripts"},
    {"read.lua", "dofile('OUTSIDE/kept')", "dofile of \"OUTSIDE/kept\" is not available to scripts"},
};

std::string withOutside(std::string text, const std::string& outside)
{
    for (size_t at = text.find("OUTSIDE"); at != std::string::npos;
         at = text.find("OUTSIDE", at + outside.size()))
        text.replace(at, 7, outside);
    return text;
}

class DataCheckScriptReachTest : public datachecktest::DataFolderCheckTest
{
};

TEST_F(DataCheckScriptReachTest, EachCallOfWhatScriptsDoNotHaveIsAFaultNamingTheScriptAndTheCall)
{
    testsupport::TempFolder outside{"datacheck-outside"};
    ASSERT_TRUE(outside.made());
    std::ofstream(outside / "kept") << "keptRan = true\n";
    std::string includes;
    for (const ReachRow& row : kReachRows)
    {
        write(std::string("script/reach/") + row.name, withOutside(row.code, outside.path()) + "\n");
        includes += std::string("include('script/reach/") + row.name + "')\n";
    }
    append("script/Scenes.lua", includes + "logLine('the game went on: ' .. tostring(keptRan))");
    std::vector<std::string> faults;
    {
        testsupport::ExitGuard guard;
        faults = check();
    }

    for (const ReachRow& row : kReachRows)
    {
        SCOPED_TRACE(row.name);
        const std::string script = std::string("script/reach/") + row.name;
        const std::string line =
            "start: Lua: " + script + " failed: " + script + ":1: " + withOutside(row.call, outside.path());
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const std::string& fault) { return fault.rfind(line, 0) == 0; }))
            << line << " in " << testing::PrintToString(faults);
    }
    // Nothing else is at fault: the game started and the check went through the shipped data (the
    // game's scripts run again for each shift, and the lines with them).
    for (const std::string& fault : faults)
        EXPECT_NE(fault.find(" failed: script/reach/"), std::string::npos) << fault;
    EXPECT_NE(m_log.find("the game went on: nil"), std::string::npos) << m_log;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(outside.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

} // namespace
