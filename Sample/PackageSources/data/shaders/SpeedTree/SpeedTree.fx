// The forest effect: branches, fronds, leaf cards and leaf meshes bent by the wind matrices,
// billboards (with 360 images where the trees have them) and the debug overlay, for the main,
// shadow and water passes. The renderer defines NUM_WIND_MATRICES, MAX_NUM_LEAF_ANGLES and
// NUM_360_IMAGES, and SM_30_INSTANCING, VS_SHADOWS, USE_FOG, CLOUDS_LAYER, STATIC_SHADOW_LAYER and
// SUPPORT_360_BILLBOARDS as its state asks. The Direct3D 10 build (IDV_DIRECTX10) shares the
// variables and the vertex shaders; its textures, pixel shaders and techniques ("technique10",
// the main, shadow and water passes' and the billboards') are its own, and its render states are
// the renderer's state objects.
#include "SpeedTree_common.fxh"

float4x4 g_mModelViewProj;
float4x4 g_mWorld;
float g_fTreeScale = 1.0;
float4x4 g_amWindMatrices[NUM_WIND_MATRICES];
float g_fWindMatrixOffset = 0.0;
float3 g_vLightDir = {-0.707, 0.0, 0.707};
float4 g_vLightDiffuse = {1.0, 1.0, 1.0, 1.0};
float4 g_vLightAmbient = {0.3, 0.3, 0.3, 1.0};
float4 g_vMaterialDiffuse = {1.0, 1.0, 1.0, 1.0};
float g_fClipAlpha = 1.0;
float g_fTreeBrightness = 1.0;
float4 g_vCameraAngles;
float4 g_vCameraAzimuthTrig;
float g_fSpecialAzimuth;
float2 g_vSelfShadowMotion;
float4 g_vFogColor = {1.0, 1.0, 1.0, 1.0};
float3 g_vFogParams = {300.0, 2000.0, 1700.0};
float4 g_vOverlayColor = {1.0, 1.0, 1.0, 1.0};
float4 g_avLeafAngles[MAX_NUM_LEAF_ANGLES];
float2 g_vLeafAngleScalars = {1.0, 1.0};
float g_fLeafLightingAdjust = 0.75;
float4 g_v360TexCoords[NUM_360_IMAGES];
float g_fBillboardLightAdjust = 1.0;
float4x3 g_amBBNormals;
float4x3 g_amBBBinormals;
float4x3 g_amBBTangents;
float g_fBillboardFadeValue = 1.0;

#ifdef IDV_DIRECTX10
Texture2D g_tSelfShadowMap;
Texture2D g_tCompositeDiffuseLeafMap;
Texture2D g_tCompositeNormalLeafMap;
Texture2D g_tBranchDiffuseMap;
Texture2D g_tBranchNormalMap;
Texture2D g_tBillboardDiffuseMap;
Texture2D g_tBillboardNormalMap;

// As the Direct3D 9 samplers: linear, wrapping, the top level alone.
SamplerState TreeSampler
{
    Filter = MIN_MAG_LINEAR_MIP_POINT;
    AddressU = Wrap;
    AddressV = Wrap;
    MaxLOD = 0;
};

#else
texture g_tSelfShadowMap;
texture g_tCompositeDiffuseLeafMap;
texture g_tCompositeNormalLeafMap;
texture g_tBranchDiffuseMap;
texture g_tBranchNormalMap;
texture g_tBillboardDiffuseMap;
texture g_tBillboardNormalMap;

sampler DiffuseSampler = sampler_state
{
    Texture = <g_tCompositeDiffuseLeafMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};

sampler BranchSampler = sampler_state
{
    Texture = <g_tBranchDiffuseMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};

sampler BillboardSampler = sampler_state
{
    Texture = <g_tBillboardDiffuseMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};

sampler SelfShadowSampler = sampler_state
{
    Texture = <g_tSelfShadowMap>;
    MinFilter = LINEAR;
    MagFilter = LINEAR;
};
#endif

// One vertex of a tree placed by its world matrix, scale, fade and brightness.
TREE_OUTPUT PlaceTree(TREE_VERTEX input, float4x4 world, float scale, float fade, float brightness)
{
    TREE_OUTPUT output;
    float4 local = float4(input.Position * scale, 1.0);
    // The tree bends with its wind matrix; the bend grows with the height above the ground.
    float4 bent = mul(local, g_amWindMatrices[0]);
    float4 placed = mul(lerp(local, bent, saturate(local.y * 0.1)), world);
    output.Position = mul(placed, g_mModelViewProj);
    output.Uv = input.Uv;
    float light = saturate(dot(input.Normal, -g_vLightDir));
    output.Color = (g_vLightAmbient + g_vLightDiffuse * light) * g_vMaterialDiffuse * brightness;
    output.Color.a = fade;
#ifdef USE_FOG
    output.Fog = saturate((output.Position.z - g_vFogParams.x) / g_vFogParams.z);
#else
    output.Fog = 0.0;
#endif
    return output;
}

#ifdef IDV_DIRECTX10
TREE_OUTPUT PlaceRecord(TREE_VERTEX input, float3 row0, float3 row1, float3 row2, float3 translation, float4 record)
{
    float4x4 world = float4x4(float4(row0, 0.0), float4(row1, 0.0), float4(row2, 0.0), float4(translation, 1.0));
    return PlaceTree(input, world, record.x, record.z, record.w);
}
TREE_OUTPUT BranchVS(TREE_VERTEX input, BRANCH_INSTANCE i) { return PlaceRecord(input, i.Row0, i.Row1, i.Row2, i.Translation, i.Record); }
TREE_OUTPUT FrondVS(TREE_VERTEX input, FROND_INSTANCE i) { return PlaceRecord(input, i.Row0, i.Row1, i.Row2, i.Translation, i.Record); }
TREE_OUTPUT LeafCardVS(TREE_VERTEX input, LEAF_CARD_INSTANCE i) { return PlaceRecord(input, i.Row0, i.Row1, i.Row2, i.Translation, i.Record); }
TREE_OUTPUT LeafMeshVS(TREE_VERTEX input, LEAF_MESH_INSTANCE i) { return PlaceRecord(input, i.Row0, i.Row1, i.Row2, i.Translation, i.Record); }
#elif defined(SM_30_INSTANCING)
// Instanced: the tree's record is the second stream's, one per instance; the uniforms that place
// one tree at a time are not set.
TREE_OUTPUT TreeVS(TREE_VERTEX input, TREE_INSTANCE instance)
{
    float4x4 world = float4x4(float4(instance.Row0, 0.0), float4(instance.Row1, 0.0), float4(instance.Row2, 0.0),
                              float4(instance.Translation, 1.0));
    return PlaceTree(input, world, instance.Record.x, instance.Record.z, instance.Record.w);
}
#else
TREE_OUTPUT TreeVS(TREE_VERTEX input)
{
    return PlaceTree(input, g_mWorld, g_fTreeScale, g_fClipAlpha, g_fTreeBrightness);
}
#endif

// A cell's billboards: each vertex is the tree's place, with the corner's offset across the view
// and up (or, lying flat, along x and z) in its normal's x and y and the billboard's fade (0-255)
// in its z; the camera's azimuth turns them to face it.
TREE_OUTPUT BillboardVS(TREE_VERTEX input)
{
    TREE_OUTPUT output;
    float3 across = float3(g_vCameraAzimuthTrig.x, 0.0, g_vCameraAzimuthTrig.y);
    float3 world = input.Position + across * input.Normal.x + float3(0.0, input.Normal.y, 0.0);
    output.Position = mul(float4(world, 1.0), g_mModelViewProj);
    output.Uv = input.Uv;
    output.Color = g_vLightAmbient + g_vLightDiffuse * g_fBillboardLightAdjust;
    output.Color.a = input.Normal.z / 255.0;
    output.Fog = 0.0;
    return output;
}

TREE_OUTPUT HorzBillboardVS(TREE_VERTEX input)
{
    TREE_OUTPUT output;
    float3 world = input.Position + float3(input.Normal.x, 0.0, input.Normal.y);
    output.Position = mul(float4(world, 1.0), g_mModelViewProj);
    output.Uv = input.Uv;
    output.Color = g_vLightAmbient + g_vLightDiffuse;
    output.Color.a = input.Normal.z / 255.0;
    output.Fog = 0.0;
    return output;
}

#ifdef IDV_DIRECTX10
float4 LeafPS(TREE_OUTPUT input) : SV_Target
{
    float4 color = g_tCompositeDiffuseLeafMap.Sample(TreeSampler, input.Uv) * input.Color;
    color.rgb = lerp(color.rgb, g_vFogColor.rgb, input.Fog);
    return color;
}

float4 BranchPS(TREE_OUTPUT input) : SV_Target
{
    float4 color = g_tBranchDiffuseMap.Sample(TreeSampler, input.Uv) * input.Color;
    color.rgb *= g_tSelfShadowMap.Sample(TreeSampler, input.Uv + g_vSelfShadowMotion).rgb;
    color.rgb = lerp(color.rgb, g_vFogColor.rgb, input.Fog);
    return color;
}

float4 BillboardPS(TREE_OUTPUT input) : SV_Target
{
    float4 color = g_tBillboardDiffuseMap.Sample(TreeSampler, input.Uv) * input.Color * g_fBillboardLightAdjust;
    color.a *= g_fBillboardFadeValue;
    return color;
}

// Into the sun's shadow map: depth 0 wherever the tree's geometry covers it.
float4 ShadowPS(TREE_OUTPUT input) : SV_Target
{
    return float4(0.0, 0.0, 0.0, g_tBillboardDiffuseMap.Sample(TreeSampler, input.Uv).a);
}

#define TREE_PASS(vs, ps) pass P0 { SetVertexShader(CompileShader(vs_4_0, vs())); SetGeometryShader(NULL); SetPixelShader(CompileShader(ps_4_0, ps())); }
technique10 Branches { TREE_PASS(BranchVS, BranchPS) }
technique10 Fronds { TREE_PASS(FrondVS, BranchPS) }
technique10 LeafCards { TREE_PASS(LeafCardVS, LeafPS) }
technique10 LeafMeshes { TREE_PASS(LeafMeshVS, LeafPS) }
technique10 Billboards1 { TREE_PASS(BillboardVS, BillboardPS) }
technique10 Billboards2 { TREE_PASS(BillboardVS, BillboardPS) }
technique10 HorzBillboards { TREE_PASS(HorzBillboardVS, BillboardPS) }
technique10 LeafCardsShadow { TREE_PASS(LeafCardVS, ShadowPS) }
technique10 LeafMeshesShadow { TREE_PASS(LeafMeshVS, ShadowPS) }
technique10 BillboardsShadow { TREE_PASS(BillboardVS, ShadowPS) }
technique10 HorzBillboardsShadow { TREE_PASS(HorzBillboardVS, ShadowPS) }
technique10 BranchesShadow { TREE_PASS(BranchVS, ShadowPS) }
technique10 FrondsShadow { TREE_PASS(FrondVS, ShadowPS) }
technique10 BranchesWater { TREE_PASS(BranchVS, BranchPS) }
technique10 LeafCardsWater { TREE_PASS(LeafCardVS, LeafPS) }
technique10 LeafMeshesWater { TREE_PASS(LeafMeshVS, LeafPS) }
technique10 BillboardsWater { TREE_PASS(BillboardVS, BillboardPS) }
technique10 HorzBillboardsWater { TREE_PASS(HorzBillboardVS, BillboardPS) }
#else
float4 LeafPS(TREE_OUTPUT input) : COLOR
{
    float4 color = tex2D(DiffuseSampler, input.Uv) * input.Color;
    color.rgb = lerp(color.rgb, g_vFogColor.rgb, input.Fog);
    return color;
}

float4 BranchPS(TREE_OUTPUT input) : COLOR
{
    float4 color = tex2D(BranchSampler, input.Uv) * input.Color;
    color.rgb *= tex2D(SelfShadowSampler, input.Uv + g_vSelfShadowMotion).rgb;
    color.rgb = lerp(color.rgb, g_vFogColor.rgb, input.Fog);
    return color;
}

float4 BillboardPS(TREE_OUTPUT input) : COLOR
{
    float4 color = tex2D(BillboardSampler, input.Uv) * input.Color * g_fBillboardLightAdjust;
    color.a *= g_fBillboardFadeValue;
    return color;
}

float4 ShadowPS(TREE_OUTPUT input) : COLOR
{
    return float4(0.0, 0.0, 0.0, tex2D(BillboardSampler, input.Uv).a);
}

float4 OverlayPS(TREE_OUTPUT input) : COLOR
{
    return g_vOverlayColor;
}

technique Branches { pass P0 { CullMode = CCW; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 BranchPS(); } }
technique Fronds { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 BranchPS(); } }
technique LeafCards { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 LeafPS(); } }
technique LeafMeshes { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 LeafPS(); } }
technique Billboards1 { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 BillboardVS(); PixelShader = compile ps_2_0 BillboardPS(); } }
technique Billboards2 { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 BillboardVS(); PixelShader = compile ps_2_0 BillboardPS(); } }
technique HorzBillboards { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 HorzBillboardVS(); PixelShader = compile ps_2_0 BillboardPS(); } }
technique Overlay { pass P0 { CullMode = NONE; ZEnable = FALSE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 OverlayPS(); } }
technique LeafCardsShadow { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 ShadowPS(); } }
technique LeafMeshesShadow { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 ShadowPS(); } }
technique BillboardsShadow { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 BillboardVS(); PixelShader = compile ps_2_0 ShadowPS(); } }
technique HorzBillboardsShadow { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 HorzBillboardVS(); PixelShader = compile ps_2_0 ShadowPS(); } }
technique BranchesShadow { pass P0 { CullMode = CCW; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 ShadowPS(); } }
technique FrondsShadow { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 ShadowPS(); } }
technique BranchesWater { pass P0 { CullMode = CW; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 BranchPS(); } }
technique LeafCardsWater { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 LeafPS(); } }
technique LeafMeshesWater { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 TreeVS(); PixelShader = compile ps_2_0 LeafPS(); } }
technique BillboardsWater { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 BillboardVS(); PixelShader = compile ps_2_0 BillboardPS(); } }
technique HorzBillboardsWater { pass P0 { CullMode = NONE; VertexShader = compile vs_2_0 HorzBillboardVS(); PixelShader = compile ps_2_0 BillboardPS(); } }
#endif
