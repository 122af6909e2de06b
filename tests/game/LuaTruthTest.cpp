// The fixtures' truth("…"): a bool to the code that asks, and a failure that names the expression
// and the value it saw.
#include "tests/support/game/GameTest.h"

#include <gtest/gtest-spi.h>

#include <string>

namespace gametest
{
namespace
{

class LuaTruthTest : public GameTest
{
};

// The failure gtest reports for EXPECT_TRUE of a false truth, or EXPECT_FALSE of a true one.
const testing::AssertionResult* g_checked = nullptr;

TEST_F(LuaTruthTest, AFailedCheckNamesTheExpressionAndTheValueItGave)
{
    run("count = 2; name = 'Ann'");
    struct Case
    {
        const char* expression;
        bool value;
        const char* seen;
    };
    const Case cases[] = {
        {"count == 3", false, "`count == 3` gave false"},
        {"count", true, "`count` gave 2"},
        {"name", true, "`name` gave \"Ann\""},
        {"missing", false, "`missing` gave nil"},
        {"{1, 2}", true, "`{1, 2}` gave a table"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        const testsupport::LuaTruth seen = truth(c.expression);
        EXPECT_EQ(static_cast<bool>(seen), c.value);
        EXPECT_EQ(std::string(seen.message()), c.seen);
        // Negated for EXPECT_FALSE, the message stays.
        EXPECT_EQ(std::string((!seen).message()), c.seen);
        EXPECT_EQ(testing::PrintToString(seen),
                  std::string(c.value ? "true" : "false") + " (" + c.seen + ")");
    }
}

TEST_F(LuaTruthTest, EXPECT_TRUEOfAFalseTruthPrintsIt)
{
    const testsupport::LuaTruth seen = truth("1 + 1 == 3");
    g_checked = &seen;
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(*g_checked), "`1 + 1 == 3` gave false");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(!*g_checked), "`1 + 1 == 3` gave false");
    g_checked = nullptr;
}

// A script error shows with what the chunk printed.
TEST_F(LuaTruthTest, AnErrorInTheExpressionShowsItsTraceback)
{
    const testsupport::LuaTruth seen = truth("nothing.field == 1");
    EXPECT_FALSE(seen);
    EXPECT_NE(std::string(seen.message()).find("`nothing.field == 1` gave nil, printing: "),
              std::string::npos)
        << seen.message();
    EXPECT_NE(std::string(seen.message()).find("nothing"), std::string::npos);
}

} // namespace
} // namespace gametest
