#pragma once
// logic::PatternFactory<Base>: named pattern objects of classes derived from Base, from which new
// objects are cloned by name (the display commands a unit prototype shows itself with and the
// battle's "SceneCleanup", the weapon rules a weapon prototype fires with), so the class and
// settings of those objects are data fixed by the registration. Base has a virtual
// `Base* Clone() const` that makes a new object of the pattern's own class, and a fixed
// `kTypeName` ("class dsp::CmdBase"). Names are case-sensitive.
// Rules: patterns register from static initialisers or at start-up (one thread, before the logic
// runs); afterwards the map is only read, from any thread, without a lock. The factory owns its
// patterns until program exit.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/kvSingleton.h"

namespace logic {

template <class Base>
class PatternFactory : public kv::kvSingleton<PatternFactory<Base>> {
 public:
  // The one factory, created on the first call.
  static PatternFactory& instance() { return kv::kvSingleton<PatternFactory<Base>>::Instance(); }

  // Stores a clone of the pattern under the name; false (nothing stored) for an empty name or one
  // already registered. The caller keeps its own pattern.
  bool Register(const Base& pattern, std::string_view name) {
    if (name.empty() || m_patterns.count(std::string(name)) != 0) return false;
    m_patterns.emplace(std::string(name), std::unique_ptr<Base>(pattern.Clone()));
    return true;
  }

  // out receives a new T: the clone of the pattern of that name when it is a T (true); otherwise
  // a default T (false), with an error record when the name is not registered. The caller owns it.
  template <class T>
  bool getPatternInstance(T*& out, std::string_view name) const {
    const auto it = m_patterns.find(name);
    if (it == m_patterns.end()) {
      kv::kvLog::ErrorA("'%s' - Unknown pattern: %s", FunctionName().c_str(), std::string(name).c_str());
      out = new T();
      return false;
    }
    std::unique_ptr<Base> clone(it->second->Clone());
    if (T* typed = dynamic_cast<T*>(clone.get())) {
      clone.release();
      out = typed;
      return true;
    }
    out = new T();
    return false;
  }

  // The lookup's name as the error record gives it.
  static std::string FunctionName() {
    return std::string("logic::PatternFactory<") + Base::kTypeName + ">::getPatternInstance";
  }

 private:
  friend class kv::kvSingleton<PatternFactory<Base>>;
  PatternFactory() = default;
  ~PatternFactory() = default;

  // Ordered by name, so that walks give the same order everywhere.
  std::map<std::string, std::unique_ptr<Base>, std::less<>> m_patterns;
};

}  // namespace logic
