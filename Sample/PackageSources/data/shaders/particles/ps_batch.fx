// The particle batch effect: every particle's six vertices become a quad facing the camera, the
// corner offsets scaled by the particle's size; with PS_USE_FOG the colour fades into the fog.
// The Direct3D 10 build (DIRECTX_10) has a section of its own over its 60-byte vertex (the
// shader parameter with a spare in TEXCOORD1).
#ifdef DIRECTX_10
float4x4 mWorldViewProjection;
Texture2D ColorTexture;
#ifdef PS_USE_FOG
float4 FogColor : FOGCOLOR = {0.04, 0.04, 0.006, 1.0};
float FogNear : FOG_NEAR_DIST = 200.0;
float FogFar : FOG_FAR_DIST = 1300.0;
#endif

SamplerState ColorSampler { Filter = MIN_MAG_LINEAR_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
RasterizerState BothFaces { CullMode = NONE; };
DepthStencilState ParticleDepth { DepthEnable = TRUE; DepthWriteMask = ZERO; };
BlendState ParticleBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x0F; };

struct PS_BATCH_VERTEX10
{
    float4 Position : POSITION;
    float3 Corner   : NORMAL;
    float2 Uv       : TEXCOORD0;
    float2 Param    : TEXCOORD1;
    float4 Color    : COLOR;
};

struct PS_BATCH_OUTPUT10
{
    float4 Position : SV_Position;
    float2 Uv       : TEXCOORD0;
    float4 Color    : COLOR0;
    float  Fog      : TEXCOORD1;
};

PS_BATCH_OUTPUT10 BatchVS(PS_BATCH_VERTEX10 input)
{
    PS_BATCH_OUTPUT10 output;
    float3 world = input.Position.xyz + input.Corner * abs(input.Position.w);
    output.Position = mul(float4(world, 1.0), mWorldViewProjection);
    output.Uv = input.Uv;
    output.Color = input.Color;
#ifdef PS_USE_FOG
    output.Fog = saturate((output.Position.z - FogNear) / (FogFar - FogNear));
#else
    output.Fog = 0.0;
#endif
    return output;
}

float4 BatchPS(PS_BATCH_OUTPUT10 input) : SV_Target
{
    float4 color = ColorTexture.Sample(ColorSampler, input.Uv) * input.Color;
#ifdef PS_USE_FOG
    color.rgb = lerp(color.rgb, FogColor.rgb, input.Fog);
#endif
    return color;
}

technique10 RenderVS
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, BatchVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, BatchPS()));
        SetRasterizerState(BothFaces);
        SetDepthStencilState(ParticleDepth, 0);
        SetBlendState(ParticleBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
#include "data/shaders/particles/ps_common.fxh"

float4x4 mWorldViewProjection;
texture ColorTexture;
#ifdef PS_USE_FOG
float3 FogColor : FOGCOLOR = {0.04, 0.04, 0.006};
float FogNear : FOG_NEAR_DIST = 200.0;
float FogFar : FOG_FAR_DIST = 1300.0;
#endif

sampler ColorSampler = sampler_state
{
    Texture = <ColorTexture>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    AddressU = CLAMP;
    AddressV = CLAMP;
};

PS_BATCH_OUTPUT BatchVS(PS_BATCH_VERTEX input)
{
    PS_BATCH_OUTPUT output;
    float3 world = input.Position.xyz + input.Corner * abs(input.Position.w);
    output.Position = mul(float4(world, 1.0), mWorldViewProjection);
    output.Uv = input.UvParam.xy;
    output.Color = input.Color;
#ifdef PS_USE_FOG
    output.Fog = saturate((output.Position.z - FogNear) / (FogFar - FogNear));
#else
    output.Fog = 0.0;
#endif
    return output;
}

float4 BatchPS(PS_BATCH_OUTPUT input) : COLOR
{
    float4 color = tex2D(ColorSampler, input.Uv) * input.Color;
#ifdef PS_USE_FOG
    color.rgb = lerp(color.rgb, FogColor, input.Fog);
#endif
    return color;
}

technique RenderVS
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile vs_2_0 BatchVS();
        PixelShader = compile ps_2_0 BatchPS();
    }
}
#endif
