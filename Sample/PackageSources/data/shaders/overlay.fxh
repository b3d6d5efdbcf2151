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
// vertex shader profile to compile with).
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
OverlayVertex InputVertexDeclaration;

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
#endif

#ifdef OVERLAY_HEIGHT_OFFSET
float4 Generic[1] : Generic;
#endif

#ifdef OVERLAY_ON_TERRAIN
// The terrain's heights, red channel in world units, over the extended height map's area.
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

float TerrainHeight(float2 xz)
{
    float2 uv = (xz + HeightMapSize.zw) * HeightMapSize.xy;
    return tex2Dlod(TerrainSampler, float4(uv, 0.0, 0.0)).r;
}
#endif

struct OverlayOutput
{
    float4 Position : POSITION;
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

float4 OverlayPS(OverlayPixel input) : COLOR
{
    float4 colour = input.Colour;
#ifdef OVERLAY_TEXTURED
    colour *= tex2D(OverlaySampler, input.UvFog.xy);
#endif
    colour.rgb = Fogged(colour.rgb, input.UvFog.z);
    return colour;
}

#endif
