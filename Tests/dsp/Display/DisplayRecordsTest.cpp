// The dispatcher's smaller display state: support markers, control points, map-entity records,
// the trees and the tagged records: ids, owner tags, removal, the whole-state operations and the
// saved form, loaded into a fresh dispatcher and run on.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Controllers/ControllerRegistrations.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/DisplaySound.h"
#include "logic/Units/CompanyPrototype.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/dsp/SavedStepCmd.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using test::Journal;
using test::SavedStepCmd;

// Puts markers, control points, map-entity records, trees and tagged records through a dispatcher
// and checks their ids, tags and ownership, then a binary round trip. Save and LoadFrom wrap an
// object in Root, so that its own Serialize runs as the root of the archive pass. The controller,
// graphics and sound doubles note deletions, and the fixture connects the static lists behind the
// controllers and commands before a test and disconnects them after it. Records and points come
// from raw new: a successful Add hands them to the dispatcher, a refused one leaves them with the
// caller.
template <class T>
struct Root {
  T* object;
  void Serialize(kv::Archive& ar) { object->Serialize(ar); }
};

template <class T>
bool Save(T& object, kv::kvMemStream& stream) {
  ArchiveHolder holder;
  Root<T> root{&object};
  return kv::SaveRoot(*holder.CreateBinary(), stream, root);
}

template <class T>
bool LoadFrom(T& object, kv::kvMemStream& stream) {
  // Back to the start, so that a stream just filled by Save is read from its first byte.
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  Root<T> root{&object};
  return kv::LoadRoot(*holder.CreateBinary(), stream, root);
}

// A controller that notes its deletion.
class NotedController : public dsp::BaseController {
 public:
  static constexpr const char* kTypeName = "class test::NotedController";
  // Shared by the whole class and null outside a test. The destructor checks it, so a controller
  // that dies with no list connected writes nowhere.
  static inline std::vector<std::string>* deleted = nullptr;
  static void Register() {
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<NotedController>("NotedController");
  }
  // The default argument makes this the default constructor too. The class saves no name of its
  // own, so a controller built without one is called "loaded" whatever the saved one was called.
  explicit NotedController(std::string name = "loaded") : m_name(std::move(name)) {}
  ~NotedController() override {
    if (deleted != nullptr) deleted->push_back(m_name);
  }
  std::string m_name;
};

// A back end that notes what is removed through it.
class RemovalGraphics : public test::NullGraphics {
 public:
  // Takes over the controller and deletes it, so one call leaves two traces: "keep" or "drop"
  // here, and the controller's name in NotedController's list.
  void RemoveController(dsp::BaseController* controller, bool keepGeometry) override {
    removed.push_back(keepGeometry ? "keep" : "drop");
    delete controller;
  }
  std::vector<std::string> removed;
};

// A sound system whose sources are the ids in `live`.
class SourceSound : public kv::SubsystemImpl<SourceSound>, public dsp::DisplaySound {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  bool IsSoundEnabled() const override { return true; }
  int32_t CreateUnitSource(int32_t, const kv::kvString&, const kv::kvString&) override { return -1; }
  bool IsSource(int32_t id) const override { return live.count(id) != 0; }
  // Notes the id even when it is not in `live`, so a needless delete of a dead source shows up in
  // `deleted`.
  void DeleteSource(int32_t id) override {
    live.erase(id);
    deleted.push_back(id);
  }
  void PlaceSource(int32_t, const crvVec3&, const crvVec3&) override {}
  void PlaySourceWork(int32_t, const char16_t*) override {}
  void SetSourceText(int32_t, const char16_t*, const kv::kvString&) override {}
  dsp::SoundStateObject* GetSoundState(int32_t) override { return nullptr; }
  // Only the keys count: IsSource looks for the id and ignores the bool.
  std::map<int32_t, bool> live;
  std::vector<int32_t> deleted;
};

class DisplayRecordsTest : public test::DisplayDataTest {
 protected:
  // The factory rows must exist before a test loads commands or controllers. The queue is one
  // instance for the whole process, so it is emptied here to keep another test's commands out of
  // this one's passes.
  void SetUp() override {
    ASSERT_TRUE(dsp::RegisterDisplayControllers());
    NotedController::Register();
    SavedStepCmd::Register();
    SavedStepCmd::journal = &journal;
    NotedController::deleted = &deleted;
    dsp::CmdQueue::getInstance()->Clear();
    Load(R"(<root><preferences><prototypes><companies>
      <company name="Smoke Battery"/>
      </companies></prototypes></preferences></root>)");
  }
  void TearDown() override {
    // Clear comes before the journal is disconnected, while the journal that deleted commands may
    // write to still exists. Both static pointers are then reset, because the members they point
    // to end with the fixture.
    dsp::CmdQueue::getInstance()->Clear();
    SavedStepCmd::journal = nullptr;
    NotedController::deleted = nullptr;
    test::DisplayDataTest::TearDown();
  }
  // A null name gives a record without a controller. The caller owns the result until an Add
  // accepts it.
  static dsp::MapEntityData* Record(const char* item) {
    auto* record = new dsp::MapEntityData();
    if (item != nullptr) record->m_pItemCtrl = new NotedController(item);
    return record;
  }
  static dsp::ControlPointEntity* Point(float radius) {
    auto* point = new dsp::ControlPointEntity();
    point->itemCtrl = new dsp::ControlPointController();
    point->radius = radius;
    return point;
  }

  Journal journal;
  std::vector<std::string> deleted;
};

TEST_F(DisplayRecordsTest, MarkerIdsRunOnAndAreNeverReused) {
  dsp::SupportMarkersEntity markers;
  EXPECT_TRUE(markers.GetMarkerIds().empty());
  dsp::SupportMarkersEntity::MarkerInfo info;
  EXPECT_EQ(info.companyPrototypeId, -1);
  EXPECT_EQ(info.center.x, -1.0f);
  for (int32_t expected : {0, 1, 2}) EXPECT_EQ(markers.AddMarker(info), expected);
  // Removing 1 leaves 0 and 2, and removing the unknown 9 changes nothing. Neither touches the
  // counter, so the next marker gets 3 and not the free 1.
  markers.RemoveMarker(1);
  markers.RemoveMarker(9);
  EXPECT_EQ(markers.AddMarker(info), 3);
  EXPECT_EQ(markers.GetMarkerIds(), (std::vector<int32_t>{0, 2, 3}));
  markers.ClearMarkers();
  EXPECT_TRUE(markers.GetMarkerIds().empty());
  EXPECT_EQ(markers.AddMarker(info), 4) << "a clear keeps the next id";

  log.Clear();
  EXPECT_FALSE(markers.GetMarker(0).has_value());
  EXPECT_EQ(Logged(u"SupportMarkersEntity::GetMarker - item doesn't exist"), 1u);
  ASSERT_TRUE(markers.GetMarker(4).has_value());
  EXPECT_EQ(Logged(u"SupportMarkersEntity::GetMarker"), 1u) << "a stored id logs nothing";
}

// The readers that follow markers every frame: the ids into a vector of their own, its storage
// kept (no allocation once it is large enough), and a lookup that does not log a marker gone.
TEST_F(DisplayRecordsTest, TheFramesReadersReuseTheirVectorAndFindGoneMarkersQuietly) {
  dsp::SupportMarkersEntity markers;
  dsp::SupportMarkersEntity::MarkerInfo info;
  for (int32_t i = 0; i < 3; ++i) markers.AddMarker(info);
  // Four old entries give more room than the two ids need. The unchanged data pointer below shows
  // that the storage was reused, and the exact contents show that the old values went.
  std::vector<int32_t> ids{7, 8, 9, 10};
  const int32_t* storage = ids.data();
  markers.RemoveMarker(1);
  markers.GetMarkerIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 2})) << "replaced, not appended";
  EXPECT_EQ(ids.data(), storage);
  markers.ClearMarkers();
  markers.GetMarkerIds(ids);
  EXPECT_TRUE(ids.empty());

  info.time = 2.5f;
  // Three adds came before the clear, so this id is 3, and 1 is the id of a marker that was
  // removed.
  const int32_t id = markers.AddMarker(info);
  log.Clear();
  ASSERT_TRUE(markers.FindMarker(id).has_value());
  EXPECT_EQ(markers.FindMarker(id)->time, 2.5f);
  EXPECT_FALSE(markers.FindMarker(1).has_value());
  EXPECT_EQ(Logged(u"SupportMarkersEntity"), 0u);
}

TEST_F(DisplayRecordsTest, ALoadedMarkerFindsOrReadsItsCompanyPrototypeByName) {
  dsp::SupportMarkersEntity markers;
  dsp::SupportMarkersEntity::MarkerInfo info;
  info.time = 7.5f;
  info.combatantId = 2;
  info.center = {120.0f, 40.0f};
  // This id belongs to the current prototype store. The store is reset before the load, so the
  // marker can reach its company again only by finding it anew.
  info.companyPrototypeId = logic::GetCompanyPrototype(u"Smoke Battery")->prototypeID;
  markers.AddMarker(info);
  markers.AddMarker(dsp::SupportMarkersEntity::MarkerInfo{});
  kv::kvMemStream stream;
  ASSERT_TRUE(Save(markers, stream));

  // A fresh prototype store: the company is not loaded when the marker arrives.
  logic::ResetPrototypeStoreForTests();
  dsp::SupportMarkersEntity loaded;
  loaded.AddMarker(info);  // replaced by the load
  ASSERT_TRUE(LoadFrom(loaded, stream));
  EXPECT_EQ(loaded.GetMarkerIds(), (std::vector<int32_t>{0, 1}));
  // The counter comes from the saved state: two markers were added there, while `loaded` had
  // handed out only id 0 before the load.
  EXPECT_EQ(loaded.GetNextId(), 2);
  const std::optional<dsp::SupportMarkersEntity::MarkerInfo> marker = loaded.GetMarker(0);
  ASSERT_TRUE(marker.has_value());
  EXPECT_EQ(marker->time, 7.5f);
  EXPECT_EQ(marker->combatantId, 2);
  EXPECT_EQ(marker->center, (common::PointT<float>{120.0f, 40.0f}));
  // Goes through the loaded marker's id to the prototype and compares names, since the id need not
  // be the same number in the fresh store.
  const logic::CompanyPrototype* company = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(marker->companyPrototypeId));
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->name, kv::kvString(u"Smoke Battery"));
  EXPECT_EQ(loaded.GetMarker(1)->companyPrototypeId, -1) << "no company: none after loading";
}

TEST_F(DisplayRecordsTest, RecordsAreTaggedByKindAndFoundOnlyByTheirOwnTags) {
  dsp::CmdDispatcher dispatcher;
  dsp::MapEntityData* record = Record("house");
  ASSERT_TRUE(dispatcher.AddMapEntity(record, 42));
  EXPECT_EQ(record->m_logicalID, 42);
  // The tag joins the kind in the top bits with the id below: 42 is 0x2A, so a map record gives
  // 0x2000002A and a control point 0x3000002A. The two kinds can therefore share id 42.
  EXPECT_EQ(record->m_pItemCtrl->m_nOwnerTag, 0x2000002A);
  dsp::ControlPointEntity* point = Point(30.0f);
  ASSERT_TRUE(dispatcher.AddControlPointEntity(point, 42));
  EXPECT_EQ(point->id, 42);
  EXPECT_EQ(point->itemCtrl->m_nOwnerTag, 0x3000002A);
  ASSERT_TRUE(dispatcher.AddMapEntity(Record(nullptr), 7)) << "a record without an item is stored untagged";

  EXPECT_EQ(dispatcher.GetMapEntityByTag(0x2000002A), record);
  EXPECT_EQ(dispatcher.GetControlPointEntityByTag(0x3000002A), point);
  // 0x2000002A is the live tag of the map record with the same id, so a lookup that looked only at
  // the low bits would wrongly return the point. The plain 42 carries no kind at all.
  for (int32_t other : {0x1000002A, 0x2000002A, 0x4000002A, 42}) {
    EXPECT_EQ(dispatcher.GetControlPointEntityByTag(other), nullptr) << std::hex << other;
  }
  // 0xA000002A is the map tag with the sign bit set as well, so that bit has to count in the
  // comparison. The cast keeps the list one type, as the literal itself is unsigned.
  for (int32_t other : {0x1000002A, 0x3000002A, 42, static_cast<int32_t>(0xA000002A)}) {
    EXPECT_EQ(dispatcher.GetMapEntityByTag(other), nullptr) << std::hex << other;
  }
  EXPECT_EQ(dispatcher.GetUnitEntityByTag(0x2000002A), nullptr);

  // A second record under a stored id: the stored one stays, the caller keeps the new one.
  log.Clear();
  // Held by a unique_ptr because a refused Add does not take the record.
  std::unique_ptr<dsp::MapEntityData> second(Record("second"));
  EXPECT_FALSE(dispatcher.AddMapEntity(second.get(), 42));
  EXPECT_EQ(dispatcher.GetMapEntity(42), record);
  std::unique_ptr<dsp::ControlPointEntity> secondPoint(Point(5.0f));
  EXPECT_FALSE(dispatcher.AddControlPointEntity(secondPoint.get(), 42));
  EXPECT_EQ(dispatcher.GetControlPointEntity(42), point);
  EXPECT_EQ(Logged(u"is stored already"), 2u);
  // Still the unset id: the refusal comes before anything is written to the caller's record.
  EXPECT_EQ(second->m_logicalID, -1);
}

TEST_F(DisplayRecordsTest, RemovingARecordReleasesOrLeavesItsItemAndDeletesItsSound) {
  auto* sound = new SourceSound();
  kv::SubsystemRegistry::RegisterSubsystem(sound);
  sound->SetState(kv::Subsystem::State::Active);
  auto* graphics = new RemovalGraphics();
  kv::SubsystemRegistry::RegisterSubsystem(graphics);
  graphics->SetState(kv::Subsystem::State::Active);
  {
    // The inner scope ends the dispatcher while both subsystems are still registered; they are
    // shut down only after it.
    dsp::CmdDispatcher dispatcher;
    dispatcher.AttachGraphics();
    sound->live = {{3, true}, {4, true}};
    dsp::MapEntityData* released = Record("released");
    released->m_soundSourceID = 3;
    dispatcher.AddMapEntity(released, 1);
    dsp::MapEntityData* kept = Record("kept");
    kept->m_soundSourceID = 9;  // no longer a source of the sound system
    dispatcher.AddMapEntity(kept, 2);
    // True sends the item through the back end, which deletes it. Source 3 is in `live`, so it is
    // deleted along with the record.
    dispatcher.RemoveMapEntity(1, true);
    EXPECT_EQ(graphics->removed, (std::vector<std::string>{"keep"}));
    EXPECT_EQ(sound->deleted, (std::vector<int32_t>{3}));
    EXPECT_EQ(dispatcher.GetMapEntity(1), nullptr);

    // Taken before the removal, since false deletes the record but leaves its item, and the
    // record's pointer is gone afterwards.
    std::unique_ptr<dsp::BaseController> taken(kept->m_pItemCtrl);
    dispatcher.RemoveMapEntity(2, false);
    EXPECT_EQ(graphics->removed.size(), 1u);
    EXPECT_EQ(deleted, (std::vector<std::string>{"released"})) << "the caller keeps the item";
    EXPECT_EQ(sound->deleted, (std::vector<int32_t>{3}));
    dispatcher.RemoveMapEntity(5, true);
    EXPECT_TRUE(dispatcher.IsEmpty());

    dsp::MapEntityData* destroyed = Record("destroyed");
    destroyed->m_soundSourceID = 4;
    dispatcher.AddMapEntity(destroyed, 6);
    // Id 6 is a map record here, not a control point. The tables are separate, so the record is
    // still there for DestroyEntities to clear.
    dispatcher.RemoveControlPointEntity(6);
    dispatcher.DestroyEntities();
    EXPECT_EQ(sound->deleted, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(deleted.back(), "destroyed");
    dispatcher.DetachGraphics();
  }
  kv::SubsystemRegistry::ShutdownSubsystem(graphics);
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
}

TEST_F(DisplayRecordsTest, DestroyEntitiesEmptiesEveryTableAndIsEmptySeesEach) {
  dsp::CmdDispatcher dispatcher;
  EXPECT_TRUE(dispatcher.IsEmpty());
  // Each filler touches one table only, so a table that IsEmpty or DestroyEntities misses fails
  // under its own index.
  const std::vector<std::function<void()>> fillers = {
      [&] { dispatcher.AddMapEntity(Record("map"), 1); },
      [&] { dispatcher.SetSpeedTreeEntity(12, 4); },
      [&] { dispatcher.AddControlPointEntity(Point(1.0f), 2); },
      [&] { dispatcher.AddTaggedMapEntity(u"bridge", Record("tagged")); },
  };
  for (size_t i = 0; i < fillers.size(); ++i) {
    fillers[i]();
    EXPECT_FALSE(dispatcher.IsEmpty()) << i;
    dispatcher.DestroyEntities();
    EXPECT_TRUE(dispatcher.IsEmpty()) << i;
  }
  // The value comes first and the key second: 13 replaces 12 under key 4. A missing key reads as
  // 0, so a stored 0 would look the same as none.
  dispatcher.SetSpeedTreeEntity(12, 4);
  dispatcher.SetSpeedTreeEntity(13, 4);
  EXPECT_EQ(dispatcher.GetSpeedTreeEntity(4), 13);
  EXPECT_EQ(dispatcher.GetSpeedTreeEntity(5), 0);
  dispatcher.RemoveSpeedTreeEntity(4);
  EXPECT_EQ(dispatcher.GetSpeedTreeEntity(4), 0);

  dispatcher.GetSupportMarkersEntity()->AddMarker({});
  dispatcher.AddTaggedMapEntity(u"bridge", Record("tagged"));
  std::unique_ptr<dsp::MapEntityData> twice(Record("twice"));
  EXPECT_FALSE(dispatcher.AddTaggedMapEntity(u"bridge", twice.get()));
  ASSERT_NE(dispatcher.GetTaggedMapEntity(u"bridge"), nullptr);
  EXPECT_EQ(dispatcher.GetTaggedMapEntity(u"other"), nullptr);
  dispatcher.DestroyEntities();
  EXPECT_TRUE(dispatcher.GetSupportMarkersEntity()->IsEmpty());
  // The marker entity survives with its counter: one marker was added, so the next id stays 1
  // after the tables are emptied.
  EXPECT_EQ(dispatcher.GetSupportMarkersEntity()->GetNextId(), 1);
  EXPECT_EQ(dispatcher.GetTaggedMapEntity(u"bridge"), nullptr);
}

TEST_F(DisplayRecordsTest, TheRecordsSaveLoadIntoAFreshDispatcherAndRunOn) {
  kv::kvMemStream stream;
  {
    dsp::CmdDispatcher dispatcher;
    // With four steps each, the commands are still pending after the pass below and after the one
    // run on the loaded dispatcher, so neither finishes during the test's passes.
    for (const char* name : {"capture", "select"}) dsp::CmdQueue::getInstance()->PushLocked(new SavedStepCmd(name, 4));
    dispatcher.Update();
    auto* capture = const_cast<dsp::CmdBase*>(dispatcher.GetFirstPending());
    dsp::CmdBase* select = capture->m_pNext;
    for (int32_t id : {3, 8}) {
      dsp::ControlPointEntity* point = Point(10.0f * static_cast<float>(id));
      point->oldColor = 0xFF102030u;
      point->newColor = 0xFF405060u + static_cast<uint32_t>(id);
      point->progress = 0.25f;
      point->shProgress = 0.5f;
      point->position = crvVec3{1.0f, 0.0f, static_cast<float>(id)};
      point->isSelection = id == 8;
      point->flagTexture = u"flag.dds";
      dispatcher.AddControlPointEntity(point, id);
    }
    // Each point holds a different command on a different channel, so a load that mixes up
    // pointers or channel numbers is caught.
    dispatcher.GetControlPointEntity(3)->Set(0, capture);
    dispatcher.GetControlPointEntity(8)->Set(1, select);
    for (int32_t id : {1, 2, 42}) {
      dsp::MapEntityData* record = Record(id == 2 ? nullptr : "item");
      record->m_fortFlags = id * 16;
      record->m_soundSourceID = 5;
      dispatcher.AddMapEntity(record, id);
    }
    dispatcher.SetSpeedTreeEntity(77, 2);
    dispatcher.AddTaggedMapEntity(u"bridge", Record("tagged"));
    dsp::SupportMarkersEntity::MarkerInfo marker;
    marker.time = 3.0f;
    marker.combatantId = 1;
    dispatcher.GetSupportMarkersEntity()->AddMarker(marker);
    dispatcher.GetSupportMarkersEntity()->AddMarker(marker);
    // Leaves only id 1 with the next id at 2, so a load that numbered markers afresh would give 0
    // and fail.
    dispatcher.GetSupportMarkersEntity()->RemoveMarker(0);
    ASSERT_TRUE(Save(dispatcher, stream));
    // Disconnected before the scope ends, so that the commands deleted with the saving dispatcher
    // write nothing.
    SavedStepCmd::journal = nullptr;
  }
  SavedStepCmd::journal = &journal;
  journal.clear();

  dsp::CmdDispatcher loaded;
  loaded.AddMapEntity(Record("replaced"), 9);
  ASSERT_TRUE(LoadFrom(loaded, stream));
  EXPECT_EQ(loaded.GetMapEntity(9), nullptr) << "loading replaces the tables";
  for (int32_t id : {1, 2, 42}) {
    const dsp::MapEntityData* record = loaded.GetMapEntity(id);
    ASSERT_NE(record, nullptr) << id;
    EXPECT_EQ(record->m_logicalID, id);
    EXPECT_EQ(record->m_fortFlags, id * 16);
    EXPECT_EQ(record->m_soundSourceID, -1) << "the source is not saved";
    EXPECT_EQ(record->m_pItemCtrl != nullptr, id != 2);
  }
  EXPECT_EQ(loaded.GetMapEntityByTag(0x2000002A), loaded.GetMapEntity(42)) << "the loaded item is tagged again";
  EXPECT_EQ(loaded.GetSpeedTreeEntity(2), 77);
  ASSERT_NE(loaded.GetTaggedMapEntity(u"bridge"), nullptr);
  EXPECT_NE(loaded.GetTaggedMapEntity(u"bridge")->m_pItemCtrl, nullptr);

  const dsp::CmdBase* first = loaded.GetFirstPending();
  ASSERT_NE(first, nullptr);
  const dsp::CmdBase* second = first->m_pNext;
  ASSERT_NE(second, nullptr);
  dsp::ControlPointEntity* three = loaded.GetControlPointEntity(3);
  dsp::ControlPointEntity* eight = loaded.GetControlPointEntity(8);
  ASSERT_NE(three, nullptr);
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(three->id, 3);
  EXPECT_EQ(three->radius, 30.0f);
  EXPECT_EQ(three->oldColor, 0xFF102030u);
  // 0xFF405060 plus the id 8, which tells this point's colour from that of point 3.
  EXPECT_EQ(eight->newColor, 0xFF405068u);
  EXPECT_EQ(three->progress, 0.25f);
  EXPECT_EQ(three->shProgress, 0.5f);
  EXPECT_EQ(three->position.z, 3.0f);
  EXPECT_FALSE(three->isSelection);
  EXPECT_TRUE(eight->isSelection);
  EXPECT_TRUE(three->flagTexture.empty()) << "the flag texture is not saved";
  ASSERT_NE(eight->itemCtrl, nullptr);
  EXPECT_EQ(loaded.GetControlPointEntityByTag(0x30000008), eight);
  // The loaded list runs in its saved order: capture, then select.
  EXPECT_EQ(three->Get(0), first);
  EXPECT_EQ(eight->Get(1), second);

  dsp::SupportMarkersEntity* markers = loaded.GetSupportMarkersEntity();
  EXPECT_EQ(markers->GetMarkerIds(), (std::vector<int32_t>{1}));
  EXPECT_EQ(markers->GetNextId(), 2);
  EXPECT_EQ(markers->GetMarker(1)->time, 3.0f);

  loaded.Update();
  // No deletion entries: one step was used before the save and one here, so two of the four
  // remain.
  EXPECT_EQ(journal, (Journal{"capture", "select"}));
  journal.clear();
  // Emptying the channel tells the command that held it, which shows that the loaded channel names
  // the live command and not just an equal one.
  three->Set(0, nullptr);
  EXPECT_EQ(journal, (Journal{"capture lost 0"}));
  loaded.DestroyEntities();
  EXPECT_EQ(loaded.GetControlPointEntity(3), nullptr);
  // Pending commands count as content for IsEmpty, and DestroyEntities clears the entities without
  // removing them.
  EXPECT_FALSE(loaded.IsEmpty()) << "the commands are left to the passes";
}

}  // namespace
