#pragma once
// The layout of the buffer vertex for the device: position as three floats at offset 0, the
// packed colour at 12, texture coordinates as two floats at 16 (24 bytes a vertex).
#include <memory>

#include "platform/d3d9/Device.h"

namespace Tovan2
{

class VertexDeclarationD3D
{
public:
    static constexpr uint32_t STRIDE = 24;

    // Null when the device refuses the declaration.
    static std::unique_ptr<VertexDeclarationD3D> create(platform::d3d9::iDevice& device);
    ~VertexDeclarationD3D();
    VertexDeclarationD3D(const VertexDeclarationD3D&) = delete;
    VertexDeclarationD3D& operator=(const VertexDeclarationD3D&) = delete;

    const std::shared_ptr<platform::d3d9::VertexDeclaration>& get() const { return m_declaration; }

private:
    explicit VertexDeclarationD3D(std::shared_ptr<platform::d3d9::VertexDeclaration> declaration);

    std::shared_ptr<platform::d3d9::VertexDeclaration> m_declaration;
};

} // namespace Tovan2
