/*
 * Checks the lower-case table from three sides: its size and order, chosen entries found through
 * the lookup function, and a byte-for-byte comparison with fresh output from the generator script.
 * The last check needs the source tree, Python and the system's Unicode data, and skips itself
 * when one of them is absent.
 */
#include "engine/core/files/LowerCaseTable.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{

TEST(LowerCaseTable, SizeOrderAndBounds)
{
    const Tovan2::LowerCaseEntry* table = Tovan2::lowerCaseTable();
    const size_t size = Tovan2::lowerCaseTableSize();
    // Has to stop the test on a mismatch, since the lines below index the first and last entries
    // by this size.
    ASSERT_EQ(size, 880u);
    EXPECT_EQ(table[0].source, 0x0041u);
    EXPECT_EQ(table[size - 1].source, 0x10427u);
    size_t multi = 0;
    for (size_t i = 0; i < size; ++i)
    {
        if (i > 0)
        {
            // Strictly rising sources rule out duplicates as well as disorder.
            EXPECT_LT(table[i - 1].source, table[i].source) << "at " << i;
        }
        // Targets are filled from the front and zero marks an unused slot, so a second non-zero
        // slot means a mapping to two code points.
        EXPECT_NE(table[i].targets[0], 0u);
        if (table[i].targets[1] != 0)
            ++multi;
    }
    EXPECT_EQ(multi, 1u); // only U+0130 maps to two code points
}

TEST(LowerCaseTable, Entries)
{
    struct Expect
    {
        uint32_t source;
        std::array<uint32_t, 4> targets;
    };
    // U+0041 moves by 0x20 but U+10A0 goes to U+2D00, so no fixed offset could replace the table.
    // U+01C5 is a title-case letter and has an entry too.
    const Expect cases[] = {
        {0x0041, {0x0061, 0, 0, 0}},      {0x005A, {0x007A, 0, 0, 0}}, {0x00C0, {0x00E0, 0, 0, 0}},
        {0x0130, {0x0069, 0x0307, 0, 0}}, {0x01C5, {0x01C6, 0, 0, 0}}, {0x0391, {0x03B1, 0, 0, 0}},
        {0x0410, {0x0430, 0, 0, 0}},      {0x10A0, {0x2D00, 0, 0, 0}}, {0xFF21, {0xFF41, 0, 0, 0}},
        {0x10400, {0x10428, 0, 0, 0}},
    };
    for (const Expect& c : cases)
    {
        const Tovan2::LowerCaseEntry* entry = Tovan2::findLowerCase(c.source);
        // Code points without a mapping yield null rather than an entry mapping to itself, so the
        // pointer must be checked before it is used.
        ASSERT_NE(entry, nullptr) << std::hex << c.source;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(entry->targets[i], c.targets[i]) << std::hex << c.source;
    }
    // Not upper-case letters, or not in the 5.0 repertoire: no entry.
    for (uint32_t none : {0x0061u, 0x0030u, 0x2160u, 0x24B6u, 0x13A0u, 0x1E9Eu, 0x2C2Fu, 0x10428u, 0u})
        EXPECT_EQ(Tovan2::findLowerCase(none), nullptr) << std::hex << none;
}

// The checked-in table must be what its generator makes of the installed Unicode data.
TEST(LowerCaseTable, MatchesItsGenerator)
{
    const char* source = std::getenv("LARKSPUR_SOURCE_DIR");
    // The system() call returns non-zero when python3 can't be run, which counts as a reason to
    // skip.
    if (!source || !std::ifstream("/usr/share/unicode/UnicodeData.txt") ||
        std::system("python3 -c '' 2>/dev/null"))
        GTEST_SKIP() << "needs LARKSPUR_SOURCE_DIR, python3 and the unicode-data package";
    const std::string root = source;
    // The single quotes keep a source path containing spaces together as one shell argument.
    std::string command = "python3 '" + root + "/tools/unicode/make_lower_case_table.py'";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string generated;
    char chunk[4096];
    size_t n = 0;
    // The pipe is drained before pclose, because a script still writing to a full pipe could not
    // finish normally.
    while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        generated.append(chunk, n);
    // Checked before the comparison, so a failing script shows up as such and not as a difference
    // in the table.
    ASSERT_EQ(pclose(pipe), 0);
    std::ifstream in(root + "/engine/core/files/LowerCaseTableData.inc", std::ios::binary);
    // The extra parentheses stop this line from being parsed as a function declaration.
    std::string checkedIn((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(generated, checkedIn);
}

} // namespace
