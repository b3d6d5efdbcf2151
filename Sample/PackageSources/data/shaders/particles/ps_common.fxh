// Shared by the particle batch effects: the batch vertex and the fog ramp.
// A batch vertex: particle position with its signed size in w, the corner offset of this vertex,
// u, v and the shader parameter, colour.
struct PS_BATCH_VERTEX
{
    float4 Position : POSITION;
    float3 Corner   : NORMAL;
    float3 UvParam  : TEXCOORD0;
    float4 Color    : COLOR0;
};

struct PS_BATCH_OUTPUT
{
    float4 Position : POSITION;
    float2 Uv       : TEXCOORD0;
    float4 Color    : COLOR0;
    float  Fog      : TEXCOORD1;
};
