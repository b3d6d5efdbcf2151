// Every mesh in the water's reflection pass (mesh.fxh for its vertices): what lies above the water
// plane, lit and fogged as in the normal view but without highlights or normal maps; what lies
// below it is dropped. CLIP_BY_ALPHA_LESS_05 drops texels below half alpha; TWO_UV_ENABLED adds the
// detail layer; LUMINANCE_ENABLED the glow.
#include "data/shaders/mesh.fxh"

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

#ifdef TWO_UV_ENABLED
texture DetailMap : DiffuseTexture1;
sampler DetailSampler = sampler_state
{
    Texture = <DetailMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU = WRAP;
    AddressV = WRAP;
};
#endif

#ifdef LUMINANCE_ENABLED
texture LuminosityMap : LuminosityTexture;
sampler LuminositySampler = sampler_state
{
    Texture = <LuminosityMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU = WRAP;
    AddressV = WRAP;
};
#endif

struct ReflectionOutput
{
    float4 Position : POSITION;
    float4 Uv : TEXCOORD0;
    float4 LightFog : TEXCOORD1;  // rgb: the light, w: the fog
    float Above : TEXCOORD2;      // the distance above the water plane
};

struct ReflectionPixel
{
    float4 Uv : TEXCOORD0;
    float4 LightFog : TEXCOORD1;
    float Above : TEXCOORD2;
};

ReflectionOutput ReflectionVS(MeshVertex input)
{
    ReflectionOutput output;
    float4x4 toWorld = MeshToWorld(input);
    float4 world = mul(float4(input.Position, 1.0), toWorld);
    output.Position = mul(world, ViewProjection);
    output.Uv.xy = MeshUv(input);
#ifdef TWO_UV_ENABLED
    output.Uv.zw = input.Uv1;
#else
    output.Uv.zw = output.Uv.xy;
#endif
    float3 light = SunLight(normalize(mul(input.Normal, (float3x3)toWorld)));
    output.LightFog = float4(light, FogAmount(distance(world.xyz, CameraPosition.xyz)));
    output.Above = dot(world, WaterPlane);
    return output;
}

float4 ReflectionPS(ReflectionPixel input) : COLOR
{
    clip(input.Above);
    float4 colour = tex2D(DiffuseSampler, input.Uv.xy) * ColorMultiply;
#ifdef CLIP_BY_ALPHA_LESS_05
    clip(colour.a - 0.5);
#endif
#ifdef TWO_UV_ENABLED
    colour.rgb *= tex2D(DetailSampler, input.Uv.zw).rgb * 2.0;
#endif
    float3 lit = colour.rgb * input.LightFog.rgb;
#ifdef LUMINANCE_ENABLED
    lit += tex2D(LuminositySampler, input.Uv.xy).rgb * LuminosityPower;
#endif
    return float4(Fogged(lit, input.LightFog.w), colour.a);
}

technique Reflection
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = TRUE;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        AlphaTestEnable = FALSE;
        VertexShader = compile vs_3_0 ReflectionVS();
        PixelShader = compile ps_3_0 ReflectionPS();
    }
}
