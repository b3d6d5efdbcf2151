// Descriptions of the engine types that archives write through owned pointers or as values but
// that no factory creates: fixed names, ids that are the names' CRC-32, versions; and the exact
// type check of types with virtual functions.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/Archive/EngineRecords.h"
#include "engine/Archive/PointerTypeInfo.h"
#include "engine/Math/crvPlane3.h"
#include "engine/Landscape/crvPhysWireNode.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/crvShellHoleMap.h"
#include "engine/Landscape/CombinedTexture.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/r_TrailBlock.h"
#include "engine/Vegetation/GrassHandler.h"
#include "engine/Vegetation/GrassLayer.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "engine/Vegetation/FallEvalutor.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/ReferenceCrc32.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Factory/TypeInfo.h"

namespace {

using test::ReferenceCrc32;

struct DescriptionRow {
  const char* typeName;  // the run-time type name, which archives store the CRC-32 of
  int32_t version;
  // A function and not the description itself, so the table can be constexpr while the description
  // is asked for at run time. The test calls it twice to see that both calls give the same object.
  const kv::TypeInfo* (*description)();
};

template <class T>
const kv::TypeInfo* DescriptionOf() {
  return &kv::Detail::TypeInfoImpl<T>::Get();
}

// The size is written out: a row too many does not compile, but a row too few leaves an empty
// entry with a null function that the test would call. The names are spelled by hand and need not
// follow the C++ scope, as crvPlane3 shows: the type is global here, yet its stored name has crv::
// in it.
constexpr std::array<DescriptionRow, 18> kDescriptions{{
    {"class crv::PhysicsManager", 1, &DescriptionOf<crv::PhysicsManager>},
    {"class crv::ItemControllersManager", 1, &DescriptionOf<crv::ItemControllersManager>},
    {"class crv::crvShellHoleMap", 1, &DescriptionOf<crv::crvShellHoleMap>},
    {"class crv::GrassHandler", 1, &DescriptionOf<crv::GrassHandler>},
    {"class crv::crvWireFactory", 1, &DescriptionOf<crv::crvWireFactory>},
    {"struct crv::Node1::WheelInfo_t", 1, &DescriptionOf<crv::Node1::WheelInfo_t>},
    {"class crv::CombinedTexture", 1, &DescriptionOf<crv::CombinedTexture>},
    {"class crv::crvPlane3", 1, &DescriptionOf<crvPlane3>},
    {"struct crv::rSpecCreated", 2, &DescriptionOf<crv::rSpecCreated>},
    {"struct crv::r_TrailVertices", 1, &DescriptionOf<crv::r_TrailVertices>},
    {"struct crv::r_TrailBlock", 1, &DescriptionOf<crv::r_TrailBlock>},
    {"class tHmapCollectionII<class crv::crvVec3>", 1, &DescriptionOf<crv::tHmapCollectionII<crvVec3>>},
    {"struct crv::crvBillboardFactory::BBList", 1, &DescriptionOf<crv::crvBillboardFactory::BBList>},
    {"class crv::crvSpeedTreeForest", 1, &DescriptionOf<crv::crvSpeedTreeForest>},
    {"class crv::crvSpeedTreeForest::ForestInfo", 1, &DescriptionOf<crv::crvSpeedTreeForest::ForestInfo>},
    {"class FallEvalutor", 1, &DescriptionOf<FallEvalutor>},
    {"class crv::GrassLayer", 2, &DescriptionOf<crv::GrassLayer>},
    {"struct crv::crvPhysWireNode::PhysWireData_t", 1, &DescriptionOf<crv::crvPhysWireNode::PhysWireData_t>},
}};

TEST(EngineTypeDescriptions, EveryTypeHasItsFixedNameItsNamesCrcAndItsVersion) {
  std::set<uint32_t> ids;
  for (const DescriptionRow& row : kDescriptions) {
    SCOPED_TRACE(row.typeName);
    // insert reports false for an id already in the set, so this fails if two rows have the same
    // name or if two names collide in CRC-32. A reader could not tell such types apart by id.
    EXPECT_TRUE(ids.insert(ReferenceCrc32(row.typeName)).second);
    const kv::TypeInfo* description = row.description();
    EXPECT_EQ(description, row.description()) << "one description per type";
    EXPECT_EQ(description->GetName(), row.typeName);
    EXPECT_EQ(*description->GetId(), ReferenceCrc32(row.typeName));
    EXPECT_EQ(description->GetVersion(), row.version);
  }
}

// A described type with virtual functions, and a class derived from it without a description.
struct Described {
  // Undescribed inherits this constant, so a check by name would take it for Described. The
  // refusal in the tests below therefore has to rest on the object's run-time type.
  static constexpr const char* kTypeName = "class test::Described";
  // The virtual destructor gives the type run-time type information; without a virtual function,
  // typeid on a reference would yield only the declared type.
  virtual ~Described() = default;
};
struct Undescribed : Described {};

TEST(PointerTypeInfo, AnObjectOfExactlyTheTypeIsDescribedAndNothingIsLogged) {
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  // The capture starts before the call, so the empty list at the end really shows that describing
  // an exact match is silent.
  test::LogCapture log;
  const Described object;
  EXPECT_EQ(crv::GetPointerTypeInfo<Described>(*archive, object), &kv::Detail::TypeInfoImpl<Described>::Get());
  EXPECT_FALSE(archive->Failed());
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PointerTypeInfo, ADerivedObjectIsRefusedWithBothNamesAndFailsTheArchiveWithoutEndingTheProgram) {
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  test::LogCapture log;
  const Undescribed object;
  // The template argument is the declared type of the pointer, Described, while the object is an
  // Undescribed. The mismatch gives a null description and sets the archive to failed, and control
  // returns here despite the words in the record.
  EXPECT_EQ(crv::GetPointerTypeInfo<Described>(*archive, object), nullptr);
  EXPECT_TRUE(archive->Failed());
  const std::vector<std::u16string> lines = log.Lines();
  // An ASSERT, because the checks below read lines[0], which does not exist in an empty list.
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find(u"[Serialization] Unregistered class: class test::Described, "), std::u16string::npos)
      << kv::kvString(lines[0]).ToUtf8();
  // Only the end of the second name is checked. The class lies in an unnamed namespace, and how a
  // run-time type name spells that differs between compilers.
  EXPECT_NE(lines[0].find(u"Undescribed (app aborted)"), std::u16string::npos) << kv::kvString(lines[0]).ToUtf8();
}

// The scene manager's physics manager is described only as exactly itself: a class derived from
// it has no description of its own, and writing it would load back as the wrong class.
struct DerivedPhysics : crv::PhysicsManager {};

TEST(PointerTypeInfo, APhysicsManagerOfADerivedClassIsRefusedWithBothNames) {
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  const crv::PhysicsManager exact;
  {
    // This capture ends with the block, before the second one starts, so the first line read
    // further down belongs to the refusal. The archive must still be good here, as the same one is
    // used for the derived object.
    test::LogCapture log;
    EXPECT_EQ(crv::GetPointerTypeInfo(*archive, exact), &kv::Detail::TypeInfoImpl<crv::PhysicsManager>::Get());
    EXPECT_FALSE(archive->Failed());
    EXPECT_TRUE(log.Lines().empty());
  }
  const DerivedPhysics derived;
  test::LogCapture log;
  // The base class has to be given explicitly. Left to deduction, the argument would be
  // DerivedPhysics itself, and the call would no longer ask about a derived object behind a
  // PhysicsManager pointer.
  EXPECT_EQ(crv::GetPointerTypeInfo<crv::PhysicsManager>(*archive, derived), nullptr);
  EXPECT_TRUE(archive->Failed());
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines()[0].find(u"[Serialization] Unregistered class: class crv::PhysicsManager, "),
            std::u16string::npos)
      << kv::kvString(log.Lines()[0]).ToUtf8();
}

// A batched node's combined texture is written only as exactly itself, for the same reason.
struct DerivedCombinedTexture : crv::CombinedTexture {};

TEST(PointerTypeInfo, ACombinedTextureOfADerivedClassIsRefusedAndOneOfItsOwnClassIsDescribed) {
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  test::LogCapture log;
  const crv::CombinedTexture exact;
  // The exact object goes first, as the refusal below fails the archive they share and the check
  // that it has not failed would then mean nothing.
  EXPECT_EQ(crv::GetPointerTypeInfo(*archive, exact), &kv::Detail::TypeInfoImpl<crv::CombinedTexture>::Get());
  EXPECT_FALSE(archive->Failed());
  const DerivedCombinedTexture derived;
  EXPECT_EQ(crv::GetPointerTypeInfo<crv::CombinedTexture>(*archive, derived), nullptr);
  EXPECT_TRUE(archive->Failed());
  // One capture spans both calls, so the text is searched as a whole instead of by its first line.
  EXPECT_NE(log.Text().find(u"[Serialization] Unregistered class: class crv::CombinedTexture, "), std::u16string::npos);
}

}  // namespace
