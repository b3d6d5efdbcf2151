// The battlefield's border strip in its picture's own colours. The body's colour vector is no
// colour but the fade distances: x where the strip starts to fade, y where it is gone, z the
// span between them, so the strip shows near the camera and fades out beyond. The strip's v runs
// along it, one texture length a repeat, so its picture repeats along v.
#define OVERLAY_UV
#define OVERLAY_TEXTURED
#define OVERLAY_WRAP_V
#include "data/shaders/overlay.fxh"

OverlayOutput BorderVS(OverlayVertex input)
{
    OverlayOutput output = OverlayVS(input);
    float4 world = mul(float4(input.Position, 1.0), World);
    float away = distance(world.xyz, CameraPosition.xyz);
    float fade = saturate((ColorMultiply.y - away) / max(ColorMultiply.z, 0.001));
    output.Colour = float4(1.0, 1.0, 1.0, fade);
    return output;
}

#ifdef DIRECTX_V10
OVERLAY_TECHNIQUE_10_WITH(BorderVS, OverlayPS, OverlayDepthKept, OverlayAlphaBlend)
#else
technique Overlay
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile OVERLAY_VS_PROFILE BorderVS();
        PixelShader = compile ps_2_0 OverlayPS();
    }
}
#endif
