#pragma once
// dsp::HeadlessBattleReport: what a player would see of the battle's course, while there is no
// display to show it. The display dispatcher hands it every display command the logic pushes;
// it writes one short log line per unit destroyed, company destroyed, reinforcement arrival and
// outcome, and on the user's terminal a line per destroyed company and outcome and, every 10
// seconds of the display clock, each side's living units. A company boarding a vehicle (its first
// soldier in, or its gun on the tow bar), unloading (its last one out) and occupying a house gets
// a log line and a terminal line, and so does a computer group taking an action (its side, its
// companies and the action; an action the same group took last is not said again). Each line of the battle's course
// carries the battle's game time ("[12.3 s] company 1005 of side 1 destroyed"): the time the
// command was queued at, the outcome's own time. The neutral combatant's result is no side's and
// is not reported. The display layer replaces it.
// Rules: main thread only (the dispatcher's frame step). Display-only state: nothing here feeds
// the battle.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dsp {

class CmdBase;
namespace cmd {
class ComputerGroupAction;
}

class HeadlessBattleReport {
 public:
  // Where the terminal lines go (one line with its end per call); by default standard output when
  // it is a terminal, nowhere otherwise.
  using TerminalWriter = std::function<void(const std::string& line)>;
  HeadlessBattleReport();
  explicit HeadlessBattleReport(TerminalWriter terminal) : m_terminal(std::move(terminal)) {}

  static constexpr float kTallySeconds = 10.0f;

  // One display command as it arrives from the logic.
  void Observe(const CmdBase& command);
  // The display clock's seconds, once a frame: the living units' line when 10 s have passed since
  // the last one (or since the first unit appeared).
  void Tick(float nowSeconds);
  // Forgets the battle (a new one starts from nothing).
  void Reset();

 private:
  struct UnitRecord {
    int32_t company = -1;
    int32_t side = -1;
  };
  void UnitGone(int32_t unit, const std::string& stamp);
  // A passenger gets on or off the vehicle: the company's line when it is its first on or last off.
  void Boarded(int32_t passenger, int32_t vehicle, bool inside, const std::string& stamp);
  void Unloaded(int32_t passenger, int32_t vehicle, const std::string& stamp);
  void GroupAction(const cmd::ComputerGroupAction& action, const std::string& stamp);
  // Whether a passenger of the company other than the given one rides the vehicle.
  bool CompanyAboard(int32_t company, int32_t vehicle, int32_t except) const;
  // The log line and the terminal line of one moment.
  void Moment(const std::string& stamp, const std::string& what) const;
  void Show(const std::string& line) const;
  // "[12.3 s] " for the battle's game time in ms; empty when there is none (below 0).
  static std::string TimeStamp(int32_t battleTimeMs);

  TerminalWriter m_terminal;
  std::map<int32_t, UnitRecord> m_units;       // living units
  std::map<int32_t, int32_t> m_companyLiving;  // company -> living units
  std::map<int32_t, int32_t> m_sideLiving;     // side (combatant) -> living units
  std::map<int32_t, int32_t> m_companySide;    // company -> side, of every company seen
  struct Ride {
    int32_t vehicle = -1;
    bool inside = true;  // rides inside, else on the tow bar
  };
  std::map<int32_t, Ride> m_aboard;  // passenger -> its vehicle
  std::map<int32_t, int32_t> m_houses;  // occupied house (map entity) -> its company
  // A computer group's last action said: its side and companies -> kind, target and point.
  struct ActionSaid {
    int32_t kind = -1;
    int32_t target = -1;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ActionSaid&) const = default;
  };
  std::map<std::pair<int32_t, std::vector<int32_t>>, ActionSaid> m_groupActions;
  float m_lastTally = -1.0f;                   // below 0: no unit seen yet
};

}  // namespace dsp
