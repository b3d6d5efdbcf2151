float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
VertexShader SolidVS = CompileShader(vs_4_0, VS());
PixelShader SolidPS = CompileShader(ps_4_0, PS());
GeometryShader NoGS = NULL;
technique10 Solid {
  pass P0 {
    SetVertexShader(SolidVS);
    SetGeometryShader(NULL);
    SetPixelShader(SolidPS);
  }
}
