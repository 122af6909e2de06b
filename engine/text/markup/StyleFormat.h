#pragma once
// The handlers of the markup tags. Each answers to one or two tag names; the index of the name
// (0 for the opening name, 1 for the second) tells it what to do. Values that cannot be read are
// logged and change nothing.
#include "engine/core/containers/ROVodiru.h"

#include <string>

namespace Tovan2
{

class iStyleHost;

class StyleFormat
{
public:
    virtual ~StyleFormat();

    virtual void apply(int index, const std::string& value, iStyleHost& host) = 0;

    void addName(const std::string& name) { m_names.pushBack(name); }
    const ROVodiru<std::string>& getNames() const { return m_names; }

private:
    ROVodiru<std::string> m_names;
};

// "br": ends the line.
class FormatNewLine : public StyleFormat
{
public:
    FormatNewLine();
    void apply(int index, const std::string& value, iStyleHost& host) override;
};

// "color" = colour [, layer]: a packed ARGB colour ("#", "0x" or bare hexadecimal) for a font layer
// (0 when not given), pushed; "/color" pops it.
class FormatColor : public StyleFormat
{
public:
    FormatColor();
    void apply(int index, const std::string& value, iStyleHost& host) override;
};

// "font" = name, section: the current font is pushed and the named one becomes current; "/font"
// brings the pushed one back. A font that is not there is logged once per parser, so once per text.
class FormatFont : public StyleFormat
{
public:
    FormatFont();
    void apply(int index, const std::string& value, iStyleHost& host) override;

private:
    bool m_missingLogged = false;
};

// "image" = name, section, placement (left, center, right, inline), flow (none, single, multi).
class FormatImage : public StyleFormat
{
public:
    FormatImage();
    void apply(int index, const std::string& value, iStyleHost& host) override;
};

// "wrapstyle", "alignv", "alignh" = a word of the setting: the current value is pushed and the word
// (when it is one of the setting's) becomes current; the closing tag brings the pushed one back.
class FormatWrapStyle : public StyleFormat
{
public:
    FormatWrapStyle();
    void apply(int index, const std::string& value, iStyleHost& host) override;
};

class FormatAlignV : public StyleFormat
{
public:
    FormatAlignV();
    void apply(int index, const std::string& value, iStyleHost& host) override;
};

class FormatAlignH : public StyleFormat
{
public:
    FormatAlignH();
    void apply(int index, const std::string& value, iStyleHost& host) override;
};

// "tabs" = stops: replaces the tab stops; "tab" moves the pen to the next stop, "tab" = n to stop n.
class FormatTab : public StyleFormat
{
public:
    FormatTab();
    void apply(int index, const std::string& value, iStyleHost& host) override;
};

// "width" = pixels: the text's new width, which later lines wrap and align against.
class FormatWidth : public StyleFormat
{
public:
    FormatWidth();
    void apply(int index, const std::string& value, iStyleHost& host) override;
};

} // namespace Tovan2
