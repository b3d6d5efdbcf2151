#pragma once
// logic::PatternFactory<Base>: named prototypes of a command class. The display layer registers one
// configured prototype per name at start-up; the logic asks for a fresh copy of a named prototype
// whenever it needs one (the battle's "SceneCleanup", a unit prototype's display commands), so the
// class and settings of those commands are data fixed by the registration.
// Base needs Clone() returning a new Base and a kTypeName. Names are case-sensitive.
// Rules: filled before the logic runs (start-up, one thread), then only read on the logic thread.
#include <map>
#include <memory>
#include <string>

#include "zorez/Log/kvLog.h"

namespace logic {

template <class Base>
class PatternFactory {
 public:
  // The one factory, made on the first call; it deletes its prototypes at exit.
  static PatternFactory& instance() {
    static PatternFactory factory;
    return factory;
  }

  // Stores a clone of prototype under name. False when the name is null or already taken (the
  // first registration wins). The caller keeps its prototype.
  bool Register(const Base& prototype, const char* name) {
    if (name == nullptr || m_patterns.count(name) != 0) return false;
    m_patterns.emplace(name, std::unique_ptr<Base>(prototype.Clone()));
    return true;
  }

  // Hands out a copy of the named prototype when it is a T (true); otherwise a new default T
  // (false; an unknown name is logged). The caller owns what it receives.
  template <class T>
  bool getPatternInstance(T*& out, const char* name) const {
    auto it = name ? m_patterns.find(name) : m_patterns.end();
    if (it != m_patterns.end()) {
      std::unique_ptr<Base> copy(it->second->Clone());
      if (T* typed = dynamic_cast<T*>(copy.get())) {
        copy.release();
        out = typed;
        return true;
      }
    } else {
      const std::string method = std::string("logic::PatternFactory<") + Base::kTypeName + ">::getPatternInstance";
      kv::kvLog::ErrorA("'%s' - Unknown pattern: %s", method.c_str(), name ? name : "");
    }
    out = new T();
    return false;
  }

  // Whether a prototype is registered under name.
  bool Has(const char* name) const { return name && m_patterns.count(name) != 0; }

 private:
  PatternFactory() = default;
  std::map<std::string, std::unique_ptr<Base>> m_patterns;
};

}  // namespace logic
