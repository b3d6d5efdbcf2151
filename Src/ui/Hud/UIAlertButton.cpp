/*
 * An alert is a button that sizes itself to its text, fades in, stays, fades out and destroys
 * itself from Run. ShowScenarioAlerts consumes a list of scenario events and creates a button for
 * those that concern the player, choosing script, text, column and lifetime by the event's kind. A
 * kept event moves into its button, where a double click on kind 1 or 3 takes the camera to its
 * place. AddChatMessage builds the same button without an event. Changes of size or number are
 * followed by ArrangeContainers, so the neighbours close up.
 */
#include "ui/Hud/UIAlertButton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "engine/Facade/corvidEng.h"
#include "ui/Screens/UIShadowLabel.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XWinServices.h"

namespace {

// Creation, fades and clicks all use this one clock, which is what allows their times to be
// subtracted.
float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

void SetAlpha(kv::XWin* window, uint32_t alpha) {
  // Replaces the top byte and keeps the colour: 0xFF336699 with alpha 0x80 becomes 0x80336699. The
  // alpha must not exceed 255, or its upper bits are lost in the shift.
  if (window != nullptr) window->SetColour((window->GetColour() & 0x00FFFFFFu) | (alpha << 24));
}

// A translated text's "%d" replaced by the number. The translation is data: it never reaches a
// formatting call, so a stray "%s" in it is shown, not read as an argument.
kv::kvString WithNumber(const kv::kvString& text, int32_t number) {
  // Only the first "%d" is replaced: "Pauses left: %d" with 3 gives "Pauses left: 3".
  const size_t at = text.find(u"%d");
  if (at == kv::kvString::npos) return text;
  kv::kvString out = text;
  out.replace(at, 2, kv::kvString::Format(u"%d", number));
  return out;
}

}  // namespace

UIAlertButton::UIAlertButton(kv::XWin* parent, const kv::kvString& name, std::unique_ptr<logic::ScEventBasic> event,
                             const kv::kvString& colourWord)
    : kv::XButton(parent, name), m_event(std::move(event)), m_created(WallClock()) {
  // The colour word completes the script's name. The script must run before the label is looked
  // up, since the label is one of the button's children.
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript) + colourWord);
  if (auto* label = dynamic_cast<UIShadowLabel*>(FindChildByName(kv::kvString(u"lbText"), false))) {
    // The id is stored, not the pointer, so GetLabel gives null once the label no longer exists.
    m_label = label->GetId();
    AppPlayGuiSound(u"alert_pop_up");
  } else {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"lbText");
  }
}

kv::kvString UIAlertButton::GetClassName() const { return kv::kvString(u"UIAlertButton"); }

void UIAlertButton::InitValue(const char* key, const kv::variant& value) {
  if (std::strcmp(key, "time_to_live") == 0) {
    m_timeToLive = static_cast<float>(value.AsDouble());
  } else if (std::strcmp(key, "show_alpha_time") == 0) {
    m_showTime = static_cast<float>(value.AsDouble());
  } else if (std::strcmp(key, "hide_alpha_time") == 0) {
    m_hideTime = static_cast<float>(value.AsDouble());
  } else if (std::strcmp(key, "is_alpha_button") == 0) {
    m_fadeButton = value.AsBool();
  } else {
    kv::XButton::InitValue(key, value);
  }
}

UIShadowLabel* UIAlertButton::GetLabel() const { return dynamic_cast<UIShadowLabel*>(kv::XWin::FindById(m_label)); }

void UIAlertButton::ArrangeContainers(kv::XWin* parent) {
  auto* container = dynamic_cast<kv::XContainer*>(parent);
  if (container == nullptr) return;
  // The inner container goes first, so that the outer one arranges it with its new contents.
  container->Arrange();
  if (auto* outer = dynamic_cast<kv::XContainer*>(container->GetParent())) outer->Arrange();
}

void UIAlertButton::onGUICreate() {
  kv::XButton::onGUICreate();
  ArrangeContainers(GetParent());
}

void UIAlertButton::SetText(const kv::kvString& text) {
  UIShadowLabel* label = GetLabel();
  if (label == nullptr) return;
  // The text is set first because the sizes below are read from the label's rectangle.
  label->SetText(text);
  const kv::XRect& l = label->GetRect();
  const kv::XRect& r = GetRect();
  const int32_t padLeft = GetProperty(4), padRight = GetProperty(5), padTop = GetProperty(6), padBottom = GetProperty(7);
  // The button grows to fit a taller label but never gets lower than it is; the width, in
  // contrast, may shrink.
  const int32_t height = std::max(l.bottom - l.top + padTop + padBottom, r.bottom - r.top);
  // The label's width and its offset in the button, with the padding on both sides.
  const int32_t width = (l.right - l.left) + (l.left - r.left) + padLeft + padRight;
  // With the button's left edge at 100, a label from 110 to 210 and paddings of 4 and 6, the width
  // is 100 + 10 + 4 + 6 = 120. The label is laid out again afterwards because its button has
  // changed size.
  SetSize(std::max(width, 1), height);
  label->ApplyLayout(label->GetAlign());
  ArrangeContainers(GetParent());
}

bool UIAlertButton::Run() {
  if (!kv::XWin::Run()) return false;
  const float now = WallClock();
  const float c = m_created;
  float f;
  // Fading in is tested before the end of life, so an alert whose time to live is shorter than
  // m_showTime still lasts for the whole fade-in.
  if (now < c + m_showTime) {
    f = m_showTime > 0.0f ? (now - c) / m_showTime : 1.0f;
  } else if (now > c + m_timeToLive) {
    // The parent is fetched before Destroy, as it is needed to close the gap once the button is
    // gone. Run then leaves at once without touching the label.
    kv::XWin* parent = GetParent();
    Destroy();
    ArrangeContainers(parent);
    return false;
  } else if (now > c + m_timeToLive - m_hideTime) {
    // This branch lies between the start of the fade-out and the end of life, so m_hideTime is
    // above zero and can divide. With a life of 5 s and a fade-out of 1 s, an age of 4.5 s gives
    // 0.5, which becomes alpha 127.
    f = 1.0f - (now - (c + m_timeToLive - m_hideTime)) / m_hideTime;
  } else {
    // Fully shown while it stays, whatever the last fade-in frame reached.
    f = 1.0f;
  }
  const auto a = static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f);
  SetAlpha(GetLabel(), a);
  // Without m_fadeButton only the text fades and the button keeps its own alpha.
  if (m_fadeButton) SetAlpha(this, a);
  return true;
}

int32_t UIAlertButton::onLeftButtonDown(kv::XPoint point) {
  const float now = WallClock();
  // The first press only stores its time; a second one soon enough moves the camera. Events of
  // other kinds have no place to go to, so their presses just renew the time.
  if (m_event != nullptr && now - m_lastClick < kv::XWinServices::Get().GetDoubleClickSeconds() &&
      (m_event->kind == 1 || m_event->kind == 3)) {
    if (m_event->kind == 1) {
      // The kind tells which ScEvent type the object really is, so each cast must match the kind
      // tested before it.
      const auto& e = static_cast<const logic::ScEvent<1>&>(*m_event);
      MoveCameraTo(e.x, e.y);
    } else {
      const auto& e = static_cast<const logic::ScEvent<3>&>(*m_event);
      MoveCameraTo(e.x, e.y);
    }
  } else {
    m_lastClick = now;
  }
  return kv::XButton::onLeftButtonDown(point);
}

void UIAlertButton::MoveCameraTo(float tx, float ty) {
  crvMat34 camera;
  corvidEngGetCameraLocalTransformation(camera);
  const crvVec3 p = camera.translation;
  const crvVec3 f = camera.z;
  const float g0 = corvidEngGetPointMapHeight(p.x, p.z);
  const float h = std::sqrt(f.x * f.x + f.z * f.z);
  // The angle is measured from straight down: 0 looks at the ground below, a right angle at the
  // horizon. The cap keeps the tangent, and so the distance to step back, from running away for
  // flat views.
  const float pitch = std::min(std::atan2(h, -f.y), kMaxPitch);
  if (h != 0.0f) {
    // The camera is set back from the target so that the target lies on the line of sight. At 100
    // above the ground with forward (0, -0.8, 0.6), h is 0.6 and the tangent 0.75, if the cap does
    // not apply; k is 125 and the camera ends 75 before the target.
    const float k = (p.y - g0) * std::tan(pitch) / h;
    camera.translation = {tx - f.x * k, p.y, ty - f.z * k};
  } else {
    camera.translation = {tx, p.y, ty};
  }
  corvidEngSetCameraTransformation(camera);
  // Passes on the difference in ground height, so the camera keeps its height above the terrain:
  // from ground 20 to ground 35 it climbs by 15.
  corvidEngClimbCamera(corvidEngGetPointMapHeight(camera.translation.x, camera.translation.z) - g0);
}

// Returns null without a chat window or text. The button destroys itself when its time is over, so
// callers must not hold on to the pointer.
UIAlertButton* UIAlertButton::AddChatMessage(kv::XWin* chat, const kv::kvString& text, uint32_t rgb) {
  if (chat == nullptr || text.empty()) return nullptr;
  auto* alert = new UIAlertButton(chat, kv::kvString(), nullptr, kv::kvString(u"Chat"));
  alert->SetText(text);
  if (UIShadowLabel* label = alert->GetLabel()) label->SetColorRGB(rgb);
  return alert;
}

void UIAlertButton::ShowScenarioAlerts(std::vector<std::unique_ptr<logic::ScEventBasic>>& events, bool hudVisible,
                                       int32_t us, const std::function<bool(int32_t)>& isEnemy,
                                       const Columns& columns) {
  // Events that arrive while the HUD is hidden are dropped, not saved for later.
  if (!hudVisible) {
    events.clear();
    return;
  }
  for (std::unique_ptr<logic::ScEventBasic>& event : events) {
    if (event == nullptr) continue;
    // Stays null unless a case decides on an alert, and a null colour skips the event below.
    const char16_t* colour = nullptr;
    kv::kvString text;
    bool keep = false;
    bool chat = false;
    float timeToLive = -1.0f;
    switch (event->kind) {
      case 1: {
        const auto& e = static_cast<const logic::ScEvent<1>&>(*event);
        keep = true;
        // Here -1 stands for no owner. With us = 2, a change from 2 to -1 is a loss and from -1 to
        // 2 a capture; a change from 2 straight to 5 matches no branch and shows nothing.
        if (e.newOwner == us) {
          colour = u"Blue", text = app::Localize(kv::kvString(u"SE_CONTROL_POINT_CAPTURE"));
        } else if (e.prevOwner == us && e.newOwner == -1) {
          colour = u"Red", text = app::Localize(kv::kvString(u"SE_CONTROL_POINT_LOST"));
        } else if (e.prevOwner == -1 && e.newOwner != -1 && !isEnemy(e.newOwner)) {
          colour = u"Blue", text = app::Localize(kv::kvString(u"SE_CONTROL_POINT_ALLY_CAPTURE"));
        } else if (e.prevOwner == -1 && e.newOwner != -1) {
          colour = u"Neutral", text = app::Localize(kv::kvString(u"SE_CONTROL_POINT_ENEMY_CAPTURE"));
        }
        break;
      }
      case 2: colour = u"", text = app::Localize(kv::kvString(u"SE_CONTROL_POINT_ATTACK")); break;
      case 3:
        if (static_cast<const logic::ScEvent<3>&>(*event).combatantId == us) {
          colour = u"Red", text = app::Localize(kv::kvString(u"SE_CONTROL_POINT_END_RESOURCE")), keep = true;
        }
        break;
      case 4: colour = u"", text = app::Localize(kv::kvString(u"SE_CALL_REINFORCEMENT")); break;
      case 7:
        if (static_cast<const logic::ScEvent<7>&>(*event).combatantId == us)
          colour = u"Red", text = app::Localize(kv::kvString(u"SE_REINFORCEMENT_MAX_CALL"));
        break;
      case 11: {
        const auto& e = static_cast<const logic::ScEvent<11>&>(*event);
        // An event for combatant -2 is shown whoever the player is.
        if (e.combatantId != us && e.combatantId != -2) break;
        colour = e.alertType == 0 ? u"Blue" : e.alertType == 1 ? u"Neutral" : u"Red";
        text = app::Localize(e.text);
        // Compares the key, not the translation, so the number is filled in whatever the language.
        if (e.text == u"GAME_NET_SET_PAUSE_LIMIT") text = WithNumber(text, e.number);
        keep = true;
        timeToLive = e.showTime;
        break;
      }
      case 12: colour = u"", text = app::Localize(kv::kvString(u"SE_VICTORY")); break;
      case 13: colour = u"", text = app::Localize(kv::kvString(u"SE_LOSE")); break;
      case 14: {
        const auto& e = static_cast<const logic::ScEvent<14>&>(*event);
        if (e.combatantId != us && e.combatantId != -2) break;
        colour = u"Chat", text = e.text, keep = true, chat = true, timeToLive = 10.0f;
        break;
      }
      default: break;
    }
    kv::XWin* column = chat ? columns.chat : columns.alerts;
    if (colour == nullptr || column == nullptr) continue;
    // Moving the event leaves a null slot in the list, so the text and the lifetime must have been
    // copied out of it by now.
    auto* alert = new UIAlertButton(column, kv::kvString(), keep ? std::move(event) : nullptr, kv::kvString(colour));
    // Comes after the constructor has run the script, so the event's own time wins; a negative one
    // leaves the button's time to live as it is.
    if (timeToLive >= 0.0f) alert->SetTimeToLive(timeToLive);
    alert->SetText(text);
  }
  events.clear();
}
