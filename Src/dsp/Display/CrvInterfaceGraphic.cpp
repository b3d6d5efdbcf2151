/*
 * Turns the dispatcher's display requests into corvidEng calls and wraps the engine controllers it
 * gets back in BaseController objects. The create methods hand such a wrapper to the caller, who
 * gives it back through RemoveController or RemoveControllerOnly, where the engine half is
 * detached before the wrapper is deleted. Many calls test corvidEngIsCreated first and return null
 * or do nothing without an engine. The speed tree forest is shared state: Initialize makes it,
 * saving, scene loading, tree insertion, felling and picking use it, and each of them tolerates
 * its absence. Coordinates from the interface are scaled to pixels on the way in and divided by
 * the GUI scale on the way out.
 */
#include "dsp/Display/CrvInterfaceGraphic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Random/SingletonRandom.h"
#include "dsp/Controllers/BillboardController.h"
#include "dsp/Controllers/CrvController.h"
#include "dsp/Controllers/CrvMultiUnitController.h"
#include "dsp/Controllers/ParticeSystemController.h"
#include "dsp/Controllers/SpeedTreeController.h"
#include "dsp/Console/EngineConsoleCommands.h"
#include "engine/Archive/EngineArchive.h"
#include "engine/Core/LogOutput.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/crvMain.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/aPS_Effect_interface.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/StrategicArrowParams.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvString.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace dsp {
namespace {

// The engine events a loaded scene raises, in this order.
constexpr int32_t kEventSceneLoaded = 18;
constexpr int32_t kEventViewChanged = 12;

// The item creation flags this back end reads.
constexpr int32_t kItemPhysics = 0x01;
// Read only together with kItemPhysics: flags 0x03 insert a kinematic body, while 0x02 alone
// inserts nothing.
constexpr int32_t kItemKinematic = 0x02;
constexpr int32_t kItemPhysicsOption = 0x04;
constexpr int32_t kItemChooseVariant = 0x10;
// Sets the "WaitAnimation" property on the engine item; a controller without an item is only
// logged and still returned.
constexpr int32_t kItemWaitAnimation = 0x20;
// Mark flags above this are refused.
constexpr uint32_t kLargestMarkFlags = 1023;
// The box that stands for a model the engine could not make.
constexpr uint32_t kMissingModelColor = 0xFFFF0022u;
// What a model name ends in ("Entity.lua") and a physics name replaces.
constexpr size_t kEntitySuffixLength = 10;
// Counted in UTF-8 bytes, and a name of exactly this length is still accepted.
constexpr size_t kLongestPhysicsName = 260;
// Stands between the engine's scene state and the particle block of a saved game.
constexpr int32_t kParticlesMarker = 555;
constexpr const char16_t* kCursorTexture = u"Data/gui/game/3D/artillery_support_area.dds";
// The box that stands for a billboard whose description names none.
constexpr uint32_t kMissingBillboardColor = 0xFFFF0000u;

// While this holds, no particle controller is made and ApplyEffect reports false, so callers must
// expect null and false in normal play, not just on errors.
bool ParticlesOff() { return crv::PS_EffectInterface() == nullptr || crv::PS_IsFrameMovePaused(); }

// Null becomes an empty string, so the result's c_str() can be handed to a %s format or to an
// engine call without a test.
std::string Narrow(const char16_t* text) { return text != nullptr ? kv::kvString(text).ToUtf8() : std::string(); }

}  // namespace

// The instance constructed last. A second object takes the pointer over, and the destructor clears
// it only if it still points at the dying object, so that destroying the older one does not
// unregister the newer.
CrvInterfaceGraphic* CrvInterfaceGraphic::s_pInstance = nullptr;

CrvInterfaceGraphic::CrvInterfaceGraphic() { s_pInstance = this; }

CrvInterfaceGraphic::~CrvInterfaceGraphic() {
  console::DeleteTestControllerContainer();
  delete m_SpeedTreeForest;
  m_SpeedTreeForest = nullptr;
  if (s_pInstance == this) s_pInstance = nullptr;
}

// The forest is made only after the base class has initialised, and a repeated call keeps the
// existing one with its trees. If the base fails the pointer stays null, which is why the tree
// methods test it.
bool CrvInterfaceGraphic::Initialize() {
  const bool ok = InterfaceGraphic::Initialize();
  if (ok && m_SpeedTreeForest == nullptr) m_SpeedTreeForest = new crv::crvSpeedTreeForest();
  return ok;
}

// The order of the blocks is the save format: forest, engine scene state, marker, particles. Each
// step stops at the first failure, because the blocks carry no position of their own and a later
// one would be read from the wrong place. Reordering or inserting a block makes existing saves
// unreadable.
void CrvInterfaceGraphic::Serialize(kv::Archive& ar) {
  if (ar.Failed()) {
    kv::kvLog::ErrorA("%s", "CrvInterfaceGraphic Serialize was skipped. Archive status FAILED");
    return;
  }
  crv::archive::owned(ar, m_SpeedTreeForest);
  if (ar.Failed()) {
    kv::kvLog::ErrorA("%s", "m_SpeedTreeForest Serialize was FAILED");
    return;
  }
  corvidEngSerialize(ar);
  if (ar.Failed()) {
    kv::kvLog::ErrorA("%s", "corvidEng Serialize was FAILED");
    return;
  }
  // Saving writes the constant; loading overwrites the variable with what the archive holds. Any
  // value but 555 means the engine block consumed more or less than was written, so the particle
  // state is left unread. The logged Russian text says that the archive is corrupt and the
  // particle system cannot be restored.
  int32_t marker = kParticlesMarker;
  ar.Unnamed(marker);
  if (ar.Failed() || marker != kParticlesMarker) {
    kv::kvLog::Error(u"%s", u"сбойный архив восстановление партикл системы невозможно");
    return;
  }
  crv::PS_SerializeState(ar);
  if (ar.Failed()) kv::kvLog::ErrorA("%s", "Particles Serialize was FAILED");
}

void CrvInterfaceGraphic::BeginLoad() { corvidEngBeginGameLoad(); }

void CrvInterfaceGraphic::FinishLoad(bool loaded) { corvidEngEndGameLoad(loaded); }

// Returns null for missing input or a missing engine. A model the engine cannot make gives a 2 by
// 2 by 2 coloured box instead, placed and oriented like the requested item but without mark flags,
// animation wait or physics. Callers therefore cannot tell from a non-null result that the model
// was loaded; the log tells.
BaseController* CrvInterfaceGraphic::CreateItem(const ItemCreateInfo* info) {
  if (info == nullptr || info->m_szModel == nullptr || !corvidEngIsCreated()) return nullptr;
  std::u16string name = info->m_szModel;
  if ((info->m_nFlags & kItemChooseVariant) != 0) name = ChooseModelVariant(name);
  crv::ItemController* engine = corvidEngCreateItemController(name.c_str());
  if (engine == nullptr) {
    kv::kvLog::ErrorA("CrvInterfaceGraphic::CreateItem - '%s'", Narrow(info->m_szModel).c_str());
    BaseController* box = CreateDummyController(2.0f, 2.0f, 2.0f, kMissingModelColor, nullptr);
    if (box == nullptr) return nullptr;
    // Replaces the free orientation that CreateDummyController gives its boxes.
    box->SetLandOrientation(info->m_nLandOrientation);
    box->SetTransform(&info->m_transform);
    return box;
  }
  auto* controller = new CrvBaseController(engine);
  // 1023 is ten set bits, so values 0 to 1023 pass and 1024 is refused. A refusal is only logged:
  // the item is still created, unmarked.
  if (info->m_nMarkFlags > kLargestMarkFlags) {
    crvLogOutputF(u"ItemController<%s> not marked by flag -> wrong VALUE:%i", name.c_str(),
                  static_cast<int32_t>(info->m_nMarkFlags));
  } else {
    engine->markByFlag(info->m_nMarkFlags);
  }
  controller->SetLandOrientation(info->m_nLandOrientation);
  controller->SetTransform(&info->m_transform);
  if ((info->m_nFlags & kItemWaitAnimation) != 0) {
    if (engine->getItem() != nullptr) {
      engine->getItem()->SetBoolProperty("WaitAnimation", true);
    } else {
      crvLogOutputF(u"No ItemForController %s", name.c_str());
    }
  }
  // Passes the chosen variant's name and not info->m_szModel, so that a numbered variant gets the
  // physics file lying beside its own model.
  if ((info->m_nFlags & kItemPhysics) != 0) AttachPhysics(controller, name, info->m_nFlags);
  return controller;
}

// Index 0 of the candidates is the requested name itself, so with three candidates a draw of 0
// keeps it and 1 or 2 select a numbered sibling. With fewer than two candidates no random number
// is drawn, so adding a variant folder also changes the sequence that later users of
// SingletonRandom see.
std::u16string CrvInterfaceGraphic::ChooseModelVariant(const std::u16string& name) {
  std::vector<std::u16string> candidates = ModelVariants(name);
  if (candidates.size() < 2) return name;
  const int32_t k = app::SingletonRandom::Instance().Next(static_cast<int32_t>(candidates.size()));
  return k > 0 && static_cast<size_t>(k) < candidates.size() ? candidates[static_cast<size_t>(k)] : name;
}

// The name itself comes first, then its numbered siblings. For "units/tank/tankEntity.lua" the
// prefix is "units/", the folder "tank" and the suffix "Entity.lua", so the first sibling tried is
// "units/tank1/tank1Entity.lua". The list is empty if the base model does not exist, and holds
// just the base if the name has no folder.
std::vector<std::u16string> CrvInterfaceGraphic::ModelVariants(const std::u16string& name) {
  std::vector<std::u16string> candidates;
  if (!ResourceExists(name)) return candidates;
  candidates.push_back(name);
  const size_t slash = name.rfind(u'/');
  if (slash == std::u16string::npos) return candidates;
  const std::u16string dir = name.substr(0, slash);
  const std::u16string file = name.substr(slash + 1);
  const size_t dirSlash = dir.rfind(u'/');
  const std::u16string prefix = dirSlash == std::u16string::npos ? std::u16string() : dir.substr(0, dirSlash + 1);
  const std::u16string folder = dirSlash == std::u16string::npos ? dir : dir.substr(dirSlash + 1);
  // Cuts by length alone: the file name is expected to begin with its folder's name, and this is
  // not compared. A file name no longer than the folder's leaves an empty suffix.
  const std::u16string suffix = file.size() > folder.size() ? file.substr(folder.size()) : std::u16string();
  // Numbered sibling folders, as long as each holds its model; the first gap ends the list.
  for (int32_t n = 1;; ++n) {
    const std::u16string number = kv::kvString(std::to_string(n).c_str()).c_str();
    const std::u16string variant = prefix + folder + number + u"/" + folder + number + suffix;
    if (!ResourceExists(variant)) break;
    candidates.push_back(variant);
  }
  return candidates;
}

bool CrvInterfaceGraphic::ResourceExists(const std::u16string& name) {
  crvMain* main = corvidEngGetMain();
  return main != nullptr && main->getFile(name.c_str(), nullptr, nullptr) >= 0;
}

// Finds the physics file beside a model: "units/tank1/tank1Entity.lua" loses its last ten
// characters and gives "units/tank1/tank1.phs", or the .dae if there is no .phs. The ending is
// dropped without looking at it. An empty result means the model has no physics, which is not an
// error.
std::u16string CrvInterfaceGraphic::PhysicsFileFor(const std::u16string& model) {
  // Only a model name longer than what it drops gives a stem: a shorter one names no physics file.
  if (model.size() <= kEntitySuffixLength) return {};
  const std::u16string stem = model.substr(0, model.size() - kEntitySuffixLength);
  for (const char16_t* extension : {u".phs", u".dae"}) {
    const std::u16string file = stem + extension;
    if (ResourceExists(file)) return file;
  }
  return {};
}

// Measures the UTF-8 form, so characters outside ASCII weigh more: 131 Cyrillic letters are 262
// bytes and fail, although they are only 131 UTF-16 units.
bool CrvInterfaceGraphic::PhysicsNameFits(const std::u16string& file) {
  const std::string narrow = Narrow(file.c_str());
  if (narrow.size() <= kLongestPhysicsName) return true;
  kv::kvLog::ErrorA("CrvInterfaceGraphic::CreateItem: the physics file name '%s' is longer than %d bytes",
                    narrow.c_str(), static_cast<int32_t>(kLongestPhysicsName));
  return false;
}

// Without a fitting physics file the item simply stays out of the simulation; the item itself is
// not affected. The controller must still hold its engine controller here.
void CrvInterfaceGraphic::AttachPhysics(CrvBaseController* controller, const std::u16string& model, int32_t flags) {
  const std::u16string file = PhysicsFileFor(model);
  if (file.empty() || !PhysicsNameFits(file)) return;
  corvidEngInsertToSimulation(controller->GetItemController(), file.c_str(), false, (flags & kItemKinematic) != 0,
                              (flags & kItemPhysicsOption) != 0);
}

BaseController* CrvInterfaceGraphic::CreateDummyController(float dx, float dy, float dz, uint32_t color,
                                                           const char16_t* model) {
  if (!corvidEngIsCreated()) return nullptr;
  crv::ItemController* engine = corvidEngCreateDummyItemController(dx, dy, dz, color, model);
  if (engine == nullptr) return nullptr;
  engine->setLandOrientationType(crv::ItemController::kFree);
  return new CrvBaseController(engine);
}

// Init can fail after the wrapper exists, so the wrapper is deleted here and the caller sees only
// null.
BaseController* CrvInterfaceGraphic::CreateTreeController(const char16_t* model, const crvVec3* position, float heading,
                                                          float scale) {
  if (model == nullptr) return nullptr;
  auto* tree = new SpeedTreeController();
  if (!tree->Init(Narrow(model).c_str(), position, heading, scale)) {
    delete tree;
    return nullptr;
  }
  return tree;
}

// A missing factory, a null file name and a failed script all end as a negative id and give the
// coloured box. The result is then a CrvBaseController and not a BillboardController, so callers
// must not assume the type.
BaseController* CrvInterfaceGraphic::CreateBillboardController(const char16_t* descriptionFile) {
  if (!corvidEngIsCreated()) return nullptr;
  crv::crvBillboardFactory* factory = corvidEngGetBillboardFactory();
  const int32_t billboard =
      factory != nullptr && descriptionFile != nullptr ? factory->runBillboardScript(descriptionFile) : -1;
  if (billboard >= 0) return new BillboardController(billboard);
  return CreateDummyController(2.0f, 2.0f, 2.0f, kMissingBillboardColor, nullptr);
}

// Kinds 0 and 1 give the same textured cursor and ignore depth; kind 2 makes a phantom from size
// and depth. Any other kind gives null.
BaseController* CrvInterfaceGraphic::CreateCursorController(int32_t kind, float size, float depth) {
  if (!corvidEngIsCreated()) return nullptr;
  if (kind == 0 || kind == 1) {
    crv::ItemController* engine = corvidEngCreateArtCursorItemController(kCursorTexture, size);
    return engine != nullptr ? new CrvBaseController(engine) : nullptr;
  }
  if (kind == 2) {
    crv::ItemController* engine = corvidEngCreatePhantom(size, depth);
    return engine != nullptr ? new CrvPhantomController(engine) : nullptr;
  }
  return nullptr;
}

// Moves the engine controller from the unit into a new carrier and deletes the unit, so on success
// the caller's old pointer is dead and must be replaced by the result. On null nothing was taken
// and the unit remains the caller's.
BaseController* CrvInterfaceGraphic::CreateMultiUnitController(BaseController* unitController) {
  auto* unit = dynamic_cast<CrvBaseController*>(unitController);
  if (unit == nullptr || unit->GetItemController() == nullptr) return nullptr;
  // Read before the move, since the unit is deleted below and the carrier has to go on under the
  // same owner.
  const int32_t ownerTag = unit->m_nOwnerTag;
  auto* carrier = new CrvMultiUnitController(unit->ReleaseItemController());
  carrier->m_nOwnerTag = ownerTag;
  // Holds nothing any more: its destruction releases nothing.
  delete unit;
  return carrier;
}

// The wrapper's type matters: MakeControlPointItem removes whatever does not cast to
// ControlPointController and then leaves the point without a ring.
BaseController* CrvInterfaceGraphic::CreateControlPointController(float radius) {
  if (!corvidEngIsCreated()) return nullptr;
  crv::ItemController* engine = corvidEngCreateControlPoint(radius);
  return engine != nullptr ? new CrvControlPointController(engine) : nullptr;
}

BaseController* CrvInterfaceGraphic::CreateStrategicArrowController(const StrategicArrowParams* params) {
  if (params == nullptr || !corvidEngIsCreated()) return nullptr;
  // The engine's record holds the same values; its flag comes before the growth time.
  crv::StrategicArrowParams engineParams;
  engineParams.positions = params->positions;
  engineParams.tipWidth = params->tipWidth;
  engineParams.tipDepth = params->tipDepth;
  engineParams.tailStartWidth = params->tailStartWidth;
  engineParams.tailEndWidth = params->tailEndWidth;
  engineParams.color = params->color;
  engineParams.useRealTime = params->useRealTime;
  engineParams.time = params->time;
  crv::ItemController* engine = corvidEngCreateStrategicArrowController(&engineParams);
  return engine != nullptr ? new CrvBaseController(engine) : nullptr;
}

BaseController* CrvInterfaceGraphic::CreateGameBorderController(const std::vector<crvCubicSegment>* splines,
                                                                const char16_t* texture, float width,
                                                                float textureLength) {
  if (splines == nullptr || !corvidEngIsCreated()) return nullptr;
  crv::ItemController* engine = corvidEngCreateGameBorderController(*splines, texture, width, textureLength);
  return engine != nullptr ? new CrvBaseController(engine) : nullptr;
}

// Writes an id into each placement, where 0 means not planted. With no model or no forest all ids
// become 0, so values left from an earlier call cannot pass for live trees.
void CrvInterfaceGraphic::InsertTrees(const char* model, std::vector<TreePlacement>* trees) {
  if (trees == nullptr) return;
  if (model == nullptr || m_SpeedTreeForest == nullptr) {
    for (TreePlacement& tree : *trees) tree.id = 0;
    return;
  }
  std::vector<crv::crvSpeedTreeForest::Placement> placements;
  placements.reserve(trees->size());
  for (const TreePlacement& tree : *trees) placements.push_back({tree.x, tree.y, tree.z, tree.heading, tree.scale});
  std::vector<int32_t> ids;
  m_SpeedTreeForest->addTrees(model, placements, &ids);
  // Ids pair with placements by index. If the forest returns two ids for three trees, the third
  // tree gets 0.
  for (size_t i = 0; i < trees->size(); ++i) (*trees)[i].id = i < ids.size() ? ids[i] : 0;
}

// Fells the tree and then plays what the forest reports. The leaves effect plays for any felled
// tree, the fire only for a burning one. If fellTree returns false no effect plays.
void CrvInterfaceGraphic::HitTrees(int32_t treeId, const crvVec3* direction, bool burning) {
  if (m_SpeedTreeForest == nullptr || direction == nullptr) return;
  const float towards[3] = {direction->x, direction->y, direction->z};
  crv::crvSpeedTreeForest::FallReport report;
  if (!m_SpeedTreeForest->fellTree(treeId, towards, burning, report)) return;
  const crvVec3 at{report.position[0], report.position[1], report.position[2]};
  if (!report.leavesEffect.empty()) {
    const int32_t leaves = FindEffect(report.leavesEffect.c_str(), 0);
    if (leaves >= 0) PlayGlobalEffect(leaves, &at, nullptr);
  }
  if (!burning || report.fireEffect.empty() || report.fireEmitterOffsets.empty()) return;
  const int32_t fire = FindEffect(report.fireEffect.c_str(), 0);
  if (fire < 0) return;
  // The offsets are distances along the fall direction from the reported position: with the tree
  // at (10, 0, 5), direction (1, 0, 0) and offset 2, the fire burns at (12, 0, 5). A direction
  // that is not of unit length stretches the spacing.
  for (float h : report.fireEmitterOffsets) {
    const crvVec3 emitter{at.x + h * direction->x, at.y + h * direction->y, at.z + h * direction->z};
    PlayGlobalEffect(fire, &emitter, nullptr);
  }
}

void CrvInterfaceGraphic::PlayGlobalEffect(int32_t effect, const crvVec3* position, const crvMat34* transform) {
  if (position == nullptr || !corvidEngIsCreated()) return;
  corvidEngPlayGlobalEffect(effect, *position, transform);
}

// Takes the engine controller out of the wrapper first, because the wrapper's own destruction must
// not release it a second time and keepGeometry has to reach the release. Other controller types
// are just deleted, and null does nothing.
void CrvInterfaceGraphic::RemoveController(BaseController* controller, bool keepGeometry) {
  if (auto* unit = dynamic_cast<CrvBaseController*>(controller)) {
    ReleaseEngineController(unit->ReleaseItemController(), true, keepGeometry);
  }
  delete controller;
}

void CrvInterfaceGraphic::RemoveControllerOnly(BaseController* controller) {
  if (auto* unit = dynamic_cast<CrvBaseController*>(controller)) {
    ReleaseEngineController(unit->ReleaseItemController(), false, false);
  }
  delete controller;
}

float CrvInterfaceGraphic::GetHeight(float x, float z) { return corvidEngGetPointMapHeight_Ext(x, z); }

// The output is zeroed before the engine is asked, so without an engine the caller reads the
// origin and not leftover values.
crvVec3* CrvInterfaceGraphic::GetPickedLocation(crvVec3* out, int32_t x, int32_t y) {
  if (out == nullptr) return out;
  *out = {};
  if (!corvidEngIsCreated()) return out;
  corvidEngGetHMapPickedLocation_Ext(*out, kv::kvGUIRenderer::ScaleValue(x), kv::kvGUIRenderer::ScaleValue(y));
  return out;
}

void CrvInterfaceGraphic::GetPickRay(int32_t x, int32_t y, crvVec3* start, crvVec3* direction) {
  if (start == nullptr || direction == nullptr || !corvidEngIsCreated()) return;
  corvidEngGetPickRay(kv::kvGUIRenderer::ScaleValue(x), kv::kvGUIRenderer::ScaleValue(y), *start, *direction);
}

// The reverse of the scaling done for mouse input: at a GUI scale of 1.5, pixel 1200 becomes
// interface coordinate 800. Without a renderer the result is the origin.
crvVec3* CrvInterfaceGraphic::GetScreenPosition(crvVec3* out, float x, float y, float z) {
  if (out == nullptr) return out;
  *out = {};
  const crv::Renderer* renderer = crv::Renderer::pRenderer;
  if (renderer == nullptr) return out;
  crv::projectToScreen(*out, {x, y, z}, renderer->viewMatrix(), renderer->projectionMatrix(),
                       renderer->getScreenWidth(), renderer->getScreenHeight());
  // Interface coordinates: the pixels over the GUI scale.
  const float scale = kv::kvGUIRenderer::GetScale() > 0.0f ? kv::kvGUIRenderer::GetScale() : 1.0f;
  out->x = out->x / scale;
  out->y = out->y / scale;
  return out;
}

// Collects the controllers under the cursor from items, billboards and trees, nearest to the ray's
// start first. The output is cleared at once, so a failed pick leaves an empty list.
void CrvInterfaceGraphic::PickObjects(int32_t x, int32_t y, std::vector<BaseController*>* out) {
  if (out == nullptr) return;
  out->clear();
  if (!corvidEngIsCreated()) return;
  const int32_t px = kv::kvGUIRenderer::ScaleValue(x);
  const int32_t py = kv::kvGUIRenderer::ScaleValue(y);
  crvVec3 start;
  crvVec3 direction;
  if (!corvidEngGetPickRay(px, py, start, direction)) return;
  // A member used as scratch space for the length of one call; it is cleared again at the end so
  // that no controller pointers outlive the pick.
  m_picked.clear();
  auto add = [&](BaseController* controller) {
    if (controller == nullptr) return;
    const crvVec3* p = controller->GetPosition();
    const crvVec3 at = p != nullptr ? *p : crvVec3{};
    const float dx = at.x - start.x;
    const float dy = at.y - start.y;
    const float dz = at.z - start.z;
    // Squared distances are enough for sorting, since 9 and 16 order just as 3 and 4 do, and the
    // root is saved.
    m_picked.emplace_back(controller, dx * dx + dy * dy + dz * dz);
  };
  std::vector<crv::Item*> items;
  corvidEngGetPickedItems(px, py, items);
  for (crv::Item* item : items) {
    // The cast is unchecked: an item's user data must be null or exactly a BaseController pointer.
    // Storing a derived pointer without converting it first could give a wrong address here.
    if (item != nullptr) add(static_cast<BaseController*>(item->userData()));
  }
  std::vector<int32_t> ids;
  crv::crvBillboardFactory* billboards = corvidEngGetBillboardFactory();
  if (billboards != nullptr && BillboardController::AnyBillboardController()) {
    billboards->pickBillboards(start, direction, ids);
    for (int32_t id : ids) add(BillboardController::Find(id));
  }
  if (m_SpeedTreeForest != nullptr && SpeedTreeController::AnyTreeController()) {
    const float origin[3] = {start.x, start.y, start.z};
    const float towards[3] = {direction.x, direction.y, direction.z};
    m_SpeedTreeForest->pickTrees(origin, towards, ids);
    for (int32_t id : ids) add(SpeedTreeController::FindTreeController(id));
  }
  // Stable, so at equal distance items come before billboards and billboards before trees, and
  // repeated picks give the same order.
  std::stable_sort(m_picked.begin(), m_picked.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& pick : m_picked) out->push_back(pick.first);
  m_picked.clear();
}

void CrvInterfaceGraphic::InsertToSimulation(BaseController* controller, const char* physicsFile, int32_t flags,
                                             bool option1, bool option2) {
  auto* unit = dynamic_cast<CrvBaseController*>(controller);
  if (unit == nullptr || unit->GetItemController() == nullptr || physicsFile == nullptr) return;
  const std::u16string file = kv::kvString(physicsFile).c_str();
  corvidEngInsertToSimulation(unit->GetItemController(), file.c_str(), flags != 0, option1, option2);
}

void CrvInterfaceGraphic::RemoveFromSimulation(BaseController* controller) {
  auto* unit = dynamic_cast<CrvBaseController*>(controller);
  if (unit != nullptr && unit->GetItemController() != nullptr) corvidEngRemoveFromSimulation(unit->GetItemController());
}

void CrvInterfaceGraphic::ApplyForce(BaseController* controller, const crvVec3* force) {
  auto* unit = dynamic_cast<CrvBaseController*>(controller);
  if (unit != nullptr && unit->GetItemController() != nullptr && force != nullptr) {
    corvidEngApplyForce(unit->GetItemController(), *force);
  }
}

// Returns -1 when there is no engine controller to ask.
float CrvInterfaceGraphic::GetIntegralDistanceDelta(BaseController* controller) {
  auto* unit = dynamic_cast<CrvBaseController*>(controller);
  if (unit == nullptr || unit->GetItemController() == nullptr) return -1.0f;
  return corvidEngGetIntegralDistanceDelta(unit->GetItemController());
}

// The water is reset and both events are raised even when loading fails, so listeners must not
// take the events as proof of a scene. The result alone tells that.
bool CrvInterfaceGraphic::LoadScene(const SceneDescription* scene) {
  // A scene brings its own water, if any; the last battle's must not stay.
  corvidEngSetWater(nullptr, nullptr, 0.0f, 0, nullptr, 0.0f);
  const bool ok =
      scene != nullptr && scene->m_szSceneFile != nullptr && corvidEngInsertItemFromFile(scene->m_szSceneFile);
  // The forest joins the new scene before the events go out, so listeners already find its node in
  // place.
  if (ok && m_SpeedTreeForest != nullptr) m_SpeedTreeForest->createSceneNode();
  corvidEngInvokeEvent(kEventSceneLoaded, 0, nullptr);
  corvidEngInvokeEvent(kEventViewChanged, 0, nullptr);
  return ok;
}

// Empties the forest but keeps the object, which the next LoadScene attaches again.
void CrvInterfaceGraphic::CleanUpScene() {
  corvidEngCleanUpScene();
  if (m_SpeedTreeForest != nullptr) {
    m_SpeedTreeForest->unload();
    m_SpeedTreeForest->clear();
  }
}

void CrvInterfaceGraphic::RefreshPhysicsTerrain() {
  if (crv::PhysicsManager* physics = corvidEngGetPhysicsManager()) physics->RefreshTerrain();
}

void CrvInterfaceGraphic::ActivateShadows(bool enable, int32_t textureSide) {
  corvidEngActivateShadows(enable, static_cast<uint32_t>(textureSide));
}

void CrvInterfaceGraphic::SetShadersQuality(int32_t level) { corvidEngSetShadersQuality(level); }

bool CrvInterfaceGraphic::SetCursor(int32_t cursor) {
  return corvidEngIsCreated() && corvidEngSetRenderCurrentCursor(cursor);
}

BaseController* CrvInterfaceGraphic::CreateParticleController(int32_t effect, int32_t param) {
  if (ParticlesOff()) return nullptr;
  return PS_CreateControllerForDescription(effect, param);
}

// False also covers a target without an engine controller, so it does not by itself mean that the
// effect is unknown.
bool CrvInterfaceGraphic::ApplyEffect(int32_t effect, BaseController* target) {
  if (ParticlesOff()) return false;
  crv::ItemController* engine = EngineControllerOf(target);
  return engine != nullptr && engine->playEffect(effect, 0);
}

// Clamps to 0 to 1 before the engine sees the value: 1.7 becomes 1 and -0.2 becomes 0.
void CrvInterfaceGraphic::SetShadowDark(float k) {
  if (!corvidEngIsCreated()) return;
  corvidEngSetShadowDarkMin(k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k));
}

void CrvInterfaceGraphic::SetAmbient(float r, float g, float b) {
  if (corvidEngIsCreated()) corvidEngSetSunLightAmbient({r, g, b});
}

void CrvInterfaceGraphic::SetDiffuse(float r, float g, float b) {
  if (corvidEngIsCreated()) corvidEngSetSunLightDiffuse({r, g, b});
}

// Particles keep a fog colour of their own and need the same values, or effects would stand out
// from the fogged scene. They are set even when the engine has not been created.
void CrvInterfaceGraphic::SetFogColor(float r, float g, float b) {
  crv::PS_SetFogColor(r, g, b, 1.0f);
  if (corvidEngIsCreated()) corvidEngSetFogColor(r, g, b);
}

void CrvInterfaceGraphic::SetFogDistance(float start, float end) {
  crv::PS_SetFogDistances(start, end);
  if (corvidEngIsCreated()) corvidEngSetFogParams(start, end);
}

void CrvInterfaceGraphic::SetPseudoFogDistance(float start, float end) {
  if (corvidEngIsCreated()) corvidEngSetPseudoFogParams(start, end);
}

void CrvInterfaceGraphic::SetSunDirection(float x, float y, float z) {
  crvVec3 direction{x, y, z};
  const float length = std::sqrt(x * x + y * y + z * z);
  // Scales to unit length: (0, -3, 4) has length 5 and becomes (0, -0.6, 0.8). A zero vector is
  // passed on unchanged, since dividing by its length would give NaN.
  if (length != 0.0f) direction = {x / length, y / length, z / length};
  if (corvidEngIsCreated()) corvidEngSetSunLightDir(direction);
}

void CrvInterfaceGraphic::SetModelsLodsDistScale(float scale) {
  if (corvidEngIsCreated()) corvidEngSetModelsLodsDistScale(scale);
}

void CrvInterfaceGraphic::SetModelsLodsDistShift(float shift) {
  if (corvidEngIsCreated()) corvidEngSetModelsLodsDistShift(shift);
}

// Callers such as HitTrees treat a negative result as no effect and skip the playing.
int32_t CrvInterfaceGraphic::FindEffect(const char16_t* name, int32_t flag) {
  if (name == nullptr || !corvidEngIsCreated()) return -1;
  return crv::findEffectByName(name, flag != 0);
}

}  // namespace dsp
