// The ring around a control point in its holder's colour.
#define OVERLAY_UV
#define OVERLAY_TEXTURED
#include "data/shaders/overlay.fxh"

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
