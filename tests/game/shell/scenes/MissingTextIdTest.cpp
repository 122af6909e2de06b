// A text id the string table lacks, read at run time by the game's scripts in the running game:
// whatever the way it is read, one fault line names it, however often it is read, and the read
// still answers what it did (an empty text, a label left as it was).
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/system/LogCapture.h"
#include "engine/core/system/LogFault.h"
#include "engine/text/labels/Label.h"
#include "tests/game/shell/scenes/ShellDataGame.h"

#include <lua.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace shellscenes
{
namespace
{

constexpr const char* kMissingLine = "Error: the text id \"NO_SUCH_TEXT\" is not in the string table";

struct ReadRow
{
    const char* name;
    // Lua run three times; "label" is a label made from a description.
    const char* code;
    // A Lua expression that must still be true afterwards.
    const char* after;
};

void PrintTo(const ReadRow& row, std::ostream* out)
{
    *out << row.name;
}

const ReadRow kReadRows[] = {
    {"TovanGetString", "readText = tovan.getString('NO_SUCH_TEXT')", "readText == ''"},
    {"TovanGetStringByNamedId", "readText = tovan.getString{id = 'NO_SUCH_TEXT'}", "readText == ''"},
    {"LabelSetTextId", "label:setTextID('NO_SUCH_TEXT')", "label:getText() == 'kept'"},
    {"LabelTextIdField", "label.textID = 'NO_SUCH_TEXT'", "label:getText() == 'kept'"},
};

class MissingTextId : public ShellDataTest, public testing::WithParamInterface<ReadRow>
{
};

TEST_P(MissingTextId, IsLoggedOnceByNameAndStillReadsAsBefore)
{
    const ReadRow& row = GetParam();
    // A label as a script's description makes it, with a text of its own.
    Tovan2::SmartPtr<Tovan2::FactoryNode> made =
        game->getObjectFactory()->createFromLua(lua("{ class = 'Label', text = 'kept' }"));
    auto* label = dynamic_cast<Tovan2::Label*>(made.get());
    ASSERT_NE(label, nullptr);
    label->getLuaTable().push();
    lua_setglobal(game->getLuaState()->getInterpreter(), "label");

    Tovan2::LogCapture capture;
    for (int read = 0; read < 3; ++read)
        luaRun(row.code);
    frames(3);
    std::vector<std::string> faults;
    for (const std::string& line : capture.takeLines())
        if (Tovan2::isLoggedFault(line))
            faults.push_back(line);
    EXPECT_EQ(faults, std::vector<std::string>{kMissingLine});
    EXPECT_TRUE(lua(row.after).toBool()) << row.after;
    luaRun("label = nil; readText = nil");
}

INSTANTIATE_TEST_SUITE_P(Reads, MissingTextId, testing::ValuesIn(kReadRows),
                         [](const testing::TestParamInfo<ReadRow>& info)
                         { return std::string(info.param.name); });

} // namespace
} // namespace shellscenes
