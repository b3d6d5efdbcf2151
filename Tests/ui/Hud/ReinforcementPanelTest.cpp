// The reinforcement panel over a fake HUD and combat properties filled by hand: its keys, the grid
// of the buttons the shop entries give, the free twins, the countdowns, the shop filter, the
// lock-out on the wall clock, the captions and the buttons' hover and click. The buttons are
// initialised by the sample's "data/GUI/Game/UIReinforcement.lua"; the input comes as the
// engine's input handler posts it.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Hud/UIReinforcement.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"

namespace {

using kv::kvString;
using kv::variant;
using kv::XWin;

// The using-declarations make the base's two test hooks callable from the tests and from
// Hud::Shop; no state or behaviour is added.
class Properties : public gatherer::CombatProperties {
 public:
  using CombatProperties::CombatantForTests;
  using CombatProperties::SetNamedCounterForTests;
};

// Stands in for the battle's HUD: it answers the panel's queries from fixed values and records
// each call in a vector instead of acting on it. The vectors are not emptied during a test, so the
// sizes the tests check are running totals.
class Hud : public ReinforcementHud {
 public:
  // Must be the same id as the one Shop fills below; with another one the panel would look for its
  // entries under a combatant that has none.
  int32_t GetCombatantId() const override { return 1; }
  gatherer::CombatProperties* GetCombatPropertiesGatherer() override { return &properties; }
  void RequestPrototypeInfo(int32_t priority, int32_t prototype) override { infos.emplace_back(priority, prototype); }
  void ActivateReinforcementTool(action::ProviderBase& tool, int32_t prototype, int32_t flags) override {
    // The tool is kept by address, which lets a test compare it with the panel's own GetTool; the
    // address means something only as long as that panel lives.
    tools.emplace_back(&tool, prototype, flags);
  }
  void SetMousePosition(int32_t x, int32_t y) override { mouse.push_back({x, y}); }
  // The combatant's shop entries as the gatherer would leave them.
  void Shop(std::vector<gatherer::PurchaseOption> options) {
    // The list is replaced under the properties' own lock, as a whole: an entry missing from the
    // new list is gone, which is a different case from an entry that is there with available
    // false.
    std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
    properties.CombatantForTests(1).purchaseOptions = std::move(options);
  }

  Properties properties;
  std::vector<std::pair<int32_t, int32_t>> infos;
  std::vector<std::tuple<action::ProviderBase*, int32_t, int32_t>> tools;
  std::vector<kv::XPoint> mouse;
};

class ReinforcementPanel : public test::GuiFixture {
 protected:
  // The order matters: the mount, the Lua library and the services come before any window, and the
  // prototypes are looked up only once the data manager holds the parsed text and is the installed
  // instance.
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    // The global instance now points at a member of this fixture, so TearDown has to clear it
    // before the member dies. The same goes for the data manager below.
    resources.SetInstance(&resources);
    kv::UICreator::OpenLua(machine.GetState());
    kv::UICreator::Instance();
    scripts.machine = &machine;
    // Time stands at 10 s until a test writes to this field; nothing here follows the real clock.
    scripts.now = 10.0f;
    kv::XWinServices::Install(&scripts);
    // The reinf_type decides the shop and the button's kind: 3 is a company, while 1, 2 and 4 are
    // the support kinds airstrike, artillery and paratroopers. The shop filter test relies on one
    // of each support kind being here.
    text = R"(<root><preferences><prototypes>
      <units><unit name="Soldier"><unit_class>1</unit_class></unit></units>
      <companies>
        <company name="Tanks"><primary_unit>Soldier</primary_unit><reinf_type>3</reinf_type><price>300</price></company>
        <company name="Riflemen"><primary_unit>Soldier</primary_unit><reinf_type>3</reinf_type></company>
        <company name="Guns"><primary_unit>Soldier</primary_unit><reinf_type>3</reinf_type></company>
        <company name="Jeeps"><primary_unit>Soldier</primary_unit><reinf_type>3</reinf_type></company>
        <company name="Trucks"><primary_unit>Soldier</primary_unit><reinf_type>3</reinf_type></company>
        <company name="AlliedPlanes"><primary_unit>Soldier</primary_unit><reinf_type>1</reinf_type></company>
        <company name="Howitzers"><primary_unit>Soldier</primary_unit><reinf_type>2</reinf_type></company>
        <company name="Paras"><primary_unit>Soldier</primary_unit><reinf_type>4</reinf_type></company>
      </companies>
    </prototypes></preferences></root>)";
    data.Initialize();
    // The reader ignores the path and hands back the text above for whatever is asked, so
    // "prefs.xml" needs no file on disk. The text must be set before LoadRoot calls this.
    data.SetResourceReader([this](const kvString&, std::string& bytes) {
      bytes = text;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"prefs.xml"));
    data.SetInstance(&data);
    // The prototype store is shared between tests; it is emptied after the new data is in place
    // and before the first lookup, so that no prototype of an earlier fixture is found.
    logic::ResetPrototypeStoreForTests();
    // The tests address companies by their position in this list: ids[0] is Tanks, ids[2] Guns,
    // ids[5] AlliedPlanes, ids[6] Howitzers, ids[7] Paras. A new name belongs at the end, or those
    // indices shift.
    for (const char16_t* name : {u"Tanks", u"Riflemen", u"Guns", u"Jeeps", u"Trucks", u"AlliedPlanes", u"Howitzers", u"Paras"})
      ids.push_back(logic::GetCompanyPrototype(name)->prototypeID);
  }
  void TearDown() override {
    // The base fixture goes first, while the instances still point at live objects; they are
    // cleared only afterwards.
    GuiFixture::TearDown();
    logic::ResetPrototypeStoreForTests();
    data.SetInstance(nullptr);
    resources.SetInstance(nullptr);
  }
  // A panel at (1000, 100) of the keys, created.
  UIReinforcement* MakePanel(std::vector<std::pair<const char*, variant>> keys, const char16_t* name = u"reinforcement_instance") {
    auto* panel = new UIReinforcement(root, kvString(name), hud);
    panel->InitValue("left", variant::FromInt(1000));
    panel->InitValue("top", variant::FromInt(100));
    panel->InitValue("width", variant::FromInt(64));
    panel->InitValue("height", variant::FromInt(64));
    panel->InitValue("padding", variant::FromInt(4));
    panel->InitValue("cell_x", variant::FromInt(56));
    panel->InitValue("cell_y", variant::FromInt(56));
    // The test's own keys follow the defaults, so a key given twice ends with the test's value.
    // onGUICreate comes last because it builds the buttons and the grid from the keys and the
    // current shop list: call hud.Shop before MakePanel to find buttons at once.
    for (auto& [key, value] : keys) panel->InitValue(key, value);
    panel->onGUICreate();
    return panel;
  }
  // By default an entry is shown, purchasable and fully ready, with no free ones. Readiness runs
  // up to 1.0, which is ready; the cooldown is in milliseconds, while the buttons count in
  // seconds.
  static gatherer::PurchaseOption Entry(int32_t prototype, bool shown = true, bool canBuy = true, int32_t free = 0,
                                        float readiness = 1.0f, int32_t cooldownMs = 0) {
    gatherer::PurchaseOption option;
    option.available = shown;
    option.canBuy = canBuy;
    option.companyPrototypeIndex = prototype;
    option.count = free;
    option.reloadRatio = readiness;
    option.reloadRemaining = cooldownMs;
    return option;
  }
  // The next refresh: a little more than a second of wall clock later.
  void Second(UIReinforcement& panel) {
    scripts.now += 1.01f;
    panel.Run();
  }
  // Null means that the panel never made such a button; a button that was made and then hidden is
  // still found.
  static UIReinforcementCompanyCtrl* Button(UIReinforcement& panel, const char16_t* name) {
    return dynamic_cast<UIReinforcementCompanyCtrl*>(panel.FindChildByName(kvString(name), true));
  }
  // A null window counts as not shown, so a false result alone does not tell a hidden button from
  // a missing one. Only the window's own flag is read, not its parents'.
  static bool Shown(const XWin* window) { return window != nullptr && window->HasFlag(XWin::kVisible); }

  Hud hud;
  kv::kvResourceManager resources;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  test::ScriptedGuiServices scripts;
  // Declared before the data manager, whose reader refers to it, and so destroyed after it.
  std::string text;
  kv::kvDataManager data;
  std::vector<int32_t> ids;  // Tanks ... Paras
};

TEST_F(ReinforcementPanel, TheKeysClampTheColumnsAndCells) {
  struct Row {
    const char* key;
    int32_t given;
    int32_t kept;
  } rows[] = {
      {"column_count", 0, 1}, {"column_count", -1, 1}, {"column_count", 11, 10}, {"column_count", 4, 4},
      {"cell_x", 150, 100},   {"cell_x", -5, 0},       {"cell_y", 101, 100},     {"cell_y", 30, 30},
  };
  // Each row gets a fresh panel that is never created, so the kept value comes from InitValue
  // alone and not from an earlier row. Columns are held to 1 to 10 and cells to 0 to 100.
  for (const Row& row : rows) {
    UIReinforcement panel(nullptr, kvString(u"p"), hud);
    panel.InitValue(row.key, variant::FromInt(row.given));
    // Any key other than the first two is read as the cell height; a row with a new key needs its
    // own branch here.
    const int32_t kept = std::string(row.key) == "column_count" ? panel.GetColumnCount()
                         : std::string(row.key) == "cell_x"     ? panel.GetCellWidth()
                                                                : panel.GetCellHeight();
    EXPECT_EQ(kept, row.kept) << row.key << " " << row.given;
  }
  UIReinforcement panel(nullptr, kvString(u"p"), hud);
  // Without the key a panel is the company shop, and a later value of the key replaces the earlier
  // one.
  EXPECT_FALSE(panel.IsSupportShop());
  panel.InitValue("shop_mode", variant::FromNarrow("support"));
  EXPECT_TRUE(panel.IsSupportShop());
  panel.InitValue("shop_mode", variant::FromNarrow("companies"));
  EXPECT_FALSE(panel.IsSupportShop());
}

TEST_F(ReinforcementPanel, TheVisibleButtonsFillTheGridRowByRowAndTheHeightFollowsTheRows) {
  hud.Shop({Entry(ids[0]), Entry(ids[1]), Entry(ids[2], false), Entry(ids[3]), Entry(ids[4]), Entry(ids[5])});
  UIReinforcement* panel = MakePanel({{"column_count", variant::FromInt(2)}});
  // Four companies shown (Guns is not; the planes are support, refused by the company shop).
  EXPECT_EQ(Button(*panel, u"ReinfButton.AlliedPlanes"), nullptr);
  EXPECT_FALSE(Shown(Button(*panel, u"ReinfButton.Guns")));
  EXPECT_EQ(panel->GetRowCount(), 2);
  // Padding, two cells and padding make 120; the height of 64 given by the key does not survive
  // the layout.
  EXPECT_EQ(panel->GetRect().bottom - panel->GetRect().top, 4 + 2 * 56 + 4);
  // 48 x 48 buttons in 56 x 56 cells: 4 in from the cell's corner, the cells 4 in from the panel's.
  const kv::XRect& trucks = Button(*panel, u"ReinfButton.Trucks")->GetRect();
  // A hidden button takes no cell. Trucks is the fourth visible one, index 3, which in two columns
  // is column 1 of row 1: left 1064, top 164. Had Guns kept its place, Trucks would have index 4
  // and start a third row.
  EXPECT_EQ(trucks.left, 1000 + 4 + 56 + 4);
  EXPECT_EQ(trucks.top, 100 + 4 + 56 + 4);
  const kv::XRect& tanks = Button(*panel, u"ReinfButton.Tanks")->GetRect();
  EXPECT_EQ(tanks.left, 1000 + 4 + 4);
  EXPECT_EQ(tanks.top, 100 + 4 + 4);

  // Five visible: three rows in two columns, one in five.
  hud.Shop({Entry(ids[0]), Entry(ids[1]), Entry(ids[2]), Entry(ids[3]), Entry(ids[4])});
  Second(*panel);
  // The row count is rounded up: five buttons in two columns need three rows, the last one half
  // full, for a height of 176.
  EXPECT_EQ(panel->GetRowCount(), 3);
  EXPECT_EQ(panel->GetRect().bottom - panel->GetRect().top, 4 + 3 * 56 + 4);
  UIReinforcement* wide = MakePanel({{"column_count", variant::FromInt(5)}}, u"wide");
  EXPECT_EQ(wide->GetRowCount(), 1);
  EXPECT_TRUE(Shown(wide));

  // Nothing shown: the panel hides at one row's height.
  hud.Shop({Entry(ids[0], false)});
  Second(*panel);
  EXPECT_FALSE(Shown(panel));
  EXPECT_EQ(panel->GetRowCount(), 1);
  EXPECT_EQ(panel->GetRect().bottom - panel->GetRect().top, 4 + 56 + 4);
  hud.Shop({});
  Second(*wide);
  EXPECT_FALSE(Shown(wide)) << "an entry that left the list leaves its button hidden";
  // The button itself stays although its entry is gone; this check keeps the one above from
  // passing merely because the button was deleted.
  EXPECT_NE(Button(*wide, u"ReinfButton.Tanks"), nullptr);
}

TEST_F(ReinforcementPanel, EachShopShowsItsOwnKindAndTheTagsCarryTheKindBits) {
  // Both panels read this same list; each one picks its entries by the kind of the company's
  // prototype.
  hud.Shop({Entry(ids[0]), Entry(ids[5]), Entry(ids[6]), Entry(ids[7])});
  UIReinforcement* companies = MakePanel({{"shop_mode", variant::FromNarrow("companies")}});
  UIReinforcement* support = MakePanel({{"shop_mode", variant::FromNarrow("support")}}, u"reinforcement_external");
  ASSERT_TRUE(Shown(Button(*companies, u"ReinfButton.Tanks")));
  for (const char16_t* name : {u"ReinfButton.AlliedPlanes", u"ReinfButton.Howitzers", u"ReinfButton.Paras"}) {
    EXPECT_EQ(Button(*companies, name), nullptr) << kvString(name).ToUtf8();
    EXPECT_TRUE(Shown(Button(*support, name))) << kvString(name).ToUtf8();
  }
  EXPECT_EQ(Button(*support, u"ReinfButton.Tanks"), nullptr);
  // The code is the prototype's id with the kind's bit set by OR, so ids have to stay clear of the
  // kind bits for both to be readable.
  EXPECT_EQ(Button(*companies, u"ReinfButton.Tanks")->GetCode(), ids[0] | UIReinforcementCompanyCtrl::kCompany);
  EXPECT_EQ(Button(*support, u"ReinfButton.AlliedPlanes")->GetCode(), ids[5] | UIReinforcementCompanyCtrl::kAirstrike);
  EXPECT_EQ(Button(*support, u"ReinfButton.Howitzers")->GetCode(), ids[6] | UIReinforcementCompanyCtrl::kArtillery);
  EXPECT_EQ(Button(*support, u"ReinfButton.Paras")->GetCode(), ids[7] | UIReinforcementCompanyCtrl::kParatroopers);
  // The planes are in the list, yet asking the company shop for them gives null and makes no
  // button; an id of -1 gives null too.
  EXPECT_EQ(companies->FindButton(ids[5], false), nullptr);
  EXPECT_EQ(companies->FindButton(-1, false), nullptr);
  EXPECT_EQ(companies->FindButton(ids[0], false), Button(*companies, u"ReinfButton.Tanks")) << "found, not made again";
}

TEST_F(ReinforcementPanel, AFreeTwinShowsItsCountWhileAboveZeroAndTakesTheSupportCooldown) {
  // Not purchasable, two free ones, half ready, 4000 ms to go: both buttons are disabled, but for
  // different reasons, the free one by its readiness and the normal one by canBuy.
  hud.Shop({Entry(ids[5], true, false, 2, 0.5f, 4000)});
  UIReinforcement* panel = MakePanel({{"shop_mode", variant::FromNarrow("support")}});
  UIReinforcementCompanyCtrl* normal = Button(*panel, u"ReinfButton.AlliedPlanes");
  UIReinforcementCompanyCtrl* free = Button(*panel, u"ReinfButtonFree.AlliedPlanes");
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->GetCode(), ids[5] | UIReinforcementCompanyCtrl::kAirstrike | UIReinforcementCompanyCtrl::kFree);
  EXPECT_TRUE(Shown(free));
  EXPECT_EQ(free->GetText(), u"2");
  EXPECT_TRUE(free->HasFlag(XWin::kDisabled)) << "not ready";
  EXPECT_FLOAT_EQ(free->GetRemaining(), 4.0f);
  EXPECT_TRUE(normal->HasFlag(XWin::kDisabled)) << "not purchasable";
  EXPECT_FLOAT_EQ(normal->GetRemaining(), 4.0f);
  // The total is the time left when the countdown starts, 4 s; the half readiness does not stretch
  // it to 8 s.
  EXPECT_FLOAT_EQ(normal->GetTotal(), 4.0f);

  // Still cooling down, the gatherer's remaining time moved on: the running countdowns are kept.
  normal->SetCountdown(2.5f, 4.0f);
  hud.Shop({Entry(ids[5], true, false, 1, 0.7f, 1200)});
  Second(*panel);
  EXPECT_FLOAT_EQ(normal->GetRemaining(), 2.5f);
  EXPECT_FLOAT_EQ(free->GetRemaining(), 4.0f);
  EXPECT_EQ(free->GetText(), u"1");

  // Ready and purchasable: no countdown on either; then no free one left.
  hud.Shop({Entry(ids[5], true, true, 1, 1.0f, 0)});
  Second(*panel);
  EXPECT_FALSE(normal->IsCountingDown());
  EXPECT_FALSE(normal->HasFlag(XWin::kDisabled));
  EXPECT_FALSE(free->IsCountingDown());
  EXPECT_FALSE(free->HasFlag(XWin::kDisabled));
  // A count of 0 hides only the free twin; the normal button does not depend on the count.
  hud.Shop({Entry(ids[5], true, true, 0, 1.0f, 0)});
  Second(*panel);
  EXPECT_FALSE(Shown(free));
  EXPECT_TRUE(Shown(normal));

  // A purchasable entry has no countdown, whatever its readiness.
  hud.Shop({Entry(ids[5], true, true, 0, 0.2f, 9000)});
  Second(*panel);
  EXPECT_FALSE(normal->IsCountingDown());
}

TEST_F(ReinforcementPanel, TheLockOutRunsOnTheWallClockAndEndsAfterJustOverASecond) {
  hud.Shop({Entry(ids[0])});
  UIReinforcement* panel = MakePanel({});
  scripts.now = 0.0f;  // a lock at the clock's start is a lock too
  panel->Lock();
  EXPECT_TRUE(panel->HasFlag(XWin::kDisabled));
  scripts.now = 1.0f;
  panel->Run();
  EXPECT_TRUE(panel->HasFlag(XWin::kDisabled)) << "one second exactly is not more than one";
  scripts.now = 1.01f;
  panel->Run();
  EXPECT_FALSE(panel->HasFlag(XWin::kDisabled));
}

// The interface's two clocks apart: the game clock stands still while the game is paused (or runs
// faster than the wall clock at a higher game speed); the wall clock always runs.
struct TwoClocks : test::ScriptedGuiServices {
  // The flag picks the clock: the inherited now is the wall clock, game the other. Both move only
  // when the test writes to them, so they can drift apart at will.
  float GetTimeSeconds(bool wallClock) override { return wallClock ? now : game; }
  float game = 0.0f;
};

// The lock-out counts wall-clock seconds whatever the game clock does: paused, the panel comes back
// after just over a second all the same; with the game clock racing ahead it stays locked. The
// game clock stands behind the wall clock (the battle began later), as it does in a game.
TEST_F(ReinforcementPanel, TheLockOutRunsOnTheWallClockAlsoWhileTheGameIsPaused) {
  struct Case {
    const char* what;
    float gamePerSecond;  // game seconds per wall-clock second
  };
  for (const Case c : {Case{"paused", 0.0f}, Case{"ten times the speed", 10.0f}}) {
    SCOPED_TRACE(c.what);
    TwoClocks clocks;
    clocks.machine = &machine;
    // The 30 s between the clocks expose a mix of the two: a lock stamped at wall time 50 and
    // compared with game time 20 would not end here, and one stamped at 20 and compared with 50
    // would end at once.
    clocks.now = 50.0f;
    clocks.game = 20.0f;
    kv::XWinServices::Install(&clocks);
    hud.Shop({Entry(ids[0])});
    UIReinforcement* panel = MakePanel({});
    panel->Lock();
    ASSERT_TRUE(panel->HasFlag(XWin::kDisabled));
    // At 0.5 s of wall clock the fast game clock has already gone from 20 to 25; a lock-out
    // counting game seconds would have ended here. In the paused case the same mistake shows
    // below, where the panel would stay locked.
    for (const float wall : {0.5f, 1.0f}) {
      clocks.now = 50.0f + wall;
      clocks.game = 20.0f + wall * c.gamePerSecond;
      panel->Run();
      EXPECT_TRUE(panel->HasFlag(XWin::kDisabled)) << wall << " s of wall clock";
    }
    clocks.now = 51.01f;
    clocks.game = 20.0f + 1.01f * c.gamePerSecond;
    panel->Run();
    EXPECT_FALSE(panel->HasFlag(XWin::kDisabled));
    // The panel goes before the next case makes another one of the same name. The fixture's
    // services are then put back, because the local clocks die at the end of this pass and must
    // not stay installed.
    panel->Destroy();
    kv::XWinServices::Install(&scripts);
  }
}

TEST_F(ReinforcementPanel, TheCaptionIsThePriceWhenTheButtonIsMadeAndTheIconReplacesTheFace) {
  {
    std::lock_guard<std::recursive_mutex> guard(hud.properties.GetLock());
    // The caption's price comes from this counter, kept under the company's name. It has to be set
    // before MakePanel, since the caption is written when the button is made.
    hud.properties.SetNamedCounterForTests(kvString(u"Tanks"), 300);
  }
  hud.Shop({Entry(ids[0]), Entry(ids[1])});
  UIReinforcement* panel = MakePanel({});
  UIReinforcementCompanyCtrl* tanks = Button(*panel, u"ReinfButton.Tanks");
  ASSERT_NE(tanks, nullptr);
  EXPECT_EQ(tanks->GetText(), u"300");
  EXPECT_EQ(Button(*panel, u"ReinfButton.Riflemen")->GetText(), u"0") << "no price kept";
  const kv::kvSpriteLayer* face = tanks->NormalFace().FindLayer(0);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->textureName, u"data/GUI/Game/unit_icons/Tanks.dds");
  // The icon's source is 48 pixels wide, the same as the button.
  EXPECT_EQ(face->source.right, 48);
  const kv::kvSpriteLayer* unknown = Button(*panel, u"ReinfButton.Riflemen")->NormalFace().FindLayer(0);
  ASSERT_NE(unknown, nullptr);
  EXPECT_NE(unknown->textureName.find(u"_unknown"), std::u16string::npos) << "no icon file: the Lua face stays";

  {
    std::lock_guard<std::recursive_mutex> guard(hud.properties.GetLock());
    hud.properties.SetNamedCounterForTests(kvString(u"Tanks"), 450);
  }
  Second(*panel);
  EXPECT_EQ(tanks->GetText(), u"300") << "a price changed later is not shown";
}

TEST_F(ReinforcementPanel, AHoveredButtonAsksForItsPrototypeAndAClickActivatesItsKindAndCentresTheMouse) {
  hud.Shop({Entry(ids[0]), Entry(ids[6], true, true, 1)});
  UIReinforcement* companies = MakePanel({});
  UIReinforcement* support = MakePanel({{"shop_mode", variant::FromNarrow("support")}}, u"reinforcement_external");
  // MakePanel puts both panels at the same place; moving this one 300 pixels down keeps the mouse
  // input meant for one from landing on the other.
  support->Offset(0, 300);
  const kv::XRect r = Button(*companies, u"ReinfButton.Tanks")->GetRect();
  // The hover area is wider than the button: 3 pixels to the left and 5 above still count, 4 to
  // the left do not. Each Run over a hovered button asks once, so the second Run leaves the count
  // at 1.
  MoveMouse(r.left - 3, r.top - 5);  // just inside the widened rectangle
  companies->Run();
  ASSERT_EQ(hud.infos.size(), 1u);
  EXPECT_EQ(hud.infos[0], std::make_pair(100, ids[0]));
  MoveMouse(r.left - 4, r.top);
  companies->Run();
  EXPECT_EQ(hud.infos.size(), 1u);

  MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Press((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Release((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ASSERT_EQ(hud.tools.size(), 1u);
  // The tool is chosen by the button's kind; the prototype arrives as the plain id without the
  // kind bits, and the flags are 0 for a normal button.
  EXPECT_EQ(hud.tools[0], std::make_tuple(companies->GetTool(UIReinforcementCompanyCtrl::kCompany), ids[0], 0));
  ASSERT_EQ(hud.mouse.size(), 1u);
  // The middle of a 1280 x 800 screen, not of the button or the panel.
  EXPECT_EQ(hud.mouse[0], (kv::XPoint{640, 400}));

  const kv::XRect f = Button(*support, u"ReinfButtonFree.Howitzers")->GetRect();
  Press((f.left + f.right) / 2, (f.top + f.bottom) / 2);
  Release((f.left + f.right) / 2, (f.top + f.bottom) / 2);
  ASSERT_EQ(hud.tools.size(), 2u);
  // The free twin uses the same tool and id as a normal artillery button would; only the kFree
  // flag tells the HUD that it is a free one.
  EXPECT_EQ(hud.tools[1], std::make_tuple(support->GetTool(UIReinforcementCompanyCtrl::kArtillery), ids[6],
                                         UIReinforcementCompanyCtrl::kFree));
  EXPECT_EQ(hud.mouse.size(), 2u);
}

}  // namespace
