// The company markers layer and the fire-range and hot-track controls: the markers' scale by
// camera distance and playable zone, the shrink geometry, the life-bar rows, what is drawn (tag or
// badge, colours and cells) and hovered (nearer markers win, none behind the camera), the stale
// records; the fire ranges' hover delay and hold, the attack tool's selected company, the
// hot-track masks with linked companies, and the one-unit fire range from its default weapon.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"

namespace {

using company_markers::Atlas;

constexpr int32_t kOwn = 0;
constexpr int32_t kAllied = 1;
constexpr int32_t kEnemy = 2;
constexpr uint32_t kOwnColour = 0xff30a030u;
constexpr uint32_t kEnemyColour = 0xffd03030u;

class FakeHud : public mission::MarkersHud {
 public:
  int32_t GetMarkersCombatant() const override { return kOwn; }
  bool FindMarkerCompany(int32_t company, bool includeInactive, mission::MarkerCompany* out) override {
    const std::lock_guard guard(lock);
    ++lookups;
    const auto found = companies.find(company);
    if (found == companies.end() || (found->second.inactive && !includeInactive)) return false;
    *out = found->second;
    return true;
  }
  std::recursive_mutex* GetMarkerCompaniesLock() override { return &lock; }
  float GetMarkerCountdown(int32_t company) override {
    const auto found = countdowns.find(company);
    return found != countdowns.end() ? found->second : 0.0f;
  }
  const CursorTargetInfo& GetMarkerCursorTarget() override { return cursor; }
  const std::vector<int32_t>& GetMarkerSelection() const override { return selection; }
  bool IsAttackToolActive() const override { return attackTool; }
  bool AreAllies(int32_t a, int32_t b) override { return a == b || (a == kAllied && b == kOwn); }
  bool IsMarkerInPlayableZone(float x, float /*z*/) const override { return !zone || x < 0.0f; }
  uint32_t GetCompanyMarkerColour(int32_t combatant) const override {
    return combatant == kOwn ? kOwnColour : kEnemyColour;
  }

  std::recursive_mutex lock;
  std::map<int32_t, mission::MarkerCompany> companies;
  std::map<int32_t, float> countdowns;
  CursorTargetInfo cursor{nullptr};
  std::vector<int32_t> selection;
  bool attackTool = false;
  bool zone = false;
  int32_t lookups = 0;
};

// Straight down +z from the origin: screen (400 + x, 300 - y), in front with depth 0.5.
class Projecting : public test::NullGraphics {
 public:
  crvVec3* GetScreenPosition(crvVec3* out, float x, float y, float z) override {
    *out = {400.0f + x, 300.0f - y, z > 0.0f ? 0.5f : 2.0f};
    ++projections;
    return out;
  }
  float GetHeight(float /*x*/, float /*z*/) override { return 0.0f; }
  int32_t projections = 0;
};

class PlacedItem : public dsp::UnitController {
 public:
  explicit PlacedItem(crvVec3 at) : m_at(at) {}
  const crvVec3* GetPosition() override { return &m_at; }
  void SetFireRangeParams(float minRange, float maxRange, float sector) override {
    figure = {minRange, maxRange, sector};
  }
  crvVec3 m_at;
  crvVec3 figure{-1.0f, -1.0f, -1.0f};
};

struct Sprite {
  Atlas atlas;
  crvVec3 at;
  kv::kvGUIRect destination;
  kv::kvGUIRect source;
  uint32_t colour;
};

class RecordingMarkers : public UIFloatingMarkersCtrl {
 public:
  using UIFloatingMarkersCtrl::UIFloatingMarkersCtrl;
  void DrawSprite(Atlas atlas, int32_t, const crvVec3& at, float, const kv::kvGUIRect& destination,
                  const kv::kvGUIRect& source, uint32_t colour) override {
    sprites.push_back({atlas, at, destination, source, colour});
  }
  kv::XPoint CursorPosition() const override { return cursor; }
  crvVec3 CameraPosition() const override { return {0.0f, 0.0f, 0.0f}; }
  bool HasIcon(int32_t) override { return false; }
  std::vector<Sprite> Of(Atlas atlas) const {
    std::vector<Sprite> out;
    for (const Sprite& s : sprites)
      if (s.atlas == atlas) out.push_back(s);
    return out;
  }
  std::vector<Sprite> sprites;
  kv::XPoint cursor{-1000, -1000};
};

class CompanyMarkers : public testing::Test {
 protected:
  CompanyMarkers() {
    hud.cursor.m_companyID = -1;
    markers = new RecordingMarkers(root.get(), &hud, &graphics, &dispatcher);
    markers->ModifyFlags(kv::XWin::kVisible, 0);
  }
  // Deleting a window leaves its children: Close takes the tree.
  ~CompanyMarkers() override { root.release()->Close(); }
  // A company of the combatant with one unit entity per point.
  void AddCompany(int32_t company, int32_t combatant, std::vector<crvVec3> points, float health = 1.0f) {
    hud.companies[company].health = health;
    for (const crvVec3& at : points) {
      auto entity = std::make_unique<dsp::UnitEntity>();
      entity->m_companyID = company;
      entity->m_combatantID = combatant;
      auto* item = new PlacedItem(at);
      delete entity->SetItemController(item);
      ASSERT_NE(dispatcher.AddUnitEntity(std::move(entity), nextUnit), nullptr);
      items[nextUnit++] = item;
    }
  }
  void Frame() {
    markers->sprites.clear();
    markers->onDraw();
  }

  std::unique_ptr<kv::XWin> root = std::make_unique<kv::XWin>(nullptr, kv::kvString(u"hud"));
  FakeHud hud;
  Projecting graphics;
  dsp::CmdDispatcher dispatcher;
  RecordingMarkers* markers = nullptr;
  std::map<int32_t, PlacedItem*> items;
  int32_t nextUnit = 0;
};

TEST(CompanyMarkerGeometry, ScaleByOwnerZoneAndDistance) {
  struct Row {
    bool own;
    bool inside;
    float distance;
    float scale;
  };
  const Row rows[] = {
      {true, false, 1000.0f, 1.0f},  // own company
      {false, true, 1000.0f, 1.0f},  // another's inside the zone (or no zone)
      {false, false, 299.0f, 1.0f},  {false, false, 311.5f, 0.5f},
      {false, false, 323.0f, 0.0f},  {false, false, 400.0f, 0.0f},
  };
  for (const Row& row : rows)
    EXPECT_NEAR(company_markers::Scale(row.own, row.inside, row.distance), row.scale, 1e-5f) << row.distance;
}

TEST(CompanyMarkerGeometry, ShrinkKeepsTheCentreAndTheBottom) {
  const kv::kvGUIRect rect{100, 40, 200, 80};
  const kv::kvGUIRect half = company_markers::Shrink(rect, 0.5f);
  EXPECT_EQ(half.left, 125);
  EXPECT_EQ(half.right, 175);
  EXPECT_EQ(half.top, 60);
  EXPECT_EQ(half.bottom, 80);
  const kv::kvGUIRect full = company_markers::Shrink(rect, 1.0f);
  EXPECT_EQ(full.left, 100);
  EXPECT_EQ(full.top, 40);
}

TEST(CompanyMarkerGeometry, LifeBarRowsStayInTheAtlas) {
  EXPECT_EQ(company_markers::LifeBarRow(1.0f), 0);
  EXPECT_EQ(company_markers::LifeBarRow(0.55f), 4);
  // A fraction of 0 asked for row 10 and one above 1 for negative rows: both lie outside the
  // atlas's ten rows.
  EXPECT_EQ(company_markers::LifeBarRow(0.0f), 9);
  EXPECT_EQ(company_markers::LifeBarRow(-0.5f), 9);
  EXPECT_EQ(company_markers::LifeBarRow(1.2f), 0);
  EXPECT_EQ(company_markers::LifeBarRow(1e30f), 0);
}

TEST_F(CompanyMarkers, TagsInTheOwnersColourAtTheAveragePoint) {
  AddCompany(1, kOwn, {{0, 0, 10}, {20, 0, 30}});
  AddCompany(2, kEnemy, {{50, 0, 100}});
  Frame();
  const std::vector<Sprite> tags = markers->Of(Atlas::kMarker);
  ASSERT_EQ(tags.size(), 2u);
  ASSERT_EQ(markers->sprites.size(), 2u);
  // Farther first: the enemy (distance 112) before the own company (distance about 22).
  EXPECT_EQ(tags[0].colour, kEnemyColour);
  EXPECT_EQ(tags[1].colour, kOwnColour);
  const Sprite& own = tags[1];
  EXPECT_FLOAT_EQ(own.at.x, 10.0f);
  EXPECT_FLOAT_EQ(own.at.z, 20.0f);
  // Projected 3 over the ground: (410, 297); the 13 x 7 tag stands on it.
  EXPECT_EQ(own.destination.left, 404);
  EXPECT_EQ(own.destination.top, 290);
  EXPECT_EQ(own.destination.right, 417);
  EXPECT_EQ(own.destination.bottom, 297);
  EXPECT_EQ(own.source.left, 40);
  EXPECT_EQ(own.source.top, 23);
  EXPECT_EQ(own.source.right, 53);
  EXPECT_EQ(own.source.bottom, 30);
  EXPECT_EQ(graphics.projections, 2) << "one projection per company, not per unit";
}

TEST_F(CompanyMarkers, TheHoveredCompanyGetsTheBadgeWithLifeBarAndCountdown) {
  AddCompany(3, kEnemy, {{0, 0, 50}}, 0.55f);
  hud.cursor.m_companyID = 3;
  hud.countdowns[3] = 0.5f;
  Frame();
  const std::vector<Sprite> cells = markers->Of(Atlas::kMarker);
  ASSERT_EQ(cells.size(), 2u);
  // Cell 0 in white, then cell 1 in the owner's colour, 31 x 30 with (400, 297) at (15, 30).
  EXPECT_EQ(cells[0].source.left, 0);
  EXPECT_EQ(cells[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(cells[1].source.left, 31);
  EXPECT_EQ(cells[1].source.right, 62);
  EXPECT_EQ(cells[1].colour, kEnemyColour);
  EXPECT_EQ(cells[0].destination.left, 385);
  EXPECT_EQ(cells[0].destination.top, 267);
  EXPECT_EQ(cells[0].destination.right, 416);
  EXPECT_EQ(cells[0].destination.bottom, 297);
  const std::vector<Sprite> life = markers->Of(Atlas::kLifeBar);
  ASSERT_EQ(life.size(), 1u);
  EXPECT_EQ(life[0].source.top, 84);
  EXPECT_EQ(life[0].source.bottom, 105);
  EXPECT_EQ(life[0].destination.left, 386);
  EXPECT_EQ(life[0].destination.top, 268);
  EXPECT_EQ(life[0].destination.right, 415);
  const std::vector<Sprite> countdown = markers->Of(Atlas::kCountdown);
  ASSERT_EQ(countdown.size(), 1u);
  EXPECT_EQ(countdown[0].source.right, 15);
  EXPECT_EQ(countdown[0].destination.left, 385);
  EXPECT_EQ(countdown[0].destination.right, 400);

  // Health 0 and above 1 stay on the atlas's rows.
  for (const auto& [health, row] : {std::pair{0.0f, 9}, std::pair{1.0f, 0}, std::pair{1.2f, 0}}) {
    hud.companies[3].health = health;
    Frame();
    ASSERT_EQ(markers->Of(Atlas::kLifeBar).size(), 1u);
    EXPECT_EQ(markers->Of(Atlas::kLifeBar)[0].source.top, row * 21) << health;
  }
  // The hot-track state's flag: no company counts as under the cursor.
  hud.cursor.m_controlTaken = true;
  Frame();
  EXPECT_TRUE(markers->Of(Atlas::kLifeBar).empty());
}

TEST_F(CompanyMarkers, SelectedCompaniesUseTheWhiteTagAndCellTwo) {
  AddCompany(4, kOwn, {{0, 0, 50}});
  dispatcher.GetUnitEntity(0)->m_Attachments = dsp::UnitEntity::kSelected;
  Frame();
  ASSERT_EQ(markers->sprites.size(), 1u);
  EXPECT_EQ(markers->sprites[0].source.left, 71);
  EXPECT_EQ(markers->sprites[0].colour, 0xFFFFFFFFu);
  markers->SetAllLarge(true);
  Frame();
  const std::vector<Sprite> cells = markers->Of(Atlas::kMarker);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[1].source.left, 62);
  EXPECT_EQ(cells[1].colour, 0xFFFFFFFFu);
}

TEST_F(CompanyMarkers, AllLargeDrawsNoTag) {
  AddCompany(1, kOwn, {{0, 0, 40}});
  AddCompany(2, kEnemy, {{30, 0, 60}});
  markers->SetAllLarge(true);
  Frame();
  for (const Sprite& s : markers->Of(Atlas::kMarker)) EXPECT_NE(s.source.top, 23) << "a tag was drawn";
  EXPECT_EQ(markers->Of(Atlas::kLifeBar).size(), 2u);
}

TEST_F(CompanyMarkers, BehindTheCameraNeitherDrawnNorHovered) {
  AddCompany(5, kEnemy, {{0, 0, -40}, {4, 0, -60}});
  markers->cursor = {400, 297};
  Frame();
  EXPECT_TRUE(markers->sprites.empty());
  EXPECT_EQ(markers->GetHoveredCompany(), -1);
}

TEST_F(CompanyMarkers, TheNearerOfTwoOverlappingBadgesIsDrawnLastAndHovered) {
  AddCompany(6, kEnemy, {{0, 0, 50}});
  AddCompany(7, kEnemy, {{2, 0, 20}});
  markers->SetAllLarge(true);
  markers->cursor = {400, 290};
  Frame();
  const std::vector<Sprite> life = markers->Of(Atlas::kLifeBar);
  ASSERT_EQ(life.size(), 2u);
  EXPECT_FLOAT_EQ(life[1].at.z, 20.0f) << "the nearer badge comes last";
  EXPECT_EQ(markers->GetHoveredCompany(), 7);
  // Hidden, the control reports no company.
  markers->ModifyFlags(0, kv::XWin::kVisible);
  EXPECT_EQ(markers->GetHoveredCompany(), -1);
}

TEST_F(CompanyMarkers, DistantEnemiesOutsideTheZoneShrinkAndVanish) {
  hud.zone = true;
  AddCompany(8, kEnemy, {{0, 0, 311.5f}});   // outside (x >= 0): half size
  AddCompany(9, kEnemy, {{-1, 0, 400}});     // inside the zone: full size
  AddCompany(10, kEnemy, {{5, 0, 330}});     // outside and too far: not drawn
  AddCompany(11, kOwn, {{10, 0, 500}});      // own: full size
  markers->cursor = {400, 297};
  Frame();
  ASSERT_EQ(markers->sprites.size(), 3u);
  std::map<float, kv::kvGUIRect> byDepth;
  for (const Sprite& s : markers->sprites) byDepth[s.at.z] = s.destination;
  EXPECT_EQ(byDepth.count(330.0f), 0u);
  const kv::kvGUIRect& half = byDepth.at(311.5f);
  EXPECT_EQ(half.right - half.left, 6);
  EXPECT_EQ(half.bottom - half.top, 3);
  EXPECT_EQ(half.bottom, 297);
  EXPECT_EQ(byDepth.at(400.0f).right - byDepth.at(400.0f).left, 13);
  EXPECT_EQ(byDepth.at(500.0f).right - byDepth.at(500.0f).left, 13);
  // The shrunk tag is still hovered over its full-size rectangle.
  EXPECT_EQ(markers->GetHoveredCompany(), 8);
}

// The drawing order starts from the last frame's: whatever moved, the markers come farthest
// first: the same scene, every company turned around (more than the insertion sort may move), a
// neighbour pair swapped, a company added and one gone.
TEST_F(CompanyMarkers, TheMarkersComeFarthestFirstWhateverMovedSinceTheLastFrame) {
  constexpr int32_t kCount = 40;
  for (int32_t c = 0; c < kCount; ++c) AddCompany(100 + c, kOwn, {{static_cast<float>(c % 5), 0, 10.0f + c}});
  const auto farthestFirst = [this](size_t expected) {
    Frame();
    const std::vector<Sprite> tags = markers->Of(Atlas::kMarker);
    EXPECT_EQ(tags.size(), expected);
    for (size_t i = 1; i < tags.size(); ++i) EXPECT_GE(tags[i - 1].at.z, tags[i].at.z) << "at " << i;
  };
  farthestFirst(kCount);
  farthestFirst(kCount);
  for (int32_t c = 0; c < kCount; ++c) items[c]->m_at.z = 60.0f - static_cast<float>(c);
  farthestFirst(kCount);
  std::swap(items[10]->m_at, items[11]->m_at);
  farthestFirst(kCount);
  AddCompany(200, kOwn, {{0, 0, 35.5f}});
  dispatcher.DestroyUnitEntity(20);
  Frame();  // company 120 has no unit left: its record goes after this frame
  farthestFirst(kCount);
}

TEST_F(CompanyMarkers, CompaniesWithoutMarkersAndStaleRecords) {
  AddCompany(12, kOwn, {{0, 0, 40}});
  AddCompany(13, kOwn, {{10, 0, 40}});
  AddCompany(14, kOwn, {{20, 0, 40}});
  AddCompany(15, kOwn, {{30, 0, 40}});
  hud.companies[15].flags = mission::MarkerCompany::kNoMarker;
  Frame();
  EXPECT_EQ(markers->GetRecordCount(), 3u);
  EXPECT_EQ(markers->sprites.size(), 3u);
  const int32_t lookups = hud.lookups;
  Frame();
  // Known records are looked up once each for drawing; the flagged company again for a record.
  EXPECT_EQ(hud.lookups - lookups, 4);
  // An inactive company keeps its record but is not drawn.
  hud.companies[14].inactive = true;
  Frame();
  EXPECT_EQ(markers->sprites.size(), 2u);
  // Two companies lose their units: their records go one a frame.
  dispatcher.DestroyUnitEntity(0);
  dispatcher.DestroyUnitEntity(1);
  Frame();
  EXPECT_EQ(markers->GetRecordCount(), 2u);
  Frame();
  EXPECT_EQ(markers->GetRecordCount(), 1u);
  EXPECT_NE(markers->FindRecord(14), nullptr);
}

// ---- Fire ranges and hot track ----

class HotTrack : public testing::Test {
 protected:
  HotTrack() {
    root->ModifyFlags(kv::XWin::kVisible, 0);
    ranges = new UIFireRangesCtrl(root.get(), kv::kvString(u"fireRanges"), &hud, [this] { return now; }, &dispatcher);
    ranges->ModifyFlags(kv::XWin::kVisible, 0);
    track = new UIUnitsHotTrackCtrl(root.get(), &hud, [this] { return now; }, &dispatcher);
    for (int32_t company = 1; company <= 4; ++company) {
      hud.companies[company] = {};
      for (int32_t i = 0; i < 2; ++i) {
        auto entity = std::make_unique<dsp::UnitEntity>();
        entity->m_companyID = company;
        EXPECT_NE(dispatcher.AddUnitEntity(std::move(entity), company * 10 + i), nullptr);
      }
    }
  }
  ~HotTrack() override { root.release()->Close(); }
  int32_t Flags(int32_t company) const { return dispatcher.GetUnitEntity(company * 10)->m_Attachments; }
  void Hover(int32_t company, int32_t combatant = kEnemy) {
    hud.cursor.m_companyID = company;
    hud.cursor.m_combatantID = company == -1 ? -1 : combatant;
  }
  // Runs the controls every 0.05 s up to the time.
  void RunTo(float until) {
    for (; now < until - 1e-4f; now += 0.05f) {
      ranges->Run();
      track->Run();
    }
  }

  std::unique_ptr<kv::XWin> root = std::make_unique<kv::XWin>(nullptr, kv::kvString(u"hud"));
  FakeHud hud;
  dsp::CmdDispatcher dispatcher;
  UIFireRangesCtrl* ranges = nullptr;
  UIUnitsHotTrackCtrl* track = nullptr;
  float now = 10.0f;
};

TEST_F(HotTrack, FireRangesShowAfterARestAndStayAfterTheCursorLeaves) {
  RunTo(10.5f);
  // A quick sweep over two companies: nothing.
  Hover(1);
  RunTo(10.6f);
  Hover(2);
  RunTo(10.65f);
  Hover(-1);
  RunTo(11.5f);
  EXPECT_EQ(Flags(1) & 4, 0);
  EXPECT_EQ(Flags(2) & 4, 0);
  // A rest of 0.2 s shows the rings of both units.
  Hover(3);
  RunTo(11.65f);
  EXPECT_EQ(Flags(3) & 4, 0) << "not before 0.2 s";
  RunTo(11.8f);
  EXPECT_EQ(Flags(3) & 4, 4);
  EXPECT_EQ(dispatcher.GetUnitEntity(31)->m_Attachments & 4, 4);
  // They stay 1.0 s after the cursor leaves.
  Hover(-1);
  RunTo(12.7f);
  EXPECT_EQ(Flags(3) & 4, 4);
  RunTo(12.9f);
  EXPECT_EQ(Flags(3) & 4, 0);
  // A new company replaces the shown one 1.0 s after the change.
  Hover(1);
  RunTo(13.5f);
  ASSERT_EQ(Flags(1) & 4, 4);
  Hover(2);
  RunTo(14.4f);
  EXPECT_EQ(Flags(1) & 4, 4);
  EXPECT_EQ(Flags(2) & 4, 0);
  RunTo(14.6f);
  EXPECT_EQ(Flags(1) & 4, 0);
  EXPECT_EQ(Flags(2) & 4, 4);
  // Clear takes them away at once; hidden, the control changes nothing.
  ranges->Clear();
  EXPECT_EQ(Flags(2) & 4, 0);
  EXPECT_EQ(ranges->GetTarget(), -1);
  ranges->ModifyFlags(0, kv::XWin::kVisible);
  RunTo(16.0f);
  EXPECT_EQ(Flags(2) & 4, 0);
}

TEST_F(HotTrack, TheAttackToolKeepsTheSelectedCompanysRings) {
  hud.selection = {4};
  hud.attackTool = true;
  RunTo(10.5f);
  EXPECT_EQ(Flags(4) & 4, 4);
  Hover(1);
  RunTo(13.0f);
  EXPECT_EQ(Flags(4) & 4, 4);
  EXPECT_EQ(Flags(1) & 4, 0);
  // Companies flagged for no fire ranges show none.
  hud.companies[4].flags = mission::MarkerCompany::kNoFireRanges;
  RunTo(14.5f);
  EXPECT_EQ(Flags(4) & 4, 0);
  // Two selected: the cursor decides again.
  hud.selection = {2, 3};
  RunTo(16.0f);
  EXPECT_EQ(Flags(1) & 4, 4);
}

TEST_F(HotTrack, HighlightMasksByOwnerAndLeavingUnselectsEveryBit) {
  struct Row {
    int32_t company;
    int32_t combatant;
    int32_t mask;
  };
  const Row rows[] = {{1, kOwn, 0x2}, {2, kAllied, 0x102}, {3, kEnemy, 0x202}};
  for (const Row& row : rows) {
    Hover(row.company, row.combatant);
    RunTo(now + 0.3f);
    EXPECT_EQ(Flags(row.company) & 0x302, row.mask) << row.company;
    Hover(-1);
    RunTo(now + 0.3f);
    EXPECT_EQ(Flags(row.company) & 0x302, 0) << row.company;
  }
  // An own company that is inactive in the gatherer is highlighted as an ally's.
  hud.companies[1].inactive = true;
  Hover(1, kOwn);
  RunTo(now + 0.3f);
  EXPECT_EQ(Flags(1) & 0x302, 0x102);
  track->Clear();
  EXPECT_EQ(Flags(1) & 0x302, 0);
}

TEST_F(HotTrack, ATransportHighlightsItsLinkedCompanyToo) {
  hud.companies[2].flags = mission::MarkerCompany::kLinked;
  hud.companies[2].linkedCompany = 4;
  Hover(2);
  RunTo(10.3f);
  EXPECT_EQ(Flags(2) & 0x302, 0x202);
  EXPECT_EQ(Flags(4) & 0x302, 0x202);
  EXPECT_EQ(Flags(1) & 0x302, 0);
  Hover(1);
  RunTo(10.6f);
  EXPECT_EQ(Flags(2) & 0x302, 0);
  EXPECT_EQ(Flags(4) & 0x302, 0);
  EXPECT_EQ(Flags(1) & 0x302, 0x202);
}

TEST(FireRangeCtrl, OneUnitsFigureFromItsDefaultWeapon) {
  auto gun = std::make_unique<logic::UnitWeaponInfo>();
  gun->min_range = 5.0f;
  gun->max_range = 120.0f;
  gun->fire_sector = 0.5f;
  const logic::UnitWeaponInfo* weapon = logic::RegisterWeaponPrototype(std::move(gun));
  auto kind = std::make_unique<logic::UnitPrototype>();
  kind->m_states.emplace_back();
  kind->m_states.back().m_weapons.emplace_back();
  kind->m_states.back().m_weapons.back().m_pWeapon = weapon;
  kind->m_primaryState = 0;
  const logic::UnitPrototype* prototype = logic::RegisterUnitPrototype(std::move(kind));
  ASSERT_NE(prototype, nullptr);

  FakeHud hud;
  dsp::CmdDispatcher dispatcher;
  std::vector<PlacedItem*> items;
  for (int32_t id = 1; id <= 2; ++id) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = 1;
    entity->m_prototypeID = prototype->prototypeID;
    items.push_back(new PlacedItem({0, 0, 0}));
    delete entity->SetItemController(items.back());
    ASSERT_NE(dispatcher.AddUnitEntity(std::move(entity), id), nullptr);
  }
  auto root = std::make_unique<kv::XWin>(nullptr, kv::kvString(u"hud"));
  root->ModifyFlags(kv::XWin::kVisible, 0);
  auto* single = new UIFireRangeCtrl(root.get(), &hud, &dispatcher);
  single->ModifyFlags(kv::XWin::kVisible, 0);
  EXPECT_EQ(single->GetWindowName(), kv::kvString(u"FireRangesCtrl"));

  hud.cursor.m_entityID = 1;
  single->Run();
  EXPECT_EQ(dispatcher.GetUnitEntity(1)->m_Attachments & 4, 4);
  EXPECT_FLOAT_EQ(items[0]->figure.x, 5.0f);
  EXPECT_FLOAT_EQ(items[0]->figure.y, 120.0f);
  EXPECT_FLOAT_EQ(items[0]->figure.z, 1.0f);
  // Another unit: the first loses its rings at once.
  hud.cursor.m_entityID = 2;
  single->Run();
  EXPECT_EQ(dispatcher.GetUnitEntity(1)->m_Attachments & 4, 0);
  EXPECT_EQ(dispatcher.GetUnitEntity(2)->m_Attachments & 4, 4);
  // The hot-track flag means no unit; a hidden HUD shows none.
  hud.cursor.m_controlTaken = true;
  single->Run();
  EXPECT_EQ(dispatcher.GetUnitEntity(2)->m_Attachments & 4, 0);
  hud.cursor.m_controlTaken = false;
  root->ModifyFlags(0, kv::XWin::kVisible);
  single->Run();
  EXPECT_EQ(dispatcher.GetUnitEntity(2)->m_Attachments & 4, 0);
  root->ModifyFlags(kv::XWin::kVisible, 0);
  single->Run();
  EXPECT_EQ(dispatcher.GetUnitEntity(2)->m_Attachments & 4, 4);
  root.release()->Close();
}

}  // namespace
