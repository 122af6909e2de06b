#pragma once
// The markup of styled texts: tags in square brackets ("[color=#ff0000]", "[/color]", "[br]") that
// change how the following text looks and flows. The parser hands a tag to the first handler that
// answers to its name (exact and case-sensitive); an unknown tag does nothing.
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/object/BaseObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{

class iStyleHost;
class StyleFormat;

// A tag as it stands in a text: the name runs to the first "]" or "=", the value from the "=" to the
// next "]"; an unclosed tag runs to the end of the text.
struct StyleTag
{
    std::string name;
    std::string value;
    // The index of the closing "]" (or the text's length when there is none).
    size_t end = 0;
};

// The tag whose "[" stands at index start of the text's characters.
StyleTag readStyleTag(const std::vector<uint32_t>& text, size_t start);

// The words of the settings, in index order; a word not among them gives -1.
int wrapStyleOf(const std::string& word);
int alignVOf(const std::string& word);
int alignHOf(const std::string& word);

class StyleParser : public BaseObject
{
public:
    // The handlers in their order: br, color, font, image, wrapstyle, alignv, alignh, tabs and tab,
    // width.
    StyleParser();
    ~StyleParser() override;

    // True when a handler answers to the name (and has applied the value).
    bool apply(const std::string& name, const std::string& value, iStyleHost& host);

private:
    ROVodiru<std::shared_ptr<StyleFormat>> m_formats;
};

} // namespace Tovan2
