// The parameters that every effect of the renderer shares through its effect pool; the renderer
// writes their values once per pass through their semantics. Every other effect includes this
// file, so one declaration serves them all.
#ifndef FIELDRUN_GLOBALS_FX
#define FIELDRUN_GLOBALS_FX

shared float4x4 View : View;
shared float4x4 Projection : Projection;
shared float4x4 ViewProjection : ViewProjection;
shared float4 CameraPosition : CameraPosition;
shared float4 CameraProjectedPosition : CameraProjectedPosition;
shared float4x4 ShadowProjMatrix : ShadowProjMatrix;
shared float4x4 ShadowScaleMatrix : ShadowScaleMatrix;
shared float4x4 ShadowSecProjMatrix : ShadowSecProjMatrix;
shared float4x4 ShadowSecScaleMatrix : ShadowSecScaleMatrix;
shared float4 ShadowParams : ShadowParams;
shared float4 SunLightDirection : SunLightDirection;
shared float LuminosityPower : LuminosityPower;
shared float4 GlobalAmbient : GlobalAmbient;
shared float4 GlobalShadowAmbient : GlobalShadowAmbient;
shared float4 GlobalDiffuse : GlobalDiffuse;
shared float4 CloudShiftVec : CloudShiftVec;
shared float4 CloudsParams : CloudsParams;
// Eight lights of two vectors each: position and radius, then colour.
shared float4 LightProperties[16] : LightProperties;
shared int LightsActive : LightsActive;
shared float ApplicationTime : ApplicationTime;
// x: where the fog starts, y: where it is full; FogColor's w is 1 while fog is on.
shared float4 FogParameters : FogParameters;
shared float4 FogColor : FogColor;
shared float4 WaterPlane : WaterPlane;
shared float4 WaterParams : WaterParams;
shared float4 SkyBoxParamerters : SkyBoxParamerters;
shared float4 HeightMapSize : HeightMapSize;

#endif
