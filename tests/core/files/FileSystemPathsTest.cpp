/*
 * Table-driven checks of functions that turn one string into another: path clean-up, path
 * splitting, file names made fit for a disk, and Unicode lower-casing. Each row pairs an input
 * with the exact bytes expected back, and text outside ASCII is written as UTF-8 escapes, so the
 * source encoding plays no part. The scrambled-name test differs from the rest: its result also
 * depends on a default mode that is set by a separate call and outlives it.
 */
#include "engine/core/files/FileMode.h"
#include "engine/core/files/FileSystem.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

struct Case
{
    std::string input;
    std::string expected;
};

TEST(FileSystemPaths, NormalizePath)
{
    // A ".." removes the part before it, and stays when nothing is left to remove: in "a/../../c"
    // the first takes "a" and the second remains, giving "../c". After a leading slash the surplus
    // ".." is dropped, so "/../x" is "/x". Dot parts count only when a slash follows, which is why
    // "x/." and "a/.." come back unchanged.
    const Case cases[] = {
        {"", ""},
        {"a\\b//c/./d", "a/b/c/d"},
        {"./x", "x"},
        {"a/../b", "b"},
        {"a/b/../../c", "c"},
        {"a/../../c", "../c"},
        {"../x", "../x"},
        {"/../x", "/x"},
        {"//a///b", "/a/b"},
        {"a/./", "a/"},
        {"./", ""},
        {"x/.", "x/."},
        {"a/..", "a/.."},
        {"file./x", "file./x"},
        {"a/.../b", "a/.../b"},
        {".hidden/x", ".hidden/x"},
        {"data/image.png", "data/image.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::normalizePath(c.input), c.expected) << "input: " << c.input;
}

TEST(FileSystemPaths, NormalizeResourcePathDropsLeadingSlash)
{
    EXPECT_EQ(Tovan2::normalizeResourcePath("\\images\\a.png"), "images/a.png");
    EXPECT_EQ(Tovan2::normalizeResourcePath("images/a.png"), "images/a.png");
    EXPECT_EQ(Tovan2::normalizeResourcePath(""), "");
}

TEST(FileSystemPaths, MakeSafeFileName)
{
    // An escape is "#" plus the code point in upper-case hex without padding, so a tab becomes
    // "#9". Device names are matched in upper case on the text before the first dot, and escaping
    // their first letter is enough: "LPT9.a.b" turns into "#4CPT9.a.b". Since nothing ends an
    // escape, U+00E9 followed by "1" and the single character U+0E91 both give "#E91". The literal
    // is split before the "1" because a hex escape would otherwise swallow that digit.
    const Case cases[] = {
        {".hidden", "#2Ehidden"},
        {"name.", "name#2E"},
        {" lead", "#20lead"},
        {"trail ", "trail "},
        {"CON", "#43ON"},
        {"CON.txt", "#43ON.txt"},
        {"con", "con"},
        {"CONSOLE", "CONSOLE"},
        {"CLOCK$", "#43LOCK$"},
        {"LPT9.a.b", "#4CPT9.a.b"},
        {"COM0", "#43OM0"},
        {"a:b", "a#3Ab"},
        {"\xC3\xA9", "#E9"},
        {"\xC3\xA9"
         "1",
         "#E91"},
        {"\xE0\xBA\x91", "#E91"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "#65E5#672C"},
        {"\xF0\x9F\x98\x80", "#1F600"},
        {"#", "#23"},
        {"*+#:?[]|<>/\\\"", "#2A#2B#23#3A#3F#5B#5D#7C#3C#3E#2F#5C#22"},
        {"a\tb", "a#9b"},
        {"~\x7F", "~#7F"},
        {".", "#2E"},
        {"..", "#2E#2E"},
        {"a.b", "a.b"},
        {"", ""},
        {"<untitled>", "#3Cuntitled#3E"},
        // A lone continuation byte and a sequence cut short are taken byte by byte.
        {"\x80x", "#80x"},
        {"x\xE6\x97", "x#E6#97"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::makeSafeFileName(c.input), c.expected) << "input: " << c.input;
}

TEST(FileSystemPaths, UnambiguousFileNamesEndEachEscape)
{
    // Hides the outer Case inside this test.
    struct Case
    {
        const char* input;
        const char* expected;
    };
    // The closing semicolon keeps apart what the plain form merges: U+00E9 and "1" give "#E9;1",
    // while U+0E91 gives "#E91;". A "#" in the input is escaped too, so text that already looks
    // like an escape can't be taken for one. In the last row C3 announces a two-byte sequence but
    // 41 can't continue it, so C3 alone is escaped and "A" is read afresh.
    const Case cases[] = {
        {"Ann Lee", "Ann Lee"},
        {"\xC3\xA9"
         "1",
         "#E9;1"},
        {"\xE0\xBA\x91", "#E91;"},
        {"\xC3\xA0"
         "1",
         "#E0;1"},
        {"\xE0\xB8\x81", "#E01;"},
        {"#E9;", "#23;E9;"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "#65E5;#672C;"},
        {"\xF0\x9F\x98\x80", "#1F600;"},
        {"CON", "#43;ON"},
        {".a.", "#2E;a#2E;"},
        {" a", "#20;a"},
        {"a:b", "a#3A;b"},
        {"", ""},
        // Bytes that are no UTF-8 never read as the character of the same number.
        {"\xE9", "#XE9;"},
        {"x\xE6\x97", "x#XE6;#X97;"},
        {"\xC3\x41", "#XC3;A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tovan2::makeUnambiguousFileName(c.input), c.expected) << "input: " << c.input;
}

TEST(FileSystemPaths, PathParts)
{
    // The text after the last dot is lower-cased, but a name without a dot comes back whole and in
    // its own case.
    EXPECT_EQ(Tovan2::getFileExtension("Image.PNG"), "png");
    EXPECT_EQ(Tovan2::getFileExtension("file."), "");
    EXPECT_EQ(Tovan2::getFileExtension("README"), "README");
    EXPECT_EQ(Tovan2::getFileExtension("a.tar.GZ"), "gz");

    // Only a dot after the last separator counts, with either kind of slash, and the separators
    // themselves are not rewritten.
    EXPECT_EQ(Tovan2::removeExtension("dir.d/file"), "dir.d/file");
    EXPECT_EQ(Tovan2::removeExtension("dir/file.txt"), "dir/file");
    EXPECT_EQ(Tovan2::removeExtension("dir\\a.b\\file"), "dir\\a.b\\file");
    EXPECT_EQ(Tovan2::removeExtension("file"), "file");

    // The folder part is normalised on the way out and carries no trailing slash.
    EXPECT_EQ(Tovan2::getDirectoryPart("file.txt"), "");
    EXPECT_EQ(Tovan2::getDirectoryPart(""), "");
    EXPECT_EQ(Tovan2::getDirectoryPart("a\\b\\c.txt"), "a/b");
    EXPECT_EQ(Tovan2::getDirectoryPart("a//b/./c.txt"), "a/b");

    EXPECT_EQ(Tovan2::getFileNamePart("a/b/c.txt"), "c.txt");
    EXPECT_EQ(Tovan2::getFileNamePart("c.txt"), "c.txt");
    EXPECT_EQ(Tovan2::getFileNamePart("a/b/"), "");
}

TEST(FileSystemPaths, LowerCodePoint)
{
    // The result is UTF-8 text, not a number, because one code point may become two: U+0130 gives
    // "i" followed by U+0307, whose bytes are CC 87.
    EXPECT_EQ(Tovan2::lowerCodePoint(0x0130), "i\xCC\x87");
    EXPECT_EQ(Tovan2::lowerCodePoint(0x0041), "a");
    EXPECT_EQ(Tovan2::lowerCodePoint(0x0061), "a");
    EXPECT_EQ(Tovan2::lowerCodePoint(0), "");
    EXPECT_EQ(Tovan2::lowerCodePoint(0x00C9), "\xC3\xA9");
    EXPECT_EQ(Tovan2::lowerCodePoint(0x1F88), "\xE1\xBE\x80");      // title case
    EXPECT_EQ(Tovan2::lowerCodePoint(0x10400), "\xF0\x90\x90\xA8"); // Deseret
    EXPECT_EQ(Tovan2::lowerCodePoint(0x216B), "\xE2\x85\xAB");      // Roman numeral: unchanged
    EXPECT_EQ(Tovan2::lowerCodePoint(0x1E9E), "\xE1\xBA\x9E");      // added after 5.0: unchanged
}

// The malformed input is built with an explicit length of 6, because it contains a zero byte at
// which a plain literal would end.
TEST(FileSystemPaths, ToLowerUnicode)
{
    EXPECT_EQ(Tovan2::toLowerUnicode("Hello WORLD"), "hello world");
    // U+0130 grows here from two bytes to three, so a result may be longer than its input and
    // can't be written over it in place.
    EXPECT_EQ(Tovan2::toLowerUnicode("\xC3\x80"
                                     "BC \xC4\xB0 \xCE\xA9"),
              "\xC3\xA0"
              "bc i\xCC\x87 \xCF\x89");
    EXPECT_EQ(Tovan2::toLowerUnicode("\xE2\x92\xB6"), "\xE2\x92\xB6"); // circled letter stays
    // Malformed bytes pass through unchanged, including a sequence cut off at the end.
    EXPECT_EQ(Tovan2::toLowerUnicode(std::string("\x80"
                                                 "A\xC0\x00Z\xC3",
                                                 6)),
              std::string("\x80"
                          "a\xC0\x00z\xC3",
                          6));
}

TEST(FileMode, ScrambledFileName)
{
    // Mode 1 follows the default: it leaves the name alone while the default is 0 and adds the
    // suffix once it is 6. Modes 0 and 2 return the name as given, backslashes included, while 4
    // also normalises the path before adding ".!".
    Tovan2::setDefaultFileMode(0);
    EXPECT_EQ(Tovan2::scrambledFileName("a\\b.xml", 0), "a\\b.xml");
    EXPECT_EQ(Tovan2::scrambledFileName("a\\b.xml", 4), "a/b.xml.!");
    EXPECT_EQ(Tovan2::scrambledFileName("a.xml", 6), "a.xml.!");
    EXPECT_EQ(Tovan2::scrambledFileName("a.xml", 1), "a.xml");
    Tovan2::setDefaultFileMode(6);
    EXPECT_EQ(Tovan2::scrambledFileName("a.xml", 1), "a.xml.!");
    EXPECT_EQ(Tovan2::scrambledFileName("a.xml", 2), "a.xml");
    // The default belongs to the process, so leaving 6 behind would change the results of later
    // tests that use mode 1.
    Tovan2::setDefaultFileMode(0);
}

} // namespace
