// What most effects of the sample share: the frame's shared parameters, the per-body matrices,
// and the sun light and fog every lit surface gets.
#ifndef FIELDRUN_SHADING_FXH
#define FIELDRUN_SHADING_FXH

#include "data/shaders/globals.fx"

float4x4 World : World;
float4x4 WorldViewProjection : WorldViewProjection;
float4 ColorMultiply : ColorMultiply = {1.0, 1.0, 1.0, 1.0};

// The sun's diffuse light on a world normal, over the ambient light.
float3 SunLight(float3 normal)
{
    return GlobalAmbient.rgb + GlobalDiffuse.rgb * saturate(dot(normal, -SunLightDirection.xyz));
}

// 0 before the fog starts, 1 where it is full; 0 while the fog is off.
float FogAmount(float distance)
{
    return saturate((distance - FogParameters.x) / max(FogParameters.y - FogParameters.x, 1.0)) * FogColor.w;
}

float3 Fogged(float3 colour, float fog)
{
    return lerp(colour, FogColor.rgb, fog);
}

#endif
