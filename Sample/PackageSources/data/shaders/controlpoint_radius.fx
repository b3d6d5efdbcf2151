// The ring around a control point. The body's constants: 0 the capturer's colour, 1 the holder's,
// 2.x four times the capture's progress, 2.y the highlight's strength and 2.z its level. The
// ring's u runs from 0 to 8 once around it (from north through east), so the capturer's colour
// covers the share of the ring the capture has reached, the holder's the rest; the ring picture's
// alpha gives its shape, and the highlight brightens the ring towards white and makes it fuller.
#define OVERLAY_UV
#define OVERLAY_TEXTURED
#include "data/shaders/overlay.fxh"

float4 Generic[3] : Generic;

float4 RingPS(OVERLAY_PIXEL input) : OVERLAY_COLOUR_OUT
{
    // No progress, no capturer's colour, not even at u = 0; a full one covers the seam at u = 8.
    float captured = step(input.UvFog.x * 0.5, Generic[2].x) * step(0.0001, Generic[2].x);
    float4 colour = lerp(Generic[1], Generic[0], captured);
    float highlight = saturate(Generic[2].y * Generic[2].z);
    colour.rgb = lerp(colour.rgb, float3(1.0, 1.0, 1.0), highlight);
    colour.a *= OVERLAY_SAMPLE(input.UvFog.xy).a * (1.0 + highlight);
    colour.rgb = Fogged(colour.rgb, input.UvFog.z);
    return saturate(colour);
}

#ifdef DIRECTX_V10
OVERLAY_TECHNIQUE_10_WITH(OverlayVS, RingPS, OverlayDepthKept, OverlayAlphaBlend)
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
        VertexShader = compile OVERLAY_VS_PROFILE OverlayVS();
        PixelShader = compile ps_2_0 RingPS();
    }
}
#endif
