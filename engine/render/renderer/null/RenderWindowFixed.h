#pragma once
// A window of a fixed size with no system window behind it: what headless runs of a renderer
// draw for (tests, benchmarks, frames rendered into memory).
#include "engine/render/renderer/RenderWindow.h"

namespace Tovan2
{

class RenderWindowFixed : public iRenderWindow
{
public:
    RenderWindowFixed(int width, int height) : m_width(width), m_height(height) {}
    ~RenderWindowFixed() override;

    int getViewWidth() const override { return m_width; }
    int getViewHeight() const override { return m_height; }
    bool isFullScreen() const override { return m_fullScreen; }
    bool isMinimized() const override { return false; }
    void updateCursor() override { ++m_cursorUpdates; }

    void setSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    void setFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    int getCursorUpdateCount() const { return m_cursorUpdates; }

private:
    int m_width;
    int m_height;
    bool m_fullScreen = false;
    int m_cursorUpdates = 0;
};

} // namespace Tovan2
