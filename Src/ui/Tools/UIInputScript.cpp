#include "ui/Tools/UIInputScript.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "app/Main/MainProcess.h"
#include "app/Process/CombatAlerts.h"
#include "app/Process/MovieScreen.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Controllers/CrvController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ScreenshotFormat.h"
#include "platform/Window/SdlInput.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UIActionsMove.h"
#include "ui/Hud/UIAlertButton.h"
#include "ui/Hud/UICombat.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UIResourcesCounter.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Screens/UIAppMessageBox.h"
#include "ui/Mission/UIFloatingManager.h"
#include "ui/Mission/UILayoutProcessor.h"
#include "ui/Mission/UIScenarioInfo.h"
#include "ui/Screens/UIOperationStatus.h"
#include "ui/Screens/UIShadowLabel.h"
#include "ui/Tools/TypedKeys.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XListBox.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace ui {
namespace {

constexpr const char16_t* kHelp =
    u"Plays a file of input steps between frames\n  Syntax: input_script <file>\n"
    u"  Steps: frames <n> | battle [+]<ms> | still | mouse <x> <y> | press|release left|right|middle | key <scancode> down|up |\n"
    u"         window <name> [text <text>] | wait <name> [enabled|text <text>] | objective <id> [mouse|until <state>] | show <name> | point own|other <n> |\n"
    u"         ground <x> <y> | under | markers | order | floating | hint | preview | scene <ms> | text <name> |\n"
    u"         alerts | alert [mouse] <text> | console <line> | type <text> | shot <file> | quit";

// What follows the step's verb on its line, from its first non-blank character.
std::string RestOfLine(const std::string& line, const std::string& verb) {
  const size_t start = line.find(verb);
  if (start == std::string::npos) return std::string();
  const size_t first = line.find_first_not_of(' ', start + verb.size());
  return first == std::string::npos ? std::string() : line.substr(first);
}

// Interface units to the picture's pixels and back.
float Scale() { return kv::kvGUIRenderer::GetScale() > 0.0f ? kv::kvGUIRenderer::GetScale() : 1.0f; }

// The shown player's HUD, or null.
UICombatantHuman* ShownHud() {
  UICombat* combat = UICombat::Instance();
  if (combat == nullptr) return nullptr;
  UICombatantHuman* hud = combat->getCombatantUI(combat->GetCurrentCombatant());
  return hud != nullptr && hud->IsVisibleChain() ? hud : nullptr;
}

// What a window shows as text: a label's or edit box's text, a list box's lines one a line;
// nothing for other windows.
std::optional<kv::kvString> ShownText(kv::XWin& window) {
  if (auto* label = dynamic_cast<kv::XLabel*>(&window)) return label->GetText();
  if (auto* edit = dynamic_cast<kv::XEdit*>(&window)) return edit->GetText();
  if (auto* list = dynamic_cast<kv::XListBox*>(&window)) {
    kv::kvString lines;
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      if (i > 0) lines += u"\n";
      if (const char16_t* line = list->GetItemText(i)) lines += line;
    }
    return lines;
  }
  return std::nullopt;
}

// The first window of that name in the main window's tree that shows with all its parents and
// that the test accepts, or null: the menus keep pages and screens they do not
// show, whose windows may share the name.
template <typename Accept>
kv::XWin* ShownWindowWhere(const kv::kvString& name, const Accept& accept) {
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return nullptr;
  const auto walk = [&name, &accept](const auto& self, kv::XWin& at) -> kv::XWin* {
    for (kv::XWin* child : at.GetChildren()) {
      if (!child->HasFlag(kv::XWin::kVisible)) continue;
      if (child->GetWindowName() == name && accept(*child)) return child;
      if (kv::XWin* found = self(self, *child)) return found;
    }
    return nullptr;
  };
  return walk(walk, *root);
}

// A step's condition on the window it names, the words after the name: none, "enabled" (the
// window takes input) or "text <text>" (it shows text that holds the rest of the line).
struct WindowCondition {
  bool enabled = false;
  std::optional<std::string> text;
  bool valid = true;

  bool Holds(kv::XWin& window) const {
    if (enabled && window.HasFlag(kv::XWin::kDisabled)) return false;
    if (!text) return true;
    const std::optional<kv::kvString> shown = ShownText(window);
    return shown && shown->ToUtf8().find(*text) != std::string::npos;
  }
};

WindowCondition ReadCondition(std::istringstream& words) {
  WindowCondition condition;
  std::string word;
  if (!(words >> word)) return condition;
  if (word == "enabled") {
    condition.enabled = true;
  } else if (word == "text") {
    std::string rest;
    std::getline(words, rest);
    const size_t first = rest.find_first_not_of(' ');
    condition.text = first == std::string::npos ? std::string() : rest.substr(first);
    condition.valid = !condition.text->empty();
  } else {
    condition.valid = false;
  }
  return condition;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

class Player {
 public:
  void Start(std::vector<std::string> steps, std::string file) {
    m_steps = std::move(steps);
    m_file = std::move(file);
    m_next = 0;
    m_waitFrames = 0;
    m_battleFrom = -1;
    m_clockFrom = -1;
    m_cameraSeen = false;
    m_waited = 0;
  }

  // One frame's turn: the steps up to the first that waits.
  void Step() {
    if (m_waitFrames > 0) {
      --m_waitFrames;
      return;
    }
    while (m_next < m_steps.size()) {
      const size_t index = m_next;
      std::istringstream words(m_steps[index]);
      std::string verb;
      words >> verb;
      const Outcome outcome = Run(verb, words, m_steps[index]);
      if (outcome == Outcome::Wait) return;
      if (outcome == Outcome::Failed) {
        // The program ends with the script: a run that waited for a last "quit" would hang its caller.
        kv::kvLog::ErrorA("input_script: %s line %d: cannot do \"%s\"; the script and the program end", m_file.c_str(),
                          static_cast<int>(index + 1), m_steps[index].c_str());
        m_steps.clear();
        app::MainProcess::Quit();
        return;
      }
      ++m_next;
      if (outcome == Outcome::DoneAndWait) return;
    }
  }

 private:
  enum class Outcome { Done, DoneAndWait, Wait, Failed };

  Outcome Run(const std::string& verb, std::istringstream& words, const std::string& line) {
    if (verb == "frames") {
      int32_t frames = 0;
      if (!(words >> frames) || frames < 0) return Outcome::Failed;
      m_waitFrames = frames > 0 ? frames - 1 : 0;
      return frames > 0 ? Outcome::DoneAndWait : Outcome::Done;
    }
    if (verb == "battle") {
      std::string word;
      words >> word;
      const bool relative = !word.empty() && word[0] == '+';
      char* end = nullptr;
      const long value = std::strtol(word.c_str() + (relative ? 1 : 0), &end, 10);
      if (word.size() == (relative ? 1u : 0u) || *end != '\0' || value < 0 || value > INT32_MAX) return Outcome::Failed;
      UICombatantHuman* hud = ShownHud();
      if (hud == nullptr) return Outcome::Wait;
      const int32_t now = hud->GetCombatPropertiesGatherer()->GetGameTime();
      // "+ms" counts from the game time the step was reached at, so that what follows an input
      // gets the same battle time however many frames the machine draws meanwhile.
      if (relative && m_battleFrom < 0) m_battleFrom = now;
      const int64_t until = relative ? static_cast<int64_t>(m_battleFrom) + value : value;
      if (now < until) return Outcome::Wait;
      m_battleFrom = -1;
      kv::kvLog::MessageA("input_script: battle at %d ms", now);
      return Outcome::Done;
    }
    if (verb == "still") {
      // The camera glides (a zoom easing out, a jump to a company) over frames: a point picked on
      // the field holds only once its transformation stays the same from one frame to the next.
      crvMat34 camera;
      corvidEngGetCameraTransformation(camera);
      if (!m_cameraSeen || !(camera == m_camera)) {
        m_camera = camera;
        m_cameraSeen = true;
        return Outcome::Wait;
      }
      m_cameraSeen = false;
      kv::kvLog::MessageA("input_script: still");
      return Outcome::Done;
    }
    if (verb == "mouse") {
      int32_t x = 0, y = 0;
      if (!(words >> x >> y)) return Outcome::Failed;
      MoveMouse(x, y);
      return Outcome::Done;
    }
    if (verb == "press" || verb == "release") {
      std::string name;
      words >> name;
      static const std::map<std::string, int32_t> kButtons = {{"left", 1}, {"middle", 2}, {"right", 3}};
      const auto button = kButtons.find(name);
      if (button == kButtons.end()) return Outcome::Failed;
      platform::DeliverWindowEvent(platform::WindowEvent::Button(button->second, verb == "press", m_x, m_y));
      return Outcome::Done;
    }
    if (verb == "key") {
      int32_t scancode = 0;
      std::string state;
      if (!(words >> scancode >> state) || (state != "down" && state != "up")) return Outcome::Failed;
      platform::DeliverWindowEvent(platform::WindowEvent::Key(scancode, state == "down"));
      return Outcome::Done;
    }
    if (verb == "type") {
      // The rest of the line, a character a frame: its key (with left Shift where the US layout
      // needs it) pressed and let go, so that the focused window gets its character the way a
      // player's typing gives it.
      const std::string text = RestOfLine(line, verb);
      if (text.empty()) return Outcome::Failed;
      if (m_typed >= text.size()) {
        m_typed = 0;
        kv::kvLog::MessageA("input_script: typed %s", text.c_str());
        return Outcome::Done;
      }
      const std::optional<TypedKey> key = KeyOfCharacter(text[m_typed]);
      if (!key) {
        m_typed = 0;
        return Outcome::Failed;
      }
      if (key->shift) platform::DeliverWindowEvent(platform::WindowEvent::Key(kScancodeLeftShift, true));
      platform::DeliverWindowEvent(platform::WindowEvent::Key(key->scancode, true));
      platform::DeliverWindowEvent(platform::WindowEvent::Key(key->scancode, false));
      if (key->shift) platform::DeliverWindowEvent(platform::WindowEvent::Key(kScancodeLeftShift, false));
      ++m_typed;
      return Outcome::Wait;
    }
    if (verb == "window") {
      std::string name;
      words >> name;
      const WindowCondition condition = ReadCondition(words);
      if (!condition.valid) return Outcome::Failed;
      kv::XWin* window = NamedWindow(name, condition);
      if (window == nullptr) return Outcome::Failed;
      MoveMouseToMiddle(window->GetRect());
      kv::kvLog::MessageA("input_script: window %s at %s", name.c_str(), PixelRect(window->GetRect()).c_str());
      return Outcome::Done;
    }
    if (verb == "wait") {
      std::string name;
      words >> name;
      const WindowCondition condition = ReadCondition(words);
      if (name.empty() || !condition.valid) return Outcome::Failed;
      kv::XWin* window = HudWindow(name);
      if (window == nullptr || !window->IsVisibleChain() || !condition.Holds(*window)) {
        window = ShownWindowWhere(kv::kvString::FromUtf8(name), [&](kv::XWin& w) { return condition.Holds(w); });
      }
      // Shown means where a person sees it: a window not laid out yet (its screen attached this
      // frame, drawn from the next) has no place to click.
      if (window != nullptr && (window->GetRect().right <= window->GetRect().left ||
                                window->GetRect().bottom <= window->GetRect().top)) {
        window = nullptr;
      }
      if (window == nullptr) {
        // A window that never comes ends the script instead of holding its caller for good.
        if (++m_waited > kWaitFrames) return Outcome::Failed;
        return Outcome::Wait;
      }
      kv::kvLog::MessageA("input_script: wait %s: shown%s", name.c_str(),
                          condition.enabled ? ", enabled" : condition.text ? (", " + *condition.text).c_str() : "");
      m_waited = 0;
      return Outcome::Done;
    }
    if (verb == "objective") {
      int32_t id = 0;
      std::string option, until;
      if (!(words >> id)) return Outcome::Failed;
      words >> option >> until;
      if (option == "until" && until != "flying" && until != "shown" && until != "hidden") return Outcome::Failed;
      const char* state = ObjectiveState(id);
      if (state == nullptr) return Outcome::Failed;
      if (option == "until" && until != state) {
        if (++m_waited > kWaitFrames) return Outcome::Failed;
        return Outcome::Wait;
      }
      m_waited = 0;
      return Objective(id, option == "mouse") ? Outcome::Done : Outcome::Failed;
    }
    if (verb == "prompts") {
      // The script answers the loading screen's "press any key" with its keys and clicks: without
      // a desktop window the screen would otherwise go on at once.
      UIOperationStatus::SetPlayerCanAnswer(true);
      return Outcome::Done;
    }
    if (verb == "boxes") {
      // The script clicks the game's message boxes and dialogs itself ("window btnYes" and a
      // click): without a desktop window they would otherwise answer themselves at once.
      SetScriptAnswersBoxes(true);
      return Outcome::Done;
    }
    if (verb == "show") {
      std::string name;
      words >> name;
      kv::XWin* window = HudWindow(name);
      if (window == nullptr) return Outcome::Failed;
      window->ModifyFlags(kv::XWin::kVisible, 0);
      return Outcome::Done;
    }
    if (verb == "point") {
      std::string kind;
      int32_t n = 0;
      if (!(words >> kind >> n) || (kind != "own" && kind != "other")) return Outcome::Failed;
      return Point(kind == "own", n) ? Outcome::Done : Outcome::Failed;
    }
    if (verb == "ground") {
      float x = 0.0f, y = 0.0f;
      if (!(words >> x >> y)) return Outcome::Failed;
      return Ground(x, y) ? Outcome::Done : Outcome::Failed;
    }
    if (verb == "markers") return Markers() ? Outcome::Done : Outcome::Failed;
    if (verb == "order") return Orders() ? Outcome::Done : Outcome::Failed;
    if (verb == "under") return Under() ? Outcome::Done : Outcome::Failed;
    if (verb == "floating") {
      std::string hint;
      words >> hint;
      return Floating(hint) ? Outcome::Done : Outcome::Failed;
    }
    if (verb == "hint") return Hint() ? Outcome::Done : Outcome::Failed;
    if (verb == "preview") return Preview() ? Outcome::Done : Outcome::Failed;
    if (verb == "scene") {
      int32_t ms = 0;
      if (!(words >> ms) || ms < 1) return Outcome::Failed;
      // Waits on the scene's own clock, the engine's, which the frames step (the battle's time
      // reaches the display a frame sooner or later by the logic thread's pace).
      dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
      const dsp::MOBEntity* scene = dispatcher != nullptr ? dispatcher->GetMOBEntity() : nullptr;
      if (scene == nullptr || (!scene->m_bSceneRunning && ShownHud() == nullptr)) return Outcome::Wait;
      if (scene->m_bSceneRunning && SceneMs(*scene) < ms) return Outcome::Wait;
      Scene(*dispatcher);
      return Outcome::Done;
    }
    if (verb == "text") {
      std::string name;
      words >> name;
      kv::XWin* window = NamedWindow(name);
      // A counter's text is the whole amount its digits show now.
      if (auto* counter = dynamic_cast<UIResourcesCounter*>(window)) {
        const float shown = counter->GetShownValue(kv::XWinServices::Get().GetTimeSeconds(true));
        kv::kvLog::MessageA("input_script: text %s: %d", name.c_str(), static_cast<int>(std::lround(shown)));
        return Outcome::Done;
      }
      const std::optional<kv::kvString> text = window != nullptr ? ShownText(*window) : std::nullopt;
      if (!text) return Outcome::Failed;
      kv::kvLog::MessageA("input_script: text %s: %s", name.c_str(), Escaped(text->ToUtf8()).c_str());
      return Outcome::Done;
    }
    if (verb == "alerts") return Alerts() ? Outcome::Done : Outcome::Failed;
    if (verb == "alert") {
      // The rest of the line is the message's text, after an optional "mouse".
      std::string text = line.substr(std::min(line.size(), line.find("alert") + 5));
      text.erase(0, text.find_first_not_of(' '));
      const bool mouse = text.rfind("mouse ", 0) == 0;
      if (mouse) text.erase(0, text.find_first_not_of(' ', 5));
      while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
      if (text.empty()) return Outcome::Failed;
      // Without a shown HUD (a scene playing) there is no column yet: the step waits as well.
      const UIAlertButton* alert = nullptr;
      for (const UIAlertButton* message : Messages(Column::kAlerts)) {
        const UIShadowLabel* label = message->GetLabel();
        if (label != nullptr && label->GetText().ToUtf8() == text) {
          alert = message;
          break;
        }
      }
      if (alert == nullptr) {
        if (++m_waited > kWaitFrames) return Outcome::Failed;
        return Outcome::Wait;
      }
      m_waited = 0;
      if (mouse) MoveMouseToMiddle(alert->GetRect());
      kv::kvLog::MessageA("input_script: alert %s: battle %d ms colour %08X at %s", text.c_str(),
                          static_cast<int>(ShownHud()->GetCombatPropertiesGatherer()->GetGameTime()),
                          alert->GetLabel()->GetColour(), PixelRect(alert->GetRect()).c_str());
      return Outcome::Done;
    }
    if (verb == "clock") {
      std::string word;
      words >> word;
      long wait = 0;
      if (!word.empty()) {
        char* end = nullptr;
        wait = word[0] == '+' ? std::strtol(word.c_str() + 1, &end, 10) : -1;
        if (word.size() == 1u || end == nullptr || *end != '\0' || wait < 0 || wait > INT32_MAX) return Outcome::Failed;
      }
      const int64_t now = std::llround(static_cast<double>(GetTimeSeconds(true)) * 1000.0);
      if (m_clockFrom < 0) m_clockFrom = now;
      if (now < m_clockFrom + wait) return Outcome::Wait;
      m_clockFrom = -1;
      kv::kvLog::MessageA("input_script: clock at %d ms", static_cast<int32_t>(now));
      return Outcome::Done;
    }
    if (verb == "console") {
      const std::string command = RestOfLine(line, verb);
      kv::kvConsole::getInstance()->Execute(kv::kvString::FromUtf8(command));
      return Outcome::Done;
    }
    if (verb == "shot") {
      std::string file;
      if (!(words >> file)) return Outcome::Failed;
      const kv::kvString wide = kv::kvString::FromUtf8(file);
      // A name of no known picture kind is saved as JPEG.
      if (corvidEngSaveScreen(wide.c_str(), crv::ScreenshotFormatOf(wide.c_str()).value_or(1)) == 0) return Outcome::Failed;
      kv::kvLog::MessageA("input_script: shot %s", file.c_str());
      return Outcome::Done;
    }
    if (verb == "quit") {
      m_steps.clear();
      app::MainProcess::Quit();
      return Outcome::Wait;
    }
    return Outcome::Failed;
  }

  // The messages of one of the HUD's columns, top first (none without the HUD or the column).
  enum class Column { kAlerts, kChat };
  static std::vector<const UIAlertButton*> Messages(Column which) {
    std::vector<const UIAlertButton*> messages;
    UICombatantHuman* hud = ShownHud();
    const char16_t* name = which == Column::kAlerts ? app::CombatAlerts::kAlertContainer : UIAlertButton::kChatContainer;
    kv::XWin* column = hud != nullptr ? hud->FindChildByName(kv::kvString(name), false) : nullptr;
    if (column == nullptr) return messages;
    for (const kv::XWin* child : column->GetChildren())
      if (const auto* message = dynamic_cast<const UIAlertButton*>(child)) messages.push_back(message);
    std::stable_sort(messages.begin(), messages.end(), [](const UIAlertButton* a, const UIAlertButton* b) {
      return a->GetRect().top < b->GetRect().top;
    });
    return messages;
  }
  // Every message of the HUD's alert and chat columns, top first: its text, its label's colour
  // (the alpha is the fade's) and its rectangle; a column without messages says "none".
  static bool Alerts() {
    if (ShownHud() == nullptr) return false;
    for (const Column which : {Column::kAlerts, Column::kChat}) {
      const char* name = which == Column::kAlerts ? "alert" : "chat";
      const std::vector<const UIAlertButton*> messages = Messages(which);
      if (messages.empty()) kv::kvLog::MessageA("input_script: alerts %s none", name);
      for (const UIAlertButton* message : messages) {
        const UIShadowLabel* label = message->GetLabel();
        kv::kvLog::MessageA("input_script: alerts %s %s colour %08X at %s", name,
                            label != nullptr ? Escaped(label->GetText().ToUtf8()).c_str() : "-",
                            label != nullptr ? label->GetColour() : 0u, PixelRect(message->GetRect()).c_str());
      }
    }
    return true;
  }

  // The HUD's window of that name, or null.
  static kv::XWin* HudWindow(const std::string& name) {
    UICombatantHuman* hud = ShownHud();
    return hud ? hud->FindChildByName(kv::kvString::FromUtf8(name), false) : nullptr;
  }
  // The HUD's window of that name, else (outside the battle: the menus, the campaign screen, the
  // briefing) the first shown window of that name.
  static kv::XWin* NamedWindow(const std::string& name, const WindowCondition& condition = {}) {
    kv::XWin* window = HudWindow(name);
    if (window != nullptr && condition.Holds(*window)) return window;
    return ShownWindowWhere(kv::kvString::FromUtf8(name), [&](kv::XWin& w) { return condition.Holds(w); });
  }

  // The mouse to the middle of a window's rectangle (the interface's units).
  void MoveMouseToMiddle(const kv::XRect& r) {
    const float s = Scale();
    MoveMouse(static_cast<int32_t>((r.left + r.right) * 0.5f * s), static_cast<int32_t>((r.top + r.bottom) * 0.5f * s));
  }

  void MoveMouse(int32_t x, int32_t y) {
    m_x = x;
    m_y = y;
    platform::DeliverWindowEvent(platform::WindowEvent::Motion(x, y));
  }

  // The pixel of a world point, false behind the camera or off the picture.
  static bool Project(const crvVec3& at, float* x, float* y) {
    dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance();
    if (graphics == nullptr) return false;
    crvVec3 screen{};
    graphics->GetScreenPosition(&screen, at.x, at.y, at.z);
    if (screen.z < 0.0f || screen.z >= 1.0f) return false;
    const float s = Scale();
    *x = screen.x * s;
    *y = screen.y * s;
    const crv::Renderer* renderer = crv::Renderer::pRenderer;
    return renderer != nullptr && *x >= 0.0f && *y >= 0.0f && *x < static_cast<float>(renderer->getScreenWidth()) &&
           *y < static_cast<float>(renderer->getScreenHeight());
  }

  // Company id -> combatant of the gathered companies.
  static std::map<int32_t, int32_t> Companies(UICombatantHuman& hud) {
    std::map<int32_t, int32_t> companies;
    gatherer::CompaniesBase* gathered = hud.GetCompaniesGatherer();
    std::lock_guard lock(gathered->GetLock());
    for (const auto& [id, info] : gathered->GetCompanies())
      if (!info.disabled) companies[id] = info.combatantID;
    return companies;
  }

  bool Point(bool own, int32_t n) {
    UICombatantHuman* hud = ShownHud();
    const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    if (hud == nullptr || dispatcher == nullptr) return false;
    // The first unit on screen of each company, by company id.
    struct Seen {
      int32_t unit = -1;
      float x = 0.0f, y = 0.0f;
    };
    std::map<int32_t, Seen> seen;
    const std::map<int32_t, int32_t> companies = Companies(*hud);
    dispatcher->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
      const auto company = companies.find(entity.m_companyID);
      if (company == companies.end() || (company->second == hud->GetCombatantId()) != own) return;
      if (seen.count(entity.m_companyID) != 0) return;
      dsp::BaseController* controller = entity.GetItemController();
      const crvVec3* position = controller ? controller->GetPosition() : nullptr;
      if (position == nullptr && controller != nullptr && controller->GetTransform() != nullptr)
        position = &controller->GetTransform()->translation;
      if (position == nullptr) return;
      // A little above the feet: the sample's figures' pick boxes reach 0.5 above them.
      Seen at;
      if (!Project({position->x, position->y + 0.25f, position->z}, &at.x, &at.y)) return;
      at.unit = entity.m_logicalID;
      seen[entity.m_companyID] = at;
    });
    if (n < 0 || static_cast<size_t>(n) >= seen.size()) return false;
    const auto chosen = std::next(seen.begin(), n);
    MoveMouse(static_cast<int32_t>(chosen->second.x), static_cast<int32_t>(chosen->second.y));
    kv::kvLog::MessageA("input_script: point %s %d: company %d combatant %d unit %d at %d,%d", own ? "own" : "other", n,
                        chosen->first, companies.at(chosen->first), chosen->second.unit, m_x, m_y);
    return true;
  }

  // The mouse to the pixel of the map point (x, y) on the ground; false off the picture.
  bool Ground(float x, float y) {
    dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance();
    if (graphics == nullptr) return false;
    float px = 0.0f, py = 0.0f;
    if (!Project({x, graphics->GetHeight(x, y), y}, &px, &py)) return false;
    MoveMouse(static_cast<int32_t>(px), static_cast<int32_t>(py));
    kv::kvLog::MessageA("input_script: ground %.2f,%.2f at %d,%d", x, y, m_x, m_y);
    return true;
  }

  // What lies under the mouse: the window the interface finds there and the units the scene picks.
  static bool Under() {
    kv::XWinMain* root = kv::XWinMain::GetRoot();
    dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance();
    const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
    if (root == nullptr || graphics == nullptr || dispatcher == nullptr) return false;
    const kv::XPoint mouse = root->GetMousePos();
    kv::XWin* top = root->HitTest(mouse);
    std::string units;
    std::vector<dsp::BaseController*> picked;
    graphics->PickObjects(mouse.x, mouse.y, &picked);
    for (const dsp::BaseController* controller : picked) {
      const dsp::UnitEntity* unit = controller ? dispatcher->GetUnitEntityByTag(controller->m_nOwnerTag) : nullptr;
      if (unit != nullptr) units += " " + std::to_string(unit->m_logicalID);
    }
    kv::kvLog::MessageA("input_script: under: window %s units%s", top ? top->GetWindowName().ToUtf8().c_str() : "-",
                        units.c_str());
    return true;
  }

  bool Markers() {
    UICombatantHuman* hud = ShownHud();
    if (hud == nullptr) return false;
    auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(
        hud->FindChildByName(kv::kvString(UIFloatingMarkersCtrl::kName), false));
    if (markers == nullptr) return false;
    const float s = Scale();
    for (const auto& [company, combatant] : Companies(*hud)) {
      const UIFloatingMarkersCtrl::Record* record = markers->FindRecord(company);
      if (record == nullptr || record->count == 0) continue;
      kv::kvLog::MessageA("input_script: marker company %d combatant %d %s at %d,%d distance %d%s", company, combatant,
                          combatant == hud->GetCombatantId() ? "own" : "other",
                          static_cast<int>(record->screen.x * s), static_cast<int>(record->screen.y * s),
                          static_cast<int>(record->screen.z), record->selected ? " selected" : "");
    }
    return true;
  }

  // The current order type of each selected company's group, from the gathered records (the
  // logic thread copies them; a company without a record logs -1).
  static bool Orders() {
    UICombatantHuman* hud = ShownHud();
    if (hud == nullptr || hud->GetSelection().empty()) return false;
    gatherer::CompaniesBase* gathered = hud->GetCompaniesGatherer();
    std::lock_guard lock(gathered->GetLock());
    for (const int32_t company : hud->GetSelection()) {
      const gatherer::CompanyInfo* record = gathered->Find(company, true);
      kv::kvLog::MessageA("input_script: order company %d type %d", company, record != nullptr ? record->orderType : -1);
    }
    return true;
  }

  // A window's rectangle in the picture's pixels.
  static std::string PixelRect(const kv::XRect& r) {
    const float s = Scale();
    return std::to_string(static_cast<int>(r.left * s)) + "," + std::to_string(static_cast<int>(r.top * s)) + "," +
           std::to_string(static_cast<int>(r.right * s)) + "," + std::to_string(static_cast<int>(r.bottom * s));
  }

  // Every marker of the HUD's floating-marker manager: its id, hint, world point and where it was
  // drawn last. With a hint, the mouse goes to the middle of the marker with that hint (failed when
  // none has it).
  bool Floating(const std::string& wanted) {
    UICombatantHuman* hud = ShownHud();
    auto* manager = hud ? dynamic_cast<UIFloatingManager*>(
                              hud->FindChildByName(kv::kvString(app::FloatingMarkerManager::kName), false))
                        : nullptr;
    if (manager == nullptr) return false;
    bool found = wanted.empty();
    for (const auto& [id, entry] : manager->GetMarkerTable()) {
      const char16_t* hint = entry.window->GetHint(kv::XPoint{});
      const kv::XRect& r = entry.window->GetRect();
      if (!found && hint != nullptr && kv::kvString(hint).ToUtf8() == wanted) {
        MoveMouseToMiddle(r);
        found = true;
      }
      const UIFloating& at = *entry.floating;
      kv::kvLog::MessageA("input_script: floating %d hint %s world %d,%d,%d at %s side %d%s", id,
                          hint != nullptr && hint[0] != 0 ? kv::kvString(hint).ToUtf8().c_str() : "-",
                          static_cast<int>(std::lround(at.m_worldX)), static_cast<int>(std::lround(at.m_worldY)),
                          static_cast<int>(std::lround(at.m_worldZ)), PixelRect(r).c_str(), at.m_side,
                          manager->HasFlag(kv::XWin::kVisible) ? "" : " hidden");
    }
    return found;
  }

  // The window showing the mouse hint now and the texts of its shown labels, in tree order.
  // The scripted scene as this frame shows it: the battle time the display has reached, the movie
  // screen's fade panel (shown, its colour word), the scene entity's skip and run flags, the scene
  // units -10 to -12 that have an item, and the engine camera's position and forward row.
  // Milliseconds of the engine clock since the scene began.
  static int32_t SceneMs(const dsp::MOBEntity& scene) {
    return static_cast<int32_t>(std::lround((GetTimeSeconds(false) - scene.m_fSceneStartTime) * 1000.0f));
  }

  static void Scene(dsp::CmdDispatcher& dispatcher) {
    const dsp::MOBEntity* scene = dispatcher.GetMOBEntity();
    const app::MovieScreen* screen = app::MovieScreen::Current();
    int units = 0;
    for (int32_t id = -10; id >= -12; --id) {
      const dsp::UnitEntity* entity = dispatcher.GetUnitEntity(id);
      units += entity != nullptr && entity->GetItemController() != nullptr ? 1 : 0;
    }
    crvMat34 camera;
    corvidEngGetCameraLocalTransformation(camera);
    kv::kvLog::MessageA(
        "input_script: scene at %d ms battle %d ms fade %d colour %08X skipping %d running %d units %d camera %.3f %.3f %.3f "
        "forward %.4f %.4f %.4f",
        scene->m_bSceneRunning ? static_cast<int>(SceneMs(*scene)) : -1,
        static_cast<int>(dsp::CmdQueue::getInstance()->GetBattleTime()), screen != nullptr && screen->IsFadePanelShown() ? 1 : 0,
        screen != nullptr ? screen->GetFadeColour() : 0u, scene->m_isSkipedMovie ? 1 : 0, scene->m_bSceneRunning ? 1 : 0,
        units, static_cast<double>(camera.translation.x), static_cast<double>(camera.translation.y),
        static_cast<double>(camera.translation.z), static_cast<double>(camera.z.x), static_cast<double>(camera.z.y),
        static_cast<double>(camera.z.z));
  }

  static bool Hint() {
    kv::XWinMain* root = kv::XWinMain::GetRoot();
    if (root == nullptr) return false;
    kv::XWin* window = kv::XWin::FindById(root->GetHintWindowId());
    if (window == nullptr) {
      kv::kvLog::MessageA("input_script: hint none");
      return true;
    }
    std::string texts;
    const auto walk = [&texts](const auto& self, const kv::XWin& at) -> void {
      for (const kv::XWin* child : at.GetChildren()) {
        if (!child->HasFlag(kv::XWin::kVisible)) continue;
        if (const auto* label = dynamic_cast<const kv::XLabel*>(child))
          texts += " | " + Escaped(label->GetText().ToUtf8());
        self(self, *child);
      }
    };
    walk(walk, *window);
    kv::kvLog::MessageA("input_script: hint %s at %s%s", window->GetWindowName().ToUtf8().c_str(),
                        PixelRect(window->GetRect()).c_str(), texts.c_str());
    return true;
  }

  // The formation preview of the move tool in use: its anchor and facing, then every unit place of
  // every company's shape on the map, with the battle grid's cell flags there. Failed while no move
  // tool shows a preview.
  static bool Preview() {
    UICombatantHuman* hud = ShownHud();
    auto* actions = hud ? dynamic_cast<UIActionContainer*>(hud->FindChildByName(kv::kvString(u"group_actions"), false)) : nullptr;
    auto* tool = actions ? dynamic_cast<action::MoveBase*>(actions->GetCurrentTool()) : nullptr;
    const mission::UILayoutProcessor* preview = tool ? tool->preview() : nullptr;
    if (preview == nullptr) return false;
    const logic::Layout& layout = preview->GetLayout();
    kv::kvLog::MessageA("input_script: preview at %.2f,%.2f facing %.3f companies %d", layout.getX(), layout.getY(),
                        layout.getAngle(), static_cast<int>(layout.size()));
    for (const int32_t company : layout.getCompanyIds()) {
      const logic::Shape* shape = layout.getShape(company);
      for (uint32_t i = 0; shape != nullptr && i < shape->getUnitCount(); ++i) {
        const logic::Position at = shape->getUnitPosition(static_cast<int32_t>(i));
        kv::kvLog::MessageA("input_script: preview company %d unit %u at %.2f,%.2f cell 0x%x", company, i, at.x, at.y,
                            static_cast<unsigned>(action::GridCellAt(at.x, at.y)));
      }
    }
    return true;
  }

  // The objectives panel's button of an objective id on the shown HUD, or null.
  static UIObjectiveButton* ObjectiveButton(int32_t id) {
    UICombatantHuman* hud = ShownHud();
    auto* panel = hud ? dynamic_cast<UIScenarioInfo*>(hud->FindChildByName(kv::kvString(u"objectiveContainer"), false))
                      : nullptr;
    return panel ? panel->GetButton(id) : nullptr;
  }
  // "flying" (its title flies in), "shown" or "hidden"; null without the button.
  static const char* ObjectiveState(int32_t id) {
    const UIObjectiveButton* button = ObjectiveButton(id);
    if (button == nullptr) return nullptr;
    const UIObjectiveVisualizer* flying = UIObjectiveVisualizer::GetCurrent();
    if (flying != nullptr && flying->GetButton() == button) return "flying";
    return button->IsVisibleChain() ? "shown" : "hidden";
  }
  // An objective button of the HUD's objectives panel: its state, title, timer and rectangle;
  // with `mouse`, the mouse goes to its middle.
  bool Objective(int32_t id, bool mouse) {
    UIObjectiveButton* button = ObjectiveButton(id);
    if (button == nullptr) return false;
    const char* state = ObjectiveState(id);
    const kv::XLabel* title = button->GetTitleLabel();
    const kv::XRect& r = button->GetRect();
    if (mouse) MoveMouseToMiddle(r);
    kv::kvLog::MessageA("input_script: objective %d %s title %s timer %s at %s", id, state,
                        title != nullptr ? Escaped(title->GetText().ToUtf8()).c_str() : "-",
                        button->IsTimerActive() ? button->GetTimerText().ToUtf8().c_str() : "-", PixelRect(r).c_str());
    return true;
  }

  // About ten minutes of frames at the played runs' ten a second.
  static constexpr int32_t kWaitFrames = 6000;

  std::vector<std::string> m_steps;
  std::string m_file;
  int32_t m_waited = 0;  // frames a "wait" step has waited
  size_t m_typed = 0;    // characters a "type" step has typed
  size_t m_next = 0;
  int32_t m_waitFrames = 0;
  int32_t m_battleFrom = -1;  // the game time a waiting "battle +ms" step was reached at
  int64_t m_clockFrom = -1;   // the interface time (ms) a waiting "clock +ms" step was reached at
  crvMat34 m_camera;  // the camera a waiting "still" step saw last frame
  bool m_cameraSeen = false;
  int32_t m_x = 0, m_y = 0;
};

Player& ThePlayer() {
  static Player player;
  return player;
}

bool InputScriptCommand(const kv::kvConsoleArgs& arguments) {
  // A developer's tool: a script shows developer panels and drives the program like a player, so it
  // plays only in a program started for a developer: with "console" 1, the console key's switch,
  // or "cheats" 1. The console switch gives no cheat, so a script can also play the network pages,
  // which a program with cheats keeps closed.
  static const bool developer = kv::kvCommandLine::Instance().GetOption("console").AsInt() == 1 ||
                                kv::kvCommandLine::Instance().GetOption("cheats").AsInt() == 1;
  if (!developer) {
    kv::kvLog::MessageOn(kv::kLogChannelConsole, u"input_script: needs a program started with -console=1 or -cheats=1");
    return false;
  }
  if (arguments.GetCount() != 2) {
    kv::kvLog::MessageOn(kv::kLogChannelConsole, u"%s", kHelp);
    return false;
  }
  const std::string file = arguments.GetArg(1).AsString().ToUtf8();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    kv::kvLog::ErrorA("input_script: cannot read %s", file.c_str());
    return false;
  }
  std::vector<std::string> steps;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    steps.push_back(line.substr(first));
  }
  app::MainProcess* process = app::MainProcess::Instance();
  if (process == nullptr) {
    kv::kvLog::ErrorA("input_script: no main process plays frames");
    return false;
  }
  ThePlayer().Start(std::move(steps), file);
  process->GetFrameSteps().Set(app::FrameSlot::InputScript, [] { ThePlayer().Step(); });
  kv::kvLog::MessageA("input_script: playing %s", file.c_str());
  return true;
}

}  // namespace

void RegisterInputScriptCommand() {
  static const bool registered = [] {
    kv::kvConsole::getInstance()->RegisterCommand(u"input_script", kHelp, &InputScriptCommand);
    return true;
  }();
  (void)registered;
}

}  // namespace ui
