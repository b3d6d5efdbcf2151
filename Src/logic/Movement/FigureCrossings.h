#pragma once
// logic::FigureCrossings: the outline crossings of figure pairs, remembered by the pair's shapes.
// The placement searches grow the same houses and footprints again and again, pass after pass and
// at each clearance they alternate between; each pair of shapes has its crossings computed once
// and then copied, in the order the figures give them. A shape is what a figure's crossings read
// (its kind, box and outline: the grown corners of a polygon, a circle's centre and radius), so
// two figures with equal shapes, or one figure before and after it went back to a radius, share
// their entries, and a figure that changes gets a new shape and never an old answer.
// The record keeps its storage: a pass that meets no new shapes allocates nothing. It also keeps
// the shape each figure had when last asked about, so that a figure asked again is compared with
// that shape word by word instead of hashed and looked up; a figure that no longer matches it (or
// a new figure at a freed one's address) is looked up afresh.
// Rules: logic thread only. A shape id stays valid until clear(); whoever holds ids (the grown set
// of a search) drops them first. Lookups only; the record is never iterated, so its hashing order
// (and the figures' addresses) cannot reach the battle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logic/Core/GenerationTable.h"
#include "logic/Core/PointT.h"
#include "logic/Orders/Figure.h"

namespace logic {

class FigureCrossings {
 public:
  // The shape of a figure whose kind the record does not know: its pairs are always computed.
  static constexpr uint32_t kNoShape = UINT32_MAX;
  // The most shape words, crossing points and figures kept before full() asks for a clear().
  static constexpr size_t kMostWords = size_t(1) << 20;
  static constexpr size_t kMostPoints = size_t(1) << 20;
  static constexpr size_t kMostFigures = size_t(1) << 18;

  // Forgets every shape and pair.
  void clear();
  size_t pairs() const { return m_ranges.size(); }
  size_t shapes() const { return m_shapes.size(); }
  // Whether the record has outgrown its budget; the caller clears it where no id is held.
  bool full() const {
    return m_words.size() > kMostWords || m_points.size() > kMostPoints || m_byFigure.size() > kMostFigures;
  }

  // The id of the figure's shape as it is now: equal shapes, equal ids.
  uint32_t shapeOf(Figure& figure);
  // Appends to points what Figure::intersectWith(figure, other, points) appends; shape and
  // otherShape are what shapeOf gives for the two figures as they are now.
  void intersect(Figure& figure, uint32_t shape, Figure& other, uint32_t otherShape,
                 std::vector<common::PointT<float>>& points) {
    if (shape == kNoShape || otherShape == kNoShape) {
      Figure::intersectWith(figure, other, points);
      return;
    }
    // Almost every pair is found: looked up first, entered only when missing.
    const uint64_t pair = (static_cast<uint64_t>(shape) << 32) | otherShape;
    const Range* const range = m_ranges.find(pair);
    if (range == nullptr) {
      enter(figure, other, pair, points);
      return;
    }
    // Many pairs whose boxes overlap do not cross.
    if (range->count == 0) return;
    const common::PointT<float>* const from = m_points.data() + range->first;
    points.insert(points.end(), from, from + range->count);
  }

 private:
  struct Shape {
    uint32_t first = 0;  // its words in m_words
    uint32_t count = 0;
    uint32_t next = 0;   // 1 + the next shape of the same hash, 0 for none
  };
  struct KeyHash {
    uint64_t operator()(uint64_t key) const { return key; }
  };
  struct Range {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  // A figure's shape words where they lie: its leading words copied, then the outline's words
  // read in place.
  struct ShapeView {
    static constexpr size_t kMostHead = 8;
    uint32_t head[kMostHead];
    size_t headCount = 0;
    const void* tail = nullptr;
    size_t tailWords = 0;
    size_t size() const { return headCount + tailWords; }
  };
  // The figure's shape words; false for a kind the record does not know.
  static bool ViewOf(Figure& figure, ShapeView& view);
  bool sameWords(const Shape& shape, const ShapeView& view) const;
  // Computes the new pair's crossings onto points and files them under the pair's key.
  void enter(Figure& figure, Figure& other, uint64_t pair, std::vector<common::PointT<float>>& points);

  std::vector<uint32_t> m_words;  // every shape's words, shape after shape
  std::vector<Shape> m_shapes;
  GenerationTable<uint64_t, uint32_t, KeyHash> m_byHash;  // a hash of the words: 1 + the first shape
  GenerationTable<uint64_t, Range, KeyHash> m_ranges;     // by the two shape ids
  std::vector<common::PointT<float>> m_points;            // every pair's crossings, pair after pair
  std::vector<uint32_t> m_asked;                          // the words of the figure asked about
  GenerationTable<uint64_t, uint32_t, KeyHash> m_byFigure;  // by address: 1 + the shape last given
};

}  // namespace logic
