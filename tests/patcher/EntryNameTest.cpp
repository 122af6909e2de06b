// Entry names: plain relative paths are split into parts, anything that could leave the game
// folder or mean something else on another system is refused.
#include "patcher/EntryName.h"

#include <gtest/gtest.h>

namespace
{

// Checks how the patcher treats entry names: splitEntryName either cuts a name into parts or
// refuses it with a reason, and printableEntryName makes a name fit for display. The table drives
// the first check, with an empty parts list standing for a refusal, so one comparison serves both
// outcomes.
struct NameCase
{
    std::string name;
    std::vector<std::string> parts; // empty: refused
};

// GoogleTest calls this to describe a parameter; the cut at 80 bytes keeps the 4096-byte names
// from flooding the output.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << testing::PrintToString(c.name.size() > 80 ? c.name.substr(0, 80) + "..." : c.name);
}

class EntryNames : public testing::TestWithParam<NameCase>
{
};

// A name of the given number of one-letter parts.
std::string partsName(std::size_t count)
{
    // A count of 3 gives "a/a/a". The 65-part name is just 129 bytes long, so its refusal comes
    // from the number of parts and not from the length limit.
    std::string name = "a";
    for (std::size_t i = 1; i < count; ++i)
        name += "/a";
    return name;
}

TEST_P(EntryNames, SplitOrRefuse)
{
    // The old content proves that the function replaces the list, and empties it on refusal.
    std::vector<std::string> parts{"stale"};
    std::string reason;
    const bool accepted = patcher::splitEntryName(GetParam().name, parts, reason);
    EXPECT_EQ(accepted, !GetParam().parts.empty()) << reason;
    EXPECT_EQ(parts, GetParam().parts);
    // A reason is given exactly when the name is refused.
    EXPECT_EQ(reason.empty(), accepted);
}

// Limits are tested from both sides: 4096 bytes and 64 parts pass, one more of either fails. One
// trailing slash is dropped, two are refused. Dots matter only as a whole part, so "..hidden"
// passes. The name with a zero byte needs an explicit length, or the literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryNames,
    testing::Values(NameCase{"engine/commontext.xml", {"engine", "commontext.xml"}},
                    NameCase{"Apps/za2zo/", {"Apps", "za2zo"}},
                    NameCase{"字体/正文.xml", {"字体", "正文.xml"}},
                    NameCase{"..hidden/a..b", {"..hidden", "a..b"}}, NameCase{"", {}}, NameCase{"/", {}},
                    NameCase{"/etc/passwd", {}}, NameCase{"../outside", {}}, NameCase{"a/../../b", {}},
                    NameCase{"a/..", {}}, NameCase{"./a", {}}, NameCase{"a/./b", {}}, NameCase{"a//b", {}},
                    NameCase{"a/b//", {}}, NameCase{std::string("a\0b", 3), {}}, NameCase{"C:/windows", {}},
                    NameCase{"..\\outside", {}}, NameCase{"a\\b", {}}, NameCase{"bad\xff.xml", {}},
                    NameCase{"overlong\xc0\xaf", {}}, NameCase{"surrogate\xed\xa0\x80", {}},
                    NameCase{"cut\xe5\xad", {}}, NameCase{std::string(4096, 'x'), {std::string(4096, 'x')}},
                    NameCase{std::string(4097, 'x'), {}},
                    NameCase{partsName(64), std::vector<std::string>(64, "a")}, NameCase{partsName(65), {}}));

// Control bytes and broken UTF-8 become \xHH with capital digits, and readable UTF-8 stays. A
// backslash is doubled, so a name that spells out \x00 cannot look like one holding a zero byte.
// The pair c2 9b is valid UTF-8 but encodes a control character, so it is escaped too.
TEST(EntryNames, PrintableNamesShowEveryByte)
{
    const std::pair<std::string, std::string> cases[] = {
        {"engine/commontext.xml", "engine/commontext.xml"},
        {std::string("engine/a\0b", 10), "engine/a\\x00b"},
        {"a\tb\nc\x1b[2J\x7f", "a\\x09b\\x0Ac\\x1B[2J\\x7F"},
        {"bad\xff.xml", "bad\\xFF.xml"},
        {"cut\xe5\xad", "cut\\xE5\\xAD"},
        {"csi\xc2\x9b", "csi\\xC2\\x9B"},
        {"a\\x00", "a\\\\x00"},
        {"字体/正文.xml", "字体/正文.xml"},
        {"", ""},
    };
    for (const auto& [name, printed] : cases)
        EXPECT_EQ(patcher::printableEntryName(name), printed);
}

} // namespace
