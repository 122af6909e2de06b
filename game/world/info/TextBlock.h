#pragma once
// The information text that objects write about themselves: pieces of any size are appended, cut
// into lines at line breaks, and each finished line keeps the colour current when it ended.
#include "engine/core/geometry/Color.h"

#include <string>
#include <vector>

class TextBlock
{
public:
    // Appends the piece; every line break in it ends a line. Returns the block for chaining.
    TextBlock& addText(const std::string& text);

    // Writers set it before appending; it colours the lines that end after.
    Tovan2::Color color;
    std::vector<std::string> lines;
    std::vector<Tovan2::Color> lineColors;
    std::string pending;

private:
    void endLine();
};
