#pragma once
// UIMissionItem: a row of a front page's mission list (the skirmish and survival pages): the
// mission's scenario name, its localised title shown in the row's "lbText", and the sprite
// strings of the sides' icons that the row's Lua function sets ("icon_ger", "icon_rus",
// "icon_usa"). The pages' rows derive from it and show the icons of their sides.
// Rules: main thread only.
#include "ui/Screens/UICommonScrollItem.h"
#include "zorez/Text/kvString.h"

class UIMissionItem : public UICommonScrollItem {
 public:
  UIMissionItem(kv::XScrollPane* list, const kv::kvString& missionName, const kv::kvString& caption);

  // The row's creation, then the caption into "lbText" (missing: logged).
  void onGUICreate() override;
  // "icon_ger", "icon_rus", "icon_usa"; the rest as a list row.
  void InitValue(const char* key, const kv::variant& value) override;

  // "rus" the Soviet icon, "ger" the German one, any other race (none included) the American one.
  const kv::kvString& IconOf(const kv::kvString& race) const;
  const kv::kvString& GetMissionName() const { return m_missionName; }
  const kv::kvString& GetCaption() const { return m_caption; }

 protected:
  // The race's icon into the row's sprite of that name; false, with "UIInit: control not found -
  // %s" logged, when the row has no such sprite.
  bool ShowIcon(const char16_t* sprite, const kv::kvString& race);

 private:
  kv::kvString m_missionName;
  kv::kvString m_caption;
  kv::kvString m_iconGer;
  kv::kvString m_iconRus;
  kv::kvString m_iconUsa;
};
