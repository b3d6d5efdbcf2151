// The stand-in for geometry whose shader is missing: flat, in the body's colour.
#include "data/shaders/overlay.fxh"

#ifdef DIRECTX_V10
OVERLAY_TECHNIQUE_10(OverlayDepthWrite, OverlayNoBlend)
#else
technique Overlay
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = TRUE;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        VertexShader = compile OVERLAY_VS_PROFILE OverlayVS();
        PixelShader = compile ps_2_0 OverlayPS();
    }
}
#endif
