#pragma once
// UISponger: a placeholder window ("MMSponger" in Lua screens, made by the main menu's control
// provider) through which a screen's layout adopts an existing window of the main menu: the Lua
// key "donor_name" names a window anywhere below the menu; the sponger takes it as its child and
// stands in the place of the donor's previous parent (its rectangles are that parent's). Lookups,
// hit tests and drawing are the donor's; the sponger neither moves, resizes nor lays itself out.
// Closing (or destroying) the sponger gives the donor back to its previous parent, at the end of
// its children, so the menu keeps the window.
// Without a donor (the name not found: one error record) the sponger answers for itself and
// closes alone.
// Rules: main thread. The donor and its previous parent are found by window id when used, so a
// window gone meanwhile is never touched.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIMainMenu;

class UISponger : public kv::XWinLua {
 public:
  UISponger(kv::XWin* parent, const kv::kvString& name, UIMainMenu* owner);
  ~UISponger() override;

  kv::kvString GetClassName() const override;
  void InitValue(const char* key, const kv::variant& value) override;
  // Marks the window created; no layout, no children from its table.
  void onGUICreate() override;
  void Close() override;
  kv::XWin* FindChildById(int32_t id, bool directOnly = false) override;
  kv::XWin* FindChildByName(const kv::kvString& name, bool directOnly) override;
  kv::XWin* HitTest(kv::XPoint point) override;
  void MoveTo(int32_t, int32_t) override {}
  void SetPosition(int32_t, int32_t) override {}
  void SetSize(int32_t, int32_t) override {}
  void onSize() override {}
  void Refresh() override {}
  kv::XRect GetClientRect() const override;
  kv::XRect GetBoundingRect(const kv::XRect* start) const override;
  void onDraw() override;

  kv::XWin* GetDonor() const;

 private:
  void GiveBack();

  UIMainMenu* m_owner;
  int32_t m_donorId = -1;
  int32_t m_previousParentId = -1;
};
