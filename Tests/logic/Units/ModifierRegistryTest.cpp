// The modifier registry: registration from the preferences in document order, the bounds and
// name rules of apply, revert and query, and the records a revert forgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic/Units/Modifiers.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Units/ModifierTestData.h"
#include "zorez/Data/kvDMNode.h"

namespace {

using logic::modifier::ModifierBase;
using modifier_test::ModifierTest;

// What the probes were asked: "apply 3 <index>", "revert 3 <index>", "query 3 <index>".
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// Records its calls; its Load fails when the item's "value" is "fail".
class RegistryProbe : public ModifierBase {
 public:
  static constexpr const char* kTypeName = "class RegistryProbe";
  bool Load(kv::kvDMNode* node, const kv::kvString&) override {
    return node->GetValueByPath(u"value", Variant::fromWString(u"")).toWString() != u"fail";
  }
  void Apply(logic::CombatState&, int32_t id, int32_t, int32_t) override { Note("apply", id); }
  void Revert(logic::CombatState&, int32_t id, int32_t) override { Note("revert", id); }
  bool IsApplied(logic::CombatState&, int32_t id, int32_t) override {
    Note("query", id);
    return true;
  }

 private:
  void Note(const char* what, int32_t id) {
    Calls().push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(m_index));
  }
};

const bool kProbeRegistered =
    kv::PatternFactory<ModifierBase>::getInstance().Register<RegistryProbe>("RegistryProbe");

class RegistryTest : public ModifierTest {
 protected:
  void SetUp() override {
    ModifierTest::SetUp();
    ASSERT_TRUE(kProbeRegistered);
    Calls().clear();
  }
};

TEST_F(RegistryTest, RegistersInDocumentOrderAndTheLaterOfTwoNamesLeads) {
  ASSERT_TRUE(Register({{u"A", u"RegistryProbe"}, {u"B", u"RegistryProbe"}, {u"A", u"RegistryProbe"}, {nullptr, u"RegistryProbe"}}));
  EXPECT_EQ(logic::modifier::GetModifierCount(), 4);
  EXPECT_EQ(logic::modifier::GetModifierIndexByName(u"A"), 2);
  EXPECT_EQ(logic::modifier::GetModifierIndexByName(u"B"), 1);
  // A missing name is the empty name: registered, but the index lookup refuses it.
  EXPECT_EQ(logic::modifier::GetModifierIndexByName(u""), -1);
  EXPECT_EQ(logic::modifier::GetModifierIndexByName(static_cast<const char16_t*>(nullptr)), -1);
  EXPECT_EQ(logic::modifier::GetModifierIndexByName(u"C"), -1);

  // Registering a name again adds a second object and the name leads to it.
  EXPECT_TRUE(logic::modifier::RegisterModifierByName(u"B"));
  EXPECT_EQ(logic::modifier::GetModifierIndexByName(u"B"), 4);
}

TEST_F(RegistryTest, IndexBoundsAndNameRulesOfApplyRevertAndQuery) {
  ASSERT_TRUE(Register({{u"", u"RegistryProbe"}, {u"X", u"RegistryProbe"}}));
  using namespace logic::modifier;
  for (int32_t bad : {-1, -7, 2}) {
    EXPECT_FALSE(ApplyModifierByIndex(bad, cs, 5, MT_UNIT, 1)) << bad;
    EXPECT_FALSE(RevertModifierByIndex(bad, cs, 5, MT_UNIT)) << bad;
    EXPECT_FALSE(IsModifierAppliedByIndex(bad, cs, 5, MT_UNIT)) << bad;
  }
  EXPECT_TRUE(Calls().empty());

  EXPECT_FALSE(ApplyModifierByName(nullptr, cs, 5, MT_UNIT, 1));
  EXPECT_FALSE(RevertModifierByName(u"", cs, 5, MT_UNIT));
  EXPECT_FALSE(IsModifierAppliedByName(u"", cs, 5, MT_UNIT));
  EXPECT_FALSE(ApplyModifierByName(u"nobody", cs, 5, MT_UNIT, 1));
  EXPECT_TRUE(Calls().empty());
  // Apply looks the empty name up like any other.
  EXPECT_TRUE(ApplyModifierByName(u"", cs, 5, MT_UNIT, 1));

  EXPECT_TRUE(ApplyModifierByIndex(1, cs, 6, MT_UNIT, 1));
  EXPECT_TRUE(IsModifierAppliedByName(u"X", cs, 6, MT_UNIT));
  EXPECT_TRUE(RevertModifierByIndex(1, cs, 6, MT_UNIT));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"apply 5 0", "apply 6 1", "query 6 1", "revert 6 1"}));
}

TEST_F(RegistryTest, AFailingLoadMidListKeepsTheEarlierOnes) {
  test::LogCapture log;
  EXPECT_FALSE(Register({{u"A", u"RegistryProbe"},
                         {u"B", u"RegistryProbe", {{u"value", u"fail"}}},
                         {u"C", u"RegistryProbe"}}));
  EXPECT_EQ(logic::modifier::GetModifierCount(), 1);
  EXPECT_EQ(logic::modifier::GetModifierIndexByName(u"A"), 0);
  EXPECT_EQ(logic::modifier::GetModifierIndexByName(u"C"), -1);

  // An unknown class stops the registration the same way, with the factory's record.
  EXPECT_FALSE(Register({{u"A", u"RegistryProbe"}, {u"B", u"NoSuchModifier"}}));
  EXPECT_EQ(logic::modifier::GetModifierCount(), 1);
  EXPECT_NE(log.Text().find(u"Unregistered class: NoSuchModifier"), std::u16string::npos);
}

TEST_F(RegistryTest, RegistrationByNameRefusesWhatItCannotFindSafely) {
  test::LogCapture log;
  SetItems({{u"A", u"RegistryProbe"}, {u"B'] | //item[@name='A", u"RegistryProbe"}});
  EXPECT_FALSE(logic::modifier::RegisterModifierByName(nullptr));
  EXPECT_FALSE(logic::modifier::RegisterModifierByName(u"Z"));
  // A quote in the name cannot widen the search to another item.
  EXPECT_FALSE(logic::modifier::RegisterModifierByName(u"Z'] | //item[@name='A"));
  EXPECT_EQ(logic::modifier::GetModifierCount(), 0);
  EXPECT_NE(log.Text().find(u"Unknown modifier name [null_ptr]."), std::u16string::npos);
  EXPECT_NE(log.Text().find(u"Unknown modifier - Z"), std::u16string::npos);

  // Without the node nothing registers.
  kv::kvDMNode* preferences = prototype_test::Data().GetNode(u"/root/preferences");
  delete preferences->GetChild(u"modifiers")->Detach();
  EXPECT_FALSE(logic::modifier::ResetModifierRegistry());
  EXPECT_NE(log.Text().find(u"RegisterModifierByName: Invalid app preferences."), std::u16string::npos);
}

TEST_F(RegistryTest, RevertForgetsTheRecordEvenOfAModifierWithoutOne) {
  ASSERT_TRUE(Register({{u"A", u"RegistryProbe"}, {u"B", u"RegistryProbe"}}));
  int a = 0, b = 0;
  cs.SetModifierData(1, 0x10007, &a);
  cs.SetModifierData(0, 7, &b);
  EXPECT_TRUE(logic::modifier::RevertModifierByName(u"B", cs, 7, logic::modifier::MT_COMPANY));
  EXPECT_EQ(cs.GetModifierData(1, 7), nullptr);
  EXPECT_EQ(cs.GetModifierData(0, 7), &b);
  EXPECT_TRUE(logic::modifier::RevertModifierByIndex(1, cs, 7, logic::modifier::MT_UNIT));  // absent
}

TEST_F(RegistryTest, TheLockIsTheOneRegistrationTakes) {
  ASSERT_TRUE(Register({{u"A", u"RegistryProbe"}}));
  logic::modifier::LockModifierRegistry();
  logic::modifier::SetLastModifiedCompanyPrototypeId(42);
  EXPECT_TRUE(logic::modifier::RegisterModifierByName(u"A"));  // the same thread may enter again
  EXPECT_EQ(logic::modifier::GetLastModifiedCompanyPrototypeId(), 42);
  logic::modifier::UnlockModifierRegistry();
  logic::modifier::SetLastModifiedCompanyPrototypeId(-1);
}

}  // namespace
