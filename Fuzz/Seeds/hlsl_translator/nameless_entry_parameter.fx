// An entry point whose parameter has no name: glslang's HLSL front end crashed on it.
float4x4 WorldViewProj;
struct VS_OUT {
  float4 pos : POSITION;
  float2 uv : TEXCOORD0;
};
VS_OUT VS(float4 pos : POSITION, float2 uv : TEXCOORD0) {
  VS_OUT o;
  o.pos = mul(pos, WorldViewProj);
  o.uv = uv;
  return o;
}
float4 PS(float2 : TEXCOORD0) : COLOR { return float4(1, 0, 0, 1); }
technique T {
  pass P {
    VertexShader = compile vs_2_0 VS();
    PixelShader = compile ps_2_0 PS();
  }
}
