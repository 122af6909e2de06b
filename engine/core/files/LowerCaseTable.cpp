/*
 * Compiles the generated mapping rows into one constant array and finds code points in it by
 * binary search, which works only while the rows stay in ascending source order.
 */
#include "engine/core/files/LowerCaseTable.h"

#include <algorithm>
#include <iterator>

namespace Tovan2
{

namespace
{

constexpr LowerCaseEntry s_table[] = {
#include "engine/core/files/LowerCaseTableData.inc"
};

} // namespace

const LowerCaseEntry* lowerCaseTable()
{
    return s_table;
}

size_t lowerCaseTableSize()
{
    return std::size(s_table);
}

const LowerCaseEntry* findLowerCase(uint32_t codePoint)
{
    const LowerCaseEntry* end = std::end(s_table);
    const LowerCaseEntry* it =
        std::lower_bound(std::begin(s_table), end, codePoint,
                         [](const LowerCaseEntry& e, uint32_t c) { return e.source < c; });
    // On a miss the search stops at the next larger source or at the end, so the end is tested
    // before the entry is read.
    return (it != end && it->source == codePoint) ? it : nullptr;
}

} // namespace Tovan2
