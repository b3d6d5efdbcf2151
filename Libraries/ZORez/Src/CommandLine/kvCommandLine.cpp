#include "zorez/CommandLine/kvCommandLine.h"

#include "version/BuildVersion.h"
#include "platform/System/Files.h"
#include "platform/System/ProcessArguments.h"
#include "zorez/Text/CodePage.h"

namespace kv {
namespace {

constexpr std::u16string_view kNameDelimiters = u"/-=: ";
constexpr std::u16string_view kValueDelimiters = u"=: ";

// The executable's version block; the build always has one here.
kvString VersionBlockBuild() {
  return kvString::Format(u"%d.%d.%d.%d", build::kVersionMajor, build::kVersionMinor,
                          build::kVersionPatch, build::kVersionBuild);
}

}  // namespace

kvCommandLine::kvCommandLine() {
  Build(platform::ProcessArguments(), platform::ExecutablePath(), VersionBlockBuild());
}

kvCommandLine::kvCommandLine(const std::vector<std::string>& arguments, const std::string& executablePath,
                             const kvString& build) {
  Build(arguments, executablePath, build);
}

void kvCommandLine::Build(const std::vector<std::string>& arguments, const std::string& executablePath,
                          const kvString& build) {
  m_options[""] = "";
  m_exePath = kvString::FromUtf8(executablePath);
  m_exePath.Trim(u" \"");
  const size_t slash = m_exePath.find_last_of(u"/\\");
  m_applicationDir = slash == kvString::npos ? kvString(u"./") : kvString(m_exePath.substr(0, slash + 1));
  if (build.empty()) return;  // no version block: no switches either
  m_build = build;
  for (size_t i = 1; i < arguments.size(); ++i) ParseArgument(arguments[i]);
}

void kvCommandLine::ParseArgument(const std::string& argument) {
  const std::u16string text = kvString::FromUtf8(argument);
  const std::u16string_view view(text);
  size_t position = view.find_first_not_of(kNameDelimiters);
  if (position == std::u16string_view::npos) position = view.size();
  size_t end = view.find_first_of(kNameDelimiters, position);
  if (end == std::u16string_view::npos) end = view.size();
  kvString name(view.substr(position, end - position));
  position = end < view.size() ? end + 1 : end;

  size_t valueStart = view.find_first_not_of(kValueDelimiters, position);
  if (valueStart == std::u16string_view::npos) valueStart = view.size();
  size_t valueEnd = view.find_first_of(kValueDelimiters, valueStart);
  if (valueEnd == std::u16string_view::npos) valueEnd = view.size();
  const std::u16string_view value = view.substr(valueStart, valueEnd - valueStart);

  name.MakeLower();
  const std::string key = WideToNarrow(name, kCodePageWestern);
  m_options[key] = WideToNarrow(value, kCodePageWestern);
  m_typed[key] = argument;
}

std::string kvCommandLine::GetTypedArgument(const char* name) const {
  const auto it = m_typed.find(name ? name : "");
  return it != m_typed.end() ? it->second : std::string();
}

bool kvCommandLine::HasOption(const char* name) const { return m_options.count(name ? name : "") != 0; }

variant kvCommandLine::GetOption(const char* name) const {
  auto it = m_options.find(name ? name : "");
  if (it == m_options.end()) it = m_options.find("");
  return variant::FromNarrow(it->second.c_str());
}

}  // namespace kv
