// Parameters every effect of the pool shares.
shared float4x4 ViewProjection : ViewProjection;
shared float4 SunLightDirection : SunLightDirection = {0, -1, 0, 1};
shared float ApplicationTime : ApplicationTime;
