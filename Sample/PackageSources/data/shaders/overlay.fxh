// The body of the effects drawn over the battlefield (selection marks, cursors, fire ranges,
// borders, wireframes, shapes). The including effect chooses, before the include, what its
// vertices hold and how it draws:
//   OVERLAY_UV, OVERLAY_COLOUR, OVERLAY_NORMAL  the vertices' texture coordinates, colours, normals
//                                               (only what every caller's vertices hold)
//   OVERLAY_TEXTURED      the body's stage 0 texture modulates the colour
//   OVERLAY_WRAP_V        the texture repeats along v too (strips whose v runs along their length)
//   OVERLAY_ON_TERRAIN    flat meshes are placed on the terrain by the height texture (shader model 3)
//   OVERLAY_HEIGHT_OFFSET the body's first generic constant's x lifts the mesh above the ground
//   OVERLAY_ALPHA         the alpha every pixel gets (default: the colour's own)
//   OVERLAY_SCROLL        the texture's u moves with the time, that many units a second
// and then writes its technique with OverlayVS and OverlayPS (OVERLAY_VS_PROFILE names the
// vertex shader profile to compile with); the Direct3D 10 build's technique is
// OVERLAY_TECHNIQUE_10 with its depth and blend states (OVERLAY_TECHNIQUE_10_WITH for an effect
// with a vertex or pixel shader of its own, which both builds must draw with).
#ifndef FIELDRUN_OVERLAY_FXH
#define FIELDRUN_OVERLAY_FXH

#include "data/shaders/shading.fxh"

#ifdef OVERLAY_ON_TERRAIN
#define OVERLAY_VS_PROFILE vs_3_0
#else
#define OVERLAY_VS_PROFILE vs_2_0
#endif

struct OverlayVertex
{
    float3 Position : POSITION0;
#ifdef OVERLAY_COLOUR
    float4 Colour : COLOR0;
#endif
#ifdef OVERLAY_NORMAL
    float3 Normal : NORMAL0;
#endif
#ifdef OVERLAY_UV
    float2 Uv : TEXCOORD0;
#endif
};
#ifndef DIRECTX_V10
OverlayVertex InputVertexDeclaration;
#endif

#ifdef DIRECTX_V10
// The Direct3D 10 build: its texture objects and samplers, its output names, and the technique
// every overlay effect writes with OVERLAY_TECHNIQUE_10 (its depth and blend states: opaque
// OverlayDepthWrite and OverlayNoBlend, blended OverlayDepthKept and OverlayAlphaBlend).
#ifdef OVERLAY_TEXTURED
Texture2D OverlayTexture : DiffuseTexture;
#ifdef OVERLAY_WRAP_V
SamplerState OverlaySampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Wrap; };
#else
SamplerState OverlaySampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Clamp; };
#endif
#define OVERLAY_SAMPLE(uv) OverlayTexture.Sample(OverlaySampler, uv)
#endif
#ifdef OVERLAY_ON_TERRAIN
Texture2D TerrainHeights : HeightMapTexture;
SamplerState TerrainSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
#define TERRAIN_SAMPLE(uv) TerrainHeights.SampleLevel(TerrainSampler, uv, 0.0)
#endif
#define OVERLAY_POSITION SV_Position
#define OVERLAY_COLOUR_OUT SV_Target
#define OVERLAY_PIXEL OverlayOutput
RasterizerState OverlayFaces { CullMode = NONE; };
DepthStencilState OverlayDepthWrite { DepthEnable = TRUE; DepthWriteMask = ALL; };
DepthStencilState OverlayDepthKept { DepthEnable = TRUE; DepthWriteMask = ZERO; };
BlendState OverlayNoBlend { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };
BlendState OverlayAlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x0F; };
#define OVERLAY_TECHNIQUE_10(depth, blend) OVERLAY_TECHNIQUE_10_WITH(OverlayVS, OverlayPS, depth, blend)
#define OVERLAY_TECHNIQUE_10_WITH(vs, ps, depth, blend) \
    technique10 Overlay \
    { \
        pass P0 \
        { \
            SetVertexShader(CompileShader(vs_4_0, vs())); \
            SetGeometryShader(NULL); \
            SetPixelShader(CompileShader(ps_4_0, ps())); \
            SetRasterizerState(OverlayFaces); \
            SetDepthStencilState(depth, 0); \
            SetBlendState(blend, float4(0, 0, 0, 0), 0xFFFFFFFF); \
        } \
    }
#else
#define OVERLAY_POSITION POSITION
#define OVERLAY_COLOUR_OUT COLOR
#define OVERLAY_PIXEL OverlayPixel
#ifdef OVERLAY_TEXTURED
texture OverlayTexture : DiffuseTexture;
sampler OverlaySampler = sampler_state
{
    Texture = <OverlayTexture>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU = WRAP;
#ifdef OVERLAY_WRAP_V
    AddressV = WRAP;
#else
    AddressV = CLAMP;
#endif
};
#define OVERLAY_SAMPLE(uv) tex2D(OverlaySampler, uv)
#endif
#endif

#ifdef OVERLAY_HEIGHT_OFFSET
float4 Generic[1] : Generic;
#endif

#ifdef OVERLAY_ON_TERRAIN
// The terrain's heights, red channel in world units, over the extended height map's area.
#ifndef DIRECTX_V10
texture TerrainHeights : HeightMapTexture;
sampler TerrainSampler = sampler_state
{
    Texture = <TerrainHeights>;
    MinFilter = POINT;
    MagFilter = POINT;
    MipFilter = NONE;
    AddressU = CLAMP;
    AddressV = CLAMP;
};
#define TERRAIN_SAMPLE(uv) tex2Dlod(TerrainSampler, float4(uv, 0.0, 0.0))
#endif

float TerrainHeight(float2 xz)
{
    float2 uv = (xz + HeightMapSize.zw) * HeightMapSize.xy;
    return TERRAIN_SAMPLE(uv).r;
}
#endif

struct OverlayOutput
{
    float4 Position : OVERLAY_POSITION;
    float4 Colour : COLOR0;
    float3 UvFog : TEXCOORD0;
};

struct OverlayPixel
{
    float4 Colour : COLOR0;
    float3 UvFog : TEXCOORD0;
};

OverlayOutput OverlayVS(OverlayVertex input)
{
    OverlayOutput output;
    float4 world = mul(float4(input.Position, 1.0), World);
#ifdef OVERLAY_ON_TERRAIN
    world.y = TerrainHeight(world.xz) + 0.05;
#endif
#ifdef OVERLAY_HEIGHT_OFFSET
    world.y += Generic[0].x;
#endif
    output.Position = mul(world, ViewProjection);
    float4 colour = ColorMultiply;
#ifdef OVERLAY_COLOUR
    colour *= input.Colour;
#endif
#ifdef OVERLAY_NORMAL
    colour.rgb *= SunLight(normalize(mul(input.Normal, (float3x3)World)));
#endif
#ifdef OVERLAY_ALPHA
    colour.a = OVERLAY_ALPHA;
#endif
    output.Colour = colour;
    float2 uv = float2(0.0, 0.0);
#ifdef OVERLAY_UV
    uv = input.Uv;
#endif
#ifdef OVERLAY_SCROLL
    uv.x -= ApplicationTime * OVERLAY_SCROLL;
#endif
    output.UvFog = float3(uv, FogAmount(distance(world.xyz, CameraPosition.xyz)));
    return output;
}

float4 OverlayPS(OVERLAY_PIXEL input) : OVERLAY_COLOUR_OUT
{
    float4 colour = input.Colour;
#ifdef OVERLAY_TEXTURED
    colour *= OVERLAY_SAMPLE(input.UvFog.xy);
#endif
    colour.rgb = Fogged(colour.rgb, input.UvFog.z);
    return colour;
}

#endif
