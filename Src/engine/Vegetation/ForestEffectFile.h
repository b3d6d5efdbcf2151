#pragma once
// What both graphics interfaces' forest effect loaders share: the effect's text read through the
// engine file system, and the include reader over it. Includes are resolved relative to the
// effect's own folder ("../" or "..\" climbs one folder each, never above that folder) and read
// through the engine file system too, which refuses names that leave the game data, so an effect's
// include reaches no other file.
// Rules: main thread.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Renderer/IncludesReader.h"

// The engine file name of an include that an effect in `baseFolder` asks for: leading "../" (or
// "..\") climb one folder each, then folder + "\" + the rest. nullopt when it climbs above the
// base folder. One trailing separator of the base folder is ignored.
std::optional<std::u16string> ForestIncludeName(std::string_view baseFolder, std::string_view name);

// The effect's text; nullopt when the engine file system cannot give it (missing or empty).
std::optional<std::string> ReadForestEffectFile(const std::string& fileName);

// The include reader of an effect file: includes beside `fileName` as ForestIncludeName resolves them.
std::unique_ptr<crv::includesReader> ForestIncludeReader(const std::string& fileName);
