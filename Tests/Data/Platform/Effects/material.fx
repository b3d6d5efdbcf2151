// A material effect: semantics, annotations, struct members, a define that switches a parameter.
#include "common.fxh"
#include "common.fxh"

shared float4x4 ViewProjection : ViewProjection;
float4x4 World : World;
float4x4 Bones[MAX_BONES] : BonesToWorldArray;
float4 ColorMultiply : ColorMultiply = {1.0f, 0.5f, 0.25f, 1.0f};
#if defined(NORMALMAP_ENABLED) && !defined(RIGID_MESH)
texture NormalMap : NormalMapTexture;
#else
float GlossValue : GlossValue = 0.5;
#endif
#ifdef SHADOWS_ENABLED
texture Shadow : TextureShadow;
#endif
texture Diffuse : DiffuseTexture < string name = "diffuse map"; int mips = 3; >;
textureCUBE Environment : EnvironmentTexture < string source = "data\\textures\\sky_cube.dds"; >;
VS_INPUT InputVertexDeclaration;

sampler DiffuseSampler = sampler_state
{
    Texture = <Diffuse>;
    MinFilter = LINEAR;
    MagFilter = ANISOTROPIC;
    AddressU = CLAMP;
};

float4 MainVS(VS_INPUT input) : POSITION
{
    return mul(float4(input.Position, 1), World);
}

float4 MainPS(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(DiffuseSampler, uv) * ColorMultiply;
}

technique Default < string kind = "opaque"; >
{
    pass P0
    {
        ZEnable = TRUE;
        CullMode = CW;
        AlphaBlendEnable = true;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        AlphaRef = 0x80;
        Sampler[0] = (DiffuseSampler);
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
    pass P1 < bool last = true; >
    {
        ZWriteEnable = FALSE;
        Texture[1] = <Diffuse>;
    }
}

technique Shadowed
{
    pass Only { CullMode = NONE; }
}
