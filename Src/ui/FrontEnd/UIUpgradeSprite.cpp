/*
 * Shows one upgrade of the campaign screen as an icon with chevrons and a price, together with the
 * list of levels that can be bought for it. The sprite creates a hidden level storage in
 * onGUICreate, and AddLevelItem fills it. What is bought and how many points remain is asked of
 * UICampaign each time, not kept here. UpdateState turns the storage's summary into texture frames
 * and the price text, which onDraw and the label then show. One sprite at a time is selected
 * through an id held by the screen, and only its storage is visible.
 */
#include "ui/FrontEnd/UIUpgradeSprite.h"

#include <algorithm>
#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "ui/FrontEnd/UICampaign.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinServices.h"

namespace {

constexpr const char16_t* kScript = u"Data/GUI/Outgame/Campaign/UICampaign.lua";

template <class T>
T* Child(kv::XWin* in, const char16_t* name) {
  // A null parent, a missing child and a child of another class all give null and the same error
  // record.
  T* found = in != nullptr ? dynamic_cast<T*>(in->FindChildByName(kv::kvString(name), false)) : nullptr;
  if (found == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return found;
}

void SetTextColour(kv::XWin* window, uint32_t colour) {
  if (auto* lua = dynamic_cast<kv::XWinLua*>(window)) lua->SetColour(colour);
}

void Relayout(kv::XWin* window) {
  // Applies the window's own alignment again, which is needed after its text changes.
  if (auto* lua = dynamic_cast<kv::XWinLua*>(window)) lua->ApplyLayout(lua->GetAlign());
}

float Now() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// A count of frames or rows: below 1 it is taken as 1 (a division by it follows).
int32_t AtLeastOne(int32_t value) { return value < 1 ? 1 : value; }

}  // namespace

// ---- The level storage ----

UILevelItemStorage::UILevelItemStorage(kv::XWin* levels, UICampaign* screen) : kv::XWinLua(levels, kv::kvString()), m_screen(screen) {}

kv::kvString UILevelItemStorage::GetClassName() const { return kv::kvString(u"UILevelItemStorage"); }

// The colours and sprite sizes must arrive before the first AddLevelItem, which already uses them
// to draw the new item's state.
void UILevelItemStorage::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name(key != nullptr ? key : "");
  if (name == "title_color_enable") {
    m_titleEnable = ColourFromValue(value);
  } else if (name == "txt_color_enable") {
    m_textEnable = ColourFromValue(value);
  } else if (name == "txt_color_disable") {
    m_textDisable = ColourFromValue(value);
  } else if (name == "sprite_width") {
    m_spriteWidth = value.AsInt();
  } else if (name == "sprite_height") {
    m_spriteHeight = value.AsInt();
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

kv::XWin* UILevelItemStorage::AddLevelItem(const kv::kvString& id, const kv::kvString& icon, const kv::kvString& description,
                                           int32_t price, const std::vector<kv::kvString>& dependencies, bool locked) {
  auto* item = new kv::XSprite(this, kv::kvString());
  kv::UICreator::Instance().InitUI(item, kv::kvString::Format(u"%s:InitLevelItem", kScript), true);
  // The item must be built by its script and created before its width is measured and its children
  // are looked up below.
  item->onGUICreate();
  const int32_t width = m_rect.right - m_rect.left;
  const int32_t itemWidth = item->GetRect().right - item->GetRect().left;
  // Three items share the row with two equal gaps. With a width of 321 and items of 100 the gap is
  // 21 / 2 = 10, so the first two stand at 0 and 110.
  const int32_t gap = (width - 3 * itemWidth) / 2;
  const auto n = static_cast<int32_t>(m_items.size());
  // The third item is set against the right edge, so the rounding of the gap does not show: 221 in
  // that example, where the plain formula gives 220.
  const int32_t x = n == 2 ? width - itemWidth : n * (itemWidth + gap);
  item->MoveTo(m_rect.left + x, m_rect.top);
  if (kv::XWin* buy = item->FindChildByName(kv::kvString(u"btnBuy"), false)) {
    // The click goes through the screen's event queue, the same one onBuy asks for the sender.
    if (kv::kvEventManager* events = kv::kvEventManager::Instance())
      events->AddListener(kv::kvString::Format(u"%s.%s", buy->GetEventerName().c_str(), u"OnClick"), GetEventerId(), this,
                          &UILevelItemStorage::onBuy, m_screen->GetEventQueue());
  } else {
    kv::kvLog::Error(u"UI control not found - %s", u"btnBuy");
  }
  // ModifyFlags takes the flags to set first and the flags to clear second, so this enables the
  // item.
  item->ModifyFlags(0, kDisabled);
  // Each lookup runs only if the one before it succeeded, so an incomplete item logs one error
  // here and not one for every control after it.
  auto* picture = Child<kv::XSprite>(item, u"spLevel");
  auto* text = picture != nullptr ? Child<kv::XStaticText>(item, u"lbDescription") : nullptr;
  auto* buy = text != nullptr ? Child<kv::XTextButton>(item, u"btnBuy") : nullptr;
  auto* bought = buy != nullptr ? Child<kv::XSprite>(item, u"boughtSprite") : nullptr;
  // The last link of the chain being found means that text and buy are not null either.
  if (bought != nullptr) {
    text->SetText(description);
    buy->SetText(kv::kvString::Format(u"%d", price));
    buy->ModifyFlags(0, kDisabled);
  }
  // The item is stored even when a control is missing: the number of items sets the next item's
  // place and the chevron row. Only the window's id is kept.
  m_items.push_back(Item{dependencies, locked, icon, id, price, item->GetId()});
  RefreshItem(m_items.back());
  // Comes after the item is stored, so that GetState counts it. One available level is enough to
  // give the title its enabled colour.
  if (kv::XWin* title = FindChildByName(kv::kvString(u"lbTitle"), false)) SetTextColour(title, GetState().available ? m_titleEnable : m_textDisable);
  return item;
}

// Sums up the levels in the order they were added. With prices 100, 200 and 300 and only the first
// bought, bought is 1 and nextPrice is 200.
UILevelItemStorage::State UILevelItemStorage::GetState() const {
  State state;
  for (const Item& item : m_items) {
    if (m_screen->IsUpgradeBought(item.id)) {
      ++state.bought;
    } else if (state.nextPrice == -1) {
      state.nextPrice = item.price;
    }
    // An empty dependency list counts as met. A level that is already bought can also make the
    // upgrade available.
    if (!item.locked && std::all_of(item.dependencies.begin(), item.dependencies.end(),
                                    [&](const kv::kvString& d) { return m_screen->IsUpgradeBought(d); }))
      state.available = true;
  }
  return state;
}

void UILevelItemStorage::RefreshItems() {
  for (const Item& item : m_items) RefreshItem(item);
}

void UILevelItemStorage::RefreshItem(const Item& item) {
  kv::XWin* window = kv::XWin::FindById(item.windowId);
  auto* picture = dynamic_cast<kv::XSprite*>(window != nullptr ? window->FindChildByName(kv::kvString(u"spLevel"), false) : nullptr);
  kv::XWin* text = window != nullptr ? window->FindChildByName(kv::kvString(u"lbDescription"), false) : nullptr;
  kv::XWin* buy = window != nullptr ? window->FindChildByName(kv::kvString(u"btnBuy"), false) : nullptr;
  kv::XWin* boughtLook = window != nullptr ? window->FindChildByName(kv::kvString(u"boughtSprite"), false) : nullptr;
  // All four controls are needed; an item whose window is gone or incomplete is skipped as a
  // whole.
  if (picture == nullptr || text == nullptr || buy == nullptr || boughtLook == nullptr) return;
  const bool bought = m_screen->IsUpgradeBought(item.id);
  // Points are compared here and not in GetState, so an upgrade can be available while none of its
  // levels can be paid for.
  const bool buyable = !item.locked && m_screen->GetPoints() >= item.price &&
                       std::all_of(item.dependencies.begin(), item.dependencies.end(),
                                   [&](const kv::kvString& d) { return m_screen->IsUpgradeBought(d); });
  if (bought) {
    SetTextColour(text, m_textEnable);
    // The texture holds two looks side by side, the left half for a bought level. A 128x64 sprite
    // uses "0|0|64|64" here and "64|0|128|64" when not bought.
    picture->SetSprite(kv::kvString::Format(u"texture:%s, mode: none, src-rect: 0|0|%d|%d", item.icon.c_str(), m_spriteWidth / 2, m_spriteHeight));
    buy->ModifyFlags(0, kVisible);
    boughtLook->ModifyFlags(kVisible, 0);
    return;
  }
  picture->SetSprite(kv::kvString::Format(u"texture:%s, mode: none, src-rect: %d|0|%d|%d", item.icon.c_str(), m_spriteWidth / 2,
                                          m_spriteWidth, m_spriteHeight));
  if (buyable) {
    SetTextColour(text, m_textEnable);
    // Sets visible and clears disabled in one call, since the button may have been disabled by an
    // earlier refresh.
    buy->ModifyFlags(kVisible, kDisabled);
  } else {
    SetTextColour(text, m_textDisable);
    // Visibility is not changed, so the price on the button can still be read.
    buy->ModifyFlags(kDisabled, 0);
  }
}

void UILevelItemStorage::onBuy() {
  kv::XWin* sender = kv::XWin::GetEventSender(m_screen->GetEventQueue());
  for (const Item& item : m_items) {
    kv::XWin* window = kv::XWin::FindById(item.windowId);
    bool inside = false;
    // Climbs from the clicked control through its parents until it meets the item's window, which
    // tells whose button was pressed.
    for (kv::XWin* up = sender; up != nullptr && !inside; up = up->GetParent()) inside = up == window;
    if (window == nullptr || !inside) continue;
    // Copied first, so the purchase does not depend on a reference into m_items while the screen
    // handles it.
    const kv::kvString id = item.id;
    const int32_t price = item.price;
    m_screen->BuyUpgrade(id, price);
    // Every item is refreshed, because a purchase lowers the points and may meet the dependencies
    // of other levels.
    RefreshItems();
    return;
  }
}

// ---- The upgrade sprite ----

float UIUpgradeSprite::Fade::Value(float now) const {
  // The clamp holds the start value before the fade begins and the target after it ends. Halfway
  // from 0 to 1 the result is 0.5.
  const float t = std::clamp((now - start) / kFadeSeconds, 0.0f, 1.0f);
  return from + (target - from) * t;
}

void UIUpgradeSprite::Fade::To(float value, float now) {
  // Must be read before target and start are overwritten. A fade turned round at 0.5 then
  // continues from 0.5 without a jump and takes the full kFadeSeconds again.
  from = Value(now);
  target = value;
  start = now;
}

UIUpgradeSprite::UIUpgradeSprite(UICampaign* screen, const kv::kvString& icon, kv::XWin* row, const kv::kvString& name, kv::XWin* levels)
    : kv::XWinLua(row, kv::kvString()), m_screen(screen), m_name(name), m_levelsId(levels != nullptr ? levels->GetId() : -1) {
  std::u16string_view file(icon);
  // Only the file name is kept, cut after the last slash of either kind: "a/b.dds" becomes
  // "b.dds". The folder is added in onGUICreate from "level_texture_dir".
  const size_t cut = file.find_last_of(u"/\\");
  m_icon = kv::kvString(cut == std::u16string_view::npos ? file : file.substr(cut + 1));
}

kv::kvString UIUpgradeSprite::GetClassName() const { return kv::kvString(u"UIUpgradeSprite"); }

void UIUpgradeSprite::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name(key != nullptr ? key : "");
  if (name == "frame_sprite") {
    m_frameSprite.Set(value.AsString());
  } else if (name == "chevron_sprite") {
    m_chevronSprite.Set(value.AsString());
  } else if (name == "delta_x" || name == "delta_y") {
  } else if (name == "icons_in_texture") {
    m_iconsInTexture = AtLeastOne(value.AsInt());
  } else if (name == "chevrons_in_texture") {
    m_chevronsInTexture = AtLeastOne(value.AsInt());
  } else if (name == "chevron_levels") {
    m_chevronLevels = AtLeastOne(value.AsInt());
  } else if (name == "icon_width") {
    m_iconWidth = value.AsInt();
  } else if (name == "icon_height") {
    m_iconHeight = value.AsInt();
  } else if (name == "text_color_enable") {
    m_textEnable = ColourFromValue(value);
  } else if (name == "text_color_disable") {
    m_textDisable = ColourFromValue(value);
  } else if (name == "icon_left") {
    m_iconLeft = value.AsInt();
  } else if (name == "briefing_texture_dir") {
    m_briefingDir = value.AsString();
  } else if (name == "briefing_texture_rect") {
    m_briefingRect = value.AsString();
  } else if (name == "level_texture_dir") {
    m_levelDir = value.AsString();
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

UILevelItemStorage* UIUpgradeSprite::GetStorage() const {
  // Null before the storage is made and after its window is gone; callers test for both at once.
  return m_storageId >= 0 ? dynamic_cast<UILevelItemStorage*>(kv::XWin::FindById(m_storageId)) : nullptr;
}

void UIUpgradeSprite::onGUICreate() {
  kv::XWinLua::onGUICreate();
  // A repeated creation keeps the storage it has, with the items already in it.
  if (m_storageId < 0) {
    if (kv::XWin* levels = kv::XWin::FindById(m_levelsId)) {
      auto* storage = new UILevelItemStorage(levels, m_screen);
      kv::UICreator::Instance().InitUI(storage, kv::kvString::Format(u"%s:InitLevelStorage", kScript), true);
      storage->onGUICreate();
      // Stays hidden until Select shows it.
      storage->ModifyFlags(0, kVisible);
      m_storageId = storage->GetId();
      auto* title = Child<kv::XStaticText>(storage, u"lbTitle");
      if (title == nullptr) return;
      title->SetText(m_name);
    }
  }
  kv::XWin* place = Child<kv::XWin>(this, u"chevronLeftTop");
  if (place == nullptr) return;
  m_chevronPlaceId = place->GetId();
  const kv::kvString texture = kv::kvString::Format(u"%s/%s", m_levelDir.c_str(), m_icon.c_str());
  if (!ResourceExists(texture)) kv::kvLog::Error(u"UIUpgradeSprite::onGUICreate(): There is no texture %s", texture.c_str());
  m_iconSprite.Set(kv::kvString::Format(u"texture: %s/%s, mode: none, src-rect: 0|0|%d|%d", m_levelDir.c_str(), m_icon.c_str(),
                                        m_iconWidth, m_iconHeight));
  // Starts with the frames of an available upgrade; UpdateState picks the real pair.
  m_baseFrame = IconFrame(0);
  m_highlightFrame = IconFrame(1);
}

kv::kvGUIRect UIUpgradeSprite::IconFrame(int32_t k) const {
  const int32_t width = m_iconWidth;
  // Multiplying before dividing lets neighbouring frames share an edge and the last one reach the
  // full width. For a width of 130 and 4 icons the edges are 0, 32, 65, 97 and 130.
  return kv::kvGUIRect{k * width / m_iconsInTexture, 0, (k + 1) * width / m_iconsInTexture, m_iconHeight};
}

void UIUpgradeSprite::UpdateState(bool refresh) {
  UILevelItemStorage* storage = GetStorage();
  if (storage == nullptr) return;
  // Brings the level items up to date as well; without it only this sprite's own look changes.
  if (refresh) storage->RefreshItems();
  auto* price = Child<kv::XStaticText>(this, u"lbNextPrice");
  if (price == nullptr) return;
  const int32_t chevronWidth = m_chevronSprite.GetWidth(), chevronHeight = m_chevronSprite.GetHeight();
  const auto levels = static_cast<int32_t>(storage->GetItems().size());
  // The chevron texture has one row for each possible number of levels, the fullest at the top.
  // With 3 rows, a height of 96 and 2 levels, the row is 1 and the frame runs from 32 to 64.
  const int32_t row = m_chevronLevels - levels;
  m_chevronFrame.top = chevronHeight * row / m_chevronLevels;
  m_chevronFrame.bottom = m_chevronFrame.top + chevronHeight / m_chevronLevels;
  const UILevelItemStorage::State state = storage->GetState();
  // The column is the number of levels bought, or 0 while the upgrade is unavailable. With 4
  // columns in a width of 128, two bought levels give 64 to 96.
  const int32_t column = state.available ? state.bought : 0;
  m_chevronFrame.left = chevronWidth * column / m_chevronsInTexture;
  m_chevronFrame.right = chevronWidth * (column + 1) / m_chevronsInTexture;
  // Frames 0 and 1 are the plain and highlighted icon of an available upgrade, 2 and 3 those of an
  // unavailable one.
  m_baseFrame = IconFrame(state.available ? 0 : 2);
  m_highlightFrame = IconFrame(state.available ? 1 : 3);
  price->SetColour(state.available && m_screen->GetPoints() >= state.nextPrice ? m_textEnable : m_textDisable);
  // With everything bought nextPrice is -1 and the label is emptied, so the colour chosen above
  // does not show.
  price->SetText(state.nextPrice == -1 ? kv::kvString() : kv::kvString::Format(u"%d", state.nextPrice));
  // The new text may have another width, so the label is aligned again.
  Relayout(price);
}

void UIUpgradeSprite::onDraw() {
  // Read once, so both fades in this frame use the same moment.
  const float now = Now();
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer != nullptr) {
    // Turns a fade value into the top byte of the colour: 0.5 gives 127, and with white the result
    // is 0x7FFFFFFF.
    const auto alpha = [](float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f) << 24; };
    const kv::kvGUIRect whole{m_rect.left, m_rect.top, m_rect.right, m_rect.bottom};
    m_frameSprite.Draw(renderer, nullptr, whole, alpha(m_selection.Value(now)) | 0xFFFFFFu, true, 0.0f);
    const int32_t w = m_baseFrame.right - m_baseFrame.left, h = m_baseFrame.bottom - m_baseFrame.top;
    // Centres the icon vertically: a frame 64 high in a rectangle 80 high starts 8 below the top.
    const int32_t top = m_rect.top + (m_rect.bottom - m_rect.top - h) / 2;
    const kv::kvGUIRect icon{m_rect.left + m_iconLeft, top, m_rect.left + m_iconLeft + w, top + h};
    m_iconSprite.Draw(renderer, &m_baseFrame, icon, 0xFFFFFFFFu, false, 0.0f);
    // Drawn over the base icon at the same place, so its alpha blends from the plain look to the
    // highlighted one.
    m_iconSprite.Draw(renderer, &m_highlightFrame, icon, alpha(m_highlight.Value(now)) | 0xFFFFFFu, false, 0.0f);
    if (kv::XWin* place = m_chevronPlaceId >= 0 ? kv::XWin::FindById(m_chevronPlaceId) : nullptr) {
      const kv::XRect& at = place->GetRect();
      // The size is that of the texture frame, so the chevrons are not stretched; the place window
      // gives only the top left corner.
      const kv::kvGUIRect chevrons{at.left, at.top, at.left + m_chevronFrame.right - m_chevronFrame.left,
                                   at.top + m_chevronFrame.bottom - m_chevronFrame.top};
      m_chevronSprite.Draw(renderer, &m_chevronFrame, chevrons, 0xFFFFFFFFu, false, 0.0f);
    }
  }
  // Called last, so whatever the base draws lies over the icon.
  kv::XWinLua::onDraw();
}

float UIUpgradeSprite::GetHighlight() const { return m_highlight.Value(Now()); }

float UIUpgradeSprite::GetSelection() const { return m_selection.Value(Now()); }

int32_t UIUpgradeSprite::onMouseIn() {
  // Recorded even while selected, because Deselect uses it to decide whether the highlight stays.
  m_hovered = true;
  if (!m_selected) m_highlight.To(1.0f, Now());
  return 1;
}

int32_t UIUpgradeSprite::onMouseOut() {
  m_hovered = false;
  if (!m_selected) m_highlight.To(0.0f, Now());
  return 1;
}

int32_t UIUpgradeSprite::onLeftButtonUp(kv::XPoint /*point*/) {
  Select();
  return 1;
}

void UIUpgradeSprite::Select() {
  // Without this return a second click would deselect this same sprite through the screen's id and
  // start its fades again.
  if (m_selected) return;
  // Must come before the screen's id is replaced below, as that id is the only way to find the
  // previous sprite.
  if (auto* previous = dynamic_cast<UIUpgradeSprite*>(kv::XWin::FindById(m_screen->GetSelectedUpgrade()))) previous->Deselect();
  m_screen->SetSelectedUpgrade(GetId());
  m_selected = true;
  const float now = Now();
  m_highlight.To(1.0f, now);
  m_selection.To(1.0f, now);
  // Refreshes the items before the storage is shown, so the list appears with the current points
  // and purchases.
  UpdateState(true);
  if (UILevelItemStorage* storage = GetStorage()) storage->ModifyFlags(kVisible, 0);
}

// Leaves the screen's selected id alone, since Select writes the new one right after this call.
void UIUpgradeSprite::Deselect() {
  m_selected = false;
  const float now = Now();
  // A sprite still under the mouse keeps its highlight; onMouseOut fades it later.
  if (!m_hovered) m_highlight.To(0.0f, now);
  m_selection.To(0.0f, now);
  if (UILevelItemStorage* storage = GetStorage()) storage->ModifyFlags(0, kVisible);
}
