/*
 * Slides each child window between its home, the place it had when first recorded, and a slot in a
 * row beside the owner. Run only samples the clock; onDraw uses the last two samples to choose
 * each child's target, move it one step and draw the children in three layers. The positions are
 * kept as floats in m_entries, so fractions of a pixel are not lost between frames.
 */
#include "ui/Hud/UIAnimatedActionOwner.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "zorez/Text/kvVariant.h"
#include "zorez/XWin/XWinServices.h"

namespace {
float Now() { return kv::XWinServices::Get().GetTimeSeconds(true); }
}  // namespace

UIAnimatedActionOwner::UIAnimatedActionOwner(kv::XWin* parent, const kv::kvString& name)
    : kv::XWinLua(parent, name), m_previousTime(Now()), m_currentTime(m_previousTime) {}

void UIAnimatedActionOwner::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "direction") == 0) {
    m_direction = value.AsString() == u"right" ? 1 : -1;
    return;
  }
  kv::XWinLua::InitValue(key, value);
}

UIAnimatedActionOwner::Entry& UIAnimatedActionOwner::Record(kv::XWin* child) {
  // try_emplace leaves an existing entry alone, so a home is taken once, from where the child
  // stands at that moment. A child added later is recorded by the first onDraw that meets it.
  auto [it, made] = m_entries.try_emplace(child->GetId());
  if (made) {
    const kv::XRect& rect = child->GetRect();
    it->second.homeX = rect.left - m_rect.left;
    it->second.homeY = rect.top - m_rect.top;
    it->second.x = static_cast<float>(it->second.homeX);
    it->second.y = static_cast<float>(it->second.homeY);
  }
  return it->second;
}

void UIAnimatedActionOwner::onGUICreate() {
  kv::XWinLua::onGUICreate();
  m_entries.clear();
  for (kv::XWin* child : GetChildren()) Record(child);
}

bool UIAnimatedActionOwner::GetHome(const kv::XWin* child, int32_t& x, int32_t& y) const {
  const auto it = m_entries.find(child->GetId());
  if (it == m_entries.end()) return false;
  x = it->second.homeX;
  y = it->second.homeY;
  return true;
}

bool UIAnimatedActionOwner::Run() {
  m_previousTime = m_currentTime;
  m_currentTime = Now();
  return kv::XWinLua::Run();
}

void UIAnimatedActionOwner::onDraw() {
  if (!IsCreated()) onGUICreate();
  const float elapsed = m_currentTime - m_previousTime;
  const kv::XRect client = GetClientRect();
  std::vector<kv::XWin*> groups[3];  // moving unbound, resting bound, moving bound
  int32_t sum = 0;
  for (kv::XWin* child : GetChildren()) {
    Entry& entry = Record(child);
    const kv::XRect& rect = child->GetRect();
    const bool unbound = child->HasFlag(kDisabled);
    float targetX = static_cast<float>(entry.homeX);
    float targetY = static_cast<float>(entry.homeY);
    if (!unbound) {
      const int32_t width = rect.right - rect.left;
      int32_t x = 0;
      if (m_direction == 1) {
        // With client.right 200 and widths 40 and 30 the row starts at 200 and 240. To the left of
        // client.left 100 the same widths give 60 and 30, because there the width is added before
        // the position is taken.
        x = client.right + sum;
        sum += width;
      } else {
        sum += width;
        x = client.left - sum;
      }
      targetX = static_cast<float>(x - m_rect.left);
      targetY = static_cast<float>(client.top - m_rect.top);
    }
    const bool moving = entry.x != targetX || entry.y != targetY;
    if (moving) {
      const float dx = targetX - entry.x, dy = targetY - entry.y;
      const float distance = std::sqrt(dx * dx + dy * dy);
      const float stepX = elapsed * dx * kSpeed, stepY = elapsed * dy * kSpeed;
      // At 1/64 s a step covers half the way: 100 pixels leave 50, then 25. From 1/32 s on a step
      // would reach or pass the target, so the child is put exactly there, as it is within half a
      // pixel.
      if (std::sqrt(stepX * stepX + stepY * stepY) < distance && distance > 0.5f) {
        entry.x += stepX;
        entry.y += stepY;
      } else {
        entry.x = targetX;
        entry.y = targetY;
      }
      child->MoveTo(m_rect.left + static_cast<int32_t>(std::lround(entry.x)),
                    m_rect.top + static_cast<int32_t>(std::lround(entry.y)));
    }
    if (unbound) {
      // Hidden by the panel, still seen on its way home; not drawn once there.
      if (moving) groups[0].push_back(child);
    } else if (child->HasFlag(kVisible)) {
      groups[moving ? 2 : 1].push_back(child);
    }
  }
  // Tested after the loop, so the slide goes on even while nothing is drawn here.
  if (GetParent() != nullptr && GetParent()->HasFlag(kHasEffect)) return;
  for (const auto& group : groups) {
    for (kv::XWin* child : group) child->DrawAsChild();
  }
}
