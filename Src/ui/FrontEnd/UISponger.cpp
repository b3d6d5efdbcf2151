/*
 * Borrows a window of the main menu and answers for it while this one is open. InitValue moves the
 * donor from its parent to here and remembers both by id; the lookups, hit test and drawing then
 * go to the donor, and the rectangles come from its previous parent. GiveBack reverses the move
 * and is shared by InitValue, Close and the destructor.
 */
#include "ui/FrontEnd/UISponger.h"

#include <cstring>

#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Log/kvLog.h"

UISponger::UISponger(kv::XWin* parent, const kv::kvString& name, UIMainMenu* owner)
    : kv::XWinLua(parent, name), m_owner(owner) {
  ModifyFlags(kTabStop, 0);
}

// Runs before the base destructor, while the donor is still a child that can be handed back.
UISponger::~UISponger() { GiveBack(); }

kv::kvString UISponger::GetClassName() const { return kv::kvString(u"UISponger"); }

kv::XWin* UISponger::GetDonor() const { return m_donorId >= 0 ? kv::XWin::FindById(m_donorId) : nullptr; }

void UISponger::InitValue(const char* key, const kv::variant& value) {
  if (key == nullptr || std::strcmp(key, "donor_name") != 0) {
    kv::XWinLua::InitValue(key, value);
    return;
  }
  const kv::kvString name = value.AsString();
  kv::XWin* donor = m_owner != nullptr ? m_owner->FindChildByName(name, false) : nullptr;
  if (donor == nullptr || donor == this) {
    kv::kvLog::Error(u"UISponger::InitValue: UI '%s' not found", name.c_str());
    return;
  }
  // Returns an earlier donor before the new parent is read. If the same donor is named twice, its
  // remembered parent is therefore the menu's window and not this one.
  GiveBack();
  kv::XWin* previous = donor->GetParent();
  if (previous != nullptr) previous->RemoveChild(donor);
  // One window in one child list: the donor moves here and goes back on close.
  InsertChild(donor, true);
  m_donorId = donor->GetId();
  m_previousParentId = previous != nullptr ? previous->GetId() : -1;
}

void UISponger::onGUICreate() { MarkCreated(); }

void UISponger::GiveBack() {
  kv::XWin* donor = GetDonor();
  kv::XWin* previous = m_previousParentId >= 0 ? kv::XWin::FindById(m_previousParentId) : nullptr;
  // The ids are cleared first, so a second call, as from the destructor after Close, does nothing.
  m_donorId = -1;
  m_previousParentId = -1;
  // A donor that has since moved to another parent is left there.
  if (donor == nullptr || donor->GetParent() != this) return;
  RemoveChild(donor);
  if (previous != nullptr) previous->InsertChild(donor, true);
}

void UISponger::Close() {
  GiveBack();
  kv::XWinLua::Close();
}

kv::XWin* UISponger::FindChildById(int32_t id, bool directOnly) {
  kv::XWin* donor = GetDonor();
  if (donor == nullptr) return nullptr;
  // The donor itself can be the answer; directOnly then limits the search to the donor's own
  // children.
  return donor->GetId() == id ? donor : donor->FindChildById(id, directOnly);
}

kv::XWin* UISponger::FindChildByName(const kv::kvString& name, bool directOnly) {
  kv::XWin* donor = GetDonor();
  if (donor == nullptr) return nullptr;
  return donor->GetWindowName() == name ? donor : donor->FindChildByName(name, directOnly);
}

kv::XWin* UISponger::HitTest(kv::XPoint point) {
  kv::XWin* donor = GetDonor();
  return donor != nullptr ? donor->HitTest(point) : nullptr;
}

kv::XRect UISponger::GetClientRect() const {
  // Once the donor or its previous parent is gone, this window's own rectangle is used.
  kv::XWin* previous = GetDonor() != nullptr ? kv::XWin::FindById(m_previousParentId) : nullptr;
  return previous != nullptr ? previous->GetClientRect() : kv::XWinLua::GetClientRect();
}

kv::XRect UISponger::GetBoundingRect(const kv::XRect* start) const {
  kv::XWin* previous = GetDonor() != nullptr ? kv::XWin::FindById(m_previousParentId) : nullptr;
  return previous != nullptr ? previous->GetBoundingRect(start) : kv::XWinLua::GetBoundingRect(start);
}

void UISponger::onDraw() {
  if (kv::XWin* donor = GetDonor()) donor->onDraw();
}
