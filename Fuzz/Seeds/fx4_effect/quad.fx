
#include "common.fxh"
cbuffer PerObject : register(b0) {
  float4x4 WorldViewProj : WORLDVIEWPROJECTION;
  float Fade : FADE = 0.5;
};
Texture2D Diffuse : DIFFUSEMAP;
SamplerState Linear { Filter = MIN_MAG_MIP_LINEAR; AddressU = Wrap; AddressV = Clamp; };
BlendState AlphaBlend { BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA; RenderTargetWriteMask[0] = 0x0F; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
RasterizerState NoCull { CullMode = NONE; };

struct VSIn { float3 pos : POSITION; float3 normal : NORMAL; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(VSIn input) {
  VSOut o;
  o.pos = mul(float4(input.pos, 1), WorldViewProj);
  o.uv = input.uv;
  return o;
}
float4 PS(VSOut input) : SV_Target { return Diffuse.Sample(Linear, input.uv) * Tint * Fade; }
float4 PSPlain(VSOut input) : SV_Target { return Tint; }

technique10 Main {
#ifdef PLAIN
  pass Plain {
#else
  pass Textured {
#endif
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetGeometryShader(NULL);
#ifdef PLAIN
    SetPixelShader(CompileShader(ps_4_0, PSPlain()));
#else
    SetPixelShader(CompileShader(ps_4_0, PS()));
#endif
    SetBlendState(AlphaBlend, float4(0, 0, 0, 0), 0xFFFFFFFF);
    SetDepthStencilState(NoDepth, 0);
    SetRasterizerState(NoCull);
  }
}
