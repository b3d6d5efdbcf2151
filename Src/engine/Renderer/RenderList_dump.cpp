// The debugging dump of a render list: one line per cell and per body, in draw order, unused
// cells included, direct entries left out.
#include <cstdio>
#include <string>

#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/RenderList.h"
#include "zorez/Resource/ResourcePath.h"

namespace crv {
namespace {

// A null object and an object without a name both give an empty string, so a cell with no key
// still gets its line and the dump can't fail on it.
std::string NameOf(const Object* object) {
  const char16_t* name = object != nullptr ? object->getName() : nullptr;
  return name != nullptr ? kv::Utf8FromWide(name) : std::string();
}

// The labels carry their own trailing space: label "Shader ", index 2, used, tail "a.msd" gives
// "Shader 2 1 a.msd".
void Line(std::string& out, const char* label, uint32_t index, bool used, const std::string& tail) {
  out += label;
  out += std::to_string(index);
  out += used ? " 1 " : " 0 ";
  out += tail;
  out += '\n';
}

}  // namespace

// Indices are positions under the parent, so they start at 0 again in each one; a line's parent is
// the nearest line above it of the next outer level.
std::string RenderList::dumpText() const {
  std::string out;
  for (int32_t p = 0; p < EN_PRIOR_TOTAL; ++p) {
    const PriorityCell& priority = m_cells[p];
    Line(out, "Priority ", static_cast<uint32_t>(p), priority.used(), std::to_string(priority.key()));
    for (uint32_t a = 0; a < priority.count(); ++a) {
      const ShaderCell& shader = priority.child(a);
      Line(out, "Shader ", a, shader.used(), NameOf(shader.key().get()));
      for (uint32_t f = 0; f < shader.count(); ++f) {
        const TextureCell& set = shader.child(f);
        Line(out, "Texture ", f, set.used(), NameOf(set.key().get()));
        for (uint32_t m = 0; m < set.count(); ++m) {
          const VertexCell& vertices = set.child(m);
          Line(out, "Vertex ", m, vertices.used(), NameOf(vertices.key().get()));
          for (uint32_t w = 0; w < vertices.count(); ++w) {
            // Bodies share the label of their vertices cell but have no used digit: "Vertex 0 1
            // name" is a cell, "Vertex 0 name" a body.
            out += "Vertex " + std::to_string(w) + " " + NameOf(vertices.item(w).body) + "\n";
          }
        }
      }
    }
  }
  return out;
}

bool RenderList::writeDump(const std::string& path) const {
  // Binary mode keeps the '\n' line ends and the UTF-8 bytes as they were built on Windows too.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const std::string text = dumpText();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose stands first so that the file is closed after a short write as well. It also flushes
  // what is still buffered, so its failure counts as a failed dump.
  return std::fclose(file) == 0 && written;
}

}  // namespace crv
