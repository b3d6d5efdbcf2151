// The water surface: the mesh the engine's water geometry lays at the water level, drawn after the
// opaque bodies and blended over them. The water's colour (ColorMultiply: the colour the scene
// script gives with the water, its alpha how much of the bottom the water hides) lit by the sun,
// mixed with the reflection pass's picture by the angle the eye sees the surface at (more mirror
// at a grazing look), under moving ripples made from ApplicationTime, and fogged as the terrain
// is. The reflection texture is sampled where ReflectViewProjection (the reflection camera's
// view and projection) puts the surface point, shifted by the ripples. The bottom shows through
// by blending alone: the haze and refraction textures are not read.
#include "data/shaders/shading.fxh"

float4x4 ReflectViewProjection : ReflectViewProjection;

// The two graphics interfaces differ in how the reflection is declared and sampled and in the
// names of the position and colour outputs; the Direct3D 10 build's pixel shader reads the vertex
// shader's whole output.
#ifdef DIRECTX_V10
Texture2D ReflectionMap : TextureReflection;
SamplerState ReflectionSampler { Filter = MIN_MAG_LINEAR_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
#define SAMPLE_REFLECTION(uv) ReflectionMap.Sample(ReflectionSampler, uv)
#define WATER_POSITION SV_Position
#define WATER_COLOUR SV_Target
#define WATER_PIXEL WaterOutput
#else
texture ReflectionMap : TextureReflection;
sampler ReflectionSampler = sampler_state
{
    Texture = <ReflectionMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = NONE;
    AddressU = CLAMP;
    AddressV = CLAMP;
};
#define SAMPLE_REFLECTION(uv) tex2D(ReflectionSampler, uv)
#define WATER_POSITION POSITION
#define WATER_COLOUR COLOR
#define WATER_PIXEL WaterPixel
#endif

// The water mesh holds positions and texture coordinates; only the positions are read.
struct WaterVertex
{
    float3 Position : POSITION0;
};
#ifndef DIRECTX_V10
WaterVertex InputVertexDeclaration;
#endif

struct WaterOutput
{
    float4 Position : WATER_POSITION;
    float4 Reflected : TEXCOORD0;  // the point through the reflection camera, before the divide
    float4 WorldFog : TEXCOORD1;   // xyz: the world position, w: the fog
};

struct WaterPixel
{
    float4 Reflected : TEXCOORD0;
    float4 WorldFog : TEXCOORD1;
};

WaterOutput WaterVS(WaterVertex input)
{
    WaterOutput output;
    float4 world = mul(float4(input.Position, 1.0), World);
    output.Position = mul(world, ViewProjection);
    output.Reflected = mul(world, ReflectViewProjection);
    output.WorldFog = float4(world.xyz, FogAmount(distance(world.xyz, CameraPosition.xyz)));
    return output;
}

// The surface normal under three crossing trains of small waves that move with the time; the
// mesh's cells are far too large for waves in its vertices, so they are made per pixel. `strength`
// flattens them with distance, where a pixel spans several waves and they would only shimmer.
float3 RippleNormal(float2 at, float time, float strength)
{
    const float2 direction[3] = {float2(0.8, 0.6), float2(-0.6, 0.8), float2(0.3, -0.95)};
    const float waveNumber[3] = {2.1, 3.3, 5.2};
    const float speed[3] = {1.3, 1.9, 2.7};
    const float height[3] = {0.05, 0.03, 0.015};
    float2 slope = float2(0.0, 0.0);
    for (int i = 0; i < 3; ++i)
    {
        float phase = dot(direction[i], at) * waveNumber[i] + time * speed[i];
        slope += direction[i] * (height[i] * waveNumber[i] * cos(phase));
    }
    slope *= strength;
    return normalize(float3(-slope.x, 1.0, -slope.y));
}

float4 WaterPS(WATER_PIXEL input) : WATER_COLOUR
{
    float3 eye = CameraPosition.xyz - input.WorldFog.xyz;
    float3 normal = RippleNormal(input.WorldFog.xz, ApplicationTime, saturate(1.0 - length(eye) / 60.0));
    float3 toEye = normalize(eye);
    // Schlick's approximation, made softer so that the sky still shows on water seen from above.
    float facing = saturate(dot(normal, toEye));
    float mirror = saturate(0.15 + 0.85 * pow(1.0 - facing, 3.0));

    float2 uv = input.Reflected.xy / input.Reflected.w * float2(0.5, -0.5) + 0.5;
    float3 reflected = SAMPLE_REFLECTION(uv + normal.xz * 0.1).rgb;

    float sun = saturate(dot(normal, -SunLightDirection.xyz));
    float3 body = ColorMultiply.rgb * (GlobalAmbient.rgb + GlobalDiffuse.rgb * sun);
    float3 halfway = normalize(toEye - SunLightDirection.xyz);
    float3 highlight = GlobalDiffuse.rgb * pow(saturate(dot(normal, halfway)), 64.0);
    float3 colour = lerp(body, reflected, mirror) + highlight;
    float alpha = lerp(ColorMultiply.a, 1.0, mirror);
    return float4(Fogged(colour, input.WorldFog.w), alpha);
}

#ifdef DIRECTX_V10
RasterizerState WaterFaces { CullMode = NONE; };
DepthStencilState WaterDepth { DepthEnable = TRUE; DepthWriteMask = ZERO; };
BlendState WaterBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x0F; };

technique10 Default
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, WaterVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, WaterPS()));
        SetRasterizerState(WaterFaces);
        SetDepthStencilState(WaterDepth, 0);
        SetBlendState(WaterBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
technique Default
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaTestEnable = FALSE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile vs_3_0 WaterVS();
        PixelShader = compile ps_3_0 WaterPS();
    }
}
#endif
