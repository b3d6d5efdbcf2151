// Interface sprites: the renderer's unit quad (position and texture coordinate, both 0..1) is
// placed at vPosSize (left, top, width, height in pixels), turned by fAngle about its centre and
// projected by mGUI_ViewProjection, which the renderer hands over transposed. The texels are
// vTexParams (left, top, width, height) scaled by vTexSize (1 / texture size). fZ below 0 keeps
// the sprite flat; otherwise it is the sprite's projected depth.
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
