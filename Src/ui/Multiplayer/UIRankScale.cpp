/*
 * Turns an army's rank table and the player's experience into a drawn ladder with hover hints.
 * InitValue loads the sprites, SetValue and SetArmy choose what is shown, and a draw passes sprite
 * sizes and values to LayOutRankScale, then paints the result. The same pass rewrites the hint
 * zones that GetHint searches, so hints follow the last completed layout.
 */
#include "ui/Multiplayer/UIRankScale.h"

#include <cstring>
#include <mutex>

#include "online/Online/gsEngine.h"
#include "ui/Multiplayer/TypedHintTexts.h"

namespace {

RankScaleSizes SizeOf(const kv::kvSpriteDesc& sprite) { return RankScaleSizes{sprite.GetWidth(), sprite.GetHeight()}; }

void Draw(kv::kvSpriteDesc& sprite, kv::kvGUIRenderer* renderer, const kv::XRect& rect) {
  sprite.DrawSimple(renderer, rect, 0xFFFFFFFFu);
}

}  // namespace

UIRankScale::UIRankScale(kv::XWin* parent, const kv::kvString& name) : kv::XWinLua(parent, name) {}

kv::kvString UIRankScale::GetClassName() const { return kv::kvString(u"UIRankScale"); }

void UIRankScale::SetValue(int32_t experience, int32_t rank) {
  m_nExperience = experience < 0 ? 0 : experience;
  m_nRank = rank;
}

void UIRankScale::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "sprite_rank_icon") == 0) {
    m_RankIcon[0].Set(value.AsString());
    // The other three frames are assigned from frame 0, so frame 0 has to be set before this loop.
    for (int32_t k = 1; k < 4; ++k) {
      m_RankIcon[k].Set(kv::kvString::Format(u"index:%d", k));
      m_RankIcon[k].Assign(m_RankIcon[0]);
    }
  } else if (std::strcmp(key, "sprite_rank_icon_current") == 0) {
    m_CurrentIcon[0].Set(value.AsString());
    m_CurrentIcon[1].Set(kv::kvString(u"index:1"));
    m_CurrentIcon[1].Assign(m_CurrentIcon[0]);
  } else if (std::strcmp(key, "sprite_cursor") == 0) {
    m_Cursor.Set(value.AsString());
  } else if (std::strcmp(key, "sprite_cursor_extra") == 0) {
    m_CursorExtra.Set(value.AsString());
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

const char16_t* UIRankScale::GetHint(kv::XPoint point) {
  for (const RankHintZone& zone : m_vZones) {
    const kv::XRect& r = zone.rect;
    // Right and bottom edges are exclusive: with zones spanning 10 to 20 and 20 to 30, x = 20
    // belongs to the second. The returned pointer refers to the zone's own string, which the next
    // completed draw rewrites.
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom && !zone.text.empty())
      return zone.text.c_str();
  }
  return kv::XWinLua::GetHint(point);
}

void UIRankScale::onSize() { kv::XWinLua::onSize(); }

void UIRankScale::onDraw() {
  DrawScale();
  kv::XWinLua::onDraw();
}

void UIRankScale::DrawScale() {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return;
  gs::LocableGuard hold(*engine);
  gs::StatService& stats = engine->GetStatService();
  // Both locks stay held to the end of the function, because army and the rank pointers in the
  // loop refer to the service's data.
  std::lock_guard<std::recursive_mutex> lock(stats.GetLock());
  const gs::StatData::ArmiesScopeData* armies = nullptr;
  if (stats.RequestArmiesData(&armies, false) != 3 || armies == nullptr) return;
  const gs::StatData::ArmyData* army = armies->GetArmy(m_nArmy);
  if (army == nullptr || army->Ranks.empty()) return;
  RankScaleInput input;
  input.rect = GetRect();
  for (int32_t k = 0; k < 4; ++k) input.rankIcon[k] = SizeOf(m_RankIcon[k]);
  for (int32_t k = 0; k < 2; ++k) input.currentIcon[k] = SizeOf(m_CurrentIcon[k]);
  input.cursor = SizeOf(m_Cursor);
  input.cursorExtra = SizeOf(m_CursorExtra);
  input.experience = m_nExperience;
  input.rank = m_nRank;
  // Computed even without a renderer, so the layout and hint zones stay current when nothing can
  // be painted.
  m_layout = LayOutRankScale(input, *army);
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer != nullptr && m_layout.cursorExtra) Draw(m_CursorExtra, renderer, *m_layout.cursorExtra);
  // Resized, not rebuilt: the texts' storage stays from frame to frame.
  m_vZones.resize(m_layout.zones.size());
  // The index serves as both zone number and rank number, so zones, icons and the army's ranks
  // must keep the same order.
  for (size_t i = 0; i < m_layout.zones.size(); ++i) {
    RankHintZone& zone = m_vZones[i];
    // Emptied before the skip below, so a rank without a used zone keeps no hint from an earlier
    // draw.
    zone.rect = kv::XRect{0, 0, 0, 0};
    zone.text.clear();
    const gs::StatData::ArmyRankData* rank = army->GetRank(static_cast<int32_t>(i));
    if (rank == nullptr || !m_layout.zones[i].used) continue;
    const RankScaleLayout::Icon& icon = m_layout.icons[i];
    // Painted just before its own rank's icon: with cursorRank 2 the order is icons 0 and 1,
    // cursor, icon 2, so where they overlap the cursor covers icon 1 and lies under icon 2.
    if (renderer != nullptr && m_layout.cursor && m_layout.cursorRank == static_cast<int32_t>(i))
      Draw(m_Cursor, renderer, *m_layout.cursor);
    if (renderer != nullptr) Draw(IconOf(icon), renderer, icon.rect);
    zone.rect = m_layout.zones[i].rect;
    zone.text = inet_hint::RankHint(rank->SmallImage, rank->RankName, rank->RankExp);
  }
}
