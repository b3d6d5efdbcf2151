/*
 * Reads an effect's text and builds the reader that finds its includes. ForestIncludeReader takes
 * the folder from the effect's name and hands it to ForestIncludeName for each include requested.
 */
#include "engine/Vegetation/ForestEffectFile.h"

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::u16string Wide(std::string_view text) {
  // A string_view need not end in a zero, which c_str() guarantees.
  const std::string narrow(text);
  return std::u16string(toWideTemp(narrow.c_str()));
}

}  // namespace

std::optional<std::u16string> ForestIncludeName(std::string_view baseFolder, std::string_view name) {
  std::string folder(baseFolder);
  if (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
  // Each round drops one folder and one "../". From "data/fx/", "../common/a.fxh" becomes
  // "data\common/a.fxh"; a second climb finds no separator in "data" and gives nullopt. Climbs
  // later in the name are passed on unresolved.
  while (name.size() >= 3 && name[0] == '.' && name[1] == '.' && IsSeparator(name[2])) {
    const size_t cut = folder.find_last_of("/\\");
    if (cut == std::string::npos) return std::nullopt;
    folder.resize(cut);
    name.remove_prefix(3);
  }
  // An effect at the top of the file system has no folder to put before its includes.
  if (folder.empty()) return Wide(name);
  return Wide(folder + "\\" + std::string(name));
}

std::optional<std::string> ReadForestEffectFile(const std::string& fileName) {
  const crv::FileContents file = crv::EngineServices::readHeldFile(Wide(fileName).c_str());
  if (!file) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(file.data.get()), file.size);
}

std::unique_ptr<crv::includesReader> ForestIncludeReader(const std::string& fileName) {
  const size_t cut = fileName.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? std::string() : fileName.substr(0, cut);
  // The folder is captured by copy because the reader outlives this call.
  return std::make_unique<crv::includesReader>(
      [folder](std::string_view name) { return ForestIncludeName(folder, name); });
}
