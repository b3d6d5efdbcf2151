
Texture2D Picture;
SamplerState PointClamp { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
cbuffer PerDraw { float4 Tint; };
BlendState Over {
  BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA;
  SrcBlendAlpha = SRC_ALPHA; DestBlendAlpha = INV_SRC_ALPHA;  // the alpha Direct3D 9 blends without separate alpha
};
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
RasterizerState NoCull { CullMode = NONE; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(float3 pos : POSITION, float2 uv : TEXCOORD0) {
  VSOut o;
  o.pos = float4(pos, 1);
  o.uv = uv;
  return o;
}
float4 PS(VSOut input) : SV_Target { return Picture.Sample(PointClamp, input.uv) * Tint; }
technique10 Quad {
  pass P0 {
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PS()));
    SetBlendState(Over, float4(0, 0, 0, 0), 0xFFFFFFFF);
    SetDepthStencilState(NoDepth, 0);
    SetRasterizerState(NoCull);
  }
}
