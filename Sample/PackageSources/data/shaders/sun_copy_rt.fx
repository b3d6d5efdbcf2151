// The sun's measured rectangle copied out of the screen-sized picture the sun drew itself into:
// the unit quad (position and texture coordinate, both 0..1) covers the target, placed by
// mWorldViewProjection (an orthographic projection of the unit square, y down); g_vTexParams is
// the rectangle in the picture (left, top, width, height, as shares of the screen). Only the red
// channel of ColorTexture is kept, sampled texel by texel (no filtering: the renderer counts the
// pixels the sun drew). The Direct3D 10 build (DIRECTX_V10) has a section of its own.
float4x4 mWorldViewProjection;
float4 g_vTexParams = {0.0, 0.0, 1.0, 1.0};

#ifdef DIRECTX_V10
Texture2D ColorTexture;
SamplerState CopySampler { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
RasterizerState CopyRaster { CullMode = NONE; };
DepthStencilState CopyDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
BlendState CopyBlend { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };

struct CopyVertex
{
    float2 Position : POSITION;
    float2 Uv : TEXCOORD0;
};

struct CopyOutput
{
    float4 Position : SV_Position;
    float2 Uv : TEXCOORD0;
};

CopyOutput CopyVS(CopyVertex input)
{
    CopyOutput output;
    output.Position = mul(float4(input.Position, 0.0, 1.0), mWorldViewProjection);
    output.Uv = g_vTexParams.xy + input.Uv * g_vTexParams.zw;
    return output;
}

float4 CopyPS(CopyOutput input) : SV_Target
{
    return float4(ColorTexture.Sample(CopySampler, input.Uv).r, 0.0, 0.0, 1.0);
}

technique10 CopyRed
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, CopyVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, CopyPS()));
        SetRasterizerState(CopyRaster);
        SetDepthStencilState(CopyDepth, 0);
        SetBlendState(CopyBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
texture ColorTexture;
sampler CopySampler = sampler_state
{
    Texture = <ColorTexture>;
    MinFilter = POINT;
    MagFilter = POINT;
    MipFilter = NONE;
    AddressU = CLAMP;
    AddressV = CLAMP;
};

struct CopyVertex
{
    float2 Position : POSITION0;
    float2 Uv : TEXCOORD0;
};

struct CopyOutput
{
    float4 Position : POSITION;
    float2 Uv : TEXCOORD0;
};

CopyOutput CopyVS(CopyVertex input)
{
    CopyOutput output;
    output.Position = mul(float4(input.Position, 0.0, 1.0), mWorldViewProjection);
    output.Uv = g_vTexParams.xy + input.Uv * g_vTexParams.zw;
    return output;
}

float4 CopyPS(float2 uv : TEXCOORD0) : COLOR
{
    return float4(tex2D(CopySampler, uv).r, 0.0, 0.0, 1.0);
}

technique CopyRed
{
    pass P0
    {
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = FALSE;
        VertexShader = compile vs_2_0 CopyVS();
        PixelShader = compile ps_2_0 CopyPS();
    }
}
#endif
