// The counts the renderer defines; these defaults let the effect be read on its own.
#ifndef NUM_WIND_MATRICES
#define NUM_WIND_MATRICES 6
#endif
#ifndef MAX_NUM_LEAF_ANGLES
#define MAX_NUM_LEAF_ANGLES 8
#endif
#ifndef NUM_360_IMAGES
#define NUM_360_IMAGES 1
#endif

// The forest effect's vertex layout (the tree library's vertices: position, normal, texture
// coordinates) and what its vertex shader hands the pixel shaders.
struct TREE_VERTEX
{
    float3 Position : POSITION0;
    float3 Normal : NORMAL0;
    float2 Uv : TEXCOORD0;
};

#ifdef SM_30_INSTANCING
// With instancing each tree's record comes per instance from the second stream: its world
// matrix's three rows and translation, then scale, wind matrix offset, fade and brightness.
struct TREE_INSTANCE
{
    float3 Row0 : TEXCOORD1;
    float3 Row1 : TEXCOORD2;
    float3 Row2 : TEXCOORD3;
    float3 Translation : TEXCOORD4;
    float4 Record : TEXCOORD5;
};
#endif

struct TREE_OUTPUT
{
    float4 Position : POSITION;
    float2 Uv : TEXCOORD0;
    float4 Color : COLOR0;
    float Fog : TEXCOORD1;
};
