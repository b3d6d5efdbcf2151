#pragma once
// UIInfoManager: the player HUD's information corner. Each HUD frame the callers ask for what the
// corner is to show, each with a priority; the highest request of the frame wins and is shown
// once the HUD's children have run (so that the company buttons' requests count). Built so far:
// the frame's bookkeeping of the requests (which element is current and with what priority, the
// prototype asked for); the panels that show them, the resource feeding, the scenario alerts and
// the chat lines take their calls and show nothing yet.
// Rules: main thread; owned by the HUD.
#include <cstdint>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"

namespace kv {
class XWin;
}
namespace logic {
class ScEventBasic;
}

class UIInfoManager {
 public:
  enum class Element { None, Prototype };

  // The panels it is to drive are the HUD's.
  explicit UIInfoManager(kv::XWin& /*hud*/) {}

  // The start of a HUD frame: what was current becomes the previous, nothing is current.
  void EndFrame();
  // Ignored for prototype -1 or when the current request has at least this priority; otherwise
  // the prototype panel becomes current with the prototype.
  void RequestPrototype(int32_t priority, int32_t prototype);
  // The player's resources and resources left (the counters' feeding).
  void ShowResources(int32_t priority, float resources, float resourcesLeft);
  // The scenario events gathered since the last run (the list stays the gatherer's).
  void ShowScenarioAlerts(const std::vector<std::unique_ptr<logic::ScEventBasic>>& events, bool hudVisible);
  void UpdateFortificationHighlight(bool hudVisible);
  void AddChatMessage(const kv::kvString& text, uint32_t colour);
  // Hides the previous element and shows the current one.
  void ShowHide(kv::XWin& hud);

  Element GetCurrent() const { return m_current; }
  Element GetPrevious() const { return m_previous; }
  int32_t GetCurrentPriority() const { return m_priority; }
  // The prototype the panel shows, -1 before any.
  int32_t GetShownPrototype() const { return m_prototype; }
  float GetResources() const { return m_resources; }
  float GetResourcesLeft() const { return m_resourcesLeft; }

 private:
  Element m_current = Element::None;
  Element m_previous = Element::None;
  int32_t m_priority = -1;
  int32_t m_prototype = -1;
  float m_resources = 0.0f;
  float m_resourcesLeft = 0.0f;
};
