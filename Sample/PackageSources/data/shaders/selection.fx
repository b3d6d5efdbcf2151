// The selection ring under a selected unit: its texture in the side's colour, on the CPU-projected ring.
#define OVERLAY_UV
#define OVERLAY_TEXTURED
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
