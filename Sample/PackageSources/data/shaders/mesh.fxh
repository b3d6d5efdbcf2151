// The vertices and the placing of the meshes every material draws (common.fx and its shadow and
// water passes), switched by the variant's defines:
//   RIGID_MESH         the node's World places the mesh; without it each vertex follows its bone
//                      (BLENDINDICES0.x into BonesToWorldArray)
//   MESH_ROOT_OFFSET   (the engine always defines it) the bones are placed in their item, which
//                      the item's place (Root_Node_World) puts in the world
//   ANIMATIONS_BLEND   skinned vertices blend from the previous bones by AnimationBlendWeight
//   NORMALMAP_ENABLED  the vertices carry a tangent for the normal map
//   VERTTEXT_ENABLED   the vertices carry a colour
//   TWO_UV_ENABLED     a second texture coordinate set
//   TRACKS_SHIFT       the texture coordinates move by TrackShift (tank tracks)
#ifndef FIELDRUN_MESH_FXH
#define FIELDRUN_MESH_FXH

#include "data/shaders/shading.fxh"

#define MAX_BONES 32

struct MeshVertex
{
    float3 Position : POSITION0;
#ifdef VERTTEXT_ENABLED
    float4 Colour : COLOR0;
#endif
    float3 Normal : NORMAL0;
#ifdef NORMALMAP_ENABLED
    float3 Tangent : TANGENT0;
#endif
    float2 Uv : TEXCOORD0;
#ifdef TWO_UV_ENABLED
    float2 Uv1 : TEXCOORD1;
#endif
#ifndef RIGID_MESH
    float4 Bone : BLENDINDICES0;
#endif
};
#ifndef DIRECTX_V10
// The Direct3D 9 build reads its vertex declaration from this variable; the Direct3D 10 build from
// the vertex shader's inputs.
MeshVertex InputVertexDeclaration;
#endif

#ifndef RIGID_MESH
float4x4 BonesToWorldArray[MAX_BONES] : BonesToWorldArray;
#ifdef MESH_ROOT_OFFSET
float4x4 RootNodeWorld : Root_Node_World;
#endif
#ifdef ANIMATIONS_BLEND
float4x4 BonesToWorldArray2[MAX_BONES] : BonesToWorldArray2;
float AnimationBlendWeight : AnimationBlendWeight = 1.0;
#endif
#endif
#ifdef TRACKS_SHIFT
float4 TrackShift : TrackShift;
#endif

// The vertex's place and normal in the world.
float4x4 MeshToWorld(MeshVertex input)
{
#ifdef RIGID_MESH
    return World;
#else
    int bone = (int)input.Bone.x;
#ifdef ANIMATIONS_BLEND
    float4x4 toItem = BonesToWorldArray2[bone] * (1.0 - AnimationBlendWeight) + BonesToWorldArray[bone] * AnimationBlendWeight;
#else
    float4x4 toItem = BonesToWorldArray[bone];
#endif
#ifdef MESH_ROOT_OFFSET
    return mul(toItem, RootNodeWorld);
#else
    return toItem;
#endif
#endif
}

float2 MeshUv(MeshVertex input)
{
#ifdef TRACKS_SHIFT
    return input.Uv + TrackShift.xy;
#else
    return input.Uv;
#endif
}

#endif
