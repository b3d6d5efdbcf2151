// Interface sprites: the renderer's unit quad (position and texture coordinate, both 0..1) is
// placed at vPosSize (left, top, width, height in pixels), turned by fAngle about its centre and
// projected by mGUI_ViewProjection, which the renderer hands over transposed. The texels are
// vTexParams (left, top, width, height) scaled by vTexSize (1 / texture size). fZ below 0 keeps
// the sprite flat; otherwise it is the sprite's projected depth.
// The Direct3D 10 build (DIRECTX_V10) has a section of its own with the same variables and
// techniques, and TechPoints for the points and lines drawn into constructed textures (their
// vertices in pixels with a colour each).
#ifdef DIRECTX_V10
float4x4 mGUI_ViewProjection;
float4 vPosSize;
float4 vTexParams;
float4 vTexSize;
float4 vColor = {1.0, 1.0, 1.0, 1.0};
Texture2D texGUI;
float fAngle = 0.0;
float fZ = -1.0;

SamplerState GuiSampler { Filter = MIN_MAG_LINEAR_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
RasterizerState GuiRaster { CullMode = NONE; };
DepthStencilState GuiDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
BlendState GuiBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x0F; };
BlendState GuiBlendSaveAlpha { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x07; };
BlendState GuiModulate { BlendEnable[0] = TRUE; SrcBlend = ZERO; DestBlend = SRC_COLOR; RenderTargetWriteMask[0] = 0x0F; };
BlendState GuiOpaque { BlendEnable[0] = FALSE; RenderTargetWriteMask[0] = 0x0F; };

struct GuiVertex
{
    float2 Position : POSITION;
    float2 Uv : TEXCOORD0;
};

struct GuiOutput
{
    float4 Position : SV_Position;
    float2 Uv : TEXCOORD0;
};

GuiOutput GuiVS(GuiVertex input)
{
    GuiOutput output;
    float2 half_size = vPosSize.zw * 0.5;
    float2 offset = input.Position * vPosSize.zw - half_size;
    float s = sin(fAngle);
    float c = cos(fAngle);
    float2 turned = float2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    float2 pixel = vPosSize.xy + half_size + turned;
    output.Position = mul(mGUI_ViewProjection, float4(pixel, 0.0, 1.0));
    if (fZ >= 0.0)
        output.Position.z = fZ * output.Position.w;
    output.Uv = (vTexParams.xy + input.Uv * vTexParams.zw) * vTexSize.xy;
    return output;
}

float4 GuiPS(GuiOutput input) : SV_Target
{
    return texGUI.Sample(GuiSampler, input.Uv) * vColor;
}

float4 VideoPS(GuiOutput input) : SV_Target
{
    return float4(texGUI.Sample(GuiSampler, input.Uv).rgb * vColor.rgb, vColor.a);
}

float4 ModulatePS(GuiOutput input) : SV_Target
{
    float4 texel = texGUI.Sample(GuiSampler, input.Uv) * vColor;
    return float4(lerp(float3(1.0, 1.0, 1.0), texel.rgb, texel.a), 1.0);
}

struct PointVertex
{
    float4 Position : POSITION;
    float4 Colour : COLOR;
    float Size : PSIZE;
};

struct PointOutput
{
    float4 Position : SV_Position;
    float4 Colour : COLOR0;
};

PointOutput PointVS(PointVertex input)
{
    PointOutput output;
    // The vertex names a pixel: its centre is half a pixel further on.
    output.Position = mul(mGUI_ViewProjection, float4(input.Position.xy + 0.5, 0.0, 1.0));
    output.Colour = input.Colour;
    return output;
}

float4 PointPS(PointOutput input) : SV_Target
{
    return input.Colour;
}

technique10 TechDefault
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, GuiVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, GuiPS()));
        SetRasterizerState(GuiRaster);
        SetDepthStencilState(GuiDepth, 0);
        SetBlendState(GuiBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique10 TechBlend
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, GuiVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, GuiPS()));
        SetRasterizerState(GuiRaster);
        SetDepthStencilState(GuiDepth, 0);
        SetBlendState(GuiBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique10 TechBlendSaveAlpha
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, GuiVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, GuiPS()));
        SetRasterizerState(GuiRaster);
        SetDepthStencilState(GuiDepth, 0);
        SetBlendState(GuiBlendSaveAlpha, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique10 TechVideo
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, GuiVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, VideoPS()));
        SetRasterizerState(GuiRaster);
        SetDepthStencilState(GuiDepth, 0);
        SetBlendState(GuiBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique10 TechModulateBlend
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, GuiVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, ModulatePS()));
        SetRasterizerState(GuiRaster);
        SetDepthStencilState(GuiDepth, 0);
        SetBlendState(GuiModulate, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}

technique10 TechPoints
{
    pass P0
    {
        SetVertexShader(CompileShader(vs_4_0, PointVS()));
        SetGeometryShader(NULL);
        SetPixelShader(CompileShader(ps_4_0, PointPS()));
        SetRasterizerState(GuiRaster);
        SetDepthStencilState(GuiDepth, 0);
        SetBlendState(GuiOpaque, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
#else
float4x4 mGUI_ViewProjection;
float4 vPosSize;
float4 vTexParams;
float4 vTexSize;
float4 vColor = {1.0, 1.0, 1.0, 1.0};
texture texGUI;
float fAngle = 0.0;
float fZ = -1.0;

sampler GuiSampler = sampler_state
{
    Texture = <texGUI>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
    MipFilter = NONE;
    AddressU = CLAMP;
    AddressV = CLAMP;
};

struct GuiVertex
{
    float2 Position : POSITION0;
    float2 Uv : TEXCOORD0;
};

struct GuiOutput
{
    float4 Position : POSITION;
    float2 Uv : TEXCOORD0;
};

GuiOutput GuiVS(GuiVertex input)
{
    GuiOutput output;
    float2 half_size = vPosSize.zw * 0.5;
    float2 offset = input.Position * vPosSize.zw - half_size;
    float s = sin(fAngle);
    float c = cos(fAngle);
    float2 turned = float2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
    float2 pixel = vPosSize.xy + half_size + turned;
    output.Position = mul(mGUI_ViewProjection, float4(pixel, 0.0, 1.0));
    if (fZ >= 0.0)
        output.Position.z = fZ * output.Position.w;
    output.Uv = (vTexParams.xy + input.Uv * vTexParams.zw) * vTexSize.xy;
    return output;
}

float4 GuiPS(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(GuiSampler, uv) * vColor;
}

// Video frames are opaque pictures: only the sprite's alpha fades them.
float4 VideoPS(float2 uv : TEXCOORD0) : COLOR
{
    return float4(tex2D(GuiSampler, uv).rgb * vColor.rgb, vColor.a);
}

// Multiplies what is drawn already; transparent texels leave it as it was.
float4 ModulatePS(float2 uv : TEXCOORD0) : COLOR
{
    float4 texel = tex2D(GuiSampler, uv) * vColor;
    return float4(lerp(float3(1.0, 1.0, 1.0), texel.rgb, texel.a), 1.0);
}

technique TechDefault
{
    pass P0
    {
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile vs_2_0 GuiVS();
        PixelShader = compile ps_2_0 GuiPS();
    }
}

// The interface's sprites and skins: blended over what lies below by their alpha, so that a dark
// panel darkens the scene behind it (an additive blend would only ever brighten it).
technique TechBlend
{
    pass P0
    {
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile vs_2_0 GuiVS();
        PixelShader = compile ps_2_0 GuiPS();
    }
}

// Blended colour, the target's alpha untouched (red, green and blue written only).
technique TechBlendSaveAlpha
{
    pass P0
    {
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        ColorWriteEnable = 7;
        VertexShader = compile vs_2_0 GuiVS();
        PixelShader = compile ps_2_0 GuiPS();
    }
}

technique TechVideo
{
    pass P0
    {
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SRCALPHA;
        DestBlend = INVSRCALPHA;
        VertexShader = compile vs_2_0 GuiVS();
        PixelShader = compile ps_2_0 VideoPS();
    }
}

technique TechModulateBlend
{
    pass P0
    {
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = ZERO;
        DestBlend = SRCCOLOR;
        VertexShader = compile vs_2_0 GuiVS();
        PixelShader = compile ps_2_0 ModulatePS();
    }
}
#endif
