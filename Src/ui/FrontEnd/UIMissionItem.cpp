/*
 * Fills a mission row's label and side icons. The row's settings arrive through InitValue, and
 * ShowIcon later picks among the stored strings by race, so the icon keys must be set before a
 * derived row shows its icons.
 */
#include "ui/FrontEnd/UIMissionItem.h"

#include <string_view>

#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

// The cast gives null for a child of another type too, so a wrong type is logged as not found and
// callers have one null to test.
template <class T>
T* Child(kv::XWin& row, const char16_t* name) {
  auto* child = dynamic_cast<T*>(row.FindChildByName(kv::kvString(name), false));
  if (child == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return child;
}

}  // namespace

UIMissionItem::UIMissionItem(kv::XScrollPane* list, const kv::kvString& missionName, const kv::kvString& caption)
    : UICommonScrollItem(list), m_missionName(missionName), m_caption(caption) {}

void UIMissionItem::onGUICreate() {
  UICommonScrollItem::onGUICreate();
  if (auto* text = Child<kv::XStaticText>(*this, u"lbText")) text->SetText(m_caption);
}

void UIMissionItem::InitValue(const char* givenKey, const kv::variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "icon_ger") {
    m_iconGer = value.AsString();
  } else if (key == "icon_rus") {
    m_iconRus = value.AsString();
  } else if (key == "icon_usa") {
    m_iconUsa = value.AsString();
  } else {
    // The base gets the pointer as it was given, so a null key stays null there.
    UICommonScrollItem::InitValue(givenKey, value);
  }
}

const kv::kvString& UIMissionItem::IconOf(const kv::kvString& race) const {
  if (race == u"rus") return m_iconRus;
  if (race == u"ger") return m_iconGer;
  return m_iconUsa;
}

bool UIMissionItem::ShowIcon(const char16_t* name, const kv::kvString& race) {
  auto* sprite = Child<kv::XSprite>(*this, name);
  if (sprite == nullptr) return false;
  sprite->SetSprite(IconOf(race));
  return true;
}
