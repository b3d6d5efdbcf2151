// Node functions from names: the lowest matching code through one shared table per name, wheel
// and track records, the parse of radii in names, the facade's names, and breakable parts that
// collapse as the cosmetic source draws (never while a scene is read).
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Main/SceneArchive.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "tests/engine/Core/EngineMainFixture.h"
#include "tests/engine/Scene/SceneNodeFixture.h"

namespace {

using test::MakeNode;

constexpr float kNeverRecorded = std::numeric_limits<float>::max();

struct NamingCase {
  const char16_t* name;
  uint32_t code;
  const char16_t* entry;  // the table entry of the code
};

class NodeNaming : public test::SceneGraphTest, public testing::WithParamInterface<NamingCase> {};

// The mask holds two bits, the code's own and bit 0. For the plain name "hull" the code is
// FN_NONE, which is 1, so the mask is 2 | 1 = 3. The one being shifted is 64 bits wide because
// codes run up to 63, and shifting a plain int that far is undefined.
TEST_P(NodeNaming, TheLowestMatchingCodeIsTakenWithItsTail) {
  const NamingCase& c = GetParam();
  auto node = MakeNode(c.name);
  EXPECT_EQ(node->functionMask(), (uint64_t{1} << c.code) | 1u);
  ASSERT_NE(node->functionNameTable(), nullptr);
  // A code without an entry gives a null pointer, and building a string from null is undefined, so
  // the test must stop here rather than carry on.
  ASSERT_NE((*node->functionNameTable())[c.code], nullptr);
  EXPECT_EQ(std::u16string((*node->functionNameTable())[c.code]), c.entry);
}

// In the first case both fire0 and guntower1 match, and guntower1 wins because its code is lower,
// not because of where it stands in the name. An entry starts at the match and runs to the end of
// the name in lower case, so "Gun_Fire0_L" gives "fire0_l".
INSTANTIATE_TEST_SUITE_P(Names, NodeNaming,
                         testing::Values(NamingCase{u"fire0_guntower1", crv::FN_GUNTOWER1, u"guntower1"},
                                         NamingCase{u"rbi12_x", crv::FN_FIRE1, u"rbi12_x"},
                                         NamingCase{u"x_fire1_rbi12", crv::FN_FIRE1, u"fire1_rbi12"},
                                         NamingCase{u"Gun_Fire0_L", crv::FN_FIRE0, u"fire0_l"},
                                         NamingCase{u"hull", crv::FN_NONE, u"hull"}));

class NodeFunctions : public test::SceneGraphTest {};

// The two names differ only in case, so they must lead to one and the same table; the pointers are
// compared, not the contents. Renaming a node to fire2 sets a further bit and leaves the guntower0
// bit from the first name in place.
TEST_F(NodeFunctions, NodesOfOneNameShareOneTableAndNamingOnlyAdds) {
  auto first = MakeNode(u"turret_guntower0");
  auto second = MakeNode(u"TURRET_GUNTOWER0");
  EXPECT_EQ(first->functionNameTable(), second->functionNameTable());
  EXPECT_EQ(crv::NodeFunctionNames::lookup(u"turret_guntower0"), first->functionNameTable());
  first->setName(u"fire2");
  EXPECT_TRUE(first->hasFunction(crv::FN_GUNTOWER0));
  EXPECT_TRUE(first->hasFunction(crv::FN_FIRE2));
}

TEST_F(NodeFunctions, TrackNodesGetARecordNeverRecordedWithRadius0) {
  auto node = MakeNode(u"track2");
  EXPECT_TRUE(node->hasFunction(43));
  ASSERT_NE(node->wheelInfo(), nullptr);
  EXPECT_EQ(node->wheelInfo()->lastPosition, (crvVec3{kNeverRecorded, kNeverRecorded, kNeverRecorded}));
  EXPECT_EQ(node->wheelInfo()->radius, 0.0f);
}

// The digits between "_r" and the closing letter form the number, with c as the decimal point:
// "1c2" before the t reads as 1.2. A wheel name without such a part falls back to 0.5, and a node
// that is neither wheel nor track gets no record at all.
TEST_F(NodeFunctions, WheelRadiiComeFromTheNameOr05) {
  auto parsed = MakeNode(u"simplewheel_r1c2t");
  ASSERT_NE(parsed->wheelInfo(), nullptr);
  EXPECT_FLOAT_EQ(parsed->wheelInfo()->radius, 1.2f);
  EXPECT_EQ(parsed->wheelInfo()->lastPosition.x, kNeverRecorded);
  auto plain = MakeNode(u"simplewheel");
  ASSERT_NE(plain->wheelInfo(), nullptr);
  EXPECT_EQ(plain->wheelInfo()->radius, 0.5f);
  EXPECT_EQ(MakeNode(u"fire0")->wheelInfo(), nullptr);
}

TEST(NodeNameNumbers, RadiiParseUpToTheTerminatorWithCAsThePointAndLongNamesAreCut) {
  // The name itself begins with a w, yet the result is 0.45, so only a terminator after "_r" ends
  // the number.
  EXPECT_FLOAT_EQ(crv::Node1::parseNameNumber(u"wheel_r0c45w", u'w'), 0.45f);
  EXPECT_EQ(crv::Node1::parseNameNumber(u"wheel_r2w", u'w'), 0.0f) << "no 'c'";
  EXPECT_EQ(crv::Node1::parseNameNumber(u"w", u'w'), 0.0f);
  EXPECT_EQ(crv::Node1::parseNameNumber(u"wheel_x1c5w", u'w'), 0.0f) << "no \"_r\"";
  EXPECT_EQ(crv::Node1::parseNameNumber(nullptr, u'w'), 0.0f);

  // 300 characters: the buffer keeps 127 of the tail; a terminator beyond them is cut off.
  std::u16string longName = u"wheel_r1c5" + std::u16string(290, u'x');
  // The prefix has 10 characters and the filler 290, so this w lands at index 300, far past the
  // kept part. Without a terminator the parse yields 0, although "1c5" itself is still readable.
  longName += u'w';
  EXPECT_EQ(crv::Node1::parseNameNumber(longName.c_str(), u'w'), 0.0f);
  // Here the w is the eleventh character and survives the cut, so a long name alone does not make
  // the parse fail.
  std::u16string within = u"wheel_r1c5w" + std::u16string(289, u'x');
  EXPECT_FLOAT_EQ(crv::Node1::parseNameNumber(within.c_str(), u'w'), 1.5f);
}

TEST(NodeFunctionNameTable, CodesHaveTheirNamesAndOtherValuesTheUnknownText) {
  EXPECT_EQ(std::u16string(crv::NodeFunctionNames::displayName(1)), u"FN_NONE");
  EXPECT_EQ(std::u16string(crv::NodeFunctionNames::displayName(63)), u"FN_EF_DEFAULTCOMBUSTION10");
  EXPECT_EQ(std::u16string(crv::NodeFunctionNames::displayName(43)), u"FN_EF_WINDOWCOMBUSTION2");
  // Codes end at 63, so 64 is the first value past the table; it and negative values are put into
  // the text as they are.
  EXPECT_EQ(std::u16string(crv::NodeFunctionNames::displayName(64)), u"< unknown bone #64 >");
  EXPECT_EQ(std::u16string(crv::NodeFunctionNames::displayName(-7)), u"< unknown bone #-7 >");
  EXPECT_EQ(crv::NodeFunctionNames::code(0), nullptr);
  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(crv::NodeFunctionNames::scriptAliases().size(), 6u);
  EXPECT_EQ(crv::NodeFunctionNames::scriptAliases()[1].code, crv::FN_SIMPLEWHEEL);
}

// Hands out the scripted numbers in order, then 1 (odd: no collapse).
class ScriptedSource final : public crv::CosmeticRandomSource {
 public:
  explicit ScriptedSource(std::vector<int32_t> draws) : m_draws(std::move(draws)) {}
  int32_t Draw() override {
    // Counts draws past the end of the script too, so a test can tell exactly how often the engine
    // asked.
    ++drawn;
    return m_next < m_draws.size() ? m_draws[m_next++] : 1;
  }
  // Rewinds the script whatever the seed is, and leaves the count of draws alone.
  void Seed(uint32_t) override { m_next = 0; }
  int drawn = 0;

 private:
  std::vector<int32_t> m_draws;
  size_t m_next = 0;
};

class BreakableParts : public test::SceneGraphTest {
 protected:
  // The installed source is a local of the test body and is already destroyed when this runs. It
  // has to be uninstalled before the base class takes the scene down, or a later draw would go
  // through a dangling pointer.
  void TearDown() override {
    crv::CosmeticRandomSource::Install(nullptr);
    SceneGraphTest::TearDown();
  }
};

TEST_F(BreakableParts, APartCollapsesWhenTheDrawIsEven) {
  // The draw happens while a node is being named, so the source must be installed before MakeNode.
  // The 2 goes to part0, which collapses to zero scale and queues an update; the 3 goes to the
  // second part, which stays whole.
  ScriptedSource source({2, 3});
  crv::CosmeticRandomSource::Install(&source);
  auto collapsed = MakeNode(u"part0");
  EXPECT_TRUE(collapsed->hasFunction(crv::FN_EF_DEFAULTCOMBUSTION0));
  EXPECT_FALSE(collapsed->hasNonZeroScale());
  EXPECT_TRUE(collapsed->updateQueued());
  auto kept = MakeNode(u"ef_defaultcombustion1");
  EXPECT_TRUE(kept->hasNonZeroScale());
  auto other = MakeNode(u"fire0");
  EXPECT_EQ(source.drawn, 2) << "only breakable parts draw";
}

// Names a node while the engine reads a scene (engine event 13 comes in the middle of the load).
class NamingDuringLoad : public crvEventHandler {
 public:
  // The check on node makes only the first event 13 create one, so a repeated event cannot replace
  // the node under test.
  void handleEvent(int32_t kind, int32_t, void*) override {
    if (kind == 13 && !node) node = MakeNode(u"part1");
  }
  crv::Pointer<crv::Node1> node;
};

class BreakablePartsWhileLoading : public test::EngineMainTest {
 protected:
  void TearDown() override {
    crv::CosmeticRandomSource::Install(nullptr);
    EngineMainTest::TearDown();
  }
};

TEST_F(BreakablePartsWhileLoading, NoPartCollapsesWhileASceneIsRead) {
  ASSERT_TRUE(Start());
  std::string bytes;
  ASSERT_TRUE(crv::writeScene(*engine, bytes));
  // Each scripted number is even, so any draw during the load would collapse the part and also
  // show in the count.
  ScriptedSource source({0, 0, 0});
  crv::CosmeticRandomSource::Install(&source);
  // Nothing here registers the handler; constructing it before readScene is enough for it to
  // receive the event.
  auto handler = std::make_unique<NamingDuringLoad>();
  ASSERT_TRUE(crv::readScene(*engine, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // Proves that the event came during the load; without a node the checks below would go through a
  // null pointer.
  ASSERT_TRUE(handler->node);
  EXPECT_TRUE(handler->node->hasFunction(crv::FN_EF_DEFAULTCOMBUSTION1));
  EXPECT_TRUE(handler->node->hasNonZeroScale());
  EXPECT_EQ(source.drawn, 0);
  handler.reset();
}

}  // namespace
