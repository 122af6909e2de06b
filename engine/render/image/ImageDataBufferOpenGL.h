#pragma once
// An OpenGL image that is also a render target. The frame is drawn into the window's frame buffer
// and then either read back into the pixels (when the CPU wrote them since, the pixels are the
// authoritative copy) or copied straight into the texture, whose rows then stand upside down.
// The OpenGL back end supplies beginDraw, endDraw and createGraphics; this class keeps the state
// they share with the CPU side.
#include "engine/render/image/ImageDataOpenGL.h"
#include "engine/render/image/RenderTarget.h"

namespace Tovan2
{

class ImageDataBufferOpenGL : public ImageDataOpenGL, public iRenderTarget
{
public:
    struct Viewport
    {
        int x = 0, y = 0, width = 0, height = 0;
    };

    // The target covers the whole texture: the view and the viewport must have the same size, or
    // the drawing would be scaled.
    ImageDataBufferOpenGL(Renderer* renderer, const std::string& name, int width, int height,
                          int textureWidth, int textureHeight, bool alpha);
    ~ImageDataBufferOpenGL() override;

    // Makes the device copy again.
    void createSurface() override;

    // The pixels hold the image's content; the texture must start from them.
    bool arePixelsAuthoritative() const { return m_pixelsAuthoritative; }
    // The texture holds a copy of the frame buffer, rows upside down; drawing flips v.
    bool isTextureFlipped() const { return m_textureFlipped; }

    // endDraw after reading the frame back into the pixels (bottom row first, as the frame buffer
    // gives them): puts the rows upright and hands the texture the new pixels at the next bind.
    void takeReadBack();
    // endDraw after copying the frame buffer straight into the texture.
    void takeTextureCopy();

    const Viewport& getSavedViewport() const { return m_savedViewport; }
    void setSavedViewport(const Viewport& viewport) { m_savedViewport = viewport; }

protected:
    bool doUnlock() override;

private:
    bool m_pixelsAuthoritative = false;
    bool m_textureFlipped = false;
    Viewport m_savedViewport;
};

} // namespace Tovan2
