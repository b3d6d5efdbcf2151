#include "dsp/Display/CrvInterfaceGraphic.h"

#include "dsp/Controllers/BillboardController.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Vegetation/crvBillboardFactory.h"

namespace dsp {
namespace {

// The engine events a loaded scene raises, in this order.
constexpr int32_t kEventSceneLoaded = 18;
constexpr int32_t kEventViewChanged = 12;

}  // namespace

BaseController* CrvInterfaceGraphic::CreateItem(const ItemCreateInfo* /*info*/) { return nullptr; }

BaseController* CrvInterfaceGraphic::CreateDummyController(float /*dx*/, float /*dy*/, float /*dz*/,
                                                           uint32_t /*color*/, const char16_t* /*model*/) {
  return nullptr;
}

BaseController* CrvInterfaceGraphic::CreateTreeController(const char16_t* /*model*/, const crvVec3* /*position*/,
                                                          float /*heading*/, float /*scale*/) {
  return nullptr;
}

BaseController* CrvInterfaceGraphic::CreateBillboardController(const char16_t* descriptionFile) {
  if (descriptionFile == nullptr || !corvidEngIsCreated()) return nullptr;
  crv::crvBillboardFactory* factory = corvidEngGetBillboardFactory();
  if (factory == nullptr) return nullptr;
  const int32_t billboard = factory->runBillboardScript(descriptionFile);
  if (billboard < 0) return nullptr;
  return new BillboardController(billboard);
}

BaseController* CrvInterfaceGraphic::CreateCursorController(int32_t /*kind*/, float /*size*/, float /*depth*/) {
  return nullptr;
}

BaseController* CrvInterfaceGraphic::CreateMultiUnitController(BaseController* /*unitController*/) { return nullptr; }

BaseController* CrvInterfaceGraphic::CreateControlPointController(float /*radius*/) { return nullptr; }

BaseController* CrvInterfaceGraphic::CreateStrategicArrowController(const StrategicArrowParams* /*params*/) {
  return nullptr;
}

BaseController* CrvInterfaceGraphic::CreateGameBorderController(const std::vector<crvCubicSegment>* /*splines*/,
                                                                const char16_t* /*texture*/, float /*width*/,
                                                                float /*textureLength*/) {
  return nullptr;
}

void CrvInterfaceGraphic::InsertTrees(const char* /*model*/, std::vector<TreePlacement>* trees) {
  if (trees == nullptr) return;
  for (TreePlacement& tree : *trees) tree.id = 0;
}

void CrvInterfaceGraphic::HitTrees(int32_t /*treeId*/, const crvVec3* /*direction*/, bool /*burning*/) {}

void CrvInterfaceGraphic::RemoveController(BaseController* controller, bool /*keepGeometry*/) { delete controller; }

void CrvInterfaceGraphic::RemoveControllerOnly(BaseController* controller) { delete controller; }

void CrvInterfaceGraphic::PickObjects(int32_t /*x*/, int32_t /*y*/, std::vector<BaseController*>* out) {
  if (out != nullptr) out->clear();
}

bool CrvInterfaceGraphic::LoadScene(const SceneDescription* scene) {
  // A scene brings its own water, if any; the last battle's must not stay.
  corvidEngSetWater(nullptr, nullptr, 0.0f, 0, 0.0f, 0.0f);
  const bool ok =
      scene != nullptr && scene->m_szSceneFile != nullptr && corvidEngInsertItemFromFile(scene->m_szSceneFile);
  corvidEngInvokeEvent(kEventSceneLoaded, 0, nullptr);
  corvidEngInvokeEvent(kEventViewChanged, 0, nullptr);
  return ok;
}

void CrvInterfaceGraphic::CleanUpScene() { corvidEngCleanUpScene(); }

void CrvInterfaceGraphic::ActivateShadows(bool enable, int32_t textureSide) {
  corvidEngActivateShadows(enable, static_cast<uint32_t>(textureSide));
}

void CrvInterfaceGraphic::SetShadersQuality(int32_t level) { corvidEngSetShadersQuality(level); }

int32_t CrvInterfaceGraphic::FindEffect(const char16_t* name, int32_t flag) {
  if (name == nullptr || !corvidEngIsCreated()) return -1;
  return crv::findEffectByName(name, flag != 0);
}

}  // namespace dsp
