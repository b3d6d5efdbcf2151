/*
 * Combines an icon and a label in one container and shares out the script's values between them.
 * Colours and the active state are stored here, and UpdateTextColor picks the label's colour from
 * them after each change.
 */
#include "ui/Multiplayer/UIArmyTabLabel.h"

#include <cstring>

#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

kv::variant Text(const char* text) { return kv::variant::FromNarrow(text); }

}  // namespace

UIArmyTabLabel::UIArmyTabLabel(kv::XWin* parent, const kv::kvString& name) : kv::XContainer(parent, name) {
  // Both children are made here with this container as parent; InitValue and UpdateTextColor use
  // them without a null test.
  m_pIcon = new kv::XSprite(this, kv::kvString());
  m_pLabel = new kv::XLabel(this, kv::kvString());
  m_pIcon->InitValue("child_align", Text("left_center"));
  m_pIcon->InitValue("transparent", Text("1"));
  m_pLabel->InitValue("child_align", Text("left_center"));
  m_pLabel->InitValue("text_valign", Text("middle"));
  m_pLabel->InitValue("transparent", Text("1"));
}

kv::kvString UIArmyTabLabel::GetClassName() const { return kv::kvString(u"UIArmyTabLabel"); }

void UIArmyTabLabel::InitValue(const char* key, const kv::variant& value) {
  // The icon's keys lose their "icon_" prefix on the way, so "icon_width" arrives as "width".
  if (std::strcmp(key, "icon_sprite") == 0) {
    m_pIcon->InitValue("sprite", value);
  } else if (std::strcmp(key, "icon_width") == 0) {
    m_pIcon->InitValue("width", value);
  } else if (std::strcmp(key, "icon_height") == 0) {
    m_pIcon->InitValue("height", value);
  } else if (std::strcmp(key, "text_color_active") == 0) {
    m_nActiveColor = ColourFromValue(value);
    // Recolouring after each of the three keys makes their order in the script irrelevant.
    UpdateTextColor();
  } else if (std::strcmp(key, "text_color_inactive") == 0) {
    m_nInactiveColor = ColourFromValue(value);
    UpdateTextColor();
  } else if (std::strcmp(key, "active") == 0) {
    m_bActive = value.AsBool();
    UpdateTextColor();
  } else if (std::strcmp(key, "text") == 0 || std::strcmp(key, "text_font") == 0) {
    m_pLabel->InitValue(key, value);
  } else {
    kv::XContainer::InitValue(key, value);
  }
}

void UIArmyTabLabel::SetActive(bool active) {
  // The state starts as active, so a first SetActive(true) changes nothing.
  if (active == m_bActive) return;
  m_bActive = active;
  UpdateTextColor();
}

void UIArmyTabLabel::UpdateTextColor() { m_pLabel->SetColorRGB(m_bActive ? m_nActiveColor : m_nInactiveColor); }
