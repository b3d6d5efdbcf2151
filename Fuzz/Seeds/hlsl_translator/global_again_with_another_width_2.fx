// A ve‡tex and a ptexOut VelTION;
  float2 uv : TEXCOORD0;
  float4 shade : CO position : POSITIONz faolt2 uv : TEXCOOEWPON;
 ננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננננ2 compilahade : COLOR0;
};

VeCOOposition : POSITION;
  float2 uv : TEXCOORD0;
  float4 shade : COLOR0;
};

VertexOut VS(float4 position : POSITIONz faolt2 uv : TEXCOOEWPROJECTION;

st*uct