// The developer's placement dialog from the sample's screen file, over a data tree of the test's
// own: the filter buttons and the list of company prototypes, OK's grey-out (once), the placement
// click that sends one CreateCompany through the HUD (one unit at least, the facing in radians)
// and closes the dialog, the values remembered for the next opening, Escape, and a remembered
// filter that has no button.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/Gatherers/Executer.h"
#include "ui/Mission/DeveloperHud.h"
#include "ui/Mission/UIReinforcementDev.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XListBox.h"

namespace {

using kv::kvString;
using logic::cmd::control::CreateCompany;

constexpr const char* kMain = R"(<root><preferences><prototypes><companies>
  <company name="TIGERS" tag="TANK"/>
  <company name="RIFLES" tag="INF"/>
  <company name="PANTHERS" tag="TANK"/>
  <company name="SCOUTS"/>
  <company name="MG" tag="INF"/>
</companies></prototypes></preferences></root>)";

// The HUD's face: the sent commands, and a ground point of (2x, 0, 3y) under a screen point.
class TestHud : public mission::DeveloperHud {
 public:
  int32_t GetCombatantId() const override { return 2; }
  kv::XWin& GetHudWindow() override { return window; }
  // The factors differ per axis, so swapped coordinates would show: the screen point (100, 60)
  // becomes x = 200 and z = 180, with height 0.
  crvVec3 ScreenToWorld(int32_t x, int32_t y) const override {
    return {2.0f * static_cast<float>(x), 0.0f, 3.0f * static_cast<float>(y)};
  }
  // Takes ownership and keeps each command until the fixture dies, so a raw pointer to a command
  // stays valid even when the vector grows.
  void SendControl(std::unique_ptr<logic::cmd::control::ControlBase> command) override {
    sent.push_back(std::move(command));
  }
  int32_t GetHotTrackedUnit() const override { return -1; }
  void GetCursorWorldPoint(float& x, float& y) const override { x = y = -10000.0f; }
  gatherer::Executer& GetDeveloperExecuter() override { return executer; }

  std::vector<std::unique_ptr<logic::cmd::control::ControlBase>> sent;
  gatherer::Executer executer;
  kv::XWin window;
};

// Lets the fixture use the temporary home as a member, since it already derives from GuiFixture.
// TestBody is overridden only to make the class concrete; gtest never runs it as a test.
struct HomeScope : test::TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
};

class PlacementDialog : public test::GuiFixture {
 protected:
  // The order matters: the home comes first, the providers exist before the mount, and the reader
  // is set before LoadRoot asks for main.xml.
  void SetUp() override {
    home.Enter();
    GuiFixture::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    data.Initialize();
    data.SetInstance(&data);
    // Answers for main.xml alone and refuses other paths, so the data tree comes from kMain and
    // not from the mounted sample folder.
    data.SetResourceReader([](const kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = kMain;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"main.xml"));
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    scripts.machine = &machine;
    kv::XWinServices::Install(&scripts);
    // The names must match those in kMain, or the list and the prototype store disagree. The
    // counts are what the unit number edit is expected to show, such as 4 for TIGERS and 2 for MG.
    for (const auto& [name, units] : {std::pair{u"TIGERS", 4}, std::pair{u"RIFLES", 12}, std::pair{u"PANTHERS", 5},
                                      std::pair{u"SCOUTS", 3}, std::pair{u"MG", 2}}) {
      auto prototype = std::make_unique<logic::CompanyPrototype>();
      prototype->name = name;
      prototype->units_count = units;
      logic::RegisterCompanyPrototype(std::move(prototype));
    }
  }
  // Runs SetUp backwards: the windows go while prototypes, data and resources are still there. The
  // two instance pointers are cleared because they point at members of this fixture, which die
  // with it.
  void TearDown() override {
    GuiFixture::TearDown();
    logic::ResetPrototypeStoreForTests();
    data.SetInstance(nullptr);
    resources.SetInstance(nullptr);
    home.Leave();
  }

  // The dialog is created under root and not deleted here. Once it may have closed, the tests ask
  // IsOpen, which searches root by name, and do not touch the old pointer.
  UIReinforcement_Dev* Open() {
    auto* dialog = new UIReinforcement_Dev(root, &hud);
    root->Run();
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return dialog;
  }
  // Gives null both for an unknown name and for a child that is not an XEdit.
  static kv::XEdit* Edit(kv::XWin& dialog, const char16_t* name) {
    return dynamic_cast<kv::XEdit*>(dialog.FindChildByName(kvString(name), false));
  }
  static kv::XListBox* List(kv::XWin& dialog) {
    return dynamic_cast<kv::XListBox*>(dialog.FindChildByName(kvString(u"lbCompanyPrototype"), false));
  }
  static std::vector<std::u16string> Names(kv::XWin& dialog) {
    std::vector<std::u16string> names;
    kv::XListBox* list = List(dialog);
    // Reads the items as shown, after filtering. A dialog without the list box gives an empty
    // vector, the same as an empty list.
    for (int32_t i = 0; list != nullptr && i < list->GetCount(); ++i) names.emplace_back(list->GetItemText(i));
    return names;
  }
  bool IsOpen() const { return root->FindChildByName(kvString(u"UIReinforcement_Dev"), false) != nullptr; }
  // Sends a whole mouse click to the middle of the window's rectangle, then drains the queue so
  // that the handlers' results can be checked on return. The assertion leaves only this helper,
  // not the calling test.
  void ClickOn(kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // OK, then the placement click at the screen point.
  const CreateCompany* Place(UIReinforcement_Dev& dialog, kv::XPoint point) {
    // The click places something only once OK has been given. The count before and after proves
    // that exactly one command went out; otherwise the result is null. The returned pointer is
    // owned by hud.sent.
    dialog.onOk();
    const size_t before = hud.sent.size();
    dialog.onLeftButtonDown(point);
    if (hud.sent.size() != before + 1) return nullptr;
    return dynamic_cast<const CreateCompany*>(hud.sent.back().get());
  }

  HomeScope home;
  kv::kvResourceManager resources;
  kv::kvDataManager data;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  test::ScriptedGuiServices scripts;
  TestHud hud;
};

TEST_F(PlacementDialog, ItListsThePrototypesWithAFilterButtonPerTagAndFillsTheEditsFromTheFirst) {
  UIReinforcement_Dev* dialog = Open();
  UICompanyPrototypeBlock* block = dialog->GetBlock();
  ASSERT_NE(block, nullptr);
  std::vector<std::u16string> buttons;
  for (kv::XWin* button : block->FindChildByName(kvString(u"filterBtnsContainer"), false)->GetChildren())
    buttons.push_back(button->GetWindowName());
  // One button per distinct tag, in the order the tags first appear, after btnAll. TANK and INF
  // occur twice but get one button each, and SCOUTS without a tag adds none.
  EXPECT_EQ(buttons, (std::vector<std::u16string>{u"btnAll", u"btnTANK", u"btnINF"}));
  EXPECT_EQ(Names(*dialog), (std::vector<std::u16string>{u"TIGERS", u"RIFLES", u"PANTHERS", u"SCOUTS", u"MG"}));
  EXPECT_EQ(List(*dialog)->GetSelected(), 0);
  // The button of the filter in force is the disabled one; choosing btnTANK below enables btnAll
  // again.
  EXPECT_TRUE(block->FindChildByName(kvString(u"btnAll"), false)->HasFlag(kv::XWin::kDisabled)) << "pressed";
  EXPECT_EQ(Edit(*dialog, u"edDirection")->GetText(), u"90");
  EXPECT_EQ(Edit(*dialog, u"edCompanyID")->GetText(), u"-1");
  EXPECT_EQ(Edit(*dialog, u"edUnitNumber")->GetText(), u"4") << "no number remembered: the prototype's";

  // The tank filter's button: only the tanks, the first selected, its unit count shown.
  ClickOn(block->FindChildByName(kvString(u"btnTANK"), false));
  EXPECT_EQ(block->GetFilter(), u"TANK");
  EXPECT_EQ(Names(*dialog), (std::vector<std::u16string>{u"TIGERS", u"PANTHERS"}));
  EXPECT_FALSE(block->FindChildByName(kvString(u"btnAll"), false)->HasFlag(kv::XWin::kDisabled));
  // The index counts within the filtered list: 1 is PANTHERS here, with 5 units, though RIFLES
  // stands second in the full list.
  List(*dialog)->SetSelected(1, true);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(Edit(*dialog, u"edUnitNumber")->GetText(), u"5");
}

TEST_F(PlacementDialog, OkGreysTheDialogOnceAndThePlacementClickSendsOneCreateCompanyAndCloses) {
  UIReinforcement_Dev* dialog = Open();
  kv::XWin* window = dialog->FindChildByName(kvString(u"window"), false);
  ASSERT_NE(window, nullptr);
  ClickOn(dialog->FindChildByName(kvString(u"btnOk"), false));
  EXPECT_TRUE(dialog->IsWaitingForPlacement());
  // Kept to compare by address: a restarted grey-out would show as another effect object.
  const kv::kvEffect* effect = window->GetEffect();
  EXPECT_NE(effect, nullptr);
  dialog->onOk();
  EXPECT_EQ(window->GetEffect(), effect) << "a second OK does not start the grey-out again";
  EXPECT_TRUE(hud.sent.empty());

  // Set after OK on purpose. The command below carries 1234, which shows that the edits are read
  // at the placement click and not when OK is pressed.
  Edit(*dialog, u"edCompanyID")->SetText(kvString(u"1234"), false);
  // Goes through the fixture's mouse input, unlike Place, which calls the handler directly, so
  // this also covers the click's way to the dialog.
  Press(100, 60);
  Release(100, 60);
  ASSERT_EQ(hud.sent.size(), 1u);
  const auto* create = dynamic_cast<const CreateCompany*>(hud.sent[0].get());
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->m_combatantID, 2);
  EXPECT_EQ(create->m_companyID, 1234);
  EXPECT_EQ(create->m_sPrototypeName, u"TIGERS");
  EXPECT_EQ(create->m_nUnitCount, 4);
  EXPECT_EQ(create->m_nTag, -1);
  ASSERT_NE(create->m_pShape, nullptr);
  EXPECT_EQ(create->m_pShape->getX(), 200.0f);
  // The shape's y is the world's z: screen y 60 times 3 gives 180.
  EXPECT_EQ(create->m_pShape->getY(), 180.0f);
  EXPECT_NEAR(create->m_pShape->getDirection(), std::numbers::pi_v<float> / 2.0f, 1e-6f) << "\"90\" faces pi/2";
  EXPECT_FALSE(IsOpen());
}

TEST_F(PlacementDialog, AUnitNumberOfZeroOrLessPlacesOneUnitAndTextsThatAreNoNumbersGiveZero) {
  struct Row {
    const char16_t* units;
    int32_t placed;
    const char16_t* direction;
    float facing;
  };
  // The unit number is raised to at least one, so "0", "-3" and "seven" (read as 0) all place one
  // unit, while "7" stays 7. Directions are degrees turned into radians with the sign kept: "-90"
  // gives -pi/2, and "north" gives 0.
  for (const Row& row : {Row{u"0", 1, u"180", std::numbers::pi_v<float>}, Row{u"-3", 1, u"-90", -std::numbers::pi_v<float> / 2},
                         Row{u"seven", 1, u"north", 0.0f}, Row{u"7", 7, u"45", std::numbers::pi_v<float> / 4}}) {
    UIReinforcement_Dev* dialog = Open();
    // Both edits are overwritten in every row, because the new dialog may open with the values
    // remembered from the row before.
    Edit(*dialog, u"edUnitNumber")->SetText(kvString(row.units), false);
    Edit(*dialog, u"edDirection")->SetText(kvString(row.direction), false);
    const CreateCompany* create = Place(*dialog, {10, 10});
    ASSERT_NE(create, nullptr) << kvString(row.units).ToUtf8();
    EXPECT_EQ(create->m_nUnitCount, row.placed) << kvString(row.units).ToUtf8();
    EXPECT_NEAR(create->m_pShape->getDirection(), row.facing, 1e-5f) << kvString(row.direction).ToUtf8();
    EXPECT_FALSE(IsOpen());
  }
}

TEST_F(PlacementDialog, TheNextOpeningRemembersTheFilterTheListPlaceTheUnitNumberAndTheDirection) {
  UIReinforcement_Dev* dialog = Open();
  // Index 1 of the INF list (RIFLES, MG) selects MG. Neither the filter nor the index is a
  // default, so the second opening can only show them if they were remembered.
  dialog->GetBlock()->ApplyFilter(kvString(u"INF"), 1);
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(Edit(*dialog, u"edUnitNumber")->GetText(), u"2") << "MG's count";
  // 9 is no prototype's count, so finding it later cannot come from the prototype.
  Edit(*dialog, u"edUnitNumber")->SetText(kvString(u"9"), false);
  Edit(*dialog, u"edDirection")->SetText(kvString(u"270"), false);
  const CreateCompany* create = Place(*dialog, {1, 1});
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->m_sPrototypeName, u"MG");

  dialog = Open();
  EXPECT_EQ(dialog->GetBlock()->GetFilter(), u"INF");
  EXPECT_EQ(Names(*dialog), (std::vector<std::u16string>{u"RIFLES", u"MG"}));
  EXPECT_EQ(List(*dialog)->GetSelected(), 1);
  EXPECT_EQ(Edit(*dialog, u"edUnitNumber")->GetText(), u"9") << "a remembered number beats the prototype's";
  EXPECT_EQ(Edit(*dialog, u"edDirection")->GetText(), u"270");
  // The default of -1 would come back if the key had not been written.
  EXPECT_EQ(kv::kvProfile::Instance().ReadInt(UIReinforcement_Dev::kSection, u"UnitNumber", -1), 9);
  // Another prototype picked by the developer takes its own count.
  List(*dialog)->SetSelected(0, true);
  // The remembered 9 counts only for the opening; a new selection replaces it with RIFLES' 12.
  kv::kvEventManager::Instance()->ProcessQueue(0);
  EXPECT_EQ(Edit(*dialog, u"edUnitNumber")->GetText(), u"12");
}

TEST_F(PlacementDialog, EscapeClosesTheDialogAndARememberedFilterWithoutAButtonLeavesTheListEmpty) {
  UIReinforcement_Dev* dialog = Open();
  // The dialog is gone as soon as the handler returns; no queue run is needed in between.
  EXPECT_EQ(dialog->onKeyDown(UIReinforcement_Dev::kKeyEscape, 0), 0);
  EXPECT_FALSE(IsOpen());

  // Written straight into the profile, as if an earlier session had used a tag that the data no
  // longer has. No prototype carries GONE, so the list is empty and has no selection.
  kv::kvProfile::Instance().WriteString(UICompanyPrototypeBlock::kSection, u"CompanyFilter", u"GONE");
  dialog = Open();
  EXPECT_TRUE(Names(*dialog).empty());
  EXPECT_TRUE(hud.sent.empty());
  // Nothing selected: the placement click sends nothing and the dialog stays.
  dialog->onOk();
  // Called directly, since Place would only report null and could not tell whether the dialog
  // stayed open.
  dialog->onLeftButtonDown({5, 5});
  EXPECT_TRUE(hud.sent.empty());
  EXPECT_TRUE(IsOpen());
}

}  // namespace
