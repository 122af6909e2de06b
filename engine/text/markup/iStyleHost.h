#pragma once
// What the markup tags need of the styled text they appear in: its layout state, line breaks,
// fonts and images looked up by name, and its size.
#include <memory>
#include <string>

namespace Tovan2
{

class Font;
struct StyleState;

// An inline image placed among the runs.
class iStyleImage
{
public:
    virtual ~iStyleImage() = default;
    virtual float getWidth() const = 0;
    virtual float getHeight() const = 0;
    virtual float getX() const = 0;
    virtual float getY() const = 0;
    virtual void setX(float x) = 0;
    virtual void setY(float y) = 0;
};

class iStyleHost
{
public:
    virtual ~iStyleHost() = default;

    virtual StyleState& getStyleState() = 0;
    // Finishes the current line; the pen goes to the start of the next one.
    virtual void newLine() = 0;
    // Makes the font current for the runs that follow.
    virtual void setFont(const std::shared_ptr<Font>& font) = 0;
    // The font of that name in that section (any section when the section is empty); empty when
    // there is none.
    virtual std::shared_ptr<Font> findFont(const std::string& name, const std::string& section) = 0;
    // An image of the named image resource at (x, y), not yet listed; empty when there is none.
    virtual std::shared_ptr<iStyleImage> createImage(const std::string& name, const std::string& section,
                                                     float x, float y) = 0;
    // Lists the image among the text's images (drawn with it, avoided by its lines).
    virtual void addImage(const std::shared_ptr<iStyleImage>& image) = 0;
    virtual float getWidth() const = 0;
    virtual float getHeight() const = 0;
    virtual void setWidth(float width) = 0;
    virtual void setHeight(float height) = 0;
};

} // namespace Tovan2
