#pragma once
// Strict UTF-8: the length of one well-formed sequence, with no overlong forms, surrogates or code
// points past U+10FFFF.
#include <cstddef>

namespace Tovan2
{

// The length (1 to 4) of the well-formed sequence that starts at p and ends before end; 0 when the
// bytes there are not one.
size_t wellFormedUtf8Length(const unsigned char* p, const unsigned char* end);

} // namespace Tovan2
