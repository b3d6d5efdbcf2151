// Wireframe points: the four vertices of a point sit at its position; their texture coordinates
// (plus or minus its size) open them into a square facing the camera.
#include "data/shaders/shading.fxh"

#ifdef DIRECTX_V10
#define FRAME_POSITION SV_Position
#define FRAME_COLOUR SV_Target
#else
#define FRAME_POSITION POSITION
#define FRAME_COLOUR COLOR
#endif

struct PointVertex
{
    float3 Position : POSITION0;
    float4 Colour : COLOR0;
    float2 Corner : TEXCOORD0;
};
#ifndef DIRECTX_V10
PointVertex InputVertexDeclaration;
#endif

struct PointOutput
{
    float4 Position : FRAME_POSITION;
    float4 Colour : COLOR0;
};

PointOutput PointVS(PointVertex input)
{
    PointOutput output;
    float4 view = mul(mul(float4(input.Position, 1.0), World), View);
    view.xy += input.Corner;
    output.Position = mul(view, Projection);
    output.Colour = input.Colour * ColorMultiply;
    return output;
}

#ifdef DIRECTX_V10
float4 WireframePS(PointOutput input) : FRAME_COLOUR
{
    return input.Colour;
}
#else
float4 WireframePS(float4 colour : COLOR0) : FRAME_COLOUR
{
    return colour;
}
#endif

#ifdef DIRECTX_V10
RasterizerState WireframeFaces { CullMode = NONE; };
DepthStencilState WireframeDepth { DepthEnable = TRUE; DepthWriteMask = ZERO; };
BlendState WireframeBlend
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    RenderTargetWriteMask[0] = 0x0F;
};

technique10 Points
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, PointVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, WireframePS()));
        SetRasterizerState(WireframeFaces);
        SetDepthStencilState(WireframeDepth, 0);
        SetBlendState(WireframeBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
technique Points
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile vs_2_0 PointVS();
        PixelShader = compile ps_2_0 WireframePS();
    }
}
#endif
