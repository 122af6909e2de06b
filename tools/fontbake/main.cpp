// fontbake: bakes a TrueType font into the engine's font file format. See README.md.
#include "tools/fontbake/CharacterSet.h"
#include "tools/fontbake/FontBaker.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

// Goes to the standard error, which keeps the standard output for the summary of a successful
// bake.
void usage()
{
    std::fprintf(
        stderr, "usage: fontbake --font FILE.ttf --size PIXELS --out FOLDER --name NAME\n"
                "                [--chars LIST] [--chars-file TEXT.txt] [--outline PIXELS | --shadow DX,DY]\n"
                "                [--face-color AARRGGBB] [--layer-color AARRGGBB] [--no-kerning]\n"
                "LIST: comma-separated ascii, latin1, U+XXXX or U+XXXX-U+YYYY (default latin1).\n");
}

// Takes the whole text or nothing: "12px" and "" fail and leave out unchanged. The range check
// also catches overflow, as strtol then returns the largest or smallest long, and it keeps the
// value well within an int.
bool readInt(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -100000 || value > 100000)
        return false;
    out = int(value);
    return true;
}

// Reads hexadecimal without a "#": "FF000000" is opaque black. Anything left over after the digits
// makes it fail, and out then stays as it was.
bool readColor(const char* text, uint32_t& out)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || value > 0xFFFFFFFFul)
        return false;
    out = uint32_t(value);
    return true;
}

} // namespace

// Reads the options, collects the characters, bakes, then reports. The exit code is 2 for bad
// arguments or character lists, 1 when the bake fails and 0 on success.
int main(int argc, char** argv)
{
    fontbake::BakeOptions options;
    std::string list, charsFile, error;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i)
    {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // The one option without a value, so it is handled before the check for a value and may
        // stand last.
        if (arg == "--no-kerning")
        {
            options.kerning = false;
            continue;
        }
        if (!value)
        {
            ok = false;
            break;
        }
        // Steps over the value, so the text after an option is taken as its value even if it
        // starts with "--".
        ++i;
        if (arg == "--font")
            options.fontPath = value;
        else if (arg == "--size")
            ok = readInt(value, options.pixelSize);
        else if (arg == "--out")
            options.outputFolder = value;
        else if (arg == "--name")
            options.name = value;
        else if (arg == "--chars")
            list += std::string(list.empty() ? "" : ",") + value;
        else if (arg == "--chars-file")
            charsFile = value;
        else if (arg == "--outline")
            ok = readInt(value, options.outline);
        else if (arg == "--shadow")
        {
            // Both halves must be whole numbers: "2,-3" gives shadowX 2 and shadowY -3, while "2"
            // and "2," are refused.
            const std::string text = value;
            const size_t comma = text.find(',');
            options.shadow = true;
            ok = comma != std::string::npos && readInt(text.substr(0, comma).c_str(), options.shadowX) &&
                 readInt(text.substr(comma + 1).c_str(), options.shadowY);
        }
        else if (arg == "--face-color")
            ok = readColor(value, options.faceColor);
        else if (arg == "--layer-color")
            ok = readColor(value, options.layerColor);
        else
            ok = false;
    }
    if (!ok || options.fontPath.empty())
    {
        usage();
        return 2;
    }
    // The default applies only if neither source of characters was named, so --chars-file alone
    // bakes just that text's characters. Repeated --chars options have been joined with commas by
    // now, as in "ascii,U+20AC".
    if (list.empty() && charsFile.empty())
        list = "latin1";
    if (!fontbake::addCharacterList(list, options.characters, error))
    {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 2;
    }
    if (!charsFile.empty())
    {
        // Binary mode hands over the file's bytes without line-end conversion. If the file cannot
        // be opened, its stream is in a failed state and the text is not parsed, which is why the
        // message can fall back to "cannot read".
        std::ifstream file(charsFile, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (!file || !fontbake::addCharactersOfText(text.str(), options.characters, error))
        {
            std::fprintf(stderr, "fontbake: %s: %s\n", charsFile.c_str(),
                         error.empty() ? "cannot read" : error.c_str());
            return 2;
        }
    }

    fontbake::BakeReport report;
    if (!fontbake::bakeFont(options, report, error))
    {
        std::fprintf(stderr, "fontbake: %s\n", error.c_str());
        return 1;
    }
    // Missing characters are only warnings: the files are written and the exit code stays 0. The
    // number has at least four digits, so 0xE9 prints as U+00E9.
    for (const uint32_t c : report.missing)
        std::fprintf(stderr, "fontbake: the font has no U+%04X\n", unsigned(c));
    std::printf("fontbake: %d glyphs, %d kerning pairs:", report.glyphs, report.kerningPairs);
    for (const std::string& file : report.files)
        std::printf(" %s", file.c_str());
    std::printf("\n");
    return 0;
}
