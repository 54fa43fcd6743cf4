#pragma once
// The vocabulary of the device: state names, their values and the plain
// records the device takes. The numbers are those of the Direct3D 8 interface
// the engine was designed against, so values written into scripts and tables
// (cull mode 3, blend mode numbers, FVF 0x252, usage 0x248) keep their meaning.

#include <cstdint>

#include "platform/math/Vector.h"

namespace kelmar::gpu {

// A packed 32-bit colour: alpha in the top byte, then red, green, blue.
using Color = std::uint32_t;

constexpr Color colorArgb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// A colour as four floats, red first (lights and materials).
struct ColorValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

enum class RenderState : std::uint32_t {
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
    FogColor = 34,
    FogTableMode = 35,
    FogStart = 36,  // float bits
    FogEnd = 37,    // float bits
    FogDensity = 38,  // float bits
    RangeFogEnable = 48,
    StencilEnable = 52,
    StencilFail = 53,
    StencilZFail = 54,
    StencilPass = 55,
    StencilFunc = 56,
    StencilRef = 57,
    StencilMask = 58,
    StencilWriteMask = 59,
    TextureFactor = 60,
    Clipping = 136,
    Lighting = 137,
    Ambient = 139,
    FogVertexMode = 140,
    ColorVertex = 141,
    LocalViewer = 142,
    NormalizeNormals = 143,
    DiffuseMaterialSource = 145,
    SpecularMaterialSource = 146,
    AmbientMaterialSource = 147,
    EmissiveMaterialSource = 148,
    VertexBlend = 151,
    SoftwareVertexProcessing = 153,
    PointSize = 154,     // float bits
    PointSizeMin = 155,  // float bits
    PointSpriteEnable = 156,
    PointScaleEnable = 157,
    PointScaleA = 158,  // float bits
    PointScaleB = 159,  // float bits
    PointScaleC = 160,  // float bits
    MultisampleAntialias = 161,
    MultisampleMask = 162,
    PointSizeMax = 166,  // float bits
    ColorWriteEnable = 168,
    BlendOp = 171,
};
// Render-state numbers run below this bound; the device keeps them in an array.
constexpr std::uint32_t kRenderStateCount = 176;

enum class TextureStageState : std::uint32_t {
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    TexCoordIndex = 11,
    AddressU = 13,
    AddressV = 14,
    BorderColor = 15,
    MagFilter = 16,
    MinFilter = 17,
    MipFilter = 18,
    MipMapLodBias = 19,
    MaxMipLevel = 20,
    MaxAnisotropy = 21,
    TextureTransformFlags = 24,
    AddressW = 25,
    ColorArg0 = 26,
    AlphaArg0 = 27,
    ResultArg = 28,
};
constexpr std::uint32_t kTextureStageStateCount = 32;
constexpr std::uint32_t kMaxTextureStages = 8;
constexpr std::uint32_t kMaxLights = 8;

enum class TransformType : std::uint32_t {
    View = 2,
    Projection = 3,
    Texture0 = 16,
    Texture1 = 17,
    Texture2 = 18,
    Texture3 = 19,
    Texture4 = 20,
    Texture5 = 21,
    Texture6 = 22,
    Texture7 = 23,
    World = 256,
};
constexpr TransformType textureTransform(std::uint32_t stage) {
    return static_cast<TransformType>(16 + stage);
}

enum class PrimitiveType : std::uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Values of the render and texture-stage states above.
namespace zbuffer { constexpr std::uint32_t False = 0, True = 1; }
namespace fill { constexpr std::uint32_t Point = 1, Wireframe = 2, Solid = 3; }
namespace shade { constexpr std::uint32_t Flat = 1, Gouraud = 2; }
namespace cull { constexpr std::uint32_t None = 1, Clockwise = 2, CounterClockwise = 3; }
namespace cmp {
constexpr std::uint32_t Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6,
                        GreaterEqual = 7, Always = 8;
}
namespace blend {
constexpr std::uint32_t Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5,
                        InvSrcAlpha = 6, DestAlpha = 7, InvDestAlpha = 8, DestColor = 9,
                        InvDestColor = 10, SrcAlphaSat = 11, BothSrcAlpha = 12, BothInvSrcAlpha = 13;
}
namespace blendop { constexpr std::uint32_t Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5; }
namespace stencilop {
constexpr std::uint32_t Keep = 1, Zero = 2, Replace = 3, IncrSat = 4, DecrSat = 5, Invert = 6,
                        Incr = 7, Decr = 8;
}
namespace fog { constexpr std::uint32_t None = 0, Exp = 1, Exp2 = 2, Linear = 3; }
// Where lighting takes a material colour from.
namespace mcs { constexpr std::uint32_t Material = 0, Color1 = 1, Color2 = 2; }
namespace top {
constexpr std::uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2x = 5,
                        Modulate4x = 6, Add = 7, AddSigned = 8, AddSigned2x = 9, Subtract = 10,
                        AddSmooth = 11, BlendDiffuseAlpha = 12, BlendTextureAlpha = 13,
                        BlendFactorAlpha = 14, BlendTextureAlphaPm = 15, BlendCurrentAlpha = 16,
                        ModulateAlphaAddColor = 18, ModulateColorAddAlpha = 19,
                        ModulateInvAlphaAddColor = 20, ModulateInvColorAddAlpha = 21,
                        DotProduct3 = 24, MultiplyAdd = 25, Lerp = 26;
}
// Texture-stage arguments: a source in the low bits, modifiers above.
namespace ta {
constexpr std::uint32_t SelectMask = 0x0F, Diffuse = 0, Current = 1, Texture = 2, TFactor = 3,
                        Specular = 4, Temp = 5, Complement = 0x10, AlphaReplicate = 0x20;
}
// Texture-coordinate index: the set number in the low bits, a generation mode above.
namespace tci {
constexpr std::uint32_t PassThru = 0, CameraSpaceNormal = 0x10000, CameraSpacePosition = 0x20000,
                        CameraSpaceReflectionVector = 0x30000;
constexpr std::uint32_t SetMask = 7, GenerationMask = 0xFFFF0000;
}
// Texture transform flags: how many result components count, and projection.
namespace ttff {
constexpr std::uint32_t Disable = 0, Count1 = 1, Count2 = 2, Count3 = 3, Count4 = 4, Projected = 256;
}
namespace taddress { constexpr std::uint32_t Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5; }
namespace texf { constexpr std::uint32_t None = 0, Point = 1, Linear = 2, Anisotropic = 3; }

enum class LightType : std::uint32_t {
    Point = 1,
    Spot = 2,
    Directional = 3,
};

// One light; colours red first, positions and directions in world space.
struct Light {
    LightType type = LightType::Directional;
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    Vec3 position;
    Vec3 direction;
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;  // inner cone angle, radians
    float phi = 0.0f;    // outer cone angle, radians
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0.0f;
};

// The rectangle of the render target drawn into, in pixels, and the depth range.
struct Viewport {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Clear flags.
namespace clearflag { constexpr std::uint32_t Target = 1, ZBuffer = 2, Stencil = 4; }

// Lock flags.
namespace lock {
constexpr std::uint32_t ReadOnly = 0x10, NoSysLock = 0x800, NoOverwrite = 0x1000, Discard = 0x2000;
}

// Resource usage flags.
namespace usage {
constexpr std::uint32_t RenderTarget = 0x1, DepthStencil = 0x2, WriteOnly = 0x8,
                        SoftwareProcessing = 0x10, DoNotClip = 0x20, Points = 0x40, Dynamic = 0x200;
}

enum class Pool : std::uint32_t {
    Default = 0,
    Managed = 1,
    SystemMem = 2,
};

enum class Format : std::uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    D16Lockable = 70,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
    VertexData = 100,
    Index16 = 101,
    Index32 = 102,
};

enum class ResourceType : std::uint32_t {
    Surface = 1,
    Texture = 3,
    VertexBuffer = 6,
    IndexBuffer = 7,
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    ResourceType type = ResourceType::Surface;
    std::uint32_t usage = 0;
    Pool pool = Pool::Default;
    std::uint32_t size = 0;  // bytes
    std::uint32_t width = 0, height = 0;
    std::uint32_t multiSampleCount = 1;  // samples per pixel
};

struct VertexBufferDesc {
    Format format = Format::VertexData;
    ResourceType type = ResourceType::VertexBuffer;
    std::uint32_t usage = 0;
    Pool pool = Pool::Default;
    std::uint32_t size = 0;  // bytes
    std::uint32_t fvf = 0;
};

struct IndexBufferDesc {
    Format format = Format::Index16;
    ResourceType type = ResourceType::IndexBuffer;
    std::uint32_t usage = 0;
    Pool pool = Pool::Default;
    std::uint32_t size = 0;  // bytes
};

// A locked rectangle of pixels: the first byte and the distance between rows.
struct LockedRect {
    std::int32_t pitch = 0;
    void* bits = nullptr;
};

struct DisplayMode {
    std::uint32_t width = 0, height = 0, refreshRate = 0;
    Format format = Format::Unknown;
};

// Bytes per pixel of a colour format; 0 for depth and unknown formats.
std::uint32_t formatBytesPerPixel(Format format);
// Depth and stencil bits of a depth-stencil format (both 0 for colour formats).
std::uint32_t formatDepthBits(Format format);
std::uint32_t formatStencilBits(Format format);

// The 32-bit pattern of a float, for the render states that hold floats.
std::uint32_t floatBits(float value);
float bitsFloat(std::uint32_t bits);

}  // namespace kelmar::gpu
