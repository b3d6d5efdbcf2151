/*
 * Turns the words of an effect file into the numbers Direct3D 9 uses, through two constant tables:
 * one for state names, one for value names. Both lookups lower-case the word and then scan their
 * table from the top for an exact match, returning nullopt when nothing fits. They are independent
 * of each other: a value lookup is not told which state the value is for. The tables are fixed at
 * compile time and nothing is written after that, so calls share no changing state.
 */
#include "platform/D3D9/EffectStateNames.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/D3D9/D3D9States.h"

namespace platform::d3d9 {
namespace {

// Goes through unsigned char because std::tolower is undefined for negative values, which a plain
// char above 127 can be. The result is a copy; the caller's text is untouched.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// One row of the state table. The number has meaning only together with the kind, since render,
// sampler and stage states are numbered separately.
struct Named {
  const char* name;
  EffectStateTarget::Kind kind;
  uint32_t number;
};

using K = EffectStateTarget::Kind;
namespace rs = RenderState;
namespace ss = SamplerState;
namespace ts = StageState;

// Names must be written in lower case here, because the input is lowered before the comparison and
// the table is not; an entry with a capital would never match. The last four rows carry 0 because
// their kind alone says what is set. "texture" stands here as a state and also in kValues as a
// texture argument, which does not clash, as each lookup reads its own table.
constexpr Named kStates[] = {
    {"zenable", K::Render, rs::ZEnable}, {"fillmode", K::Render, rs::FillMode}, {"shademode", K::Render, rs::ShadeMode},
    {"zwriteenable", K::Render, rs::ZWriteEnable}, {"alphatestenable", K::Render, rs::AlphaTestEnable},
    {"lastpixel", K::Render, rs::LastPixel}, {"srcblend", K::Render, rs::SrcBlend}, {"destblend", K::Render, rs::DestBlend},
    {"cullmode", K::Render, rs::CullMode}, {"zfunc", K::Render, rs::ZFunc}, {"alpharef", K::Render, rs::AlphaRef},
    {"alphafunc", K::Render, rs::AlphaFunc}, {"ditherenable", K::Render, rs::DitherEnable},
    {"alphablendenable", K::Render, rs::AlphaBlendEnable}, {"fogenable", K::Render, rs::FogEnable},
    {"specularenable", K::Render, rs::SpecularEnable}, {"fogcolor", K::Render, rs::FogColor},
    {"fogtablemode", K::Render, rs::FogTableMode}, {"fogstart", K::Render, rs::FogStart}, {"fogend", K::Render, rs::FogEnd},
    {"fogdensity", K::Render, rs::FogDensity}, {"rangefogenable", K::Render, rs::RangeFogEnable},
    {"stencilenable", K::Render, rs::StencilEnable}, {"stencilfail", K::Render, rs::StencilFail},
    {"stencilzfail", K::Render, rs::StencilZFail}, {"stencilpass", K::Render, rs::StencilPass},
    {"stencilfunc", K::Render, rs::StencilFunc}, {"stencilref", K::Render, rs::StencilRef},
    {"stencilmask", K::Render, rs::StencilMask}, {"stencilwritemask", K::Render, rs::StencilWriteMask},
    {"texturefactor", K::Render, rs::TextureFactor}, {"wrap0", K::Render, rs::Wrap0}, {"clipping", K::Render, rs::Clipping},
    {"lighting", K::Render, rs::Lighting}, {"ambient", K::Render, rs::Ambient}, {"fogvertexmode", K::Render, rs::FogVertexMode},
    {"colorvertex", K::Render, rs::ColorVertex}, {"localviewer", K::Render, rs::LocalViewer},
    {"normalizenormals", K::Render, rs::NormalizeNormals}, {"diffusematerialsource", K::Render, rs::DiffuseMaterialSource},
    {"specularmaterialsource", K::Render, rs::SpecularMaterialSource},
    {"ambientmaterialsource", K::Render, rs::AmbientMaterialSource},
    {"emissivematerialsource", K::Render, rs::EmissiveMaterialSource}, {"vertexblend", K::Render, rs::VertexBlend},
    {"clipplaneenable", K::Render, rs::ClipPlaneEnable}, {"pointsize", K::Render, rs::PointSize},
    {"pointsize_min", K::Render, rs::PointSizeMin}, {"pointspriteenable", K::Render, rs::PointSpriteEnable},
    {"pointscaleenable", K::Render, rs::PointScaleEnable}, {"multisampleantialias", K::Render, rs::MultisampleAntialias},
    {"multisamplemask", K::Render, rs::MultisampleMask}, {"pointsize_max", K::Render, rs::PointSizeMax},
    {"colorwriteenable", K::Render, rs::ColorWriteEnable}, {"blendop", K::Render, rs::BlendOp},
    {"scissortestenable", K::Render, rs::ScissorTestEnable}, {"slopescaledepthbias", K::Render, rs::SlopeScaleDepthBias},
    {"twosidedstencilmode", K::Render, rs::TwoSidedStencilMode}, {"blendfactor", K::Render, rs::BlendFactor},
    {"srgbwriteenable", K::Render, rs::SrgbWriteEnable}, {"depthbias", K::Render, rs::DepthBias},
    {"separatealphablendenable", K::Render, rs::SeparateAlphaBlendEnable}, {"srcblendalpha", K::Render, rs::SrcBlendAlpha},
    {"destblendalpha", K::Render, rs::DestBlendAlpha}, {"blendopalpha", K::Render, rs::BlendOpAlpha},
    {"addressu", K::Sampler, ss::AddressU}, {"addressv", K::Sampler, ss::AddressV}, {"addressw", K::Sampler, ss::AddressW},
    {"bordercolor", K::Sampler, ss::BorderColor}, {"magfilter", K::Sampler, ss::MagFilter},
    {"minfilter", K::Sampler, ss::MinFilter}, {"mipfilter", K::Sampler, ss::MipFilter},
    {"mipmaplodbias", K::Sampler, ss::MipMapLodBias}, {"maxmiplevel", K::Sampler, ss::MaxMipLevel},
    {"maxanisotropy", K::Sampler, ss::MaxAnisotropy}, {"srgbtexture", K::Sampler, ss::SrgbTexture},
    {"colorop", K::Stage, ts::ColorOp}, {"colorarg1", K::Stage, ts::ColorArg1}, {"colorarg2", K::Stage, ts::ColorArg2},
    {"alphaop", K::Stage, ts::AlphaOp}, {"alphaarg1", K::Stage, ts::AlphaArg1}, {"alphaarg2", K::Stage, ts::AlphaArg2},
    {"texcoordindex", K::Stage, ts::TexCoordIndex}, {"texturetransformflags", K::Stage, ts::TextureTransformFlags},
    {"resultarg", K::Stage, ts::ResultArg},
    {"texture", K::Texture, 0}, {"sampler", K::SamplerObject, 0},
    {"vertexshader", K::VertexShader, 0}, {"pixelshader", K::PixelShader, 0},
};

// One row of the value table: a lower-case word without its enumeration prefix, and its number.
struct Value {
  const char* name;
  uint32_t value;
};

// The groups overlap in numbers, so a result means nothing without the state it is assigned to:
// "lessequal", "modulate" and "border" all give 4. Words are shared across groups too, and a word
// has one number whatever the state. Since the scan stops at the first match, a second row with
// the same word would never be reached.
constexpr Value kValues[] = {
    {"true", 1}, {"false", 0}, {"null", 0},
    // Blend factors.
    {"zero", 1}, {"one", 2}, {"srccolor", 3}, {"invsrccolor", 4}, {"srcalpha", 5}, {"invsrcalpha", 6},
    {"destalpha", 7}, {"invdestalpha", 8}, {"destcolor", 9}, {"invdestcolor", 10}, {"srcalphasat", 11},
    {"blendfactor", 14}, {"invblendfactor", 15},
    // Compare functions.
    {"never", 1}, {"less", 2}, {"equal", 3}, {"lessequal", 4}, {"greater", 5}, {"notequal", 6}, {"greaterequal", 7},
    {"always", 8},
    // Cull, fill and shade modes.
    {"none", 1}, {"cw", 2}, {"ccw", 3}, {"point", 1}, {"wireframe", 2}, {"solid", 3}, {"flat", 1}, {"gouraud", 2},
    // Blend operations.
    {"add", 1}, {"subtract", 2}, {"revsubtract", 3}, {"min", 4}, {"max", 5},
    // Address modes.
    {"wrap", 1}, {"mirror", 2}, {"clamp", 3}, {"border", 4}, {"mirroronce", 5},
    // Filters ("none" and "point" above).
    {"linear", 2}, {"anisotropic", 3}, {"pyramidalquad", 6}, {"gaussianquad", 7},
    // Stencil operations.
    {"keep", 1}, {"replace", 3}, {"incrsat", 4}, {"decrsat", 5}, {"invert", 6}, {"incr", 7}, {"decr", 8},
    // Texture operations and arguments.
    {"disable", 1}, {"selectarg1", 2}, {"selectarg2", 3}, {"modulate", 4}, {"modulate2x", 5}, {"modulate4x", 6},
    {"addsigned", 8}, {"blendtexturealpha", 13}, {"dotproduct3", 24}, {"current", 1}, {"diffuse", 0}, {"tfactor", 3},
    {"specular", 4}, {"texture", 2},
};

}  // namespace

// Prefixes are not stripped here, unlike in LookUpEffectValue, and underscores count as part of
// the name: "PointSize_Min" is lowered to "pointsize_min" and found as it stands.
std::optional<EffectStateTarget> LookUpEffectState(std::string_view name) {
  const std::string lower = Lower(name);
  for (const Named& n : kStates) {
    // Compares whole strings, so "fog" does not match "fogenable", and returns kind and number
    // together.
    if (lower == n.name) return EffectStateTarget{n.kind, n.number};
  }
  return std::nullopt;
}

// A found value can be 0, as for "FALSE", "NULL" or "Diffuse", so callers must test whether the
// optional holds a value and not whether the number is nonzero. Numeric text such as "7" is not
// parsed here and gives nullopt.
std::optional<uint32_t> LookUpEffectValue(std::string_view word) {
  std::string lower = Lower(word);
  // Values may carry their enumeration's prefix ("D3DBLEND_ONE").
  if (const size_t underscore = lower.find('_'); lower.starts_with("d3d") && underscore != std::string::npos) {
    // Cuts through the first underscore: "D3DBLEND_ONE" is lowered to "d3dblend_one", becomes
    // "one" and yields 2. The prefix itself is dropped unchecked, so it does not narrow the search
    // to one group. A word ending at the underscore leaves an empty string, which matches no row.
    // Without the "d3d" test, any other word with an underscore would lose its first part.
    lower = lower.substr(underscore + 1);
  }
  for (const Value& v : kValues) {
    if (lower == v.name) return v.value;
  }
  return std::nullopt;
}

}  // namespace platform::d3d9
