/* Shared declarations of the material effects. */
#ifndef COMMON_FXH
#define COMMON_FXH
#define MAX_BONES 4
struct VS_INPUT
{
    float3 Position : POSITION0;
    float3 Normal   : NORMAL0;
    float3 Tangent  : TANGENT0;
    float2 UV       : TEXCOORD0;
};
#endif
