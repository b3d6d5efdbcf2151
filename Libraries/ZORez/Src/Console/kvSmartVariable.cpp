#include "zorez/Console/kvSmartVariable.h"

#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Log/kvLog.h"

#include <string>

namespace kv {

namespace console_variable {

kvString HelpText(const kvString& name) {
  return kvString::Format(u" %s variable. Syntax: %s [new value]", u"T", name.c_str());
}

template <>
float Read<float>(const variant& value) {
  return value.AsFloat();
}
template <>
int Read<int>(const variant& value) {
  return value.AsInt();
}
template <>
bool Read<bool>(const variant& value) {
  return value.AsBool();
}

template <>
kvString Text<float>(float value) {
  return kvString::Format(u"%f", static_cast<double>(value));
}
template <>
kvString Text<int>(int value) {
  return kvString::Format(u"%d", value);
}
template <>
kvString Text<bool>(bool value) {
  return kvString::Format(u"%d", value ? 1 : 0);
}

template <class T>
bool Run(const kvConsoleArgs& arguments, const kvString& name, T& value) {
  if (arguments.GetCount() == 2) {
    value = Read<T>(arguments.GetArg(1));
  } else {
    kvLog::MessageOn(kLogChannelConsole, u"The %s is '%s'\n", name.c_str(), Text<T>(value).c_str());
  }
  return true;
}

template bool Run<float>(const kvConsoleArgs&, const kvString&, float&);
template bool Run<int>(const kvConsoleArgs&, const kvString&, int&);
template bool Run<bool>(const kvConsoleArgs&, const kvString&, bool&);

}  // namespace console_variable

template <class T>
kvSmartVariable<T>::kvSmartVariable(T defaultValue, const char16_t* name, const char* optionName)
    : kvSmartVariable(defaultValue, name, optionName, kvCommandLine::Instance()) {}

template <class T>
kvSmartVariable<T>::kvSmartVariable(T defaultValue, const char16_t* name, const char* optionName,
                                    const kvCommandLine& commandLine)
    : m_value(defaultValue), m_name(name) {
  kvConsole::getInstance()->RegisterVariable(m_name, console_variable::HelpText(m_name), this);
  // Switch names are kept in lower case.
  std::string option = optionName ? optionName : "";
  for (char& c : option) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!option.empty() && commandLine.HasOption(option.c_str())) {
    m_value = console_variable::Read<T>(commandLine.GetOption(option.c_str()));
  }
}

template <class T>
kvConsoleProxyVariable<T>::kvConsoleProxyVariable(T* value, const char16_t* name) : m_value(value), m_name(name) {
  kvConsole::getInstance()->RegisterVariable(m_name, console_variable::HelpText(m_name), this);
}

template <class T>
kvConsoleProxyVariable<T>::kvConsoleProxyVariable(std::atomic<T>* value, const char16_t* name)
    : m_shared(value), m_name(name) {
  kvConsole::getInstance()->RegisterVariable(m_name, console_variable::HelpText(m_name), this);
}

template class kvSmartVariable<float>;
template class kvSmartVariable<int>;
template class kvSmartVariable<bool>;
template class kvConsoleProxyVariable<int>;
template class kvConsoleProxyVariable<bool>;

}  // namespace kv
