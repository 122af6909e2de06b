#pragma once
// The answer of a Lua expression a test asks about. It reads as a bool where a bool is wanted
// (EXPECT_EQ, conditions, stepUntil's lambdas), and as an assertion result it names the expression
// and the value it gave, so that a failed EXPECT_TRUE(truth("…")) or EXPECT_FALSE says what was
// asked and what came back, with what the chunk printed (a script error's traceback, say).
#include "engine/core/lua/LuaVar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport
{

class LuaTruth : public testing::AssertionResult
{
public:
    LuaTruth(const Tovan2::LuaVar& value, const std::string& expression, const std::string& printed)
        : testing::AssertionResult(value.toBool())
    {
        *this << "`" << expression << "` gave " << describe(value);
        // A traceback can be long; its start says enough.
        const size_t kPrintedLimit = 400;
        if (!printed.empty())
            *this << ", printing: " << printed.substr(0, kPrintedLimit)
                  << (printed.size() > kPrintedLimit ? "…" : "");
    }

    operator bool() const { return static_cast<const testing::AssertionResult&>(*this) ? true : false; }

private:
    // Tables and functions by their kind alone: a level's table would fill the screen.
    static std::string describe(const Tovan2::LuaVar& value)
    {
        if (value.isNil() || value.isBoolean() || value.isNumber() || value.isString())
            return value.isNil() ? std::string("nil") : value.toDebugString();
        return std::string("a ") + value.typeName();
    }
};

// gtest prints a value that an EXPECT_EQ found different through this.
inline void PrintTo(const LuaTruth& truth, std::ostream* out)
{
    *out << (truth ? "true" : "false") << " (" << truth.message() << ")";
}

} // namespace testsupport
