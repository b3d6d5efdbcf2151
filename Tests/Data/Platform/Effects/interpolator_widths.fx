// A vertex and a pixel stage that read their interpolators at other widths than they are written:
// TEXCOORD0 written as two floats and read as four, COLOR0 written as four and read as three.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;

struct VertexOut {
  float4 position : POSITION;
  float2 uv : TEXCOORD0;
  float4 shade : COLOR0;
};

VertexOut VS(float4 position : POSITION, float2 uv : TEXCOORD0) {
  VertexOut o;
  o.position = mul(position, WorldViewProj);
  o.uv = uv;
  o.shade = position;
  return o;
}

float4 PS(float4 uv : TEXCOORD0, float3 shade : COLOR0) : COLOR {
  return float4(shade, 1) * uv;
}

technique Widths {
  pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
