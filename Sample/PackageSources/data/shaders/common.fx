// The material of every mesh in the normal view (mesh.fxh for its vertices). The body's diffuse
// texture lit by the sun over the ambient light, fogged; its variants add, each by its define:
//   SHADOWS_ENABLED       the sun's shadow map (pass type 4, with shadows and clouds)
//   NORMALMAP_ENABLED     the normal map (tangent space)
//   SPECULARMAP_ENABLED   highlights scaled by the gloss texture's red channel
//   GLOSS_VALUE           highlights scaled by the body's gloss value
//   TWO_UV_ENABLED        the second diffuse texture over the second coordinates (a detail layer)
//   MATERIALCOLOR_ENABLED the item's material colours (white until an item's colours are set: by
//                         its script, a highlight or a fade): the diffuse one scales the sun's
//                         light and carries the alpha, the ambient one the ambient light; where
//                         MATERIALCOLORMAP_ENABLED's map says
//   LUMINANCE_ENABLED     the luminosity texture glows, pulsing with LuminosityPower
//   CLIP_BY_ALPHA_LESS_05 texels below half alpha are dropped
//   ALPHA_TEST_LNS, ALPHA_BLEND_LNS  alpha tested or blended
// The Direct3D 10 build (DIRECTX_V10) has a section of its own: its "fx_4_0" technique lights as
// this one does.
#include "data/shaders/mesh.fxh"

#ifdef DIRECTX_V10
// The Direct3D 10 build's material: the same lighting as the Direct3D 9 technique below (the
// variants' detail layer, material colours, normal map, highlights, glow and the sun's shadow map);
// depth tested, both faces drawn (alpha blended with ALPHA_BLEND_LNS).
Texture2D DiffuseMap : DiffuseTexture;
SamplerState DiffuseSampler { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Wrap; };
#ifdef TWO_UV_ENABLED
Texture2D DetailMap : DiffuseTexture1;
#endif
#ifdef NORMALMAP_ENABLED
Texture2D NormalMap : NormalMapTexture;
#endif
#ifdef SPECULARMAP_ENABLED
Texture2D GlossMap : GlossTexture;
#endif
#ifdef GLOSS_VALUE
float GlossValue : GlossValue = 0.5;
#endif
#ifdef MATERIALCOLOR_ENABLED
float4 DiffuseColour : DiffuseMaterialColor = {1.0, 1.0, 1.0, 1.0};
float4 AmbientColour : AmbientMaterialColor = {1.0, 1.0, 1.0, 1.0};
#ifdef MATERIALCOLORMAP_ENABLED
Texture2D MaterialColourMap : MaterialColorMap;
#endif
#endif
#ifdef LUMINANCE_ENABLED
Texture2D LuminosityMap : LuminosityTexture;
#endif
#ifdef SHADOWS_ENABLED
Texture2D ShadowMap : TextureShadow;
SamplerState ShadowSampler { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
#endif
RasterizerState BothFaces { CullMode = NONE; };
#ifdef ALPHA_BLEND_LNS
DepthStencilState MaterialDepth { DepthEnable = TRUE; DepthWriteMask = ZERO; };
BlendState MaterialBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x0F; };
#else
DepthStencilState MaterialDepth { DepthEnable = TRUE; DepthWriteMask = ALL; };
BlendState MaterialBlend { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };
#endif

struct MaterialOutput
{
    float4 Position : SV_Position;
    float4 Colour : COLOR0;
    float4 Uv : TEXCOORD0;       // xy: the diffuse texture's, zw: the second set's
    float3 Normal : TEXCOORD1;
    float4 WorldFog : TEXCOORD2; // xyz: the world position, w: the fog
#ifdef NORMALMAP_ENABLED
    float3 Tangent : TEXCOORD3;
#endif
};

MaterialOutput MaterialVS(MeshVertex input)
{
    MaterialOutput output;
    float4x4 toWorld = MeshToWorld(input);
    float4 world = mul(float4(input.Position, 1.0), toWorld);
    output.Position = mul(world, ViewProjection);
    output.Normal = mul(input.Normal, (float3x3)toWorld);
#ifdef NORMALMAP_ENABLED
    output.Tangent = mul(input.Tangent, (float3x3)toWorld);
#endif
    output.Colour = ColorMultiply;
#ifdef VERTTEXT_ENABLED
    output.Colour *= input.Colour;
#endif
    output.Uv.xy = MeshUv(input);
#ifdef TWO_UV_ENABLED
    output.Uv.zw = input.Uv1;
#else
    output.Uv.zw = output.Uv.xy;
#endif
    output.WorldFog = float4(world.xyz, FogAmount(distance(world.xyz, CameraPosition.xyz)));
    return output;
}

// 1 where the sun reaches the point, 0 in the shadow map's shadow.
float SunVisibility(float3 world)
{
#ifdef SHADOWS_ENABLED
    float4 shadow = mul(mul(float4(world, 1.0), ShadowProjMatrix), ShadowScaleMatrix);
    float2 uv = shadow.xy / shadow.w;
    float depth = shadow.z / shadow.w;
    return ShadowMap.SampleLevel(ShadowSampler, uv, 0).r + 0.002 < depth ? 0.0 : 1.0;
#else
    return 1.0;
#endif
}

float4 MaterialPS(MaterialOutput input) : SV_Target
{
    float4 colour = DiffuseMap.Sample(DiffuseSampler, input.Uv.xy) * input.Colour;
#ifdef CLIP_BY_ALPHA_LESS_05
    clip(colour.a - 0.5);
#endif
#ifdef TWO_UV_ENABLED
    colour.rgb *= DetailMap.Sample(DiffuseSampler, input.Uv.zw).rgb * 2.0;
#endif
    float3 ambientLight = GlobalAmbient.rgb;
    float3 sunLight = GlobalDiffuse.rgb;
#ifdef MATERIALCOLOR_ENABLED
#ifdef MATERIALCOLORMAP_ENABLED
    float coloured = MaterialColourMap.Sample(DiffuseSampler, input.Uv.xy).r;
#else
    float coloured = 1.0;
#endif
    ambientLight *= lerp(float3(1.0, 1.0, 1.0), AmbientColour.rgb, coloured);
    sunLight *= lerp(float3(1.0, 1.0, 1.0), DiffuseColour.rgb, coloured);
    colour.a *= DiffuseColour.a;
#endif
    float3 normal = normalize(input.Normal);
#ifdef NORMALMAP_ENABLED
    float3 tangent = normalize(input.Tangent);
    float3 bitangent = cross(normal, tangent);
    float3 texel = NormalMap.Sample(DiffuseSampler, input.Uv.xy).rgb * 2.0 - 1.0;
    normal = normalize(texel.x * tangent + texel.y * bitangent + texel.z * normal);
#endif
    float sun = saturate(dot(normal, -SunLightDirection.xyz)) * SunVisibility(input.WorldFog.xyz);
    float3 lit = colour.rgb * (ambientLight + sunLight * sun);
    float gloss = 0.0;
#ifdef SPECULARMAP_ENABLED
    gloss = GlossMap.Sample(DiffuseSampler, input.Uv.xy).r;
#endif
#ifdef GLOSS_VALUE
    gloss = max(gloss, GlossValue);
#endif
    float3 toEye = normalize(CameraPosition.xyz - input.WorldFog.xyz);
    float3 halfway = normalize(toEye - SunLightDirection.xyz);
    lit += GlobalDiffuse.rgb * gloss * sun * pow(saturate(dot(normal, halfway)), 24.0);
#ifdef LUMINANCE_ENABLED
    lit += LuminosityMap.Sample(DiffuseSampler, input.Uv.xy).rgb * LuminosityPower;
#endif
    return float4(Fogged(lit, input.WorldFog.w), colour.a);
}

technique10 Default
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, MaterialVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, MaterialPS()));
        SetRasterizerState(BothFaces);
        SetDepthStencilState(MaterialDepth, 0);
        SetBlendState(MaterialBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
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

#ifdef NORMALMAP_ENABLED
texture NormalMap : NormalMapTexture;
sampler NormalSampler = sampler_state
{
    Texture = <NormalMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU = WRAP;
    AddressV = WRAP;
};
#endif

#ifdef SPECULARMAP_ENABLED
texture GlossMap : GlossTexture;
sampler GlossSampler = sampler_state
{
    Texture = <GlossMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU = WRAP;
    AddressV = WRAP;
};
#endif
#ifdef GLOSS_VALUE
float GlossValue : GlossValue = 0.5;
#endif

#ifdef MATERIALCOLOR_ENABLED
// Not User_1_Float4: that is the colour a node is drawn in for one draw (debris pieces, particle
// models), black on every node nobody sets it for, such as every unit's.
float4 DiffuseColour : DiffuseMaterialColor = {1.0, 1.0, 1.0, 1.0};
float4 AmbientColour : AmbientMaterialColor = {1.0, 1.0, 1.0, 1.0};
#ifdef MATERIALCOLORMAP_ENABLED
texture MaterialColourMap : MaterialColorMap;
sampler MaterialColourSampler = sampler_state
{
    Texture = <MaterialColourMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = LINEAR;
    AddressU = WRAP;
    AddressV = WRAP;
};
#endif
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

#ifdef SHADOWS_ENABLED
texture ShadowMap : TextureShadow;
sampler ShadowSampler = sampler_state
{
    Texture = <ShadowMap>;
    MinFilter = POINT;
    MagFilter = POINT;
    MipFilter = NONE;
    AddressU = CLAMP;
    AddressV = CLAMP;
};
#endif

struct MaterialOutput
{
    float4 Position : POSITION;
    float4 Colour : COLOR0;
    float4 Uv : TEXCOORD0;       // xy: the diffuse texture's, zw: the second set's
    float3 Normal : TEXCOORD1;
    float4 WorldFog : TEXCOORD2; // xyz: the world position, w: the fog
#ifdef NORMALMAP_ENABLED
    float3 Tangent : TEXCOORD3;
#endif
};

struct MaterialPixel
{
    float4 Colour : COLOR0;
    float4 Uv : TEXCOORD0;
    float3 Normal : TEXCOORD1;
    float4 WorldFog : TEXCOORD2;
#ifdef NORMALMAP_ENABLED
    float3 Tangent : TEXCOORD3;
#endif
};

MaterialOutput MaterialVS(MeshVertex input)
{
    MaterialOutput output;
    float4x4 toWorld = MeshToWorld(input);
    float4 world = mul(float4(input.Position, 1.0), toWorld);
    output.Position = mul(world, ViewProjection);
    output.Normal = mul(input.Normal, (float3x3)toWorld);
#ifdef NORMALMAP_ENABLED
    output.Tangent = mul(input.Tangent, (float3x3)toWorld);
#endif
    output.Colour = ColorMultiply;
#ifdef VERTTEXT_ENABLED
    output.Colour *= input.Colour;
#endif
    output.Uv.xy = MeshUv(input);
#ifdef TWO_UV_ENABLED
    output.Uv.zw = input.Uv1;
#else
    output.Uv.zw = output.Uv.xy;
#endif
    output.WorldFog = float4(world.xyz, FogAmount(distance(world.xyz, CameraPosition.xyz)));
    return output;
}

// 1 where the sun reaches the point, 0 in the shadow map's shadow.
float SunVisibility(float3 world)
{
#ifdef SHADOWS_ENABLED
    float4 shadow = mul(mul(float4(world, 1.0), ShadowProjMatrix), ShadowScaleMatrix);
    float2 uv = shadow.xy / shadow.w;
    float depth = shadow.z / shadow.w;
    return tex2D(ShadowSampler, uv).r + 0.002 < depth ? 0.0 : 1.0;
#else
    return 1.0;
#endif
}

float4 MaterialPS(MaterialPixel input) : COLOR
{
    float4 colour = tex2D(DiffuseSampler, input.Uv.xy) * input.Colour;
#ifdef CLIP_BY_ALPHA_LESS_05
    clip(colour.a - 0.5);
#endif
#ifdef TWO_UV_ENABLED
    colour.rgb *= tex2D(DetailSampler, input.Uv.zw).rgb * 2.0;
#endif
    float3 ambientLight = GlobalAmbient.rgb;
    float3 sunLight = GlobalDiffuse.rgb;
#ifdef MATERIALCOLOR_ENABLED
#ifdef MATERIALCOLORMAP_ENABLED
    float coloured = tex2D(MaterialColourSampler, input.Uv.xy).r;
#else
    float coloured = 1.0;
#endif
    ambientLight *= lerp(float3(1.0, 1.0, 1.0), AmbientColour.rgb, coloured);
    sunLight *= lerp(float3(1.0, 1.0, 1.0), DiffuseColour.rgb, coloured);
    colour.a *= DiffuseColour.a;
#endif
    float3 normal = normalize(input.Normal);
#ifdef NORMALMAP_ENABLED
    float3 tangent = normalize(input.Tangent);
    float3 bitangent = cross(normal, tangent);
    float3 texel = tex2D(NormalSampler, input.Uv.xy).rgb * 2.0 - 1.0;
    normal = normalize(texel.x * tangent + texel.y * bitangent + texel.z * normal);
#endif
    float sun = saturate(dot(normal, -SunLightDirection.xyz)) * SunVisibility(input.WorldFog.xyz);
    float3 lit = colour.rgb * (ambientLight + sunLight * sun);
    float gloss = 0.0;
#ifdef SPECULARMAP_ENABLED
    gloss = tex2D(GlossSampler, input.Uv.xy).r;
#endif
#ifdef GLOSS_VALUE
    gloss = max(gloss, GlossValue);
#endif
    float3 toEye = normalize(CameraPosition.xyz - input.WorldFog.xyz);
    float3 halfway = normalize(toEye - SunLightDirection.xyz);
    lit += GlobalDiffuse.rgb * gloss * sun * pow(saturate(dot(normal, halfway)), 24.0);
#ifdef LUMINANCE_ENABLED
    lit += tex2D(LuminositySampler, input.Uv.xy).rgb * LuminosityPower;
#endif
    return float4(Fogged(lit, input.WorldFog.w), colour.a);
}

technique Default
{
    pass P0
    {
        ZEnable = TRUE;
        CullMode = NONE;
#ifdef ALPHA_TEST_LNS
        AlphaTestEnable = TRUE;
        AlphaFunc = GREATER;
        AlphaRef = 128;
#else
        AlphaTestEnable = FALSE;
#endif
#ifdef ALPHA_BLEND_LNS
        ZWriteEnable = FALSE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
#else
        ZWriteEnable = TRUE;
        AlphaBlendEnable = FALSE;
#endif
        VertexShader = compile vs_3_0 MaterialVS();
        PixelShader = compile ps_3_0 MaterialPS();
    }
}
#endif
