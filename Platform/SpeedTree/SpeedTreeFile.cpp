/*
 * Parses the text of a tree description into a TreeDescription and stops at the first fault.
 * ReadTreeFile splits the bytes into lines, checks the signature and wraps each later line in a
 * LineReader; the line's first word then picks the field that ReadEntry fills. The reader consumes
 * words from the left, so the order of calls is the order of the values on the line. Fields whose
 * key is absent keep their defaults.
 */
#include "platform/SpeedTree/SpeedTreeFile.h"

#include <charconv>
#include <cmath>
#include <set>
#include <vector>

namespace platform::speedtree {
namespace {

// A cursor over one line. It views the caller's bytes without copying them, so they must outlive
// it; copying the reader copies its position, which allows a look ahead.
class LineReader {
 public:
  LineReader(std::string_view line, size_t number) : m_rest(line), m_number(number) {}

  bool Word(std::string_view& word) {
    SkipBlanks();
    size_t end = 0;
    while (end < m_rest.size() && m_rest[end] != ' ' && m_rest[end] != '\t') ++end;
    if (end == 0) return false;
    word = m_rest.substr(0, end);
    m_rest.remove_prefix(end);
    return true;
  }
  // The whole word must be used up, so "1.5x" fails. from_chars also accepts "inf" and "nan",
  // which isfinite then refuses.
  bool Float(float& value) {
    std::string_view word;
    if (!Word(word)) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value);
  }
  // For an unsigned type from_chars takes no minus sign, so "-1" fails instead of wrapping to a
  // huge count. A number over the limit has already been written to value when this returns false.
  bool Count(uint32_t& value, uint32_t limit) {
    std::string_view word;
    if (!Word(word)) return false;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && value <= limit;
  }
  bool Name(std::string& name) {
    std::string_view word;
    if (!Word(word) || word.size() > kMaxNameLength) return false;
    for (const char c : word) {
      // The cast keeps bytes from 0x80 up, such as those of UTF-8 text, from comparing as negative
      // where char is signed.
      if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f) return false;
    }
    name.assign(word);
    return true;
  }
  bool AtEnd() {
    SkipBlanks();
    return m_rest.empty();
  }
  std::string Fault(std::string_view what) const {
    return "line " + std::to_string(m_number) + ": " + std::string(what);
  }

 private:
  void SkipBlanks() {
    while (!m_rest.empty() && (m_rest.front() == ' ' || m_rest.front() == '\t')) m_rest.remove_prefix(1);
  }
  std::string_view m_rest;
  size_t m_number;
};

// Fails on fewer than N values; surplus ones stay in the line for the AtEnd check in ReadTreeFile.
template <size_t N>
bool Floats(LineReader& line, std::array<float, N>& values) {
  for (float& v : values) {
    if (!line.Float(v)) return false;
  }
  return true;
}

bool Flag(LineReader& line, bool& value) {
  uint32_t n = 0;
  if (!line.Count(n, 1)) return false;
  value = n == 1;
  return true;
}

// One entry into the description; false for bad values.
bool ReadEntry(std::string_view key, LineReader& line, TreeDescription& tree) {
  if (key == "BoundingBox") {
    if (!Floats(line, tree.boundingBox)) return false;
    for (int axis = 0; axis < 3; ++axis) {
      // Equal bounds are refused too. SetTreeSize divides by the y extent, which this keeps above
      // zero.
      if (!(tree.boundingBox[axis] < tree.boundingBox[axis + 3])) return false;
    }
    return true;
  }
  if (key == "BranchLevels") return line.Count(tree.branchLevels, kMaxLevels);
  if (key == "FrondLevels") return line.Count(tree.frondLevels, kMaxLevels);
  if (key == "LeafLevels") return line.Count(tree.leafLevels, kMaxLevels);
  if (key == "LeafCards") return line.Count(tree.leafCards, kMaxLeaves);
  if (key == "LeafMeshes") return line.Count(tree.leafMeshes, kMaxLeaves);
  if (key == "Billboard360Images") return line.Count(tree.billboardImages, kMaxImages);
  if (key == "CompositeMap" || key == "BillboardMap") {
    uint32_t layer = 0;
    // The limit of 2 also lets 1 through, so that layer is refused separately.
    if (!line.Count(layer, 2) || layer == 1) return false;
    std::string& name = key == "CompositeMap" ? (layer == 0 ? tree.compositeDiffuse : tree.compositeNormal)
                                              : (layer == 0 ? tree.billboardDiffuse : tree.billboardNormal);
    return line.Name(name);
  }
  if (key == "SelfShadowMap") return line.Name(tree.selfShadow);
  if (key == "BranchMap") return line.Name(tree.branchMap);
  if (key == "BranchMaterial") return Floats(line, tree.branchMaterial);
  if (key == "FrondMaterial") return Floats(line, tree.frondMaterial);
  if (key == "LeafMaterial") return Floats(line, tree.leafMaterial);
  if (key == "LeafAngleScalars") return Floats(line, tree.leafAngleScalars);
  if (key == "LeafLightingAdjust") return line.Float(tree.leafLightingAdjust);
  if (key == "Size") return line.Float(tree.size) && tree.size > 0.0f;
  if (key == "BranchSelfShadow") return Flag(line, tree.branchSelfShadow);
  if (key == "FrondSelfShadow") return Flag(line, tree.frondSelfShadow);
  return false;
}

}  // namespace

bool ReadTreeFile(std::string_view bytes, TreeDescription& tree, std::string& error) {
  tree = TreeDescription{};
  if (bytes.size() > kMaxTreeFileBytes) {
    error = "tree file larger than " + std::to_string(kMaxTreeFileBytes) + " bytes";
    return false;
  }
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    // On a last line without a newline, end is npos: substr takes the rest, and remove_prefix
    // below empties bytes so that the loop stops.
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  if (lines.empty() || lines.front() != kTreeFileSignature) {
    error = "not a tree file (no \"" + std::string(kTreeFileSignature) + "\" signature)";
    return false;
  }
  std::set<std::string, std::less<>> seen;
  bool ended = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    LineReader line(lines[i], i + 1);
    if (lines[i].size() > kMaxTreeFileLine) {
      error = line.Fault("line too long");
      return false;
    }
    if (ended) {
      if (!line.AtEnd()) {
        error = line.Fault("text after \"End\"");
        return false;
      }
      continue;
    }
    std::string_view key;
    if (!line.Word(key)) continue;  // blank line
    if (key == "End") {
      if (!line.AtEnd()) {
        error = line.Fault("text after \"End\"");
        return false;
      }
      ended = true;
      continue;
    }
    // The two layers of a map kind count as keys of their own.
    std::string id(key);
    if (key == "CompositeMap" || key == "BillboardMap") {
      std::string_view layer;
      // Reads the layer from a copy, so that line still stands before it when ReadEntry runs.
      // "CompositeMap 0 a" and "CompositeMap 2 b" thus get different ids and may both appear.
      LineReader peek = line;
      if (peek.Word(layer)) id += " " + std::string(layer);
    }
    if (!seen.insert(id).second) {
      error = line.Fault("\"" + std::string(key) + "\" given twice");
      return false;
    }
    // AtEnd has to come after ReadEntry, which is what consumes the values.
    if (!ReadEntry(key, line, tree) || !line.AtEnd()) {
      error = line.Fault("bad \"" + std::string(key) + "\" entry");
      return false;
    }
  }
  if (!ended) {
    error = "tree file ends before \"End\"";
    return false;
  }
  if (seen.count("BoundingBox") == 0) {
    error = "tree file has no \"BoundingBox\"";
    return false;
  }
  return true;
}

}  // namespace platform::speedtree
