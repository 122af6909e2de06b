/*
 * Defines the numbers shared by callers, state tables and the pixel code. Apart from Result, whose
 * values are its own, they must keep their Direct3D 9 values, gaps included, because they are
 * passed on as plain numbers. Several parts of the code also calculate with them, such as the
 * vertex parsing with the float types and the format masks.
 */
#pragma once
// Numbers of the Direct3D 9 interface that the renderer passes through unchanged. Keys of state
// tables are scoped enums; values that callers combine or pass as plain numbers (blend factors,
// flags) are unscoped enums in small namespaces, so they convert to uint32_t without casts.
#include <cstdint>

namespace platform::d3d9
{

// Every call returns one of these; only Ok is success.
enum class Result
{
    Ok,
    InvalidCall,
    NotAvailable,
    DeviceLost,
    DeviceNotReset,
    OutOfVideoMemory,
    OutOfMemory,
};

inline bool succeeded(Result result)
{
    // NotAvailable and the device states count as failures too; a caller that wants to recover
    // must compare the value itself.
    return result == Result::Ok;
}

// The version the creation function expects.
constexpr uint32_t SdkVersion = 32;

enum class Format : uint32_t
{
    Unknown = 0,
    R8G8B8 = 20,
    // Channels are named from the highest byte down, so a pixel is 0xAARRGGBB, the order that
    // unpack in the blending code expects.
    A8R8G8B8 = 21,
    // The same layout with the top byte unused.
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    P8 = 41,
    D32 = 71,
    D24S8 = 75,
    D24X8 = 77,
    D16 = 80,
    // The index formats give 2 and 4 bytes per index; IndexBuffer::indexSize takes any format but
    // Index32 as 2.
    Index16 = 101,
    Index32 = 102,
};

enum class Pool : uint32_t
{
    Default = 0,
    Managed = 1,
    SystemMem = 2,
    Scratch = 3,
};

enum class DeviceType : uint32_t
{
    Hal = 1,
    Ref = 2,
    Software = 3,
};

enum class ResourceType : uint32_t
{
    Surface = 1,
    Texture = 3,
    VertexBuffer = 6,
    IndexBuffer = 7,
};

enum class PrimitiveType : uint32_t
{
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    // A list takes 3 vertices per triangle, while a strip or fan takes 2 more than its triangles:
    // 4 triangles need 12 or 6.
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

enum class TransformState : uint32_t
{
    View = 2,
    Projection = 3,
    // The first of the world matrices, which is why it lies far above the others; a table indexed
    // by these values needs more than 256 entries.
    World = 256,
};

enum class RenderState : uint32_t
{
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    LastPixel = 16,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    DitherEnable = 26,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    StencilEnable = 52,
    TextureFactor = 60,
    Clipping = 136,
    Lighting = 137,
    Ambient = 139,
    ColorVertex = 141,
    ColorWriteEnable = 168,
    BlendOp = 171,
    ScissorTestEnable = 174,
    BlendFactor = 193,
    SeparateAlphaBlendEnable = 206,
    SrcBlendAlpha = 207,
    DestBlendAlpha = 208,
    BlendOpAlpha = 209,
};
// Render states are kept in a table of this many entries; higher numbers are refused.
constexpr uint32_t RenderStateCount = 256;

enum class TextureStageState : uint32_t
{
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    TexCoordIndex = 11,
    TextureTransformFlags = 24,
    ColorArg0 = 26,
    AlphaArg0 = 27,
    ResultArg = 28,
};
// The states are numbered from 1 and used directly as an index, so 33 entries allow numbers up to
// 32.
constexpr uint32_t TextureStageStateCount = 33;
constexpr uint32_t TextureStageCount = 8;

enum class SamplerState : uint32_t
{
    AddressU = 1,
    AddressV = 2,
    AddressW = 3,
    BorderColor = 4,
    MagFilter = 5,
    MinFilter = 6,
    MipFilter = 7,
    MipMapLodBias = 8,
    MaxMipLevel = 9,
    MaxAnisotropy = 10,
};
// Entry 0 is unused and the highest index is 13.
constexpr uint32_t SamplerStateCount = 14;

namespace blend
{
enum : uint32_t
{
    // Numbering starts at 1, so a zero is no factor; factorFor treats it, like the gap at 12 and
    // 13, as One.
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
    SrcAlphaSat = 11,
    BlendFactor = 14,
    InvBlendFactor = 15,
};
}

namespace blendop
{
enum : uint32_t
{
    Add = 1,
    Subtract = 2,
    // Destination minus source, the reverse of Subtract.
    RevSubtract = 3,
    Min = 4,
    Max = 5,
};
}

namespace cull
{
enum : uint32_t
{
    // The value names the winding that is dropped, not the one that is drawn.
    None = 1,
    Clockwise = 2,
    CounterClockwise = 3,
};
}

namespace cmp
{
enum : uint32_t
{
    // One less than the value is a set of bits: 1 for less, 2 for equal, 4 for greater. LessEqual
    // is 4, so 3, which is less or equal.
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};
}

namespace shade
{
enum : uint32_t
{
    Flat = 1,
    Gouraud = 2,
};
}

namespace fill
{
enum : uint32_t
{
    Point = 1,
    Wireframe = 2,
    Solid = 3,
};
}

namespace textureop
{
enum : uint32_t
{
    Disable = 1,
    SelectArg1 = 2,
    SelectArg2 = 3,
    Modulate = 4,
    Modulate2x = 5,
    Modulate4x = 6,
    Add = 7,
    // Adds the arguments and takes off one half, so a middle grey changes nothing.
    AddSigned = 8,
    Subtract = 10,
};
}

// Texture stage arguments; Complement and AlphaReplicate are modifier bits.
namespace textureArg
{
enum : uint32_t
{
    Diffuse = 0,
    Current = 1,
    Texture = 2,
    TFactor = 3,
    // Separates the source from the modifiers: 0x12 is Texture with Complement.
    SelectMask = 0xF,
    Complement = 0x10,
    AlphaReplicate = 0x20,
};
}

namespace address
{
enum : uint32_t
{
    Wrap = 1,
    Mirror = 2,
    Clamp = 3,
    Border = 4,
    MirrorOnce = 5,
};
}

namespace filter
{
enum : uint32_t
{
    // As the mip filter, this turns mipmapping off.
    None = 0,
    Point = 1,
    Linear = 2,
    Anisotropic = 3,
};
}

namespace usage
{
enum : uint32_t
{
    RenderTarget = 0x1,
    DepthStencil = 0x2,
    WriteOnly = 0x8,
    SoftwareProcessing = 0x10,
    // BufferStorage::lock accepts Discard and NoOverwrite only for buffers with this bit.
    Dynamic = 0x200,
};
}

namespace lock
{
enum : uint32_t
{
    ReadOnly = 0x10,
    NoSysLock = 0x800,
    NoOverwrite = 0x1000,
    Discard = 0x2000,
    DoNotWait = 0x4000,
    NoDirtyUpdate = 0x8000,
};
}

namespace clear
{
enum : uint32_t
{
    Target = 1,
    ZBuffer = 2,
    Stencil = 4,
};
}

// Flexible vertex format bits.
namespace fvf
{
enum : uint32_t
{
    Xyz = 0x002,
    XyzRhw = 0x004,
    // The position is a code under this mask, not a set of separate flags, so it must be compared
    // after masking.
    PositionMask = 0x00E,
    Normal = 0x010,
    PSize = 0x020,
    Diffuse = 0x040,
    Specular = 0x080,
    // Holds a count, not flags: 0x100 is one coordinate set, 0x200 two and 0x300 three.
    TexCountMask = 0xF00,
    TexCountShift = 8,
    Tex1 = 0x100,
};
}

namespace declType
{
enum : uint8_t
{
    // Float types are one below their component count; VertexDeclaration::parse relies on this for
    // components and bytes.
    Float1 = 0,
    Float2 = 1,
    Float3 = 2,
    Float4 = 3,
    Color = 4,
    Unused = 17,
};
}

namespace declUsage
{
enum : uint8_t
{
    Position = 0,
    Normal = 3,
    TexCoord = 5,
    // A position already in screen space, which parse accepts only as Float4.
    PositionT = 9,
    Color = 10,
};
}

namespace create
{
enum : uint32_t
{
    FpuPreserve = 0x2,
    Multithreaded = 0x4,
    // A device is created with exactly one of the three vertex processing bits; the other flags
    // may be added to it.
    SoftwareVertexProcessing = 0x20,
    HardwareVertexProcessing = 0x40,
    MixedVertexProcessing = 0x80,
};
}

enum class SwapEffect : uint32_t
{
    Discard = 1,
    Flip = 2,
    Copy = 3,
};

namespace presentInterval
{
enum : uint32_t
{
    Default = 0,
    One = 1,
    // The top bit is set, so the value needs an unsigned type.
    Immediate = 0x80000000u,
};
}

namespace presentFlag
{
enum : uint32_t
{
    LockableBackBuffer = 0x1,
};
}

// Capability bits reported in Caps.
namespace devCaps
{
enum : uint32_t
{
    HwTransformAndLight = 0x10000,
};
}
namespace miscCaps
{
enum : uint32_t
{
    BlendOp = 0x800,
    SeparateAlphaBlend = 0x20000,
};
}
namespace textureCaps
{
enum : uint32_t
{
    Pow2 = 0x2,
    Alpha = 0x4,
    SquareOnly = 0x20,
    // Together with Pow2 this means that other sizes work under restrictions, so Pow2 alone does
    // not settle whether they can be used.
    NonPow2Conditional = 0x100,
};
}

} // namespace platform::d3d9
