// The map arrows of scripted scenes: made by the graphics back end, kept by the scene entity
// through the dispatcher, faded out on real time and released.
#include <algorithm>

#include "app/Hooks/AppTime.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

namespace {

// Alpha lost per second of real time: full to nothing in 1.5 s.
constexpr float kFadePerSecond = 0.6666667f;

}  // namespace

// Every path returns true, so the command acts once: without graphics, without a description, or
// when the back end makes no controller, it ends and no arrow appears.
bool AddMapArrow::Execute(CmdDispatcherBase* dispatcher) {
  InterfaceGraphic* graphics = dispatcher != nullptr ? dispatcher->GetGraphics() : nullptr;
  if (graphics == nullptr || m_arrow == nullptr) return true;
  StrategicArrowParams params;
  params.positions.reserve(m_arrow->m_points.size());
  for (const MapPoint& point : m_arrow->m_points) params.positions.push_back({point.x, point.y});
  params.tipWidth = m_arrow->m_tipWidth;
  params.tipDepth = m_arrow->m_tipDepth;
  params.tailStartWidth = m_arrow->m_tailStartWidth;
  params.tailEndWidth = m_arrow->m_tailEndWidth;
  params.color = static_cast<uint32_t>(m_arrow->m_color);
  params.time = m_arrow->m_time;
  params.useRealTime = m_arrow->m_bAppTime;
  BaseController* arrow = graphics->CreateStrategicArrowController(&params);
  if (arrow == nullptr) return true;
  // An id in use keeps its arrow; the new one goes again.
  if (!dispatcher->AddMapArrow(m_arrowId, arrow)) graphics->RemoveController(arrow, false);
  // The description is dropped once the arrow is made, so a further Execute would stop at the null
  // test above instead of making a second arrow.
  m_arrow.reset();
  return true;
}

void AddMapArrow::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  // Loading starts from a fresh description. Saving after Execute has dropped the description
  // writes a default one, so the sequence of values is the same in both cases.
  if (ar.IsLoading() || m_arrow == nullptr) m_arrow = std::make_unique<MapArrowDescription>();
  std::vector<crvVec2> points;
  for (const MapPoint& point : m_arrow->m_points) points.push_back({point.x, point.y});
  // These values carry no names, so their order is the saved form: moving one breaks the reading
  // of existing saves.
  ar.Unnamed(m_arrow->m_color)
      .Unnamed(m_arrow->m_time)
      .Unnamed(m_arrow->m_tailEndWidth)
      .Unnamed(m_arrow->m_tailStartWidth)
      .Unnamed(m_arrow->m_tipDepth)
      .Unnamed(m_arrow->m_tipWidth)
      .Unnamed(points)
      .Unnamed(m_arrow->m_bAppTime)
      .Unnamed(m_arrowId);
  if (ar.IsLoading()) {
    m_arrow->m_points.clear();
    for (const crvVec2& point : points) m_arrow->m_points.push_back({point.x, point.y});
  }
}

// A command deleted in mid-fade still holds its arrow. Release then goes through m_dsp, so the
// dispatcher must outlive a command that holds one.
RemoveMapArrow::~RemoveMapArrow() { Release(); }

bool RemoveMapArrow::Execute(CmdDispatcherBase* dispatcher) {
  m_dsp = dispatcher;
  // The arrow is taken once and then held across runs. The fade clock starts at that moment, so
  // the delay before it costs no alpha.
  if (m_arrow == nullptr) {
    m_arrow = dispatcher != nullptr ? dispatcher->TakeMapArrow(m_arrowId) : nullptr;
    m_lastTime = GetTimeSeconds(true);
  }
  if (m_arrow == nullptr) return true;
  ControllerColor color;
  ControllerColor second;
  // An arrow without colours cannot fade: it goes at once.
  if (m_arrow->GetColors(&color, &second)) {
    const float now = GetTimeSeconds(true);
    // The fade follows elapsed time, not frames: alpha 0.5 with 0.3 s since the last run becomes
    // 0.3. The floor stops a long frame from going negative: alpha 0.1 after 0.3 s gives 0, not
    // -0.1.
    color.a = std::max(0.0f, color.a - (now - m_lastTime) * kFadePerSecond);
    m_lastTime = now;
    m_arrow->SetColors(&color, &second);
    if (color.a > 0.0f) return false;
  }
  Close(dispatcher);
  return true;
}

// Closed before its first Execute, the command still takes the arrow by its id, so the arrow goes
// at once without a fade.
void RemoveMapArrow::Close(CmdDispatcherBase* dispatcher) {
  if (dispatcher != nullptr) m_dsp = dispatcher;
  if (m_arrow == nullptr && dispatcher != nullptr) m_arrow = dispatcher->TakeMapArrow(m_arrowId);
  Release();
  MOBCmdBase::Close(dispatcher);
}

// The back end removes the arrow when it can be reached; otherwise the arrow is deleted directly.
// Clearing the pointer makes a repeated call, such as the destructor's after Close, do nothing.
void RemoveMapArrow::Release() {
  if (m_arrow == nullptr) return;
  InterfaceGraphic* graphics = m_dsp != nullptr ? m_dsp->GetGraphics() : nullptr;
  if (graphics != nullptr)
    graphics->RemoveController(m_arrow, false);
  else
    delete m_arrow;
  m_arrow = nullptr;
}

void RemoveMapArrow::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  // Only the id is saved; the held arrow and the fade clock are not.
  ar.Unnamed(m_arrowId);
}

}  // namespace dsp::cmd
