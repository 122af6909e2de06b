#pragma once
// Fonts looked up by resource name for the text nodes.
#include <memory>
#include <string>

namespace Tovan2
{

class Font;

// The font of the resource of that name, in that section when the section is not empty; empty when
// there is no resource manager, no such resource, or it is no font.
std::shared_ptr<Font> findFontByName(const std::string& name, const std::string& section);

} // namespace Tovan2
