#pragma once
// The campaign screen's upgrades page controls: UIUpgradeSprite, one upgrade's icon in a group
// row (its base, highlight and selection looks and the chevrons of its bought levels), and
// UILevelItemStorage, the panel of that upgrade's levels in the levels area, one level item per
// level with its picture, description, price and buy button. The screen (UICampaign) keeps the
// bought states and the points; these controls ask it and hand it the purchases.
// Rules: main thread only. Their Lua parts are "InitLevelStorage", "InitLevelItem" and
// "UIUpgradeSprite" of "Data/GUI/Outgame/Campaign/UICampaign.lua".
#include <cstdint>
#include <vector>

#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UICampaign;

class UILevelItemStorage : public kv::XWinLua {
 public:
  struct Item {
    std::vector<kv::kvString> dependencies;
    bool locked = false;
    kv::kvString icon;
    kv::kvString id;
    int32_t price = 0;
    int32_t windowId = -1;
  };
  struct State {
    int32_t bought = 0;
    int32_t nextPrice = -1;  // -1 when every level is bought
    bool available = false;
  };

  UILevelItemStorage(kv::XWin* levels, UICampaign* screen);

  kv::kvString GetClassName() const override;
  // Keeps the place its owner gave it when the screen is laid out again.
  void Refresh() override {}
  // Swallowed.
  int32_t onLeftButtonUp(kv::XPoint /*point*/) override { return 1; }
  void InitValue(const char* key, const kv::variant& value) override;

  // A level item for the level; its window, or null (logged) when its controls are missing.
  kv::XWin* AddLevelItem(const kv::kvString& id, const kv::kvString& icon, const kv::kvString& description, int32_t price,
                         const std::vector<kv::kvString>& dependencies, bool locked);
  State GetState() const;
  void RefreshItems();
  const std::vector<Item>& GetItems() const { return m_items; }

 private:
  void RefreshItem(const Item& item);
  void onBuy();

  UICampaign* m_screen;
  std::vector<Item> m_items;
  uint32_t m_titleEnable = 0x00FFFFFFu;
  uint32_t m_textEnable = 0x00FFFFFFu;
  uint32_t m_textDisable = 0x00FFFFFFu;
  int32_t m_spriteWidth = 0;
  int32_t m_spriteHeight = 0;
};

class UIUpgradeSprite : public kv::XWinLua {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  UIUpgradeSprite(UICampaign* screen, const kv::kvString& icon, kv::XWin* row, const kv::kvString& name, kv::XWin* levels);

  kv::kvString GetClassName() const override;
  // Makes its level storage, takes the chevrons' place and composes its icon frames.
  void onGUICreate() override;
  void onDraw() override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  int32_t onLeftButtonUp(kv::XPoint point) override;
  void InitValue(const char* key, const kv::variant& value) override;

  // The level items (when asked), the chevrons, the icon's frames and the next price.
  void UpdateState(bool refresh);
  void Select();
  void Deselect();
  bool IsSelected() const { return m_selected; }
  UILevelItemStorage* GetStorage() const;
  const kv::kvString& GetBriefingDir() const { return m_briefingDir; }
  const kv::kvString& GetBriefingRect() const { return m_briefingRect; }
  // The source areas the next draw uses: the icon's base and highlight frames and the chevrons.
  const kv::kvGUIRect& GetBaseFrame() const { return m_baseFrame; }
  const kv::kvGUIRect& GetHighlightFrame() const { return m_highlightFrame; }
  const kv::kvGUIRect& GetChevronFrame() const { return m_chevronFrame; }
  float GetHighlightTarget() const { return m_highlight.target; }
  float GetSelectionTarget() const { return m_selection.target; }
  // The highlight and selection values a draw now takes (alpha = value x 255).
  float GetHighlight() const;
  float GetSelection() const;

 private:
  struct Fade {
    float from = 0.0f, target = 0.0f, start = 0.0f;
    float Value(float now) const;
    void To(float value, float now);
  };
  kv::kvGUIRect IconFrame(int32_t k) const;

  UICampaign* m_screen;
  kv::kvString m_icon;
  kv::kvString m_name;
  int32_t m_levelsId;
  int32_t m_storageId = -1;
  int32_t m_chevronPlaceId = -1;
  kv::kvSpriteDesc m_frameSprite, m_chevronSprite, m_iconSprite;
  int32_t m_iconsInTexture = 1, m_chevronsInTexture = 1, m_chevronLevels = 1;
  int32_t m_iconWidth = 0, m_iconHeight = 0, m_iconLeft = 0;
  uint32_t m_textEnable = 0xFFFFFFFFu, m_textDisable = 0xFFFFFFFFu;
  kv::kvString m_briefingDir, m_briefingRect, m_levelDir;
  bool m_hovered = false, m_selected = false;
  Fade m_highlight, m_selection;
  kv::kvGUIRect m_baseFrame, m_highlightFrame, m_chevronFrame;
};
