#pragma once
// Console variables: a float, int or bool value with a console command of its own name that
// shows it ("The %s is '%s'") or, given one word, sets it. kv::kvSmartVariable<T> keeps the value
// and takes its start value from the command-line switch of the given option name (every
// variable passes its own name); kvConsoleProxyVariable<T> shows and sets a value that lives
// elsewhere.
// Rules: usually global objects built during static initialisation (the console and the command
// line are made on first use then); main thread afterwards, like the console. Their help texts
// begin with a space, so the plain "help" list leaves them out.
#include <atomic>

#include "zorez/Console/kvConsole.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvCommandLine;

namespace console_variable {
// " T variable. Syntax: <name> [new value]".
kvString HelpText(const kvString& name);
// A word or switch value read as T (through kv::variant).
template <class T>
T Read(const variant& value);
// The value as the console shows it: float "%f", int decimal, bool 0 or 1.
template <class T>
kvString Text(T value);
// Sets `value` from word 1 when there are exactly two words, else prints it. True.
template <class T>
bool Run(const kvConsoleArgs& arguments, const kvString& name, T& value);
}  // namespace console_variable

template <class T>
class kvSmartVariable : public kvConsoleCommandProvider {
 public:
  // Registers the command `name`; the value is the switch `optionName` of the process's command
  // line when it was given, else `defaultValue`.
  kvSmartVariable(T defaultValue, const char16_t* name, const char* optionName);
  // The same with a given command line (tests, tools).
  kvSmartVariable(T defaultValue, const char16_t* name, const char* optionName, const kvCommandLine& commandLine);

  T Get() const { return m_value; }
  operator T() const { return m_value; }
  void Set(T value) { m_value = value; }
  kvSmartVariable& operator=(T value) {
    m_value = value;
    return *this;
  }
  const kvString& GetName() const { return m_name; }

  bool Execute(const kvConsoleArgs& arguments) override {
    return console_variable::Run(arguments, m_name, m_value);
  }

 private:
  T m_value;
  kvString m_name;
};

template <class T>
class kvConsoleProxyVariable : public kvConsoleCommandProvider {
 public:
  // Registers the command `name` for the value at `value`, which must outlive this object.
  kvConsoleProxyVariable(T* value, const char16_t* name);
  // The same for a value that other threads read: the console reads and writes it with relaxed
  // atomic loads and stores.
  kvConsoleProxyVariable(std::atomic<T>* value, const char16_t* name);

  const kvString& GetName() const { return m_name; }
  bool Execute(const kvConsoleArgs& arguments) override {
    if (m_shared != nullptr) {
      T value = m_shared->load(std::memory_order_relaxed);
      const bool result = console_variable::Run(arguments, m_name, value);
      if (arguments.GetCount() == 2) m_shared->store(value, std::memory_order_relaxed);
      return result;
    }
    if (!m_value) return false;
    return console_variable::Run(arguments, m_name, *m_value);
  }

 private:
  T* m_value = nullptr;
  std::atomic<T>* m_shared = nullptr;
  kvString m_name;
};

extern template class kvSmartVariable<float>;
extern template class kvSmartVariable<int>;
extern template class kvSmartVariable<bool>;
extern template class kvConsoleProxyVariable<int>;
extern template class kvConsoleProxyVariable<bool>;

}  // namespace kv
