/*
 * Describes the vertex layout to the device and wraps the resulting declaration in an owning
 * object, or gives null on refusal.
 */
#include "engine/render/renderer/d3d9/VertexDeclarationD3D.h"

#include "engine/render/image/VertexBuffer.h"

namespace Tovan2
{

namespace d3d = platform::d3d9;

// Catches a change in the vertex's size, but not swapped fields of equal size.
static_assert(sizeof(BufferVertex) == VertexDeclarationD3D::STRIDE, "the declaration describes BufferVertex");

std::unique_ptr<VertexDeclarationD3D> VertexDeclarationD3D::create(d3d::iDevice& device)
{
    // Each offset is the sum of the sizes before it: 12 + 4 = 16, and 16 + 8 = 24.
    static const d3d::VertexElement elements[] = {
        {0, 0, d3d::declType::Float3, 0, d3d::declUsage::Position, 0},
        {0, 12, d3d::declType::Color, 0, d3d::declUsage::Color, 0},
        {0, 16, d3d::declType::Float2, 0, d3d::declUsage::TexCoord, 0},
        d3d::declarationEnd(),
    };
    std::shared_ptr<d3d::VertexDeclaration> declaration;
    if (!d3d::succeeded(device.createVertexDeclaration(elements, declaration)) || !declaration)
        return nullptr;
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<VertexDeclarationD3D>(new VertexDeclarationD3D(std::move(declaration)));
}

VertexDeclarationD3D::VertexDeclarationD3D(std::shared_ptr<d3d::VertexDeclaration> declaration)
    : m_declaration(std::move(declaration))
{
}

VertexDeclarationD3D::~VertexDeclarationD3D() = default;

} // namespace Tovan2
