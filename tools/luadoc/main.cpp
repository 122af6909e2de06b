// luadoc: the scripting guide's reference of Lua classes and functions, read from the bindings of
// the game started headless on a data folder.
//   luadoc [--write] [--remake <command>] <data folder> <guide>
// Without --write it checks: exit 1 when the guide's generated section differs from what the
// bindings give now (the message names the remake command). With --write it replaces the section.
#include "engine/core/lua/LuaState.h"
#include "tools/luadoc/ClassNotes.h"
#include "tools/luadoc/GuideSection.h"
#include "tools/luadoc/HeadlessGame.h"
#include "tools/luadoc/LuaClassCatalogue.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{

bool readFile(const std::string& path, std::string& text)
{
    // Binary mode keeps the line ends as they are, so the later comparison with the new text is
    // exact.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The first line where the two texts differ, counted from 1, to point the reader at it.
int firstDifferentLine(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    std::string lineA;
    std::string lineB;
    for (int number = 1;; ++number)
    {
        const bool moreA = static_cast<bool>(std::getline(left, lineA));
        const bool moreB = static_cast<bool>(std::getline(right, lineB));
        // Both texts ended without a differing line. A lone extra newline at the very end also
        // lands here, since getline gives no further line for it.
        if (!moreA && !moreB)
            return 0;
        // When one text is a prefix of the other, the first line that only one of them has counts
        // as the difference: "a\nb" against "a" gives 2.
        if (moreA != moreB || lineA != lineB)
            return number;
    }
}

// Exit code 2 marks a wrong command line; the other failures of the tool give 1.
int usage()
{
    std::fprintf(stderr, "usage: luadoc [--write] [--remake <command>] <data folder> <guide>\n");
    return 2;
}

} // namespace

// Works in a fixed order: read the guide, start the game, read its catalogue, render the section,
// then compare or write. The guide is written only after all the earlier steps have succeeded.
int main(int argc, char** argv)
{
    bool write = false;
    std::string remake = "luadoc --write <data folder> <guide>";
    int at = 1;
    // Options end at the first argument that does not begin with two dashes. An unknown option, or
    // --remake as the last argument, shows the usage.
    for (; at < argc && argv[at][0] == '-' && argv[at][1] == '-'; ++at)
    {
        if (std::strcmp(argv[at], "--write") == 0)
            write = true;
        else if (std::strcmp(argv[at], "--remake") == 0 && at + 1 < argc)
            remake = argv[++at];
        else
            return usage();
    }
    // Exactly the data folder and the guide must be left over.
    if (argc - at != 2)
        return usage();
    // Both paths are made absolute now because starting the game makes the data folder current,
    // and a relative guide path would then point elsewhere.
    const std::string dataFolder = std::filesystem::absolute(argv[at]).string();
    const std::string guidePath = std::filesystem::absolute(argv[at + 1]).string();

    std::string guide;
    if (!readFile(guidePath, guide))
    {
        std::fprintf(stderr, "luadoc: cannot read the guide %s\n", guidePath.c_str());
        return 1;
    }
    // Must come before the game is created, so that it finds the temporary folders and the dummy
    // drivers in its environment.
    if (!luadoc::prepareHeadlessRun())
    {
        std::fprintf(stderr, "luadoc: cannot make a temporary folder for the game's saved data\n");
        return 1;
    }
    std::string section;
    bool failed = false;
    {
        // The block ends the game's life before the guide is touched; only the rendered section
        // outlives it.
        luadoc::HeadlessGame game;
        std::string error;
        if (!game.start(dataFolder, error))
        {
            std::fprintf(stderr, "luadoc: %s\n", error.c_str());
            return 1;
        }
        const luadoc::Catalogue catalogue = luadoc::readCatalogue(game.getLuaState()->getInterpreter());
        // Without this check a class system that was not set up would give an empty reference, and
        // --write would put it over the good one.
        if (catalogue.classes.empty())
        {
            std::fprintf(stderr, "luadoc: the game declared no class to its scripts\n");
            return 1;
        }
        for (const std::string& name :
             luadoc::unknownNotes(catalogue, luadoc::classNotes(), luadoc::functionNotes()))
        {
            std::fprintf(
                stderr,
                "luadoc: tools/luadoc/ClassNotes.cpp has a note on \"%s\", which scripts do not have\n",
                name.c_str());
            // The loop goes on so that one run names all the stale notes; the exit follows once
            // the game is gone.
            failed = true;
        }
        section = luadoc::renderSection(catalogue, luadoc::classNotes(), luadoc::functionNotes());
    }

    if (failed)
        return 1;
    const luadoc::Replacement replaced = luadoc::replaceSection(guide, section);
    if (!replaced.ok)
    {
        std::fprintf(stderr, "luadoc: %s: %s\n", guidePath.c_str(), replaced.error.c_str());
        return 1;
    }
    // Compared before the mode is looked at, so --write leaves a guide that is up to date
    // untouched.
    if (replaced.text == guide)
    {
        std::printf("luadoc: %s is up to date\n", guidePath.c_str());
        return 0;
    }
    if (!write)
    {
        // The remake command is only printed for the reader, never run.
        std::fprintf(stderr,
                     "luadoc: %s does not match the scripts' classes and functions (first difference at "
                     "line %d).\nRemake its generated section with:\n    %s\n",
                     guidePath.c_str(), firstDifferentLine(guide, replaced.text), remake.c_str());
        return 1;
    }
    std::ofstream out(guidePath, std::ios::binary | std::ios::trunc);
    out << replaced.text;
    // The flush pushes the buffered text out now, so that a full disk shows up as an error here
    // and not unnoticed in the destructor.
    if (!out.flush())
    {
        std::fprintf(stderr, "luadoc: cannot write %s\n", guidePath.c_str());
        return 1;
    }
    std::printf("luadoc: wrote the generated section of %s\n", guidePath.c_str());
    return 0;
}
