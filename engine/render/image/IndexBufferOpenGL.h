#pragma once
// The OpenGL back end's index buffer: plain memory, given back by releaseDevice.
#include <memory>

#include "engine/render/image/IndexBuffer.h"

namespace Tovan2
{

class IndexBufferOpenGL : public IndexBuffer
{
public:
    explicit IndexBufferOpenGL(int capacity);
    ~IndexBufferOpenGL() override;

    void* data() override;
    void releaseDevice() override;

protected:
    // Fails once the memory is released (or could not be had), so nobody writes through null.
    bool doLock(int flags) override;

private:
    std::unique_ptr<uint16_t[]> m_indices;
};

} // namespace Tovan2
