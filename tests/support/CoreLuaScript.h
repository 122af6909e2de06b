#pragma once
// The engine's core script, "engine/core.lua" of the data folder: the script class system that
// every class with a Lua face relies on, so most fixtures run it before anything else.
#include "engine/core/lua/LuaState.h"
#include "tests/support/SourceFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace testsupport
{

inline const char* const kCoreLuaScript = "data/engine/core.lua";

// The core script's text, to copy into the data folder of a test; a test failure and an empty text
// when it cannot be read.
inline std::string coreLuaScript()
{
    std::string script = readSourceFile(kCoreLuaScript);
    if (script.empty())
        ADD_FAILURE() << "cannot read the core script " << sourcePath(kCoreLuaScript);
    return script;
}

// Runs the core script in the state; fails, naming the file, when it cannot be read or did not set
// up the class system. Use as ASSERT_TRUE(testsupport::runCoreLuaScript(host)).
inline testing::AssertionResult runCoreLuaScript(Tovan2::LuaState& host)
{
    const std::string path = sourcePath(kCoreLuaScript);
    if (!std::ifstream(path))
        return testing::AssertionFailure() << "cannot read the core script " << path;
    host.doFile(path, 0);
    if (!host.getGlobal("getClass").isFunction())
        return testing::AssertionFailure() << "the core script did not set up the class system: " << path;
    return testing::AssertionSuccess();
}

} // namespace testsupport
