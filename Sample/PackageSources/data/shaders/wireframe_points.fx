// Wireframe points: the four vertices of a point sit at its position; their texture coordinates
// (plus or minus its size) open them into a square facing the camera.
#include "data/shaders/shading.fxh"

struct PointVertex
{
    float3 Position : POSITION0;
    float4 Colour : COLOR0;
    float2 Corner : TEXCOORD0;
};
PointVertex InputVertexDeclaration;

struct PointOutput
{
    float4 Position : POSITION;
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

float4 WireframePS(float4 colour : COLOR0) : COLOR
{
    return colour;
}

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
