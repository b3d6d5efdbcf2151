/*
 * Sets up and tears down one forest group and holds what its effect is addressed by: the technique
 * and parameter names, beside the default wind text. The name tables are positional, so their
 * order must match the slot enums of the class. Extents, fog, buffers and cull engine belong to
 * each forest, while the device record is shared. The constructor leaves extents that hold
 * nothing, and GrowExtents widens them point by point.
 */
#include "engine/Vegetation/CSpeedTreeForest.h"

#include <algorithm>
#include <limits>

#include "engine/Vegetation/CSpeedTreeInstancePool.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "engine/Vegetation/ForestSettings.h"

namespace {

crv::EffectDevice& Context() {
  // Built on first use; SetDeviceContext overwrites it whole.
  static crv::EffectDevice context;
  return context;
}

constexpr float kFloatMax = std::numeric_limits<float>::max();

}  // namespace

// A number is followed at once by the next name, while a space parts a name from its values. The
// spaces that end a literal matter, since adjacent literals are joined: LeafExponent and its 2
// would otherwise run together.
const char CSpeedTreeForest::kDefaultWind[] =
    "NumWindMatricesAndLeafAngles 6 8WindResponseAndLimit 0.5 0.01MaxBendAngle 20BranchExponent 2LeafExponent "
    "2GustStrengthMinMax 0.25 0.5GustDurationMinMax 5 15GustFrequency 0.1BranchOscillationX_LaLsHaHs 0.3 1 4 "
    "2BranchOscillationY_LaLsHaHs 0.1 2 5 3LeafRocking_LaLsHaHs 1 1 4 3LeafRustling_LaLsHaHs 2 2 6 6";

// BillboardsShadow sits at 10 and BranchesWater at 14, the values ETechnique gives them; an entry
// inserted earlier would shift both.
const char* const CSpeedTreeForest::kTechniqueNames[kTechniqueCount] = {
    "Branches",        "Fronds",           "LeafCards",        "LeafMeshes",          "Billboards1",
    "Billboards2",     "HorzBillboards",   "Overlay",          "LeafCardsShadow",     "LeafMeshesShadow",
    "BillboardsShadow", "HorzBillboardsShadow", "BranchesShadow", "FrondsShadow",      "BranchesWater",
    "LeafCardsWater",  "LeafMeshesWater",  "BillboardsWater",  "HorzBillboardsWater",
};

// Names that serve two techniques fill two slots: the camera azimuth and the billboard lighting
// matrices one per billboard technique, the leaf angles and scalars one each for cards and meshes.
const char* const CSpeedTreeForest::kParameterNames[kParameterSlots] = {
    "g_mModelViewProj",      "g_mWorld",                 "g_fTreeScale",
    "g_amWindMatrices",      "g_fWindMatrixOffset",      "g_vLightDir",
    "g_vLightDiffuse",       "g_vLightAmbient",          "g_vMaterialDiffuse",
    "g_fClipAlpha",          "g_fTreeBrightness",        "g_tSelfShadowMap",
    "g_tCompositeDiffuseLeafMap", "g_tCompositeNormalLeafMap", "g_vCameraAngles",
    "g_vCameraAzimuthTrig",  "g_fSpecialAzimuth",        "g_fSpecialAzimuth",
    "g_vSelfShadowMotion",   "g_vFogColor",              "g_vFogParams",
    "g_vOverlayColor",       "g_tBranchDiffuseMap",      "g_tBranchNormalMap",
    "g_avLeafAngles",        "g_avLeafAngles",           "g_vLeafAngleScalars",
    "g_vLeafAngleScalars",   "g_fLeafLightingAdjust",    "g_v360TexCoords",
    "g_tBillboardDiffuseMap", "g_tBillboardNormalMap",   "g_fBillboardLightAdjust",
    "g_amBBNormals",         "g_amBBNormals",            "g_amBBBinormals",
    "g_amBBBinormals",       "g_amBBTangents",           "g_amBBTangents",
    "g_fBillboardFadeValue",
};

CSpeedTreeForest::CSpeedTreeForest()
    : m_extents{kFloatMax, kFloatMax, kFloatMax, -kFloatMax, -kFloatMax, -kFloatMax} {
  for (auto& buffer : m_buffers) buffer = std::make_unique<CSpeedTreeBuffer>(kBufferCapacity);
  m_cullEngine.SetLodDistances(crv::TheForestSettings().nearLod, crv::TheForestSettings().farLod);
}

// Defined here because the unique_ptr members delete types that the header only forward-declares,
// such as TreeInstance.
CSpeedTreeForest::~CSpeedTreeForest() {
  // The cull engine refers to the instances; forget it before they go.
  m_cullEngine.Clear();
}

void CSpeedTreeForest::SetDeviceContext(const crv::EffectDevice& context) { Context() = context; }
const crv::EffectDevice& CSpeedTreeForest::DeviceContext() { return Context(); }

void CSpeedTreeForest::SetFog(float start, float end, const float colour[4]) {
  m_fogStart = start;
  m_fogEnd = end;
  std::copy(colour, colour + 4, m_fogColour);
}

void CSpeedTreeForest::GrowExtents(const float point[3]) {
  // With an axis spanning 0 to 10, a point at 12 moves the maximum to 12 and a point at 5 changes
  // nothing.
  for (size_t a = 0; a < 3; ++a) {
    m_extents[a] = std::min(m_extents[a], point[a]);
    m_extents[a + 3] = std::max(m_extents[a + 3], point[a]);
  }
}
