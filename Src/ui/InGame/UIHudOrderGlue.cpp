// The player HUD's services that the order tools and the formation preview use, in their plain
// form: the gatherers' executer, the battlefield and minimap tests, the ground pick and the enemy
// table. The minimap's map area and the playable zone's own tests come with their controls.
#include <mutex>

#include "dsp/Commands/InterfaceGraphic.h"
#include "ui/InGame/UICombatantHUDs.h"
#include "zorez/XWin/XWinMain.h"

UICombatantHuman::BaseGatherers_t::BaseGatherers_t(int32_t /*combatantIndex*/) : m_cursorTarget(&m_companies) {
  AddGatherer(&m_groups, 0.15f);
  AddGatherer(&m_companies, 0.25f);
  AddGatherer(&m_properties, 0.1f);
  AddGatherer(&m_countdowns, 0.5f);
}

UICombatantHuman::BaseGatherers_t::~BaseGatherers_t() { Retire(); }

bool UICombatantHuman::IsMinimapPoint(int32_t /*x*/, int32_t /*y*/) const { return false; }

crvVec3 UICombatantHuman::ScreenToWorld(int32_t x, int32_t y) const {
  crvVec3 point{-10000.0f, 0.0f, -10000.0f};
  if (dsp::InterfaceGraphic* back = dsp::InterfaceGraphic::Instance()) back->GetPickedLocation(&point, x, y);
  return point;
}

float UICombatantHuman::GetMinimapRotation() const {
  const auto* minimap = dynamic_cast<const UIMinimap*>(kv::XWin::FindById(m_minimap));
  return minimap != nullptr ? minimap->GetRotation() : 0.0f;
}

void UICombatantHuman::SetMinimapLayoutVisualizer(const logic::Layout* /*layout*/) {}

bool UICombatantHuman::IsPointOverMap(kv::XPoint point) const {
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return false;
  const kv::XWin* top = root->HitTest(point);
  if (top == this) return true;
  const auto* lua = dynamic_cast<const kv::XWinLua*>(top);
  return lua != nullptr && (lua->GetState() & kBattlefieldBit) != 0;
}

bool UICombatantHuman::IsInPlayableZone(float /*x*/, float /*z*/) const { return true; }

bool UICombatantHuman::IsCombatantMarked(int32_t combatantIndex) {
  gatherer::CombatProperties& properties = m_gatherers->GetCombatProperties();
  std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
  return properties.IsEnemy(combatantIndex, m_combatantId);
}
