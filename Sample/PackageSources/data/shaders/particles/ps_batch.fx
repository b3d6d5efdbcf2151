// The particle batch effect: every particle's six vertices become a quad facing the camera, the
// corner offsets scaled by the particle's size; with PS_USE_FOG the colour fades into the fog.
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
