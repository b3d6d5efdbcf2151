// The body of the wire effects. Both vertices of a wire's piece sit on the wire; the normal is the
// direction the wire runs, the first texture coordinate's y half its width to the one side or the
// other, so each piece opens into a strip facing the camera. With WIRE_SWAY the second texture
// coordinate's x (0 at the posts, 1 midway) scales the swing the node writes into its colour vector.
#ifndef FIELDRUN_WIRE_FXH
#define FIELDRUN_WIRE_FXH

#include "data/shaders/shading.fxh"

#ifdef DIRECTX_V10
#define WIRE_POSITION SV_Position
#define WIRE_COLOUR SV_Target
#else
#define WIRE_POSITION POSITION
#define WIRE_COLOUR COLOR
#endif

struct WireVertex
{
    float3 Position : POSITION0;
    float3 Direction : NORMAL0;
    float2 Width : TEXCOORD0;
    float2 Weight : TEXCOORD1;
};
#ifndef DIRECTX_V10
WireVertex InputVertexDeclaration;
#endif

struct WireOutput
{
    float4 Position : WIRE_POSITION;
    float4 Colour : COLOR0;
    float Fog : TEXCOORD0;
};

struct WirePixel
{
    float4 Colour : COLOR0;
    float Fog : TEXCOORD0;
};

WireOutput WireVS(WireVertex input)
{
    WireOutput output;
    float3 world = mul(float4(input.Position, 1.0), World).xyz;
#ifdef WIRE_SWAY
    world += ColorMultiply.xyz * input.Weight.x;
#endif
    float3 direction = mul(input.Direction, (float3x3)World);
    float3 across = cross(direction, CameraPosition.xyz - world);
    float len = length(across);
    if (len > 0.0001)
        world += across / len * input.Width.y;
    output.Position = mul(float4(world, 1.0), ViewProjection);
    output.Colour = float4(float3(0.12, 0.11, 0.10) * SunLight(float3(0.0, 1.0, 0.0)), 1.0);
    output.Fog = FogAmount(distance(world, CameraPosition.xyz));
    return output;
}

#ifdef DIRECTX_V10
float4 WirePS(WireOutput input) : WIRE_COLOUR
#else
float4 WirePS(WirePixel input) : WIRE_COLOUR
#endif
{
    return float4(Fogged(input.Colour.rgb, input.Fog), input.Colour.a);
}

#ifdef DIRECTX_V10
RasterizerState WireFaces { CullMode = NONE; };
DepthStencilState WireDepth { DepthEnable = TRUE; DepthWriteMask = ALL; };
BlendState WireNoBlend { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };

technique10 Wire
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, WireVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, WirePS()));
        SetRasterizerState(WireFaces);
        SetDepthStencilState(WireDepth, 0);
        SetBlendState(WireNoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
technique Wire
{
    pass P0
    {
        ZEnable = TRUE;
        ZWriteEnable = TRUE;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        VertexShader = compile vs_2_0 WireVS();
        PixelShader = compile ps_2_0 WirePS();
    }
}
#endif

#endif
