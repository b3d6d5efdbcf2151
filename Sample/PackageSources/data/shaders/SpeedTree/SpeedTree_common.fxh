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

#ifdef IDV_DIRECTX10
// Direct3D 10: every kind is drawn instanced, the record in the second slot at the texture
// coordinates its input layout gives it (branches and leaf cards from 4, fronds from 3, leaf
// meshes from 5), in the order of TREE_INSTANCE.
#define TREE_RECORD(name, a, b, c, d, e) struct name { float3 Row0 : a; float3 Row1 : b; float3 Row2 : c; float3 Translation : d; float4 Record : e; };
TREE_RECORD(BRANCH_INSTANCE, TEXCOORD4, TEXCOORD5, TEXCOORD6, TEXCOORD7, TEXCOORD8)
TREE_RECORD(FROND_INSTANCE, TEXCOORD3, TEXCOORD4, TEXCOORD5, TEXCOORD6, TEXCOORD7)
TREE_RECORD(LEAF_CARD_INSTANCE, TEXCOORD4, TEXCOORD5, TEXCOORD6, TEXCOORD7, TEXCOORD8)
TREE_RECORD(LEAF_MESH_INSTANCE, TEXCOORD5, TEXCOORD6, TEXCOORD7, TEXCOORD8, TEXCOORD9)
#define TREE_POSITION SV_Position
#else
#define TREE_POSITION POSITION
#endif

struct TREE_OUTPUT
{
    float4 Position : TREE_POSITION;
    float2 Uv : TEXCOORD0;
    float4 Color : COLOR0;
    float Fog : TEXCOORD1;
};
