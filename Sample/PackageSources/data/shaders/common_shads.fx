// The shadow passes of every mesh (mesh.fxh for its vertices): into the sun's shadow map each
// pixel writes its depth as the pass's camera sees it; with STATIC_TEXTURE_RENDER (the static
// shadow texture rendered from above) the mesh is its shadow's colour instead.
// CLIP_BY_ALPHA_LESS_05 drops the texels below half alpha, so leaves and fences cast their holes.
#include "data/shaders/mesh.fxh"

#ifdef CLIP_BY_ALPHA_LESS_05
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

struct ShadowOutput
{
    float4 Position : POSITION;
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

float4 ShadowPS(ShadowPixel input) : COLOR
{
#ifdef CLIP_BY_ALPHA_LESS_05
    clip(tex2D(DiffuseSampler, input.UvDepth.xy).a - 0.5);
#endif
#ifdef STATIC_TEXTURE_RENDER
    return float4(GlobalShadowAmbient.rgb, 1.0);
#else
    return float4(input.UvDepth.z, input.UvDepth.z, input.UvDepth.z, 1.0);
#endif
}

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
