// Every mesh in the water's reflection pass (mesh.fxh for its vertices): what lies above the water
// plane, lit and fogged as in the normal view but without highlights or normal maps; what lies
// below it is dropped. CLIP_BY_ALPHA_LESS_05 drops texels below half alpha; TWO_UV_ENABLED adds the
// detail layer; LUMINANCE_ENABLED the glow.
#include "data/shaders/mesh.fxh"

// The two graphics interfaces differ in how the textures are declared and sampled and in the
// names of the position and colour outputs; the Direct3D 10 build's pixel shader reads the vertex
// shader's whole output.
#ifdef DIRECTX_V10
Texture2D DiffuseMap : DiffuseTexture;
SamplerState DiffuseSampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Wrap; };
#define SAMPLE_DIFFUSE(uv) DiffuseMap.Sample(DiffuseSampler, uv)
#ifdef TWO_UV_ENABLED
Texture2D DetailMap : DiffuseTexture1;
#define SAMPLE_DETAIL(uv) DetailMap.Sample(DiffuseSampler, uv)
#endif
#ifdef LUMINANCE_ENABLED
Texture2D LuminosityMap : LuminosityTexture;
#define SAMPLE_LUMINOSITY(uv) LuminosityMap.Sample(DiffuseSampler, uv)
#endif
#define REFLECTION_POSITION SV_Position
#define REFLECTION_COLOUR SV_Target
#define REFLECTION_PIXEL ReflectionOutput
#else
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
#define SAMPLE_DIFFUSE(uv) tex2D(DiffuseSampler, uv)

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
#define SAMPLE_DETAIL(uv) tex2D(DetailSampler, uv)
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
#define SAMPLE_LUMINOSITY(uv) tex2D(LuminositySampler, uv)
#endif
#define REFLECTION_POSITION POSITION
#define REFLECTION_COLOUR COLOR
#define REFLECTION_PIXEL ReflectionPixel
#endif

struct ReflectionOutput
{
    float4 Position : REFLECTION_POSITION;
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

float4 ReflectionPS(REFLECTION_PIXEL input) : REFLECTION_COLOUR
{
    clip(input.Above);
    float4 colour = SAMPLE_DIFFUSE(input.Uv.xy) * ColorMultiply;
#ifdef CLIP_BY_ALPHA_LESS_05
    clip(colour.a - 0.5);
#endif
#ifdef TWO_UV_ENABLED
    colour.rgb *= SAMPLE_DETAIL(input.Uv.zw).rgb * 2.0;
#endif
    float3 lit = colour.rgb * input.LightFog.rgb;
#ifdef LUMINANCE_ENABLED
    lit += SAMPLE_LUMINOSITY(input.Uv.xy).rgb * LuminosityPower;
#endif
    return float4(Fogged(lit, input.LightFog.w), colour.a);
}

#ifdef DIRECTX_V10
RasterizerState ReflectionFaces { CullMode = NONE; };
DepthStencilState ReflectionDepth { DepthEnable = TRUE; DepthWriteMask = ALL; };
BlendState ReflectionBlend { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };

technique10 Reflection
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, ReflectionVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ReflectionPS()));
        SetRasterizerState(ReflectionFaces);
        SetDepthStencilState(ReflectionDepth, 0);
        SetBlendState(ReflectionBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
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
#endif
