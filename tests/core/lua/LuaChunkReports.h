#pragma once
// A Lua test that runs named chunks and keeps the Lua error reports each run caused.
#include "engine/core/system/LogCapture.h"
#include "tests/core/lua/LuaTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace LuaTesting
{

class LuaChunkReportsTest : public LuaTest
{
protected:
    // Runs the chunk named "=<name>" (so its reports say "<name>:<line>") and gives its first
    // result; the Lua error reports it caused go to reports.
    Tovan2::LuaVar runChunk(const std::string& name, const std::string& code)
    {
        Tovan2::LogCapture capture;
        testing::internal::CaptureStdout();
        luaL_loadbuffer(L, code.data(), code.size(), ("=" + name).c_str());
        Tovan2::LuaVar result = host.pcall(0, true);
        testing::internal::GetCapturedStdout();
        reports.clear();
        for (const std::string& line : capture.takeLines())
            if (line.rfind("Error: a Lua error:", 0) == 0)
                reports.push_back(line);
        return result;
    }

    std::vector<std::string> reports;
};

} // namespace LuaTesting
