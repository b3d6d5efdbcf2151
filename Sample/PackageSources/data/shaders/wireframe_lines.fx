// Wide wireframe lines: the four vertices of a line sit twice at each end; the normal carries the
// line's direction and the texture coordinate's x half the width, to the one side or the other,
// across the line as the camera sees it.
#include "data/shaders/shading.fxh"

#ifdef DIRECTX_V10
#define FRAME_POSITION SV_Position
#define FRAME_COLOUR SV_Target
#else
#define FRAME_POSITION POSITION
#define FRAME_COLOUR COLOR
#endif

struct LineVertex
{
    float3 Position : POSITION0;
    float4 Colour : COLOR0;
    float3 Direction : NORMAL0;
    float2 Side : TEXCOORD0;
};
#ifndef DIRECTX_V10
LineVertex InputVertexDeclaration;
#endif

struct LineOutput
{
    float4 Position : FRAME_POSITION;
    float4 Colour : COLOR0;
};

LineOutput LineVS(LineVertex input)
{
    LineOutput output;
    float3 world = mul(float4(input.Position, 1.0), World).xyz;
    float3 direction = mul(input.Direction, (float3x3)World);
    float3 across = cross(direction, CameraPosition.xyz - world);
    float len = length(across);
    if (len > 0.0001)
        world += across / len * input.Side.x;
    output.Position = mul(float4(world, 1.0), ViewProjection);
    output.Colour = input.Colour * ColorMultiply;
    return output;
}

#ifdef DIRECTX_V10
float4 WireframePS(LineOutput input) : FRAME_COLOUR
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

technique10 Lines
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, LineVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, WireframePS()));
        SetRasterizerState(WireframeFaces);
        SetDepthStencilState(WireframeDepth, 0);
        SetBlendState(WireframeBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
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
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile vs_2_0 LineVS();
        PixelShader = compile ps_2_0 WireframePS();
    }
}
#endif
