#pragma once
// The lower-case mapping of upper-case and title-case letters (Unicode 5.0 repertoire),
// generated from the Unicode data by tools/unicode/make_lower_case_table.py.
#include <cstddef>
#include <cstdint>

namespace Tovan2
{

struct LowerCaseEntry
{
    uint32_t source;
    uint32_t targets[4]; // unused slots are 0
};

// The table, sorted by source code point.
const LowerCaseEntry* lowerCaseTable();
size_t lowerCaseTableSize();

// The entry for the code point, or null when it has no lower-case form.
const LowerCaseEntry* findLowerCase(uint32_t codePoint);

} // namespace Tovan2
