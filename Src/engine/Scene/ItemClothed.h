#pragma once
// crv::ItemClothed: an item whose geometry has cloth states (GeometryNodeClothed.h): all its
// geometry nodes show one state together, and a new item picks one at random (a cosmetic draw,
// engine/Core/CosmeticRandom.h) unless it is placed like another item of as many states.
// Rules: main thread; reference counted.
#include <cstdint>

#include "engine/Core/ClassIds.h"
#include "engine/Scene/Item.h"

namespace crv {

class ItemClothed : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::ItemClothed";
  // Saved: the crv::Item part, the variant count and the current variant (uint32 each).
  void serialize(kv::Archive& ar) override;
  ItemClothed() { setType(CRV_ITEM_CLOTHED); }

  // The base operation, then the largest state count of the geometry and, with two or more
  // states, a random state.
  void insertNodesTree(Node1* root) override;
  // The base operation, then the other item's state when it has as many states, else (with two
  // or more) a random one.
  void placeAt(Item* other, int32_t mode) override;

  uint32_t getClothStateCount() const { return m_clothStateCount; }
  // Every geometry node takes the state; a state at or past the count is ignored.
  void setClothState(int32_t index);
  int32_t getClothState() const { return m_clothState; }
  // The item's variants are its cloth states.
  int32_t getVariantCount() const override { return static_cast<int32_t>(m_clothStateCount); }
  void setVariant(int32_t index) override { setClothState(index); }
  int32_t getVariant() const override { return m_clothState; }

 private:
  void chooseRandomState();

  uint32_t m_clothStateCount = 0;
  int32_t m_clothState = 0;
};

}  // namespace crv
