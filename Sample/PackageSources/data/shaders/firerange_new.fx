// Fire-range outlines in their colour; u runs along the outline in world units.
#define OVERLAY_UV
#define OVERLAY_TEXTURED
#define OVERLAY_SCROLL 0.5
#include "data/shaders/overlay.fxh"

#ifdef DIRECTX_V10
OVERLAY_TECHNIQUE_10(OverlayDepthKept, OverlayAlphaBlend)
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
        PixelShader = compile ps_2_0 OverlayPS();
    }
}
#endif
