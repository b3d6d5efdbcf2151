// Creating engine objects by numeric class id through the remap table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/Object.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

// The tests compare these three texts with the captured log lines as whole strings, so a change of
// a single character in the engine's wording fails them.
const std::u16string kTooLarge = u"\"Class to register has too large ClassID\" && CRV_MAXCLASSID > ClassID";
const std::u16string kSecond = u"\"Registering second class on same ID\" && factories[ClassID] == NULL";
const std::u16string kUnregistered =
    u"\"trying to create unregistered class\" && factories[classes_remap_table[classType]] != NULL";

// Test creators: an object whose type code is the id it was made for, marked by its creator.
struct Made : crv::Object {
  // The type shows which id the factory passed to the creator, and the flags show which of the two
  // creators ran.
  Made(int32_t id, uint32_t creator) {
    setType(id);
    setFlags(creator);
  }
};
crv::Object* CreatorOne(int32_t id) { return new Made(id, 1); }
crv::Object* CreatorTwo(int32_t id) { return new Made(id, 2); }

class ClassIdFactoryTest : public testing::Test {
 public:  // the table rows reach them
  // Takes the object over, so the test frees it.
  crv::Object* Create(int32_t id) {
    crv::Object* object = m_factory.createClass(id);
    // A null result is returned but not stored, so a test can check it. A returned object belongs
    // to m_made, and a test must not delete it.
    if (object) m_made.emplace_back(object);
    return object;
  }
  crv::ClassIdFactory m_factory;
  test::EngineLogCapture m_log;
  // Declared last and so destroyed first: the objects go before the log capture and the factory.
  std::vector<std::unique_ptr<crv::Object>> m_made;
};

TEST_F(ClassIdFactoryTest, ARemappedIdCreatesTheTargetsClassOnce) {
  m_factory.registerClass(crv::CRV_TEXTUREDX9, &CreatorOne);
  m_factory.remapClass(crv::CRV_TEXTURE, crv::CRV_TEXTUREDX9);
  // The remap is applied once: the target's own remap is not followed.
  m_factory.remapClass(crv::CRV_TEXTUREDX9, crv::CRV_SHADERPARAMETERSSET);
  // The texture id leads to 39, and the creator is called with 39, not with the id asked for.
  // Following the second remap as well would end at 40, which has no creator here, and give null.
  crv::Object* texture = Create(crv::CRV_TEXTURE);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getType(), 39);
  EXPECT_EQ(texture->getRefCount(), 0);
  EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(ClassIdFactoryTest, AnIdRemappedToOneWithoutACreatorReportsAndGivesNull) {
  m_factory.registerClass(crv::CRV_SHADER, &CreatorOne);
  // The shader id has a creator of its own, but the remap decides alone: there is no falling back
  // to the creator of the id asked for.
  m_factory.remapClass(crv::CRV_SHADER, crv::CRV_SHADERDX9);
  EXPECT_EQ(Create(crv::CRV_SHADER), nullptr);
  EXPECT_EQ(m_log.Lines(), std::vector<std::u16string>{kUnregistered});
}

TEST_F(ClassIdFactoryTest, BadRegistrationsAndRequestsReportTheirTextsAndChangeNothing) {
  struct Row {
    const char* what;
    std::function<void(ClassIdFactoryTest&)> run;
    std::u16string text;
  };
  const Row rows[] = {
      {"registering 75 is too large",
       [](ClassIdFactoryTest& t) { t.m_factory.registerClass(crv::CRV_MAXCLASSID, &CreatorOne); }, kTooLarge},
      {"registering -1 is refused alike",
       [](ClassIdFactoryTest& t) { t.m_factory.registerClass(-1, &CreatorOne); }, kTooLarge},
      {"remapping onto 75 is refused",
       [](ClassIdFactoryTest& t) { t.m_factory.remapClass(crv::CRV_TEXTURE, 75); }, kTooLarge},
      {"creating 0, which has no creator", [](ClassIdFactoryTest& t) { EXPECT_EQ(t.Create(0), nullptr); },
       kUnregistered},
      {"creating 75, outside the table", [](ClassIdFactoryTest& t) { EXPECT_EQ(t.Create(75), nullptr); },
       kUnregistered},
      {"creating -5, outside the table", [](ClassIdFactoryTest& t) { EXPECT_EQ(t.Create(-5), nullptr); },
       kUnregistered},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts from an empty factory and an empty log, so the one expected line can only
    // come from that row.
    m_factory.reset();
    m_log.Clear();
    row.run(*this);
    // Compared before the sweep below, because asking for an id without a creator adds a line of
    // its own.
    EXPECT_EQ(m_log.Lines(), std::vector<std::u16string>{row.text});
    for (int32_t id = 0; id < crv::CRV_MAXCLASSID; ++id) {
      // After a refused call each id from 0 to 74 still maps to itself and has no creator.
      EXPECT_EQ(m_factory.remapped(id), id);
      EXPECT_EQ(m_factory.createClass(id), nullptr);
    }
  }
}

TEST_F(ClassIdFactoryTest, ASecondCreatorForAnIdReportsAndReplacesTheFirst) {
  m_factory.registerClass(crv::CRV_SHADERPARAMETERSSET, &CreatorOne);
  m_factory.registerClass(crv::CRV_SHADERPARAMETERSSET, &CreatorTwo);
  EXPECT_EQ(m_log.Lines(), std::vector<std::u16string>{kSecond});
  crv::Object* set = Create(40);
  ASSERT_NE(set, nullptr);
  // 2 is the mark of CreatorTwo; a 1 would mean that the first registration had been kept.
  EXPECT_EQ(set->getFlags(), 2u);
}

TEST_F(ClassIdFactoryTest, TheEngineRegistersItsResourceClassesAndLeavesTheBackEndsIdsFree) {
  crv::RegisterEngineClassIds(m_factory);
  // An empty log shows that no id was registered twice or out of range. It is checked before the
  // failing requests at the end, which report.
  EXPECT_TRUE(m_log.Lines().empty());
  // The graphics-independent resources: each object carries its own id as its type code.
  for (const int32_t id : {crv::CRV_SHADER, crv::CRV_METASHADER, crv::CRV_TEXTURE, crv::CRV_SHADERPARAMETERSSET,
                           crv::CRV_ANIMATIONTRACK}) {
    SCOPED_TRACE(id);
    const crv::Object* made = Create(id);
    ASSERT_NE(made, nullptr);
    // This also shows that none of these ids is remapped to another class: a texture sent on to 39
    // would carry type 39.
    EXPECT_EQ(made->getType(), id);
  }
  // The back end's classes (vertices 25, the Direct3D texture 39) are the back end's to register.
  EXPECT_EQ(Create(crv::CRV_VERTICESDX9), nullptr);
  EXPECT_EQ(Create(crv::CRV_TEXTUREDX9), nullptr);
}

TEST(ClassIds, TheEnumerationHoldsItsFixedValues) {
  EXPECT_EQ(crv::CRV_VERTICES, 24);
  EXPECT_EQ(crv::CRV_SCRIPTINSTANCE, 53);
  // The limit itself is not a usable id: the last one is 74, so a table of 75 entries covers them
  // all.
  EXPECT_EQ(crv::CRV_MAXCLASSID, 75);
  EXPECT_EQ(crv::CRV_SCENE_CONTAINER, 0);
  EXPECT_EQ(crv::CRV_SHELLHOLE, 74);
}

}  // namespace
