// The instanced grass layers. Stream 0 holds one tuft (position, texture coordinate), stream 1 one
// instance per planted point (its world x and z in the second texture coordinate); the tuft stands
// on the terrain height read from texHMap. vDistAlpha: (GrassMinRadius, GrassMaxRadius, the
// layer's height fade, 0): the grass thins out between the two radii and fades with the height.
// FACE_CAMERA turns the single quad of the light grass mode towards the camera; SHADOWS_ENABLED is
// set while the renderer draws shadows (the stand-in shades without them). The Direct3D 10 build
// (DIRECTX_V10) has a section of its own with the same variables and one technique of one pass.
#include "data/shaders/shading.fxh"

#ifdef DIRECTX_V10
Texture2D g_TextureColor;
Texture2D texDiffuse;
Texture2D texHMap;
Texture2D texNoise;
float fPlantingStep = 1.0;
float4 vDistAlpha = float4(70.0, 100.0, 1.0, 0.0);

SamplerState DiffuseSampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Clamp; AddressV = Clamp; };
SamplerState HeightSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
RasterizerState BothFaces { CullMode = NONE; };
DepthStencilState GrassDepth { DepthEnable = TRUE; DepthWriteMask = ZERO; };
BlendState GrassBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x0F; };

struct GrassVertex
{
    float3 Position : POSITION;
    float2 Uv : TEXCOORD0;
    float2 Planted : TEXCOORD1;
};

struct GrassOutput
{
    float4 Position : SV_Position;
    float3 UvAlpha : TEXCOORD0;
    float Fog : TEXCOORD1;
};

GrassOutput GrassVS(GrassVertex input)
{
    GrassOutput output;
    float2 uv = (input.Planted + HeightMapSize.zw) * HeightMapSize.xy;
    float ground = texHMap.SampleLevel(HeightSampler, uv, 0).r;
    float3 local = input.Position;
#ifdef FACE_CAMERA
    float2 toCamera = normalize(CameraPosition.xz - input.Planted + float2(0.0001, 0.0));
    local = float3(-toCamera.y * input.Position.x, input.Position.y, toCamera.x * input.Position.x);
#endif
    float3 world = float3(input.Planted.x, ground, input.Planted.y) + local;
    float distanceToCamera = distance(world, CameraPosition.xyz);
    float thinning = saturate((vDistAlpha.y - distanceToCamera) / max(vDistAlpha.y - vDistAlpha.x, 0.001));
    output.Position = mul(float4(world, 1.0), ViewProjection);
    output.UvAlpha = float3(input.Uv, thinning * vDistAlpha.z);
    output.Fog = FogAmount(distanceToCamera);
    return output;
}

float4 GrassPS(GrassOutput input) : SV_Target
{
    float4 texel = texDiffuse.Sample(DiffuseSampler, input.UvAlpha.xy);
    float3 lit = texel.rgb * SunLight(float3(0.0, 1.0, 0.0));
    return float4(Fogged(lit, input.Fog), texel.a * input.UvAlpha.z);
}

technique10 Grass
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, GrassVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, GrassPS()));
        SetRasterizerState(BothFaces);
        SetDepthStencilState(GrassDepth, 0);
        SetBlendState(GrassBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
texture g_TextureColor;
texture texDiffuse;
texture texHMap;
texture texNoise;
float fPlantingStep = 1.0;
float4 vDistAlpha = float4(70.0, 100.0, 1.0, 0.0);

sampler DiffuseSampler = sampler_state
{
    Texture = <texDiffuse>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU = CLAMP;
    AddressV = CLAMP;
};

sampler HeightSampler = sampler_state
{
    Texture = <texHMap>;
    MinFilter = POINT;
    MagFilter = POINT;
    MipFilter = NONE;
    AddressU = CLAMP;
    AddressV = CLAMP;
};

struct GrassVertex
{
    float3 Position : POSITION0;
    float2 Uv : TEXCOORD0;
    float2 Planted : TEXCOORD1;
};

struct GrassOutput
{
    float4 Position : POSITION;
    float3 UvAlpha : TEXCOORD0;
    float Fog : TEXCOORD1;
};

GrassOutput GrassVS(GrassVertex input)
{
    GrassOutput output;
    float2 uv = (input.Planted + HeightMapSize.zw) * HeightMapSize.xy;
    float ground = tex2Dlod(HeightSampler, float4(uv, 0.0, 0.0)).r;
    float3 local = input.Position;
#ifdef FACE_CAMERA
    float2 toCamera = normalize(CameraPosition.xz - input.Planted + float2(0.0001, 0.0));
    local = float3(-toCamera.y * input.Position.x, input.Position.y, toCamera.x * input.Position.x);
#endif
    float3 world = float3(input.Planted.x, ground, input.Planted.y) + local;
    float distanceToCamera = distance(world, CameraPosition.xyz);
    float thinning = saturate((vDistAlpha.y - distanceToCamera) / max(vDistAlpha.y - vDistAlpha.x, 0.001));
    output.Position = mul(float4(world, 1.0), ViewProjection);
    output.UvAlpha = float3(input.Uv, thinning * vDistAlpha.z);
    output.Fog = FogAmount(distanceToCamera);
    return output;
}

float4 GrassPS(GrassOutput input) : COLOR
{
    float4 texel = tex2D(DiffuseSampler, input.UvAlpha.xy);
    float3 lit = texel.rgb * SunLight(float3(0.0, 1.0, 0.0));
    return float4(Fogged(lit, input.Fog), texel.a * input.UvAlpha.z);
}

technique Grass
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile vs_3_0 GrassVS();
        PixelShader = compile ps_3_0 GrassPS();
    }
}
#endif
