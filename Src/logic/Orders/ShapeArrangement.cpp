// The arrangement operations of the layout manager: recentre, separate and arrange a layout's
// shapes. They keep no state, take no lock and run on the thread that owns the layout.
#include <cmath>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/LayoutManager.h"

namespace logic::rule {

namespace {

// Brings h into [low, low + 2 pi) by whole turns, in a bounded number of steps however far h is.
float IntoTurn(float h, float low) { return WrapAngle(h, low + kTwoPi); }

// Distance of an angle difference around the circle.
float Circ(float x) {
  const float a = FloatAbs(x);
  return a <= kPi ? a : kTwoPi - a;
}

// Orders the ids by the key with the exchange sort the arrangement relies on: each later id
// whose key is strictly smaller than the one at k is swapped into k.
template <class Key>
void ExchangeSort(std::vector<int32_t>& ids, const Layout& layout, Key key) {
  for (size_t k = 0; k + 1 < ids.size(); ++k)
    for (size_t i = k + 1; i < ids.size(); ++i)
      if (key(*layout.getShape(ids[i])) < key(*layout.getShape(ids[k]))) std::swap(ids[i], ids[k]);
}

void MoveBy(Shape& shape, float dx, float dy) { shape.setPosition(shape.getX() + dx, shape.getY() + dy, shape.getDirection()); }

}  // namespace

void LayoutManager::RecentreLayout(Layout& layout) {
  const std::vector<int32_t> ids = layout.getCompanyIds();
  if (ids.empty()) return;
  float cx = 0.0f, cy = 0.0f, m1 = 0.0f, m2 = 0.0f;
  for (int32_t id : ids) {
    const Shape& s = *layout.getShape(id);
    cx += s.getX();
    cy += s.getY();
    m1 += IntoTurn(s.getDirection(), -kPi);
    m2 += IntoTurn(s.getDirection(), 0.0f);
  }
  const float n = static_cast<float>(ids.size());
  cx /= n;
  cy /= n;
  m1 /= n;
  m2 /= n;
  float d1 = 0.0f, d2 = 0.0f;
  for (int32_t id : ids) {
    const float h = layout.getShape(id)->getDirection();
    d1 += Circ(IntoTurn(h, -kPi) - m1);
    d2 += Circ(IntoTurn(h, 0.0f) - m2);
  }
  layout.transform(Position{cx, cy, d1 < d2 ? m1 : m2}, false);
}

void LayoutManager::SeparateShapes(Layout& layout, float g) {
  std::vector<int32_t> ids = layout.getCompanyIds();
  const size_t n = ids.size();
  auto at = [&](size_t k) -> Shape& { return *layout.getShape(ids[k]); };

  ExchangeSort(ids, layout, [](const Shape& s) { return s.getX() - s.getSize().x; });
  for (size_t j = 0; j + 1 < n; ++j) {
    for (size_t k = j + 1; k < n; ++k) {
      const Shape& p = at(j);
      const Shape& q = at(k);
      const float qRear = q.getX() - q.getSize().x;
      const float l = p.getX() + g - qRear;
      const float m = p.getY() + (p.getSize().y + q.getSize().y) / 2.0f + g - q.getY();
      const bool overlaps = qRear <= p.getX() && p.getY() - p.getSize().y / 2.0f <= q.getY() + q.getSize().y / 2.0f &&
                            p.getY() + p.getSize().y / 2.0f >= q.getY() - q.getSize().y / 2.0f;
      if ((overlaps && l <= m) || (k == j + 1 && qRear >= p.getX()))
        for (size_t r = k; r < n; ++r) MoveBy(at(r), l, 0.0f);
    }
  }

  ExchangeSort(ids, layout, [](const Shape& s) { return s.getY() - s.getSize().y / 2.0f; });
  for (size_t j = 0; j + 1 < n; ++j) {
    const Shape& p = at(j);
    const Shape& q = at(j + 1);
    const float t = p.getY() + (p.getSize().y + q.getSize().y) / 2.0f + g - q.getY();
    const float u = p.getX() + g - (q.getX() - q.getSize().x);
    const float pSide = p.getY() + p.getSize().y / 2.0f;
    const float qSide = q.getY() - q.getSize().y / 2.0f;
    const bool overlaps = pSide >= qSide && p.getX() - p.getSize().x <= q.getX() && q.getX() - q.getSize().x <= p.getX();
    if ((overlaps && u >= t) || pSide <= qSide)
      for (size_t r = j + 1; r < n; ++r) MoveBy(at(r), 0.0f, t);
  }
}

void LayoutManager::ArrangeShapes(Layout& layout) {
  const std::vector<int32_t> ids = layout.getCompanyIds();
  if (ids.empty()) return;
  layout.transform(Position{}, false);
  RecentreLayout(layout);
  const Position reference = layout.getReference();
  for (int32_t id : ids) {
    Shape& s = *layout.getShape(id);
    s.setPosition(s.getX(), s.getY(), reference.heading);
  }
  layout.transform(Position{reference.x, reference.y, 0.0f}, true);
  float largest = 0.0f;
  for (int32_t id : ids) {
    const Shape& s = *layout.getShape(id);
    largest = std::max(largest, FloatSqrt(s.getSize().x * s.getSize().y / static_cast<float>(s.getUnitCount() + 1.0f)));
  }
  SeparateShapes(layout, BattleRules::shapeSpacingFactor * largest);
  layout.transform(Position{reference.x, reference.y, reference.heading}, true);
  RecentreLayout(layout);
}

}  // namespace logic::rule
