// The landscape's depth pass: the terrain's depth before its colour, so that the colour pass
// shades each pixel once.
#include "data/shaders/shading.fxh"

#ifdef DIRECTX_V10
#define DEPTH_POSITION SV_Position
#define DEPTH_COLOUR SV_Target
#else
#define DEPTH_POSITION POSITION
#define DEPTH_COLOUR COLOR
#endif

struct DepthVertex
{
    float3 Position : POSITION0;
};
#ifndef DIRECTX_V10
DepthVertex InputVertexDeclaration;
#endif

float4 DepthVS(DepthVertex input) : DEPTH_POSITION
{
    return mul(mul(float4(input.Position, 1.0), World), ViewProjection);
}

float4 DepthPS() : DEPTH_COLOUR
{
    return float4(0.0, 0.0, 0.0, 1.0);
}

#ifdef DIRECTX_V10
RasterizerState DepthFaces { CullMode = NONE; };
DepthStencilState DepthWrite { DepthEnable = TRUE; DepthWriteMask = ALL; DepthFunc = LESS_EQUAL; };
BlendState DepthNoColour { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x00; };

technique10 Depth
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, DepthVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, DepthPS()));
        SetRasterizerState(DepthFaces);
        SetDepthStencilState(DepthWrite, 0);
        SetBlendState(DepthNoColour, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
technique Depth
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = TRUE;
        ZFunc = LESSEQUAL;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        ColorWriteEnable = 0;
        VertexShader = compile vs_2_0 DepthVS();
        PixelShader = compile ps_2_0 DepthPS();
    }
}
#endif
