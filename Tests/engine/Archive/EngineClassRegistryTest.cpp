// The engine's class registry: every registered class is found by its registered name, its
// run-time type name and its type id, with its version; what has no record of its own answers
// its family base's record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Core/ClassIds.h"
#include "engine/Core/Object.h"
#include "engine/Core/Timer.h"
#include "engine/Core/Timer_DX9.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/AnimationInstances.h"
#include "engine/Renderer/AnimsCollectsContainer.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/SpatialContainer.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "engine/Vegetation/GrassManager.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/ReferenceCrc32.h"
#include "zorez/Factory/PatternFactory.h"

namespace {

using test::ReferenceCrc32;

// One expected record. The factory text is the key that FactoryOf turns into a family, and the id
// is left out because it follows from the registered name. The type name carries its leading
// "class" or "struct" and can differ from the registered name in more than that: crvGameBorder is
// registered without its namespace.
struct ClassRow {
  const char* factory;   // the family base's registered name
  const char* name;      // the registered name
  const char* typeName;  // the run-time type name
  int32_t version;
  bool creates;  // whether the record creates an object
};

// Every engine class in its family's factory, in start-up order within each family.
constexpr std::array<ClassRow, 85> kClasses{{
    {"crv::Object", "tOkopItem", "class tOkopItem", 1, true},
    {"crv::Object", "PS_effect_control_node", "class PS_effect_control_node", 1, true},
    {"crv::Object", "crv::SpeedTreeGeometryObject", "class crv::SpeedTreeGeometryObject", 1, true},
    {"crv::Object", "crv::GrassNode", "class crv::GrassNode", 1, true},
    {"crv::Object", "crv::Object", "class crv::Object", 1, true},
    {"crv::Object", "crv::NodeBase", "class crv::NodeBase", 1, true},
    {"crv::Object", "crv::GeometryNode", "class crv::GeometryNode", 1, true},
    {"crv::Object", "crv::GeometryNodeClothed", "class crv::GeometryNodeClothed", 1, true},
    {"crv::Object", "crv::SkyBox", "class crv::SkyBox", 1, true},
    {"crv::Object", "crv::Node1", "class crv::Node1", 1, true},
    {"crv::Object", "crv::NodeInRoot", "class crv::NodeInRoot", 1, true},
    {"crv::Object", "crv::SceneGraph", "class crv::SceneGraph", 1, true},
    {"crv::Object", "crv::GeometryBody", "class crv::GeometryBody", 1, true},
    {"crv::Object", "crv::BillboardGeometryBody", "class crv::BillboardGeometryBody", 1, true},
    {"crv::Object", "crv::LandscapeBody", "class crv::LandscapeBody", 1, true},
    {"crv::Object", "crv::GrassBody", "class crv::GrassBody", 1, true},
    {"crv::Object", "crv::GeometryBodyClothed", "class crv::GeometryBodyClothed", 1, true},
    {"crv::Object", "crv::ItemController", "class crv::ItemController", 1, true},
    {"crv::Object", "crv::Item", "class crv::Item", 1, true},
    {"crv::Object", "crv::ItemClothed", "class crv::ItemClothed", 1, true},
    {"crv::Object", "crv::FireRangeGeometryNode", "class crv::FireRangeGeometryNode", 1, true},
    {"crv::Object", "crv::GeometryDamaged", "class crv::GeometryDamaged", 1, true},
    {"crv::Object", "crv::GeomNodeCollector", "class crv::GeomNodeCollector", 1, true},
    {"crv::Object", "crv::crvPhantomGeometry", "class crv::crvPhantomGeometry", 1, true},
    {"crv::Object", "crv::crvStrategicArrow", "class crv::crvStrategicArrow", 1, true},
    {"crv::Object", "crv::crvProjectedSprite", "class crv::crvProjectedSprite", 1, true},
    {"crv::Object", "crv::crvWaterGeometry", "class crv::crvWaterGeometry", 1, true},
    {"crv::Object", "crv::MonoGeomNode", "class crv::MonoGeomNode", 1, true},
    {"crv::Object", "crv::WireframeGeometryNode", "class crv::WireframeGeometryNode", 1, true},
    {"crv::Object", "crv::DamagingItemLeveled", "class crv::DamagingItemLeveled", 1, true},
    {"crv::Object", "crv::DamagingItem", "class crv::DamagingItem", 1, true},
    {"crv::Object", "crv::ControlPointItem", "class crv::ControlPointItem", 1, true},
    {"crv::Object", "crv::EmptyItem", "class crv::EmptyItem", 1, true},
    {"crv::Object", "crv::PhantomItem", "class crv::PhantomItem", 1, true},
    {"crv::Object", "crv::crvPhantomCursorNode", "class crv::crvPhantomCursorNode", 1, true},
    {"crv::Object", "crv::Camera1", "class crv::Camera1", 1, true},
    {"crv::Object", "crv::CameraWater", "class crv::CameraWater", 1, true},
    {"crv::Object", "crv::crvCursorNode", "class crv::crvCursorNode", 1, true},
    {"crv::Object", "crv::crvFireRangeNode2", "class crv::crvFireRangeNode2", 1, true},
    {"crv::Object", "crv::crvSelectionNode", "class crv::crvSelectionNode", 1, true},
    {"crv::Object", "crv::Trail", "class crv::Trail", 1, true},
    {"crv::Object", "crv::crvFirerangeSprite", "class crv::crvFirerangeSprite", 1, true},
    {"crv::Object", "crv::crvSelectionSprite", "class crv::crvSelectionSprite", 1, true},
    {"crv::Object", "crv::BillboardGeometryNode", "class crv::BillboardGeometryNode", 1, true},
    {"crv::Object", "crv::Resource", "class crv::Resource", 1, true},
    {"crv::Object", "crv::AnimationTrack", "class crv::AnimationTrack", 1, true},
    {"crv::Object", "crv::Vertices", "class crv::Vertices", 1, true},
    {"crv::Object", "crv::VerticesDX9", "class crv::VerticesDX9", 1, true},
    {"crv::Object", "crv::Shader", "class crv::Shader", 1, true},
    {"crv::Object", "crv::ShaderDX9", "class crv::ShaderDX9", 1, true},
    {"crv::Object", "crv::ShaderDX9_Effect", "class crv::ShaderDX9_Effect", 1, true},
    {"crv::Object", "crv::ShaderDX9_Ex", "class crv::ShaderDX9_Ex", 1, true},
    {"crv::Object", "crv::MetaShader", "class crv::MetaShader", 1, true},
    {"crv::Object", "crv::ShaderParametersSet", "class crv::ShaderParametersSet", 1, true},
    {"crv::Object", "crv::Texture", "class crv::Texture", 1, true},
    {"crv::Object", "crv::TextureDX9", "class crv::TextureDX9", 1, true},
    {"crv::Object", "crv::ControlPointController", "class crv::ControlPointController", 1, true},
    {"crv::Object", "crv::PhantomController", "class crv::PhantomController", 1, true},
    {"crv::Object", "crv::AnimationClips", "struct crv::AnimationClips", 1, true},
    {"crv::Object", "crv::crvPhysWireNode", "class crv::crvPhysWireNode", 1, true},
    {"crv::Object", "crv::crvWireNode", "class crv::crvWireNode", 1, true},
    {"crv::Object", "crv::tOkopGeometry", "class crv::tOkopGeometry", 1, true},
    {"crv::Object", "crvGameBorder", "class crv::crvGameBorder", 1, true},
    {"crv::AnimationInstance1", "crv::AnimationInstance1", "class crv::AnimationInstance1", 1, true},
    {"crv::AnimationInstance1", "crv::RotateAnimationInstance", "class crv::RotateAnimationInstance", 1, true},
    {"crv::AnimationInstance1", "crv::TiltAnimationInstance", "class crv::TiltAnimationInstance", 1, true},
    {"crv::AnimationInstance1", "crv::TranslateAnimationInstance", "class crv::TranslateAnimationInstance", 1, true},
    {"crv::AnimationInstance1", "crv::ShiftAnimationInstance", "class crv::ShiftAnimationInstance", 1, true},
    {"crv::SpatialContainer", "crv::SpatialContainer", "class crv::SpatialContainer", 1, false},
    {"crv::SpatialContainer", "crv::QuadTreeContainer", "class crv::QuadTreeContainer", 1, true},
    {"crv::SpatialContainer", "crv::QTreeContainer", "class crv::QTreeContainer", 1, true},
    {"crv::SpatialContainer", "crv::NoTreeContainer", "class crv::NoTreeContainer", 1, true},
    {"tHeightMap_base<crvVec3>", "tHeightMap_base<crvVec3>", "class tHeightMap_base<class crv::crvVec3>", 1, true},
    {"tHeightMap_base<crvVec3>", "crv::HeightMap", "class crv::HeightMap", 1, true},
    {"crv::Renderer", "crv::Renderer", "class crv::Renderer", 2, false},
    {"crv::Renderer", "crv::RendererDX9", "class crv::RendererDX9", 2, true},
    {"crv::Timer", "crv::Timer", "class crv::Timer", 1, false},
    {"crv::Timer", "crv::Timer_DX9", "class crv::Timer_DX9", 1, true},
    {"crv::NodeAnimator1", "crv::NodeAnimator1", "class crv::NodeAnimator1", 1, true},
    {"crv::NodeAnimator1", "crv::KeyframeAnimator", "class crv::KeyframeAnimator", 1, true},
    {"crv::GeomsDistanceBlendParams", "crv::GeomsDistanceBlendParams", "class crv::GeomsDistanceBlendParams", 1, true},
    {"crv::SceneManager", "crv::SceneManager", "class crv::SceneManager", 1, true},
    {"crv::AnimsCollectsContainer", "crv::AnimsCollectsContainer", "class crv::AnimsCollectsContainer", 1, true},
    {"crv::crvBillboardFactory", "crv::crvBillboardFactory", "class crv::crvBillboardFactory", 1, true},
    {"crv::GrassManager", "crv::GrassManager", "class crv::GrassManager", 1, true},
}};

// The stand-in back end's classes: linked into every program and test, registered by their own
// call, and no part of the engine's table.
constexpr std::array<ClassRow, 1> kStandInClasses{{
    {"crv::Object", "crv::HeadlessEffect", "class crv::HeadlessEffect", 1, true},
}};

// What the test asks of one factory, whatever its base.
struct FactoryView {
  // Both lookups answer the plain kv::TypeInfo, so factories of different bases fit one view.
  // Records can be compared by address: the same pointer means the same record.
  std::function<const kv::TypeInfo*(std::string_view)> byName;
  std::function<const kv::TypeInfo*(uint32_t)> byId;
  // Whether the record under the name creates an object (destroyed again at once).
  std::function<bool(std::string_view)> creates;
  std::function<std::vector<const kv::TypeInfo*>()> records;
  // The base's own record.
  std::function<const kv::TypeInfo*()> own;
};

// Hides the base type behind plain functions so that one loop can go over all families. The
// lambdas capture nothing and ask for the factory at each call, so a view built before the classes
// are registered sees them as well.
template <class Base>
FactoryView ViewOf() {
  using Factory = kv::PatternFactory<Base>;
  FactoryView view;
  view.byName = [](std::string_view name) -> const kv::TypeInfo* { return Factory::getInstance().GetFactoryInfo(name); };
  view.byId = [](uint32_t id) -> const kv::TypeInfo* { return Factory::getInstance().GetFactoryInfoById(id); };
  // An unknown name is answered with the base's record, so the result then tells whether the base
  // itself can be created. The object goes back through the record that made it, and nothing leaks
  // from asking.
  view.creates = [](std::string_view name) {
    const auto* record = Factory::getInstance().GetFactoryInfo(name);
    Base* object = record ? record->Create() : nullptr;
    if (object != nullptr) record->Destroy(object);
    return object != nullptr;
  };
  // Copies the list, turning each typed record into the common TypeInfo pointer. The vector is a
  // snapshot: later registrations do not appear in it.
  view.records = [] {
    std::vector<const kv::TypeInfo*> out;
    for (const auto* record : Factory::getInstance().Records()) out.push_back(record);
    return out;
  };
  // Asks by the run-time type name of the base and not by its registered name, so it works without
  // knowing under which name the family was registered.
  view.own = []() -> const kv::TypeInfo* { return Factory::getInstance().GetFactoryInfo(kv::TypeNameOf<Base>()); };
  return view;
}

// The factories whose base exists.
const FactoryView* FactoryOf(std::string_view base) {
  // The views are function statics: built at the first call and kept to the end of the program, so
  // the returned pointers stay valid. A new family needs a view here, a line in the chain below
  // and an entry in the expected counts.
  static const FactoryView object = ViewOf<crv::Object>();
  static const FactoryView timer = ViewOf<crv::Timer>();
  static const FactoryView renderer = ViewOf<crv::Renderer>();
  static const FactoryView scene = ViewOf<crv::SceneManager>();
  static const FactoryView containers = ViewOf<crv::SpatialContainer>();
  static const FactoryView blendParams = ViewOf<crv::GeomsDistanceBlendParams>();
  static const FactoryView instances = ViewOf<crv::AnimationInstance1>();
  static const FactoryView animators = ViewOf<crv::NodeAnimator1>();
  static const FactoryView collections = ViewOf<crv::AnimsCollectsContainer>();
  // The C++ type lives in the crv namespace, but the family is registered without it, so the key
  // compared below is the bare name.
  static const FactoryView heightMaps = ViewOf<crv::tHeightMap_base<crvVec3>>();
  static const FactoryView billboards = ViewOf<crv::crvBillboardFactory>();
  static const FactoryView grass = ViewOf<crv::GrassManager>();
  if (base == "crv::Object") return &object;
  if (base == "crv::Timer") return &timer;
  if (base == "crv::Renderer") return &renderer;
  if (base == "crv::SceneManager") return &scene;
  if (base == "crv::SpatialContainer") return &containers;
  if (base == "crv::GeomsDistanceBlendParams") return &blendParams;
  if (base == "crv::AnimationInstance1") return &instances;
  if (base == "crv::NodeAnimator1") return &animators;
  if (base == "crv::AnimsCollectsContainer") return &collections;
  if (base == "tHeightMap_base<crvVec3>") return &heightMaps;
  if (base == "crv::crvBillboardFactory") return &billboards;
  if (base == "crv::GrassManager") return &grass;
  // Reached for a family the chain does not know. The table loops check for null; the callers that
  // dereference at once pass names listed above.
  return nullptr;
}

// The set-up runs before each test of this fixture, in one process, so all three calls must go on
// answering true when the classes are already there.
class EngineClassRegistry : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in the set-up keeps the test body from running, so the bodies may rely on
    // the registered classes.
    ASSERT_TRUE(crv::RegisterEngineClasses());
    ASSERT_TRUE(crv::RegisterDX9Classes());
    ASSERT_TRUE(crv::RegisterStandInClasses());
  }
};

// The row's class is found by its registered name, its run-time type name and its id, with its
// version, and creates an object exactly when the row says so.
void ExpectRegistered(const ClassRow& row, const FactoryView& factory) {
  const kv::TypeInfo* record = factory.byName(row.name);
  // Ends just this helper for a missing record; the caller's loop goes on with the next row, so
  // one run reports every missing class.
  ASSERT_NE(record, nullptr);
  // A record that is not null proves little, because an unregistered name gets the base's record.
  // Comparing the name tells the class's own record from that fallback.
  EXPECT_EQ(record->GetName(), row.name);
  EXPECT_EQ(record->GetVersion(), row.version);
  // The id is the CRC-32 of the registered name, not of the type name, and is worked out here by a
  // separate implementation. Changing a registered name therefore changes the id as well.
  EXPECT_EQ(*record->GetId(), ReferenceCrc32(row.name));
  // Compares addresses: the type name and the id must lead to the very record found by name, not
  // to another one with equal contents.
  EXPECT_EQ(factory.byName(row.typeName), record);
  EXPECT_EQ(factory.byId(ReferenceCrc32(row.name)), record);
  EXPECT_EQ(factory.creates(row.name), row.creates);
}

bool IsStandInClass(std::string_view name) {
  for (const ClassRow& row : kStandInClasses) {
    if (name == row.name) return true;
  }
  return false;
}

TEST_F(EngineClassRegistry, EveryClassIsFoundByNameTypeNameAndIdWithItsVersion) {
  for (const ClassRow& row : kClasses) {
    // The trace adds the row's name to failures inside the helper, which would otherwise all point
    // to the same few lines.
    SCOPED_TRACE(row.name);
    const FactoryView* factory = FactoryOf(row.factory);
    ASSERT_NE(factory, nullptr) << "the family base " << row.factory << " exists";
    ExpectRegistered(row, *factory);
  }
}

TEST_F(EngineClassRegistry, TheStandInBackEndsClassesAreFoundOutsideTheTable) {
  for (const ClassRow& row : kStandInClasses) {
    SCOPED_TRACE(row.name);
    // Compares the texts and not the pointers; a class listed in both tables would be reported
    // here.
    for (const ClassRow& engineRow : kClasses) EXPECT_STRNE(engineRow.name, row.name);
    const FactoryView* factory = FactoryOf(row.factory);
    ASSERT_NE(factory, nullptr);
    ExpectRegistered(row, *factory);
  }
}

TEST_F(EngineClassRegistry, TheTableHoldsEachFamilyOnceAndTheFactoriesNothingElse) {
  // Names and ids are gathered over all families at once, which is stricter than a lookup needs,
  // as each factory searches just its own records. Ids get a set of their own because two
  // different names could still share a CRC.
  std::set<std::string_view> names;
  std::set<uint32_t> ids;
  std::map<std::string_view, int> perFamily;
  for (const ClassRow& row : kClasses) {
    // The second part of the insert's result is false when the entry was already there, so a
    // duplicate row is named at once.
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_TRUE(ids.insert(ReferenceCrc32(row.name)).second) << row.name;
    ++perFamily[row.factory];
  }
  // The counts add up to the 85 rows of the table: 63 + 5 + 4, four families with 2 and five with
  // 1. A class added to the table has to be counted here too, and the array's size raised.
  const std::map<std::string_view, int> expected = {
      {"crv::Object", 63}, {"crv::AnimationInstance1", 5}, {"crv::SpatialContainer", 4},
      {"tHeightMap_base<crvVec3>", 2}, {"crv::Renderer", 2}, {"crv::Timer", 2}, {"crv::NodeAnimator1", 2},
      {"crv::GeomsDistanceBlendParams", 1}, {"crv::SceneManager", 1}, {"crv::AnimsCollectsContainer", 1},
      {"crv::crvBillboardFactory", 1}, {"crv::GrassManager", 1},
  };
  EXPECT_EQ(perFamily, expected);
  // Every family lists its own base among its classes.
  for (const auto& [family, count] : expected) EXPECT_TRUE(names.count(family)) << family;
  // The other direction: the rows were checked against the factories above, and now each factory's
  // records are checked against the table. Without this a class registered but not listed would go
  // unnoticed.
  for (const auto& [family, count] : expected) {
    for (const kv::TypeInfo* record : FactoryOf(family)->records()) {
      // The archive tests' own classes ("test::...") join the object family in the same process.
      if (record->GetName().starts_with("test::")) continue;
      // The back ends' classes outside the engine's table have their own list.
      if (IsStandInClass(record->GetName())) continue;
      EXPECT_TRUE(names.count(record->GetName())) << record->GetName() << " is registered but not in the table";
    }
  }
}

TEST_F(EngineClassRegistry, NamesAndIdsWithoutARecordGiveTheBaseRecord) {
  const FactoryView& objects = *FactoryOf("crv::Object");
  // The base's own record is what each failed lookup below has to return, compared by address.
  const kv::TypeInfo* base = objects.own();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetName(), "crv::Object");
  // The map border is registered without its namespace: its qualified name is no key.
  EXPECT_EQ(objects.byName("crv::crvGameBorder"), base);
  EXPECT_EQ(objects.byId(0xDEADBEEFu), base);
  // The border's id is the CRC of its unqualified name, so the CRC of the qualified one matches no
  // record and falls back as well.
  EXPECT_EQ(objects.byId(ReferenceCrc32("crv::crvGameBorder")), base);
  // The fallback works the same in a family whose base is abstract: there is a record to find,
  // although it cannot create anything.
  EXPECT_EQ(FactoryOf("crv::Timer")->byId(0xDEADBEEFu)->GetName(), "crv::Timer");
}

// A class of the object family that was never registered.
struct Unlisted : crv::Object {
  // A type name that no factory has as a key, so the lookup by object below cannot find a record
  // of its own.
  static constexpr const char* kTypeName = "class test::Unlisted";
};

TEST_F(EngineClassRegistry, AnObjectOfAnUnregisteredClassIsSavedAndLoadedAsAPlainObject) {
  const Unlisted object;
  // Looks the object up by its run-time class. Unlisted has no record, so the family base's one
  // comes back, and a save would write that record's id and version.
  const auto* record = kv::PatternFactory<crv::Object>::getInstance().GetFactoryInfoOf(&object);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetName(), "crv::Object");
  EXPECT_EQ(record->GetVersion(), 1);
  // What a load does with the id just found: it makes the base class. Whatever Unlisted added to
  // crv::Object would not come back.
  crv::Object* loaded = kv::PatternFactory<crv::Object>::getInstance().CreateById(*record->GetId());
  ASSERT_NE(loaded, nullptr);
  // Compares the exact types; a dynamic_cast to crv::Object would also succeed for any derived
  // class.
  EXPECT_EQ(typeid(*loaded), typeid(crv::Object));
  EXPECT_EQ(loaded->getType(), crv::CRV_OBJECT);
  record->Destroy(loaded);
}

TEST_F(EngineClassRegistry, AbstractFamilyBasesAreFoundButCreateNothing) {
  for (const char* base : {"crv::Timer", "crv::Renderer"}) {
    SCOPED_TRACE(base);
    const FactoryView& family = *FactoryOf(base);
    const kv::TypeInfo* own = family.byName(base);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetName(), base);
    EXPECT_EQ(family.byId(ReferenceCrc32(base)), own);
    // An unknown id leads to the same record as the base's own name and id, so a caller cannot
    // tell the cases apart by the pointer alone.
    EXPECT_EQ(family.byId(0xDEADBEEFu), own);
    EXPECT_FALSE(family.creates(base));
  }
  // A renderer of a back end not linked here is found as the base, version 2, and made as nothing.
  const kv::TypeInfo* dx10 = FactoryOf("crv::Renderer")->byId(ReferenceCrc32("crv::RendererDX10"));
  EXPECT_EQ(dx10->GetName(), "crv::Renderer");
  // The base has version 2 like the DX9 renderer, so data of an unlinked renderer is still met
  // with the family's version.
  EXPECT_EQ(dx10->GetVersion(), 2);
  // The name falls back to the base's record, and that one creates nothing, so a caller has to be
  // ready for null from a record that was found.
  EXPECT_FALSE(FactoryOf("crv::Renderer")->creates("crv::RendererDX10"));
  // The positive case: in the same family with an abstract base, the id of a registered concrete
  // class still makes an object of that class.
  crv::Timer* timer = kv::PatternFactory<crv::Timer>::getInstance().CreateById(ReferenceCrc32("crv::Timer_DX9"));
  ASSERT_NE(timer, nullptr);
  EXPECT_NE(dynamic_cast<crv::Timer_DX9*>(timer), nullptr);
  delete timer;
}

// A family of the test's own, so the engine's factories stay as the program has them.
struct Family {
  static constexpr const char* kTypeName = "class test::Family";
  // Objects of the members are destroyed through a pointer to the base, which needs a virtual
  // destructor.
  virtual ~Family() = default;
};
struct FirstMember : Family {
  static constexpr const char* kTypeName = "class test::FirstMember";
};
struct SecondMember : Family {
  static constexpr const char* kTypeName = "class test::SecondMember";
};
// Spells its type name as another class does.
struct Impostor : Family {
  // The factory also finds classes by this text, so two classes with the same one could not be
  // told apart; the registration has to refuse the second even under a free name.
  static constexpr const char* kTypeName = "class test::FirstMember";
};

TEST(EngineClassRegistration, ATakenNameOrTypeNameIsRefusedWithOneRecordAndTheFirstStays) {
  // A static, because the factory lives as long as the process: if the test is repeated in the
  // same run, a second registration would be refused as a taken name. The base goes first, and the
  // member is tried only if that succeeded.
  static const bool firstRegistered = crv::RegisterEngineClass<Family, Family>("test::Family") &&
                                      crv::RegisterEngineClass<Family, FirstMember>("test::Member");
  ASSERT_TRUE(firstRegistered);
  auto& factory = kv::PatternFactory<Family>::getInstance();
  // The factory holds two records at this point, the base and the first member, and must hold as
  // many after both refusals.
  const size_t before = factory.Records().size();
  {
    test::LogCapture log;
    // The registered name is taken while the type name is free. The extra parentheses keep the
    // macro from splitting the call at the comma between the template arguments.
    EXPECT_FALSE((crv::RegisterEngineClass<Family, SecondMember>("test::Member")));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(u"crv::RegisterEngineClass: 'test::Member'"), std::u16string::npos);
  }
  {
    test::LogCapture log;
    // The opposite case: the registered name is free, but the type name already belongs to
    // FirstMember.
    EXPECT_FALSE((crv::RegisterEngineClass<Family, Impostor>("test::Impostor")));
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_EQ(factory.Records().size(), before);
  const auto* record = factory.GetFactoryInfo("test::Member");
  ASSERT_NE(record, nullptr);
  // The name still leads to the class that came first; the refused one did not replace its record.
  EXPECT_EQ(record->ExactType(), typeid(FirstMember));
  // The refused name did not become a key either: looking it up gives the family base's record.
  EXPECT_EQ(factory.GetFactoryInfo("test::Impostor")->GetName(), "test::Family");
}

// A family whose base never registered: its members are found, anything else finds nothing.
struct Lonely {
  // This base is left unregistered on purpose of the test below: with no base record there is
  // nothing to fall back to, so a failed lookup gives null where the engine's families would
  // answer their base.
  static constexpr const char* kTypeName = "class test::Lonely";
  virtual ~Lonely() = default;
};
struct LonelyMember : Lonely {
  static constexpr const char* kTypeName = "class test::LonelyMember";
};
// The same shape registered straight into the framework's factory.
struct PlainFamily {
  static constexpr const char* kTypeName = "class test::PlainFamily";
  virtual ~PlainFamily() = default;
};
struct PlainMember : PlainFamily {
  static constexpr const char* kTypeName = "class test::PlainMember";
};

TEST(EngineClassRegistration, AFamilyWithoutItsBaseLogsTheEnginesTextAndFindsNothingElse) {
  // Registering a member succeeds even though its base has no record; the gap shows only when a
  // lookup has to fall back.
  static const bool registered = crv::RegisterEngineClass<Lonely, LonelyMember>("test::LonelyMember");
  ASSERT_TRUE(registered);
  const auto& factory = kv::PatternFactory<Lonely>::getInstance();
  {
    test::LogCapture log;
    // Both of the member's names are found without touching the missing base, so nothing may be
    // logged up to here.
    EXPECT_NE(factory.GetFactoryInfo("test::LonelyMember"), nullptr);
    EXPECT_NE(factory.GetFactoryInfo("class test::LonelyMember"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
  }
  // Kept as functions so that each lookup runs inside the loop, under a log capture of its own;
  // run together, their lines could not be told apart. They cover a name, the base's own type
  // name, an id and a creation by id.
  const std::function<bool()> lookups[] = {
      [&] { return factory.GetFactoryInfo("test::Nobody") == nullptr; },
      [&] { return factory.GetFactoryInfo(kv::TypeNameOf<Lonely>()) == nullptr; },
      [&] { return factory.GetFactoryInfoById(0xDEADBEEFu) == nullptr; },
      [&] { return factory.CreateById(0xDEADBEEFu) == nullptr; },
  };
  for (const auto& lookup : lookups) {
    test::LogCapture log;
    EXPECT_TRUE(lookup());
    // One line for each failed lookup, creation by id included. It is asserted because the next
    // check reads the first line.
    ASSERT_EQ(log.Lines().size(), 1u);
    // The text names the base's type and not what was asked for. The process goes on despite the
    // words about aborting, as the lookup returned null just before.
    EXPECT_NE(log.Lines()[0].find(u"[Serialization] Unregistered class: class test::Lonely (app aborted)"),
              std::u16string::npos)
        << kv::kvString(log.Lines()[0]).ToUtf8();
  }
  // The framework's own factories keep their text.
  static const bool plain = kv::PatternFactory<PlainFamily>::getInstance().Register<PlainMember>("test::PlainMember");
  // The registration is done before the capture starts, so the single line counted below can only
  // come from the lookup.
  ASSERT_TRUE(plain);
  test::LogCapture log;
  EXPECT_EQ(kv::PatternFactory<PlainFamily>::getInstance().GetFactoryInfo("test::Nobody"), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  // The same failure in a family registered directly with the framework gives another text: which
  // message appears depends on how the family's classes were registered.
  EXPECT_NE(log.Lines()[0].find(u"PatternFactory::GetFactoryInfo"), std::u16string::npos);
}

TEST_F(EngineClassRegistry, AnEngineFamilyAnswersTheSameFactoryAndItsRecordsByNameTypeNameAndId) {
  auto& timers = kv::PatternFactory<crv::Timer>::getInstance();
  // Compares addresses: repeated calls must give one shared factory, since a class registered in
  // one place has to be found from another.
  EXPECT_EQ(&timers, &kv::PatternFactory<crv::Timer>::getInstance());
  const auto* dx9 = timers.GetFactoryInfo("crv::Timer_DX9");
  ASSERT_NE(dx9, nullptr);
  EXPECT_EQ(timers.GetFactoryInfo("class crv::Timer_DX9"), dx9);
  // Create answers the base's pointer, so the cast is what shows that the concrete timer was made.
  // The object is given back to the record that made it.
  crv::Timer* timer = dx9->Create();
  EXPECT_NE(dynamic_cast<crv::Timer_DX9*>(timer), nullptr);
  dx9->Destroy(timer);
  EXPECT_EQ(timers.GetFactoryInfo("crv::NoSuchTimer")->GetName(), "crv::Timer");
  // An unknown timer name gives a record but no object, because the fallback here is the abstract
  // base.
  EXPECT_EQ(timers.GetFactoryInfo("crv::NoSuchTimer")->Create(), nullptr);

  auto& instances = kv::PatternFactory<crv::AnimationInstance1>::getInstance();
  const auto* base = instances.GetFactoryInfo("crv::NoSuchInstance");
  ASSERT_NE(base, nullptr);
  // The contrast to the timers: this base can be created, so an unknown name quietly yields a
  // plain AnimationInstance1 and not null.
  crv::AnimationInstance1* plain = base->Create();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(typeid(*plain), typeid(crv::AnimationInstance1));
  base->Destroy(plain);

  auto& animators = kv::PatternFactory<crv::NodeAnimator1>::getInstance();
  EXPECT_EQ(animators.GetFactoryInfoById(ReferenceCrc32("crv::KeyframeAnimator"))->GetName(), "crv::KeyframeAnimator");
  // The fallback by id in a family whose base is registered as a class that can be created; the
  // line above shows a known id finding its own member.
  EXPECT_EQ(animators.GetFactoryInfoById(0x12345678u)->GetName(), "crv::NodeAnimator1");
}

TEST(EngineClassRegistrations, ASecondCallRegistersNothingAndGivesTheSameAnswer) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  // Counted after a first call, because the tests that ran before may or may not have registered
  // the classes already.
  const size_t objects = kv::PatternFactory<crv::Object>::getInstance().Records().size();
  test::LogCapture log;
  // The second call answers true and adds no record. The silent log matters as well: if it tried
  // the names again, each would be refused with a line.
  EXPECT_TRUE(crv::RegisterEngineClasses());
  EXPECT_EQ(kv::PatternFactory<crv::Object>::getInstance().Records().size(), objects);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
