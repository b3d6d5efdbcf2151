/*
 * Turns a map's decoration records into things in the scene. Build walks the records once, puts
 * each usable one at terrain height and branches on its kind: items and billboards are made on the
 * spot, while trees are gathered by model and inserted after the walk. An item with an id or a tag
 * is registered with the dispatcher as a map entity; other items stay as scenery without a
 * controller. The command is told of each record handled, with the controller when one was kept.
 * Trees get their logical ids linked last, because that needs the ids found in the placements
 * after insertion.
 */
#include "dsp/Units/DecorationsBuilder.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/Random/SingletonRandom.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Controllers/CrvController.h"
#include "engine/Archive/EngineArchive.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/CodePage.h"

namespace dsp {
namespace {

constexpr int32_t kKindItem = 1;
constexpr int32_t kKindTreeCluster = 2;
constexpr int32_t kKindTree = 3;
constexpr int32_t kKindBillboard = 4;
// The item marks of decorations.
constexpr uint32_t kDecorationMark = 10;
// A stored damage is shown as a hit of this radius at the item's place.
constexpr float kStoredDamageRadius = 150.0f;
// Items that keep their absolute height are not scaled.
constexpr int32_t kLandOrientationAbsoluteY = 2;
constexpr int32_t kDecorationEffectInit = 1;

// A tree waiting for its model's forest call.
struct TreeInstance {
  TreePlacement placement;
  // Linked to the inserted tree only when above 0, so the default of -1 means no link.
  int32_t logicalId = -1;
};

// (x, terrain height + offset, y): the record's own height is not used.
crvVec3 EnginePosition(const logic::MapEntityFileDataBase& record, InterfaceGraphic& graphics) {
  // The transform holds nine rotation values, then the translation at 9 to 11, so 9 is x and 11 is
  // z. With terrain at 12 and a heightOffset of 0.5 the object stands at 12.5.
  const float x = record.transform[9];
  const float z = record.transform[11];
  return {x, graphics.GetHeight(x, z) + record.heightOffset, z};
}

// The turn of a tree or billboard about the vertical: atan2(-r02, r00).
float HeadingOf(const logic::MapEntityFileDataBase& record) { return std::atan2(-record.transform[2], record.transform[0]); }

// Does nothing when the controller is not engine bound, has no item, or the block does not read
// cleanly; the item itself stays as it is.
void AttachWires(BaseController& controller, const std::vector<uint8_t>& block) {
  crv::crvWireFactory* wires = corvidEngGetWireFactory();
  auto* engineBound = dynamic_cast<CrvBaseController*>(&controller);
  crv::ItemController* itemController = engineBound != nullptr ? engineBound->GetItemController() : nullptr;
  crv::Item* item = itemController != nullptr ? itemController->getItem() : nullptr;
  if (wires == nullptr || item == nullptr) return;
  crv::ItemWireData_t data;
  if (ReadDecorationWires(block, data)) wires->addItemWires(item, data);
}

// The item of an item record, set up and either registered (returned) or left in the scene
// without a controller (null, *made true). *made false: no item.
BaseController* BuildItem(const logic::MapEntityFileData_Item& record, const kv::kvString& model, const crvVec3& at,
                          InterfaceGraphic& graphics, CmdDispatcher& dispatcher, bool* made) {
  *made = false;
  ItemCreateInfo info;
  info.m_szModel = model.c_str();
  info.m_nLandOrientation = record.displayParam;
  const float* t = record.transform;
  info.m_transform.x = {t[0], t[1], t[2]};
  info.m_transform.y = {t[3], t[4], t[5]};
  info.m_transform.z = {t[6], t[7], t[8]};
  // The translation comes from the terrain-based position, not from the record's elements 9 to 11.
  info.m_transform.translation = at;
  info.m_nMarkFlags = kDecorationMark;
  BaseController* controller = graphics.CreateItem(&info);
  if (controller == nullptr) return nullptr;
  *made = true;

  const int32_t hung = record.hung_things;
  // hung_things counts from 1, and 0 or less means none: a value of 3 selects cloth state 2 and
  // needs a controller with at least 3 states.
  if (hung > 0 && hung - 1 < controller->GetClothStateCount()) controller->SetClothState(hung - 1);
  if (controller->GetLandOrientation() != kLandOrientationAbsoluteY) controller->SetScale(record.scale());
  auto* actor = dynamic_cast<ActorController*>(controller);
  // Only actors take stored damage, and a value outside 1 to 100 leaves the item undamaged.
  if (actor != nullptr && record.damage >= 1 && record.damage <= 100) {
    actor->SetDamage(&at, kStoredDamageRadius, logic::MapEntityFileDataBase::DamageHitStrength(record.damage),
                     static_cast<float>(record.damage));
  }
  const int32_t clips = actor != nullptr ? actor->GetAnimationCount() : 0;
  if (clips > 0) {
    // A negative variant asks for a random clip, so equal records can show different ones.
    const int32_t clip = record.variant >= 0 ? record.variant : app::SingletonRandom::Instance().Next(clips);
    actor->PlayAnimation(clip, true, 1.0f, 0.0f);
  }
  const bool hasWires = !record.controllerData.empty();
  if (hasWires) AttachWires(*controller, record.controllerData);
  const int32_t effect = dispatcher.GetEffectMapper().GetDecorationEffect(model.c_str(), kDecorationEffectInit);
  controller->PlayEffect(effect, 0, 0.0f);

  // A tag alone is enough to keep the item: it is then registered below even with a negative
  // entityId.
  if (record.entityId < 0 && record.tag.empty()) {
    // Scenery: the effect once more from now, then the display lets the item go.
    controller->PlayEffect(effect, 0, -1.0f);
    if (clips == 0 && !hasWires) graphics.RemoveController(controller, true);
    else graphics.RemoveControllerOnly(controller);
    // *made stays true here, so Build still reports the record, with a null controller.
    return nullptr;
  }
  auto entity = std::make_unique<MapEntityData>();
  entity->m_pItemCtrl = controller;
  entity->m_prototypeID.m_id = record.classIndex;
  if (dispatcher.AddMapEntity(entity.get(), record.entityId)) {
    // Ownership passes to the dispatcher only once it has accepted the entity; until then the
    // unique_ptr would delete it.
    entity.release();
    return controller;
  }
  // The id is taken (logged): the item stays in the scene, the display keeps no controller.
  entity->m_pItemCtrl = nullptr;
  graphics.RemoveController(controller, true);
  return nullptr;
}

void PlaceBillboard(const logic::MapEntityFileDataBase& record, const kv::kvString& model, const crvVec3& at) {
  crv::crvBillboardFactory* billboards = corvidEngGetBillboardFactory();
  if (billboards == nullptr) return;
  const int32_t billboard = billboards->runBillboardScript(model.c_str());
  billboards->setBillboardTransform(billboard, at, HeadingOf(record), record.scale());
}

}  // namespace

// Answers false for an empty block or a failed read. out is filled in place, so use it only after
// true.
bool ReadDecorationWires(const std::vector<uint8_t>& block, crv::ItemWireData_t& out) {
  if (block.empty()) return false;
  // One reader for the process, made on first use (main thread only).
  static BinaryArchive reader;
  // The stream reads from this copy, which therefore has to outlive it. The static reader outlives
  // both, so it must be bound anew on each call before anything is read.
  std::vector<uint8_t> copy = block;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  kv::Rebind(reader, stream, true);
  {
    kv::ArchiveScope scope(reader);
    crv::archive::embedded(reader, out);
  }
  return !reader.Failed();
}

DisplayDecorationsBuilder& DisplayDecorationsBuilder::Instance() {
  static DisplayDecorationsBuilder builder;
  return builder;
}

// Falls back to the active dispatcher when base is not a CmdDispatcher. Without graphics it
// returns before any record is handled, so the command hears of none.
void DisplayDecorationsBuilder::Build(cmd::CreateDecorations& command, CmdDispatcherBase* base) {
  const logic::MapEntitiesFileData& data = command.m_data;
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Decorations (%d) ...", static_cast<int32_t>(data.records.size()));
  auto* dispatcher = dynamic_cast<CmdDispatcher*>(base);
  if (dispatcher == nullptr) dispatcher = CmdDispatcher::Active();
  InterfaceGraphic* graphics = dispatcher != nullptr ? dispatcher->GetGraphics() : nullptr;
  if (graphics == nullptr) {
    kv::kvLog::Error(u"dsp::DisplayDecorationsBuilder::Build: no graphics back end, the decorations are not shown");
    return;
  }
  // By model index, ascending: one forest call per tree model.
  std::map<int32_t, std::vector<TreeInstance>> forest;
  for (const std::unique_ptr<logic::MapEntityFileDataBase>& entry : data.records) {
    if (entry == nullptr) continue;
    const logic::MapEntityFileDataBase& record = *entry;
    // Skipped records, here and for null entries, are not reported to the command either.
    if (record.nameIndex < 0 || static_cast<size_t>(record.nameIndex) >= data.names.size()) continue;
    const kv::kvString& model = data.names[static_cast<size_t>(record.nameIndex)];
    const crvVec3 at = EnginePosition(record, *graphics);
    BaseController* kept = nullptr;
    switch (record.kind()) {
      case kKindItem: {
        bool made = false;
        // The cast is unchecked: it relies on kind() matching the record's real type, as the tree
        // cast below does.
        kept = BuildItem(static_cast<const logic::MapEntityFileData_Item&>(record), model, at, *graphics, *dispatcher,
                         &made);
        if (!made) continue;
        break;
      }
      case kKindTreeCluster:
      case kKindTree: {
        TreeInstance tree;
        // The two trailing fields start at zero. InsertTrees receives the placements by pointer,
        // and an id still 0 afterwards counts as no tree to link.
        tree.placement = {at.x, at.y, at.z, HeadingOf(record),
                          static_cast<const logic::MapEntityFileData_ST&>(record).treeScale, 0, 0};
        tree.logicalId = record.entityId;
        forest[record.nameIndex].push_back(tree);
        break;
      }
      case kKindBillboard:
        PlaceBillboard(record, model, at);
        break;
      default:
        break;
    }
    // Trees are reported here before they are inserted, with a null controller, as are billboards
    // and records of an unknown kind.
    command.OnDecorationCreated(record, kept);
  }
  for (auto& [index, trees] : forest) {
    std::vector<TreePlacement> placements;
    placements.reserve(trees.size());
    for (const TreeInstance& tree : trees) placements.push_back(tree.placement);
    const std::string name = kv::WideToNarrow(data.names[static_cast<size_t>(index)]);
    graphics->InsertTrees(name.c_str(), &placements);
    // Placement i belongs to tree i, so both vectors must keep the same order. The second bound
    // covers a placement list that comes back shorter: with 5 trees and 3 placements, only the
    // first 3 can be linked.
    for (size_t i = 0; i < trees.size() && i < placements.size(); ++i) {
      if (trees[i].logicalId > 0 && placements[i].id != 0) dispatcher->SetSpeedTreeEntity(placements[i].id, trees[i].logicalId);
    }
  }
  // Runs once after everything is placed, so the terrain heights used above were all read before
  // this flush.
  crv::Item::flushHeightMapAdjustments();
}

}  // namespace dsp
