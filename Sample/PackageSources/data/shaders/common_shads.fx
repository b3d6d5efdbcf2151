// The shadow passes of every mesh (mesh.fxh for its vertices): into the sun's shadow map each
// pixel writes its depth as the pass's camera sees it; with STATIC_TEXTURE_RENDER (the static
// shadow texture rendered from above) the mesh is its shadow's colour instead.
// CLIP_BY_ALPHA_LESS_05 drops the texels below half alpha, so leaves and fences cast their holes.
#include "data/shaders/mesh.fxh"

// The two graphics interfaces differ in how the diffuse texture is declared and sampled and in the
// names of the position and colour outputs; the Direct3D 10 build's pixel shader reads the vertex
// shader's whole output.
#ifdef DIRECTX_V10
#ifdef CLIP_BY_ALPHA_LESS_05
Texture2D DiffuseMap : DiffuseTexture;
SamplerState DiffuseSampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Wrap; };
#define SAMPLE_DIFFUSE(uv) DiffuseMap.Sample(DiffuseSampler, uv)
#endif
#define SHADOW_POSITION SV_Position
#define SHADOW_COLOUR SV_Target
#define SHADOW_PIXEL ShadowOutput
#else
#define SHADOW_POSITION POSITION
#define SHADOW_COLOUR COLOR
#define SHADOW_PIXEL ShadowPixel
#ifdef CLIP_BY_ALPHA_LESS_05
#define SAMPLE_DIFFUSE(uv) tex2D(DiffuseSampler, uv)
texture DiffuseMap : DiffuseTexture;
sampler DiffuseSampler = sampler_state
{
    Texture = <DiffuseMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU = WRAP;
    AddressV = WRAP;
};
#endif
#endif

struct ShadowOutput
{
    float4 Position : SHADOW_POSITION;
    float3 UvDepth : TEXCOORD0;
};

struct ShadowPixel
{
    float3 UvDepth : TEXCOORD0;
};

ShadowOutput ShadowVS(MeshVertex input)
{
    ShadowOutput output;
    float4 world = mul(float4(input.Position, 1.0), MeshToWorld(input));
    output.Position = mul(world, ViewProjection);
    output.UvDepth = float3(MeshUv(input), output.Position.z / output.Position.w);
    return output;
}

float4 ShadowPS(SHADOW_PIXEL input) : SHADOW_COLOUR
{
#ifdef CLIP_BY_ALPHA_LESS_05
    clip(SAMPLE_DIFFUSE(input.UvDepth.xy).a - 0.5);
#endif
#ifdef STATIC_TEXTURE_RENDER
    return float4(GlobalShadowAmbient.rgb, 1.0);
#else
    return float4(input.UvDepth.z, input.UvDepth.z, input.UvDepth.z, 1.0);
#endif
}

#ifdef DIRECTX_V10
RasterizerState ShadowFaces { CullMode = NONE; };
DepthStencilState ShadowDepth { DepthEnable = TRUE; DepthWriteMask = ALL; };
BlendState ShadowBlend { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };

technique10 Shadow
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, ShadowVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ShadowPS()));
        SetRasterizerState(ShadowFaces);
        SetDepthStencilState(ShadowDepth, 0);
        SetBlendState(ShadowBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
technique Shadow
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = TRUE;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        AlphaTestEnable = FALSE;
        VertexShader = compile vs_3_0 ShadowVS();
        PixelShader = compile ps_3_0 ShadowPS();
    }
}
#endif
