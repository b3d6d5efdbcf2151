/*
 * Turns queued text lines into changes of a full-screen wait page. Log records pass through the
 * module's Flush into m_lines; Run calls ProcessStatusLines, which copies the oldest line, has
 * Interpret act on it through Show, Prompt or Finish, and then removes it. Lines that name an
 * event only store a handle, which a visibility check on a later frame or the answer to the prompt
 * sets. The mutex guards m_lines alone; window pointers, handles and flags are used without it and
 * belong to the thread that runs the frames.
 */
#include "ui/Screens/UIOperationStatus.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>

#include "app/Hooks/GuiSoundPlayer.h"
#include "app/Lights/Lightfx.h"
#include "app/Localization/Localization.h"
#include "app/Random/SingletonRandom.h"
#include "platform/Window/GlWindow.h"
#include "ui/Screens/UIAppMain.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"

namespace {

std::atomic<UIOperationStatus*> g_screen{nullptr};
std::atomic<bool> g_playerCanAnswer{false};

constexpr uint32_t kBlocking = UIAppMain::kBlocking;
constexpr uint32_t kNoHistory = UIAppMain::kNoHistory;
constexpr uint32_t kNotHit = kv::XWin::kTransparent;
const kv::kvString kEffectsCategory(u"effects");

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The line's argument: from the position on, without blanks and line ends at both ends.
kv::kvString Argument(const kv::kvString& line, size_t from) {
  std::u16string_view text(line);
  // substr throws when the start lies past the end, so a short line is turned into an empty
  // argument first: "Start:" has six characters and is read from 7.
  text = from < text.size() ? text.substr(from) : std::u16string_view();
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return kv::kvString(text);
}

bool Begins(const kv::kvString& line, std::u16string_view keyword) { return std::u16string_view(line).starts_with(keyword); }

}  // namespace

// ---- Log module ----

UIOperationStatusLogModule::UIOperationStatusLogModule() : kvLogModule(u"status://log", kv::kLogChannelStatus) {}

void UIOperationStatusLogModule::WriteV(const char16_t* format, va_list args) {
  if (format == nullptr || *format == 0) return;
  kv::kvString text;
  if (!text.FormatV(format, args)) return;
  // The buffer never exceeds 1023 characters, so this subtraction cannot wrap. With 1000 held and
  // 50 formatted, room is 23 and the other 27 are dropped.
  const size_t room = kBufferChars - 1 - m_buffer.size();
  m_buffer.append(text, 0, text.size() < room ? text.size() : room);
}

void UIOperationStatusLogModule::Flush() {
  // An empty buffer still queues a line, and an empty line counts as a gauge step in Interpret.
  UIOperationStatus::AddStatusLine(m_buffer.c_str());
  m_buffer.clear();
}

// ---- Screen ----

UIOperationStatus::UIOperationStatus(kv::XWin* parent) : UICommon(parent, kv::kvString(u"UIOperationStatus")) {
  m_developer = kv::kvEnvironmentVariables::Instance().GetInt(u"dev_gui", 0) != 0;
  // Published before the module joins the log below, so the first record flushed already finds a
  // screen to go to.
  g_screen.store(this);
  ModifyFlags(0, kVisible);
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  m_module = new UIOperationStatusLogModule();
  if (kv::kvLog* log = kv::kvLog::Get()) log->AddModule(m_module);
}

UIOperationStatus::~UIOperationStatus() {
  // A working thread still waiting for this screen would wait for ever.
  SetEvent(m_readyEvent);
  SetEvent(m_promptEvent);
  SetEvent(m_closedEvent);
  // The log must let go of the module before it is deleted, or the next record would reach freed
  // memory.
  if (kv::kvLog* log = kv::kvLog::Get()) log->RemoveModule(m_module->Name());
  delete m_module;
  g_screen.store(nullptr);
  if (m_effectsPaused) PauseEffects(false);
}

UIOperationStatus* UIOperationStatus::Get() { return g_screen.load(); }

void UIOperationStatus::SetPlayerCanAnswer(bool can) { g_playerCanAnswer.store(can); }
bool UIOperationStatus::PlayerCanAnswer() { return g_playerCanAnswer.load() || platform::InteractiveInputAvailable(); }

void UIOperationStatus::AddStatusLine(const char16_t* text) {
  UIOperationStatus* screen = g_screen.load();
  if (screen == nullptr || text == nullptr) return;
  const std::lock_guard<std::mutex> hold(screen->m_lock);
  screen->m_lines.emplace_back(text);
}

size_t UIOperationStatus::GetPendingLineCount() {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_lines.size();
}

kv::kvString UIOperationStatus::GetClassName() const { return kv::kvString(u"UIOperationStatus"); }

void UIOperationStatus::InitValue(const char* key, const kv::variant& value) {
  if (key != nullptr && std::string_view(key) == "screen_art_specifier") {
    m_artSpecifier = value.AsString();
    return;
  }
  kv::XWinLua::InitValue(key, value);
}

kv::XWin* UIOperationStatus::Child(const char16_t* name) const {
  return const_cast<UIOperationStatus*>(this)->FindChildByName(kv::kvString(name), false);
}

void UIOperationStatus::onGUICreate() {
  UICommon::onGUICreate();
  m_gauge = dynamic_cast<kv::XGauge*>(Child(u"progress_gauge"));
  m_prompt = dynamic_cast<kv::XLabel*>(Child(u"txtPromptMessage"));
  m_log = dynamic_cast<kv::XLabel*>(Child(u"log"));
  // The pointers above are stored even when one is missing; the loop logs the first absent control
  // and returns before the flags and cursor are set. Other methods therefore test each pointer
  // before use.
  const std::pair<const char16_t*, bool> required[] = {
      {u"progress_gauge", m_gauge != nullptr}, {u"txtPromptMessage", m_prompt != nullptr}, {u"log", m_log != nullptr}};
  for (const auto& [name, found] : required) {
    if (!found) {
      kv::kvLog::Error(u"UIInit: control not found - %s", name);
      return;
    }
  }
  m_log->ModifyFlags(kNotHit, 0);
  ModifyFlags(kTopmost | kStopsKeys | kStopsMouse, kVisible);
  SetCursorId(kCursorBusy);
}

bool UIOperationStatus::Run() {
  ProcessStatusLines();
  return true;
}

// Clearing the handle makes each opened event fire at most once and lets callers read null as "no
// event held". A null handle is accepted and nothing is set.
void UIOperationStatus::SetEvent(platform::EventHandle& event) {
  if (event != nullptr) event->Set();
  event.reset();
}

void UIOperationStatus::PauseEffects(bool pause) {
  // The battle's sounds stay quiet under the screen; the pause is released once it is hidden.
  if (app::GuiSoundPlayer* sound = kv::SubsystemRegistry::Find<app::GuiSoundPlayer>())
    sound->ChangeCategoryPause(kEffectsCategory.c_str(), pause);
}

void UIOperationStatus::ProcessStatusLines() {
  // These checks run before the next line is read, so an event opened by this frame's line is set
  // on the next frame at the earliest. A window with no effect counts as fully faded in.
  if (m_readyEvent != nullptr && HasFlag(kVisible) && (GetEffect() == nullptr || GetEffect()->IsStopped())) {
    SetEvent(m_readyEvent);
  }
  if (m_closedEvent != nullptr && !HasFlag(kVisible)) SetEvent(m_closedEvent);
  if (m_effectsPaused && !HasFlag(kVisible)) {
    m_effectsPaused = false;
    PauseEffects(false);
  }
  kv::kvString failure;
  {
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_lines.empty()) return;
    // The line stays at the front while it is interpreted, so GetPendingLineCount still counts it.
    // pop_front below removes this same line, because other code only appends at the back.
    const kv::kvString line = m_lines.front();
    // Interpreting may show the screen or ask the main window for things, none of which writes
    // status lines; a line added meanwhile by another thread waits behind this one.
    hold.unlock();
    Interpret(line, failure);
    // Appended after Interpret because Show empties the log: a "Start:" line thus becomes the
    // first text of the new log. No separator is added, so line breaks come from the lines
    // themselves.
    if (m_log != nullptr) m_log->SetText(m_log->GetText() + line);
    hold.lock();
    m_lines.pop_front();
  }
  // Reported after the lock: the log's own lock is taken before the screen's.
  if (!failure.empty()) kv::kvLog::Error(u"%s: OpenEvent failed.", failure.c_str());
}

void UIOperationStatus::Interpret(const kv::kvString& line, kv::kvString& failure) {
  const auto open = [&](platform::EventHandle& event, size_t from) {
    event = platform::OpenNamedEvent(Argument(line, from));
    if (event == nullptr) failure = Argument(line, 0);
  };
  if (Begins(line, u"Start:")) {
    Show(Argument(line, 7));
  } else if (Begins(line, u"Done:")) {
    Finish();
  } else if (Begins(line, u"Close:")) {
    Finish();
    if (UIAppMain* main = UIAppMain::Get()) main->ScheduleBack(this, false);
  } else if (Begins(line, u"Prompt:")) {
    Prompt(Argument(line, 7));
  } else if (Begins(line, u"Title:")) {
    if (auto* caption = dynamic_cast<kv::XStaticText*>(Child(u"txtPageCaption"))) caption->SetText(Argument(line, 6));
  } else if (Begins(line, u"Message:")) {
    const kv::kvString message = Argument(line, 8);
    if (m_prompt != nullptr) {
      m_prompt->SetText(app::LocalizeIfKey(message));
      m_prompt->ModifyFlags(kVisible, 0);
    }
    if (m_gauge != nullptr) m_gauge->SetValue(m_gauge->GetMax(), false);
  } else if (Begins(line, u"Race:")) {
    kv::XWin* place = Child(u"races_place");
    if (place == nullptr) {
      kv::kvLog::Warning(u"UIOperationStatus: no window '%s'", u"races_place");
      return;
    }
    // Hides the whole group first, so a picture from an earlier line does not stay beside the new
    // one. "Race: abc" then reveals sptRace_abc and its holder; for an unknown name the group
    // stays hidden.
    place->ModifyFlagsRecursive(0, kVisible);
    if (kv::XWin* race = Child(kv::kvString::Format(u"sptRace_%s", Argument(line, 5).c_str()).c_str())) {
      race->ModifyFlags(kVisible, 0);
      place->ModifyFlags(kVisible, 0);
    }
  } else if (Begins(line, u"Music:")) {
    if (UIAppMain* main = UIAppMain::Get()) main->PlayMusic(Argument(line, 6));
  } else if (Begins(line, u"ReadyEvent:")) {
    open(m_readyEvent, 11);
  } else if (Begins(line, u"PromptEvent:")) {
    open(m_promptEvent, 12);
  } else if (Begins(line, u"ClosedEvent:")) {
    open(m_closedEvent, 12);
  } else if (m_gauge != nullptr) {
    m_gauge->SetValue(m_gauge->GetValue() + 1, false);
    if (HasFlag(kVisible) && m_gauge->GetMax() > 0) {
      if (app::Lightfx* lights = kv::SubsystemRegistry::Find<app::Lightfx>()) {
        // Progress as a share of 255 goes into the top byte, over a low byte of 255: 50 of 200
        // gives 63, sent as 0x3F0000FF. The test for a positive maximum above keeps this from
        // dividing by zero.
        const uint32_t share = static_cast<uint32_t>(m_gauge->GetValue() * 255 / m_gauge->GetMax());
        lights->PlayEffect(7, share * 0x1000000u + 255u);
      }
    }
  }
}

kv::kvString UIOperationStatus::ChooseArt(const kv::kvString& operation) const {
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  if (resources == nullptr) return kv::kvString();
  std::vector<kv::kvString> files;
  const kv::kvString folder(kArtFolder);
  const kv::kvString own = kv::kvString::Format(u"%s.dds", operation.c_str());
  resources->Enumerate(folder, own, &files, false);
  // A mask without a wildcard matches the names that end with it: only the operation's own
  // picture is its own ("common_sample_mission.dds" is not "sample_mission.dds"'s).
  std::erase_if(files, [&own](const kv::kvString& file) {
    const size_t slash = file.find_last_of(u"/\\");
    kv::kvString name = slash == kv::kvString::npos ? file : kv::kvString(file.substr(slash + 1));
    kv::kvString wanted = own;
    name.MakeLower();
    wanted.MakeLower();
    return name != wanted;
  });
  if (files.empty()) resources->Enumerate(folder, kv::kvString(u"common_*.dds"), &files, false);
  if (files.empty()) return kv::kvString();
  const int32_t count = static_cast<int32_t>(files.size());
  const int32_t index = count == 1 ? 0 : app::SingletonRandom::Instance().NextInRange(0, count);
  return files[static_cast<size_t>(index < 0 || index >= count ? 0 : index)];
}

void UIOperationStatus::Show(const kv::kvString& operation) {
  ModifyFlags(kVisible, 0);
  UIAppMain::MoveToEnd(this);
  // The screen's Lua makes these; one that is missing is said once per showing and skipped.
  const auto visible = [this](const char16_t* name) {
    if (kv::XWin* window = Child(name)) {
      window->ModifyFlags(kVisible, 0);
    } else {
      kv::kvLog::Warning(u"UIOperationStatus: no window '%s'", name);
    }
  };
  if (m_developer) {
    visible(u"wait_splash");
  } else {
    visible(u"presentation_gui");
    auto* art = dynamic_cast<kv::XSprite*>(Child(u"sptScreenArt"));
    const kv::kvString file = art != nullptr ? ChooseArt(operation) : kv::kvString();
    if (!file.empty()) {
      const kv::kvString sprite = m_artSpecifier.find(u"%s") != kv::kvString::npos
                                      ? kv::kvString::FormatUnchecked(m_artSpecifier.c_str(), file.c_str())
                                      : kv::kvString(u"texture:") + file;
      art->SetSprite(sprite);
    }
  }
  if (m_log != nullptr) m_log->SetText(kv::kvString());
  if (m_gauge != nullptr) m_gauge->SetValue(0, false);
  if (m_prompt != nullptr) m_prompt->ModifyFlags(0, kVisible);
  SetCursorIdRecursive(kCursorBusy);
  ModifyFlags(kBlocking | kNoHistory | kTabStop, 0);
  SetFocus();
  if (UIAppMain* main = UIAppMain::Get()) main->ScheduleShow(this, false);
  // The pause is taken once however many "Start:" lines arrive before the screen is hidden, which
  // matches the single release in ProcessStatusLines or the destructor.
  if (!m_effectsPaused) PauseEffects(true);
  m_effectsPaused = true;
}

// The ready and prompt handles are dropped without being set, unlike in the destructor. The closed
// event is kept, because ProcessStatusLines sets it once the screen is hidden.
void UIOperationStatus::Finish() {
  ModifyFlags(0, kBlocking);
  m_readyEvent.reset();
  m_promptEvent.reset();
}

void UIOperationStatus::Prompt(const kv::kvString& answer) {
  kv::kvString lower = answer;
  lower.MakeLower();
  // With nobody to ask, the waiting thread is released here and the label is left as it is. An
  // earlier "PromptEvent:" line must have opened the event, since with a null handle this sets
  // nothing.
  if (m_developer || lower == u"skip" || !PlayerCanAnswer()) {
    SetEvent(m_promptEvent);
    return;
  }
  SetCursorIdRecursive(kCursorArrow);
  if (m_prompt != nullptr) m_prompt->ModifyFlags(kVisible, 0);
}

int32_t UIOperationStatus::onLeftButtonUp(kv::XPoint /*point*/) {
  // In developer mode a click after a logged "ERROR:" queues a "Close:" line, so closing takes the
  // same path as a line that came from the log.
  if (m_developer && m_log != nullptr && m_log->GetText().find(u"ERROR:") != kv::kvString::npos) {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_lines.emplace_back(u"Close:");
  }
  // An answer counts only while the prompt is visible and an event is held, so earlier clicks are
  // ignored and a second click finds nothing to set.
  if (m_prompt != nullptr && m_prompt->HasFlag(kVisible) && m_promptEvent != nullptr) {
    SetEvent(m_promptEvent);
    SetCursorIdRecursive(kCursorBusy);
  }
  return 0;
}

int32_t UIOperationStatus::onKeyUp(int32_t /*key*/, int32_t modifiers) {
  if (modifiers != 0) return 1;
  return onLeftButtonUp(kv::XPoint{});
}

void UIOperationStatus::onDraw() {
  const float now = kv::XWinServices::Get().GetTimeSeconds(true);
  if (m_prompt != nullptr) {
    if (!m_prompt->HasFlag(kVisible)) {
      // Kept at the current time while hidden, so the flash starts from step 0 when the prompt
      // appears.
      m_pulseStart = now;
    } else {
      uint32_t alpha = 255;
      if (m_promptEvent != nullptr) {
        // A flash every 1.28 s: 256 steps of 1/200 s.
        const float x = static_cast<float>(static_cast<int32_t>((now - m_pulseStart) * 200.0f) & 0xFF) / 255.0f;
        // Steps 0 to 50 are dark, then alpha rises until about step 127 and stays full to step
        // 255. After 0.4 s, step 80 gives x = 0.314 and alpha 96. Once the event is set this
        // branch is skipped and the text stays solid.
        alpha = x < 0.2f ? 0u : x > 0.5f ? 255u : static_cast<uint32_t>((x - 0.2f) * 850.0f);
      }
      const uint32_t colour = m_prompt->GetColour();
      m_prompt->SetColour((colour & 0x00FFFFFFu) | (alpha << 24));
    }
  }
  UICommon::onDraw();
}
