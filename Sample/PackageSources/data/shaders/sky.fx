// The sky dome that setSkyBox hangs over the scene (through "sky.msd"): a gradient from the fog's
// colour at the horizon to a deep blue overhead, the sun's glow around its direction, and clouds
// from the body's cube texture, looked up by the direction from the dome's centre and turning
// slowly about the vertical with ApplicationTime. The dome's vertices carry positions and the
// normals that point out of it.
#include "data/shaders/shading.fxh"

// The two graphics interfaces differ in how the cube texture is declared and sampled and in the
// names of the position and colour outputs; the Direct3D 10 build's pixel shader reads the vertex
// shader's whole output.
#ifdef DIRECTX_V10
TextureCube CloudMap : DiffuseTexture;
SamplerState CloudSampler { Filter = MIN_MAG_MIP_LINEAR; };
#define SAMPLE_CLOUDS(direction) CloudMap.Sample(CloudSampler, direction)
#define SKY_POSITION SV_Position
#define SKY_COLOUR SV_Target
#define SKY_PIXEL SkyOutput
#else
texture CloudMap : DiffuseTexture;
samplerCUBE CloudSampler = sampler_state
{
    Texture = <CloudMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
};
#define SAMPLE_CLOUDS(direction) texCUBE(CloudSampler, direction)
#define SKY_POSITION POSITION
#define SKY_COLOUR COLOR
#define SKY_PIXEL SkyPixel
#endif

struct SkyVertex
{
    float3 Position : POSITION0;
    float3 Normal : NORMAL0;
};
#ifndef DIRECTX_V10
SkyVertex InputVertexDeclaration;
#endif

struct SkyOutput
{
    float4 Position : SKY_POSITION;
    float3 Direction : TEXCOORD0;
    float3 Drifted : TEXCOORD1;
};

struct SkyPixel
{
    float3 Direction : TEXCOORD0;
    float3 Drifted : TEXCOORD1;
};

SkyOutput SkyVS(SkyVertex input)
{
    SkyOutput output;
    float4 world = mul(float4(input.Position, 1.0), World);
    output.Position = mul(world, ViewProjection);
    output.Direction = input.Normal;
    // The clouds drift: the direction they are looked up by turns about the vertical. The turn is
    // the same for the whole dome, so its sine and cosine are worked out for each vertex, not for
    // each pixel (a turn is linear: turned and then interpolated is interpolated and then turned).
    float turn = ApplicationTime * 0.003;
    float s = sin(turn);
    float c = cos(turn);
    output.Drifted = float3(input.Normal.x * c - input.Normal.z * s, input.Normal.y, input.Normal.x * s + input.Normal.z * c);
    return output;
}

float4 SkyPS(SKY_PIXEL input) : SKY_COLOUR
{
    float3 direction = normalize(input.Direction);
    float height = saturate(direction.y);
    float3 horizon = lerp(float3(0.72, 0.80, 0.90), FogColor.rgb, FogColor.w);
    float3 colour = lerp(horizon, float3(0.26, 0.45, 0.78), pow(height, 0.55));
    float glow = pow(saturate(dot(direction, -SunLightDirection.xyz)), 48.0);
    colour += GlobalDiffuse.rgb * glow * 0.5;
    float cloud = SAMPLE_CLOUDS(normalize(input.Drifted)).r;
    float3 lit = GlobalDiffuse.rgb * 0.8 + GlobalAmbient.rgb * 0.4;
    return float4(lerp(colour, lit, cloud * 0.85), 1.0);
}

#ifdef DIRECTX_V10
RasterizerState SkyFaces { CullMode = NONE; };
DepthStencilState SkyDepth { DepthEnable = TRUE; DepthWriteMask = ZERO; };
BlendState SkyBlend { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };

technique10 Default
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, SkyVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, SkyPS()));
        SetRasterizerState(SkyFaces);
        SetDepthStencilState(SkyDepth, 0);
        SetBlendState(SkyBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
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
        AlphaBlendEnable = FALSE;
        VertexShader = compile vs_3_0 SkyVS();
        PixelShader = compile ps_3_0 SkyPS();
    }
}
#endif
