// exportAsLua: the item written back out as the Lua item file that builds it again through the
// engine's script functions, with one small Lua file per shader parameter set beside it.
// Files are narrow text in the process-wide code page with CR LF line ends; numbers are written
// in the C locale whatever the user's. Each file is written to a temporary name and renamed, so a
// failed export leaves the old file as it was.
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "engine/Core/ClassIds.h"
#include "engine/Core/LogOutput.h"
#include "engine/Items/CItemInterface.h"
#include "engine/Items/ItemInterfaceTables.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "platform/System/Files.h"
#include "platform/System/Utf.h"

namespace crv {

namespace {

// Narrow text of the process-wide code page ("" for none).
std::string Narrow(const char16_t* text) { return text != nullptr ? std::string(toNarrowTemp(text)) : std::string(); }

// A number as printf's "%.Nf" writes it in the C locale.
std::string Fixed(double value, int precision) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  return std::string(buffer, result.ptr);
}
// (+ 0 turns a negative zero into the plain zero.)
std::string F3(float value) { return Fixed(value + 0.0f, 3); }

// The text of a file being built; every line ends with CR LF.
class LuaText {
 public:
  LuaText& line(std::string_view text) {
    m_text.append(text);
    m_text.append("\r\n");
    return *this;
  }
  void section(std::string_view title) {
    const std::string rule(80, '-');
    line(rule);
    line("-- " + std::string(title));
    line(rule);
    line("");
  }
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
};

struct Quaternion {
  float x, y, z, w;
};

// The quaternion of a rotation, the inverse of the conversion setTransformation applies. The
// engine keeps the axes as columns: m[row][column] is axis `column`'s component `row`.
Quaternion ToQuaternion(const crvMat34& r) {
  const float m00 = r.x.x, m01 = r.y.x, m02 = r.z.x;
  const float m10 = r.x.y, m11 = r.y.y, m12 = r.z.y;
  const float m20 = r.x.z, m21 = r.y.z, m22 = r.z.z;
  const float t = m00 + m11 + m22;
  Quaternion q{};
  if (t >= 0.0f) {
    const float s = std::sqrt(t + 1.0f);
    q.w = s * 0.5f;
    const float k = 0.5f / s;
    q.x = (m21 - m12) * k;
    q.y = (m02 - m20) * k;
    q.z = (m10 - m01) * k;
  } else if (m11 <= m00 && m22 <= m00) {
    const float s = std::sqrt(m00 - m11 - m22 + 1.0f);
    const float k = 0.5f / s;
    q.x = s * 0.5f;
    q.y = (m01 + m10) * k;
    q.z = (m02 + m20) * k;
    q.w = (m21 - m12) * k;
  } else if (m22 <= m11) {
    const float s = std::sqrt(m11 - m22 - m00 + 1.0f);
    const float k = 0.5f / s;
    q.y = s * 0.5f;
    q.x = (m01 + m10) * k;
    q.z = (m12 + m21) * k;
    q.w = (m02 - m20) * k;
  } else {
    const float s = std::sqrt(m22 - m00 - m11 + 1.0f);
    const float k = 0.5f / s;
    q.z = s * 0.5f;
    q.x = (m02 + m20) * k;
    q.y = (m12 + m21) * k;
    q.w = (m10 - m01) * k;
  }
  return q;
}

std::string Transformation(const crvVec3& t, const Quaternion& q) {
  return "(" + F3(t.x) + "," + F3(t.y) + "," + F3(t.z) + "," + F3(q.x) + "," + F3(q.y) + "," + F3(q.z) + "," +
         F3(q.w) + ")";
}

// The file-system form of a path the library or the content gives ("\" becomes "/").
std::string FileSystemPath(std::u16string_view path) {
  std::string utf8 = platform::ToUtf8(path);
  for (char& c : utf8) {
    if (c == '\\') c = '/';
  }
  return utf8;
}

// The folder part of an export path, with its separator ("" for the current folder).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Whether a set name from the content may name a file below the export's folder: relative, no
// drive letter, no empty, "." or ".." component.
bool SafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool WriteText(const std::string& path, const LuaText& text) { return platform::WriteFileAtomically(path, text.text()); }

const char* Suffix(int32_t type) { return type == CRV_ITEM_CLOTHED ? "Clothed" : ""; }

}  // namespace

// The shader parameter set files of the item's bodies, one per set name.
static void WriteShaderParameterSets(CItemInterface& items, const std::string& folder) {
  Item* item = items.item();
  if (item->collector() == nullptr) {
    crvLogOutput(u"p_myItem->pMyGeometryNodes != NULL");
    return;
  }
  std::set<std::u16string> written;
  for (int32_t g = 0; g < items.getGeometryNodesCount(); ++g) {
    GeometryNode* gnode = items.getGeometryNode(g);
    if (gnode == nullptr) continue;
    for (const Pointer<GeometryBody>& body : gnode->bodies()) {
      const ShaderParametersSet* set = body->parameters.get();
      if (set == nullptr || set->getName() == nullptr) continue;
      const std::u16string name(set->getName());
      if (!written.insert(name).second) continue;
      const std::string relative = FileSystemPath(name);
      if (!SafeRelativeName(relative)) {
        crvLogOutputF(u"CItemInterface::exportAsLua: shader parameters set name \"%s\" leaves the export folder, not written",
                      name.c_str());
        continue;
      }
      const std::string setName = Narrow(set->getName());
      LuaText text;
      text.line(setName + " = CreateShaderParametersSet()");
      for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
        const char16_t* texture = items.getTextureName(body.get(), slot);
        if (texture == nullptr) continue;
        text.line(setName + ":SetTexture(\"" + Narrow(texture) + "\", " + TextureSlotName(slot) + ")");
      }
      text.line(setName + ":SetName(\"" + setName + "\")");
      if (!WriteText(folder + relative, text)) {
        crvLogOutputF(u"CItemInterface::exportAsLua: can't write the shader parameters set file \"%s\"", name.c_str());
      }
    }
  }
}

bool CItemInterface::exportAsLua(const char16_t* path) {
  if (path == nullptr || !m_item) return false;
  const std::string target = FileSystemPath(path);
  WriteShaderParameterSets(*this, FolderOf(target));

  const int32_t type = m_item->getType();
  const std::string name = Narrow(m_item->getName());
  LuaText text;
  if (type == CRV_ITEM || type == CRV_ITEM_CLOTHED) {
    const std::string suffix = Suffix(type);
    int32_t unnamed = 0;

    text.section("Animations");
    const AnimationClips* clips = m_item->animator().clipTable();
    std::set<const std::u16string*> files;
    if (clips != nullptr) {
      for (const r_AnimationDescription& clip : *clips) {
        if (clip.track() == nullptr) continue;
        // Clips of one track share its file-name text; that text is written once.
        if (!files.insert(&clip.track()->getFileName()).second) continue;
        text.line("LoadBinAnimations(\"" + Narrow(clip.track()->getFileName().c_str()) + "\")");
      }
    }
    text.line("");

    text.section("Geometries");
    const std::string keep = std::to_string(m_item->functionNodes(FN_NONE).size());
    for (int32_t g = 0; g < getGeometryNodesCount(); ++g) {
      GeometryNode* gnode = getGeometryNode(g);
      if (gnode == nullptr) continue;
      const std::string n =
          gnode->getName() != nullptr ? Narrow(gnode->getName()) : "geometry_node_" + std::to_string(unnamed);
      text.line(n + " = createGeometryNode" + suffix + "(" + keep + ")");
      text.line(n + ":setName(\"" + n + "\")").line("");
      for (int32_t b = 0; b < getBodiesCount(gnode); ++b) {
        GeometryBody* body = getBody(gnode, b);
        const std::string bodyName =
            body->getName() != nullptr ? Narrow(body->getName()) : "body_" + std::to_string(++unnamed);
        text.line(bodyName + " = createGeometryBody" + suffix + "()");
        text.line(bodyName + ":setVertices(GetVertices(\"" + Narrow(getVerticesName(body)) + "\"))");
        text.line(bodyName + ":setShaderParametersSet(GetShaderParametersSet(\"" +
                  Narrow(getShaderParametersSetName(body)) + "\"))");
        text.line(bodyName + ":setShader(GetMetaShader(\"" + Narrow(getShaderName(body)) + "\"))");
        text.line(bodyName + ":setPriority(" + getRenderPriorityLevelIdentifier(body->priority) + ")");
        text.line(bodyName + ":setGlossValue(" + F3(body->glossValue) + ")");
        text.line(n + ":addBody(" + bodyName + "," + F3(getBodyDistance(gnode, b)) + ")");
        text.line("");
      }
    }

    text.section("Sceleton (create nodes)");
    for (uint32_t fn = 0; fn < FN_TOTAL; ++fn) {
      for (const Pointer<Node1>& node : m_item->functionNodes(fn)) {
        const std::string m = Narrow(node->getName());
        // The offset is stored inverted; the script gives it as the bind transform itself.
        const crvMat34 offset = inverse(node->inverseOffsetTransform());
        text.line(m + " = CreateNode1()");
        text.line(m + ":SetName(\"" + m + "\")");
        text.line(m + ":setOffsetTransformation" + Transformation(offset.translation, ToQuaternion(offset)));
        text.line(m + ":setTransformation" +
                  Transformation(node->localTransform().translation, ToQuaternion(node->localTransform())));
        text.line("");
      }
    }

    text.section("Sceleton (attach nodes)");
    for (uint32_t fn = 0; fn < FN_TOTAL; ++fn) {
      for (const Pointer<Node1>& node : m_item->functionNodes(fn)) {
        for (const Pointer<Node1>& child : node->children()) {
          text.line(Narrow(node->getName()) + ":attachChild(" + Narrow(child->getName()) + ")");
        }
      }
    }
    text.line("");

    text.section("Sceleton (attach geometries)");
    for (uint32_t fn = 0; fn < FN_TOTAL; ++fn) {
      for (const Pointer<Node1>& node : m_item->functionNodes(fn)) {
        const auto& geometries = node->geometryNodes();
        for (size_t i = 0; i < geometries.size(); ++i) {
          text.line(Narrow(node->getName()) + ":attachGeometry(" + Narrow(geometries[i]->getName()) + "," +
                    std::to_string(node->geometryBindings()[i]) + ")");
        }
      }
    }
    text.line("");

    text.section("Item");
    text.line(name + " = CreateItem" + suffix + "()");
    text.line(name + ":SetName(\"" + name + "\")");
    for (const Pointer<Node1>& root : m_item->roots()) {
      text.line(name + ":insertNodesTree(" + Narrow(root->getName()) + ")");
    }
    text.line("item = " + name).line("");
  } else if (type == CRV_ITEM_DAMAGED_LEVELED) {
    const auto* leveled = static_cast<const DamagingItemLeveled*>(m_item.get());
    const int32_t levels = static_cast<int32_t>(leveled->levels().size());
    text.section("Item");
    text.line(name + " = CreateDamagingItemLeveled(" + std::to_string(levels) + ")");
    text.line(name + ":SetName(\"" + name + "\")");
    for (int32_t i = 0; i < levels; ++i) {
      const std::string p = Fixed(leveled->getPercentsMax(i), 6);
      const Item* level = leveled->levels()[static_cast<size_t>(i)].item.get();
      if (level != nullptr && level->getType() == CRV_ITEM_EMPTY) {
        text.line(name + ":setDamageNotVizibleState(" + std::to_string(i) + ", " + p + ")");
      } else {
        text.line(name + ":setDamageState(" + std::to_string(i) + ",\"" + Narrow(leveled->getItemName(i)) +
                  "Entity.lua\", " + p + ")");
      }
    }
    text.line("item = " + name).line("");
  } else if (type == CRV_ITEM_DAMAGED) {
    text.section("DamagingItems are not supported.");
    crvLogOutput(u"false");
    WriteText(target, text);
    return false;
  } else {
    crvLogOutput(u"Unsupported Item Type! to Store");
  }
  text.section("End");
  if (!WriteText(target, text)) {
    crvLogOutputF(u"CItemInterface::exportAsLua: can't write \"%s\"", path);
    return false;
  }
  return true;
}

}  // namespace crv
