// The parameters that every effect of the renderer shares through its effect pool; the renderer
// writes their values once per pass.
shared float4x4 ShadowProjMatrix;
shared float4x4 ShadowScaleMatrix;
shared float4 CameraProjectedPosition;
shared float4 SunLightDirection;
shared float4 GlobalAmbient;
shared float4 GlobalShadowAmbient;
shared float4 GlobalDiffuse;
shared float4 CloudShiftVec;
shared float4 CloudsParams;
