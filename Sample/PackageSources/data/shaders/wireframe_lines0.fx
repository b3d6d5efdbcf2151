// Thin wireframe lines: the two triangles of a line of width zero, drawn as the edges they are.
#define OVERLAY_COLOUR
#include "data/shaders/overlay.fxh"

technique Lines
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        FillMode = WIREFRAME;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile OVERLAY_VS_PROFILE OverlayVS();
        PixelShader = compile ps_2_0 OverlayPS();
    }
}
