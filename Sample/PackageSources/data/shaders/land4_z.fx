// The landscape's depth pass: the terrain's depth before its colour, so that the colour pass
// shades each pixel once.
#include "data/shaders/shading.fxh"

struct DepthVertex
{
    float3 Position : POSITION0;
};
DepthVertex InputVertexDeclaration;

float4 DepthVS(DepthVertex input) : POSITION
{
    return mul(mul(float4(input.Position, 1.0), World), ViewProjection);
}

float4 DepthPS() : COLOR
{
    return float4(0.0, 0.0, 0.0, 1.0);
}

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
