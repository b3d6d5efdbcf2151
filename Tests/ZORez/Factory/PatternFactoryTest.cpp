/*
 * Checks how a factory finds the record for a class and creates objects from it, by name, by id or
 * from an existing object. Each base class has its own singleton factory, so registrations made
 * here last for the whole process and are shared by the tests. A lookup that finds nothing falls
 * back to the record of the base, or logs and yields null if the base is not registered.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "zorez/Factory/PatternFactory.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Text/StringId.h"

namespace {

struct Node : kv::UsingClassFactory<Node> {
  static constexpr const char* kTypeName = "class test::Node";
  virtual ~Node() = default;
};
struct Link : Node {
  static constexpr const char* kTypeName = "class test::Link";
  static constexpr int32_t kArchiveVersion = 5;
};
// Repeats kTypeName because it would otherwise inherit Node's, and the lookup of an unknown type
// could not be told from a lookup of Node.
struct Unregistered : Node {
  static constexpr const char* kTypeName = "class test::Unregistered";
};
struct Other : Node {
  static constexpr const char* kTypeName = "class test::Other";
};

using Factory = kv::PatternFactory<Node>;
// These run during static initialisation, before any test. The results are kept so that a test can
// check them later.
const bool g_node = Factory::getInstance().Register<Node>("kvDMNode");
const bool g_link = Factory::getInstance().Register<Link>("kvDMNodeLink");
const bool g_other = Factory::getInstance().Register<Other>();  // under its type name only

TEST(PatternFactory, StaticRegistrationsSucceedOnceAndDuplicatesKeepTheFirst) {
  EXPECT_TRUE(g_node);
  EXPECT_TRUE(g_link);
  EXPECT_TRUE(g_other);
  const auto* first = Factory::getInstance().GetFactoryInfo("kvDMNodeLink");
  // The class name is already taken by Link, and below, Other's type name by its own static
  // registration. Both attempts are refused, and the record found before stays in place.
  EXPECT_FALSE(Factory::getInstance().Register<Other>("kvDMNodeLink"));
  EXPECT_FALSE(Factory::getInstance().Register<Other>());
  EXPECT_EQ(Factory::getInstance().GetFactoryInfo("kvDMNodeLink"), first);
  EXPECT_EQ(first->GetVersion(), 5);
}

TEST(PatternFactory, LooksUpByTypeNameThenClassNameThenFallsBackToTheBase) {
  auto& f = Factory::getInstance();
  EXPECT_EQ(f.GetFactoryInfo("class test::Link")->GetName(), "kvDMNodeLink");
  EXPECT_EQ(f.GetFactoryInfo("class test::Other")->GetName(), "class test::Other");
  EXPECT_EQ(*f.GetFactoryInfo("class test::Other")->GetId(), StringId::Of("class test::Other"));
  const auto* fallback = f.GetFactoryInfo("class test::Unregistered");
  EXPECT_EQ(fallback->GetName(), "kvDMNode");
  std::unique_ptr<Node> made(fallback->Create());
  // typeid of a polymorphic object gives its dynamic type, so this proves a plain Node and not a
  // derived class.
  EXPECT_EQ(typeid(*made), typeid(Node));
  EXPECT_EQ(f.GetFactoryInfoById(0x12345678u)->GetName(), "kvDMNode");
  Unregistered u;
  EXPECT_EQ(f.GetFactoryInfoOf(&u)->GetName(), "kvDMNode");
  Link l;
  EXPECT_EQ(f.GetFactoryInfoOf(&l)->GetName(), "kvDMNodeLink");
}

TEST(PatternFactory, RecordIdsAreTheStringIdsOfTheirNames) {
  const auto* r = Factory::getInstance().GetFactoryInfo("kvDMNode");
  // The id is the checksum of the 8 characters of the name, without the terminating zero.
  EXPECT_EQ(*r->GetId(), Crc32("kvDMNode", 8));
  std::unique_ptr<Node> link(Factory::getInstance().CreateById(StringId::Of("kvDMNodeLink")));
  EXPECT_NE(dynamic_cast<Link*>(link.get()), nullptr);
}

// Its factory gets a record for the child only, which leaves lookups without a base to fall back
// to.
struct Orphan {
  static constexpr const char* kTypeName = "class test::Orphan";
  virtual ~Orphan() = default;
};
struct OrphanChild : Orphan {
  static constexpr const char* kTypeName = "class test::OrphanChild";
};

TEST(PatternFactory, AnUnknownNameWithoutARegisteredBaseYieldsNothing) {
  auto& f = kv::PatternFactory<Orphan>::getInstance();
  // The static keeps a repeated run in one process from registering again, which would be refused
  // and answer false.
  static const bool registered = f.Register<OrphanChild>("OrphanChild");  // once per process
  ASSERT_TRUE(registered);
  test::LogCapture log;
  EXPECT_EQ(f.GetFactoryInfo("Nobody"), nullptr);
  EXPECT_EQ(f.CreateById(1), nullptr);
  EXPECT_EQ(f.GetFactoryInfo("class test::Orphan"), nullptr);  // the base's own name, unregistered
  const auto lines = log.Lines();
  // Three failed lookups give one line each. CreateById reports through GetFactoryInfoById, as the
  // second line shows.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(u"PatternFactory::GetFactoryInfo"), std::u16string::npos);
  EXPECT_NE(lines[0].find(u"'Nobody'"), std::u16string::npos);
  EXPECT_NE(lines[1].find(u"PatternFactory::GetFactoryInfoById"), std::u16string::npos);
  std::unique_ptr<Orphan> child(f.CreateById(StringId::Of("OrphanChild")));
  EXPECT_NE(child, nullptr);
}

}  // namespace

// Placed in front of the test because a specialisation must be declared before its first use, and
// outside the unnamed namespace because it belongs to kv.
template <>
struct kv::FixedTypeName<std::map<std::u16string, std::u16string>> {
  static constexpr const char* value = "class std::map<wide,wide>";
};

namespace {

TEST(TypeInfoImpl, DescribesValueTypesByTheirFixedNames) {
  EXPECT_EQ((kv::Detail::TypeInfoImpl<std::map<std::u16string, std::u16string>>::Get().GetName()),
            "class std::map<wide,wide>");
  const auto& info = kv::Detail::TypeInfoImpl<std::u16string>::Get();
  EXPECT_EQ(info.GetName(), "class kv::kvString");
  EXPECT_EQ(*info.GetId(), StringId::Of("class kv::kvString"));
  EXPECT_EQ(info.GetVersion(), 1);
  // The names are fixed strings, so they do not depend on what the compiler's typeid would print.
  EXPECT_STREQ(kv::TypeNameOf<int64_t>(), "__int64");
  EXPECT_STREQ(kv::TypeNameOf<uint16_t>(), "unsigned short");
}

}  // namespace
