// The particle kit's reader over memory: reads end at the buffer's end and seeks stay inside it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/particles/PyroMemFile.h"

namespace
{

using Tovan2::MemoryBuffer_t;
using Tovan2::PyroMemFile;

// Copies the text without a terminator, so the buffer's size is the text's length. The copy is
// skipped for empty text, where the buffer's data pointer may be null.
std::shared_ptr<const MemoryBuffer_t<unsigned char>> bufferOf(const std::string& text)
{
    auto buffer = std::make_shared<MemoryBuffer_t<unsigned char>>();
    buffer->resize(int32_t(text.size()));
    if (!text.empty())
        std::memcpy(buffer->data(), text.data(), text.size());
    return buffer;
}

// Each read moves the position by what it delivered: 4 of 6 bytes, then 2 of the 8 asked for, then
// none. A negative count and a write both return 0 and leave the position at 6.
TEST(PyroMemFile, ReadsStopAtTheEnd)
{
    PyroMemFile file(bufferOf("abcdef"));
    char out[8] = {};
    EXPECT_EQ(file.read(out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(file.tell(), 4);
    EXPECT_EQ(file.read(out, 8), 2) << "only what is left";
    EXPECT_EQ(std::string(out, 2), "ef");
    EXPECT_EQ(file.read(out, 8), 0);
    EXPECT_EQ(file.read(out, -3), 0);
    EXPECT_EQ(file.tell(), 6);
    EXPECT_EQ(file.write("x", 1), 0);
}

// A successful seek returns the new position, and one outside 0 to 6 returns -1 and stays put.
// ORIGIN_END counts backwards, so 1 gives 5 and -1 is refused. The unknown origin 7 returns 0
// without moving, and the largest offset added to 3 must not wrap round.
TEST(PyroMemFile, SeeksFromEachOriginAndNeverLeaveTheBuffer)
{
    struct Case
    {
        int32_t start, offset;
        int origin;
        int32_t result, position;
    };
    const Case cases[] = {
        {3, 2, PyroMemFile::ORIGIN_BEGIN, 2, 2},
        {3, 6, PyroMemFile::ORIGIN_BEGIN, 6, 6},
        {3, 7, PyroMemFile::ORIGIN_BEGIN, -1, 3},
        {3, -1, PyroMemFile::ORIGIN_BEGIN, -1, 3},
        {3, 2, PyroMemFile::ORIGIN_CURRENT, 5, 5},
        {3, -4, PyroMemFile::ORIGIN_CURRENT, -1, 3},
        {3, 1, PyroMemFile::ORIGIN_END, 5, 5},
        {3, 0, PyroMemFile::ORIGIN_END, 6, 6},
        {3, -1, PyroMemFile::ORIGIN_END, -1, 3},
        {3, 2, 7, 0, 3},
        {3, 0x7FFFFFFF, PyroMemFile::ORIGIN_CURRENT, -1, 3},
    };
    for (const Case& c : cases)
    {
        PyroMemFile file(bufferOf("abcdef"));
        ASSERT_EQ(file.seek(c.start, PyroMemFile::ORIGIN_BEGIN), c.start);
        EXPECT_EQ(file.seek(c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(file.tell(), c.position);
    }
}

// Without a buffer the size is 0, which leaves 0 as the one position a seek can reach.
TEST(PyroMemFile, NoBufferIsAnEmptyFile)
{
    PyroMemFile file(nullptr);
    char out[2];
    EXPECT_EQ(file.read(out, 2), 0);
    EXPECT_EQ(file.seek(0, PyroMemFile::ORIGIN_END), 0);
    EXPECT_EQ(file.seek(1, PyroMemFile::ORIGIN_BEGIN), -1);
}

} // namespace
