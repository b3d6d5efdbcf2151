// Wide wireframe lines: the four vertices of a line sit twice at each end; the normal carries the
// line's direction and the texture coordinate's x half the width, to the one side or the other,
// across the line as the camera sees it.
#include "data/shaders/shading.fxh"

struct LineVertex
{
    float3 Position : POSITION0;
    float4 Colour : COLOR0;
    float3 Direction : NORMAL0;
    float2 Side : TEXCOORD0;
};
LineVertex InputVertexDeclaration;

struct LineOutput
{
    float4 Position : POSITION;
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

float4 WireframePS(float4 colour : COLOR0) : COLOR
{
    return colour;
}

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
