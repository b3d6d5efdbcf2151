#pragma once
// The per-tree parameters the forest keeps for every tree file of a group (CSpeedTreeForest's
// SBaseTreeParams), and the table of them keyed by the file name without its folder, letters
// compared without regard to case.
// Rules: main thread.
#include <map>
#include <memory>
#include <string>

struct SSpeedTreeBaseTreeParams {
  virtual ~SSpeedTreeBaseTreeParams() = default;
  float size = 0.2f;
  float clipDistance = 1000000.0f;
  float heightOffset = 0.0f;
};

// Orders names without regard to ASCII letter case.
struct SpeedTreeNameLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

using SpeedTreeParamsTable = std::map<std::string, std::unique_ptr<SSpeedTreeBaseTreeParams>, SpeedTreeNameLess>;
