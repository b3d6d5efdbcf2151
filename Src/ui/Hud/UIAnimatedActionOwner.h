#pragma once
// UIAnimatedActionOwner: a row of order buttons that slide into place. The buttons the order
// panel binds line up one after the other beside the owner (direction "right": from its right
// edge on to the right; any other: from its left edge on to the left), the unbound ones (window
// flag 0x400) slide back to where the screen file put them; each step covers 32 times the frame's
// share of the way left, so the slide slows as it arrives.
// Rules: main thread only. Positions are kept relative to the owner, so moving the owner moves
// the row with it. The wall clock drives the slide: it runs on while the battle is paused.
#include <cstdint>
#include <map>

#include "zorez/XWin/XWinLua.h"

class UIAnimatedActionOwner : public kv::XWinLua {
 public:
  static constexpr float kSpeed = 32.0f;

  explicit UIAnimatedActionOwner(kv::XWin* parent = nullptr, const kv::kvString& name = kv::kvString());

  kv::kvString GetClassName() const override { return kv::kvString(u"UIAnimatedActionOwner"); }
  void InitValue(const char* key, const kv::variant& value) override;
  void onGUICreate() override;
  bool Run() override;
  void onDraw() override;

  int32_t GetDirection() const { return m_direction; }
  // The child's home, relative to the owner's top left corner; false for a child not recorded.
  bool GetHome(const kv::XWin* child, int32_t& x, int32_t& y) const;

 private:
  struct Entry {
    int32_t homeX = 0;
    int32_t homeY = 0;
    float x = 0.0f;  // the animated position, relative to the owner
    float y = 0.0f;
  };
  Entry& Record(kv::XWin* child);

  int32_t m_direction = 1;
  float m_previousTime = 0.0f;
  float m_currentTime = 0.0f;
  std::map<int32_t, Entry> m_entries;  // by child window id
};
