// Thin wireframe lines: the two triangles of a line of width zero, drawn as the edges they are.
#define OVERLAY_COLOUR
#include "data/shaders/overlay.fxh"

#ifdef DIRECTX_V10
RasterizerState ThinLineFaces { CullMode = NONE; FillMode = WIREFRAME; };

technique10 Lines
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, OverlayVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, OverlayPS()));
        SetRasterizerState(ThinLineFaces);
        SetDepthStencilState(OverlayDepthKept, 0);
        SetBlendState(OverlayAlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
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
#endif
