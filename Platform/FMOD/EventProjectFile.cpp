/*
 * Turns the XML text of an event project into a checked ProjectDesc. ReadEventProject lets the XML
 * reader feed TreeBuilder, which only collects elements, and then hands the root to Reader, which
 * walks the tree and stops at the first error. Groups, events and categories go into flat lists of
 * the project; groups and events refer to each other by index, so entries are only appended and
 * never moved to another position. Curve::At evaluates the curves read here and relies on the
 * rising x that Reader enforces.
 */
#include "platform/FMOD/EventProjectFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>

#include "platform/Xml/SaxReader.h"

namespace platform::fmod {
namespace {

// The document as a small tree first: the reader's handler only collects, the checks below walk
// the tree with the element's path at hand for the error.
struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<Element>> children;
  bool ascii = true;  // every name and value was ASCII
};

// Builds the tree from the reader's start and end calls. Once the element limit is passed it
// ignores further calls, and the tree it holds is incomplete, so `overflow` has to be looked at
// before `root` is used.
class TreeBuilder final : public platform::xml::ContentHandler {
 public:
  std::unique_ptr<Element> root;
  bool overflow = false;

  void StartElement(std::u16string_view name, const std::vector<platform::xml::Attribute>& attributes) override {
    if (overflow) return;
    // Counts elements over the whole document, not per parent: number 65536 is still taken, the
    // next one sets `overflow`.
    if (++m_count > kMaxProjectElements) {
      overflow = true;
      return;
    }
    auto element = std::make_unique<Element>();
    element->name = Narrow(name, element->ascii);
    for (const auto& a : attributes) element->attributes.emplace_back(Narrow(a.name, element->ascii), Narrow(a.value, element->ascii));
    // The plain pointer is taken before ownership moves into the tree. It stays good when a
    // `children` vector grows, because the elements themselves live on the heap.
    Element* raw = element.get();
    if (m_open.empty()) {
      root = std::move(element);
    } else {
      m_open.back()->children.push_back(std::move(element));
    }
    m_open.push_back(raw);
  }
  void EndElement(std::u16string_view) override {
    // After an overflow the starts no longer push, so popping here would take elements off that
    // these ends do not belong to.
    if (!overflow && !m_open.empty()) m_open.pop_back();
  }
  // Text between elements is dropped without an error; the format keeps its data in attributes.
  void Characters(std::u16string_view) override {}

 private:
  // Cuts UTF-16 down to one byte a character. A character outside ASCII becomes "?" and clears the
  // flag, which is never set again, so one flag serves an element's name and all its attributes.
  // Reader::Allowed turns the cleared flag into an error.
  static std::string Narrow(std::u16string_view text, bool& ascii) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
      if (c >= 0x80) {
        ascii = false;
        out.push_back('?');
      } else {
        out.push_back(static_cast<char>(c));
      }
    }
    return out;
  }
  size_t m_count = 0;
  // The path from the root to the innermost open element; the last entry receives the next child.
  // The tree owns the elements.
  std::vector<Element*> m_open;
};

// Checks the tree and fills the project in the same walk. Methods return false after setting
// `error`, and callers pass that straight up, so the first fault found is the one reported. The
// project may be half filled by then; ReadEventProject clears it.
class Reader {
 public:
  explicit Reader(ProjectDesc& project) : m_project(project) {}

  bool Project(const Element& e) {
    if (e.name != "project") return Fail(e, "the document element is not <project>");
    if (!Allowed(e, {"name"}) || !Name(e, "name", m_project.name)) return false;
    for (const auto& child : e.children) {
      if (child->name == "category") {
        if (!Category(*child, "", 1)) return false;
      } else if (child->name == "reverb") {
        if (!Reverb(*child)) return false;
      } else if (child->name == "group") {
        if (!Group(*child, -1, 1)) return false;
      } else {
        return Fail(*child, "unknown element in <project>");
      }
    }
    return true;
  }

  std::string error;

 private:
  bool Fail(const Element& e, std::string_view text) {
    error = "<" + e.name + ">: " + std::string(text);
    return false;
  }

  // The result points into the tree and is null for a missing attribute. Number, Integer and Flag
  // take null as "keep the default", Name as an error.
  const std::string* Attribute(const Element& e, std::string_view name) {
    for (const auto& [key, value] : e.attributes)
      if (key == name) return &value;
    return nullptr;
  }

  // Refuses attributes outside the list, so a misspelt optional one is reported instead of
  // silently leaving its default. An empty list allows no attributes at all, as for curves.
  bool Allowed(const Element& e, std::initializer_list<std::string_view> names) {
    if (!e.ascii) return Fail(e, "a name or value that is not ASCII");
    for (const auto& [key, value] : e.attributes) {
      if (std::find(names.begin(), names.end(), key) == names.end()) return Fail(e, "unknown attribute '" + key + "'");
    }
    return true;
  }

  bool Name(const Element& e, std::string_view attribute, std::string& out) {
    const std::string* value = Attribute(e, attribute);
    if (!value) return Fail(e, "'" + std::string(attribute) + "' missing");
    if (!IsProjectName(*value)) return Fail(e, "'" + std::string(attribute) + "' is not a name of 1 to 64 characters");
    out = *value;
    return true;
  }

  // A number in the C locale, finite, within [low, high]; the default when absent.
  bool Number(const Element& e, std::string_view attribute, float low, float high, float& out) {
    const std::string* value = Attribute(e, attribute);
    if (!value) return true;
    float v = 0;
    const char* end = value->data() + value->size();
    const auto [ptr, ec] = std::from_chars(value->data(), end, v);
    // The whole text has to be used up: "1.5x" stops before the "x" and fails, as does an empty
    // value. from_chars also accepts "inf" and "nan", which the finite test turns away; a NaN
    // would pass both range comparisons.
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < low || v > high) {
      return Fail(e, "'" + std::string(attribute) + "' is not a number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    }
    out = v;
    return true;
  }

  bool Integer(const Element& e, std::string_view attribute, int low, int high, int& out) {
    const std::string* value = Attribute(e, attribute);
    if (!value) return true;
    int v = 0;
    const char* end = value->data() + value->size();
    const auto [ptr, ec] = std::from_chars(value->data(), end, v);
    // "3.0" fails because reading stops at the point, and a number too big for an int is reported
    // through `ec`.
    if (ec != std::errc() || ptr != end || v < low || v > high) {
      return Fail(e, "'" + std::string(attribute) + "' is not a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    }
    out = v;
    return true;
  }

  // Only "0" and "1" count; "true" is an error. A missing attribute leaves `out` as the caller set
  // it.
  bool Flag(const Element& e, std::string_view attribute, bool& out) {
    const std::string* value = Attribute(e, attribute);
    if (!value) return true;
    if (*value != "0" && *value != "1") return Fail(e, "'" + std::string(attribute) + "' is not 0 or 1");
    out = *value == "1";
    return true;
  }

  // Adds a category and then its children, so parents always precede them in the list. `parent` is
  // the full path of the enclosing category, empty at the top.
  bool Category(const Element& e, const std::string& parent, int depth) {
    if (depth > kMaxCategoryDepth) return Fail(e, "categories nested too deep");
    if (m_project.categories.size() >= kMaxProjectCategories) return Fail(e, "too many categories");
    CategoryDesc category;
    std::string name;
    if (!Allowed(e, {"name", "volume", "pitch"}) || !Name(e, "name", name) ||
        !Number(e, "volume", 0.0f, 1.0f, category.volume) || !Number(e, "pitch", -1.0f, 1.0f, category.pitch)) {
      return false;
    }
    category.path = parent.empty() ? name : parent + "/" + name;
    // Uniqueness goes by full path: "music/intro" and "ambient/intro" can both exist, a second
    // "music/intro" cannot. Names hold no "/", so two different nestings cannot give the same
    // path.
    if (!m_categoryPaths.insert(category.path).second) return Fail(e, "category '" + category.path + "' twice");
    m_project.categories.push_back(category);
    for (const auto& child : e.children) {
      if (child->name != "category") return Fail(*child, "unknown element in <category>");
      // The path is passed from the local copy, not from the list's entry, which the children's
      // push_back could move in memory.
      if (!Category(*child, category.path, depth + 1)) return false;
    }
    return true;
  }

  // Attributes that are absent keep the values a new ReverbDesc starts with, apart from `enabled`,
  // which is on unless the file says 0.
  bool Reverb(const Element& e) {
    if (m_project.reverbs.size() >= kMaxProjectReverbs) return Fail(e, "too many reverb presets");
    if (!e.children.empty()) return Fail(e, "a reverb preset has no elements inside");
    ReverbDesc reverb;
    FMOD_REVERB_PROPERTIES& p = reverb.properties;
    p.enabled = 1;
    if (!Allowed(e, {"name", "density", "diffusion", "gain", "gainhf", "decaytime", "decayhfratio", "reflectionsgain",
                     "reflectionsdelay", "lategain", "latedelay", "airabsorptiongainhf", "roomrolloff", "enabled"}) ||
        !Name(e, "name", reverb.name) || !Number(e, "density", 0, 1, p.density) ||
        !Number(e, "diffusion", 0, 1, p.diffusion) || !Number(e, "gain", 0, 1, p.gain) ||
        !Number(e, "gainhf", 0, 1, p.gainhf) || !Number(e, "decaytime", 0.1f, 20, p.decaytime) ||
        !Number(e, "decayhfratio", 0.1f, 2, p.decayhfratio) ||
        !Number(e, "reflectionsgain", 0, 3.16f, p.reflectionsgain) ||
        !Number(e, "reflectionsdelay", 0, 0.3f, p.reflectionsdelay) || !Number(e, "lategain", 0, 10, p.lategain) ||
        !Number(e, "latedelay", 0, 0.1f, p.latedelay) ||
        !Number(e, "airabsorptiongainhf", 0.892f, 1, p.airabsorptiongainhf) ||
        !Number(e, "roomrolloff", 0, 10, p.roomrolloff)) {
      return false;
    }
    bool enabled = true;
    if (!Flag(e, "enabled", enabled)) return false;
    p.enabled = enabled ? 1 : 0;
    for (const ReverbDesc& other : m_project.reverbs)
      if (other.name == reverb.name) return Fail(e, "reverb preset '" + reverb.name + "' twice");
    m_project.reverbs.push_back(reverb);
    return true;
  }

  // Adds the group before its children, since these need its index as their parent. `parent` is -1
  // at the top, and there the names are compared with the other top groups.
  bool Group(const Element& e, int parent, int depth) {
    if (depth > kMaxGroupDepth) return Fail(e, "groups nested too deep");
    if (m_project.groups.size() >= kMaxProjectGroups) return Fail(e, "too many groups");
    GroupDesc group;
    if (!Allowed(e, {"name"}) || !Name(e, "name", group.name)) return false;
    group.parent = parent;
    // Names need to differ only among siblings; the same name may appear under another parent.
    const auto& siblings = parent < 0 ? m_project.topGroups : m_project.groups[static_cast<size_t>(parent)].groups;
    for (int sibling : siblings)
      if (m_project.groups[static_cast<size_t>(sibling)].name == group.name) return Fail(e, "group '" + group.name + "' twice");
    const int index = static_cast<int>(m_project.groups.size());
    // This push_back may move all groups in memory and leave `siblings` dangling. The parent's
    // list is therefore looked up again by index for the line below.
    m_project.groups.push_back(std::move(group));
    (parent < 0 ? m_project.topGroups : m_project.groups[static_cast<size_t>(parent)].groups).push_back(index);
    for (const auto& child : e.children) {
      if (child->name == "group") {
        if (!Group(*child, index, depth + 1)) return false;
      } else if (child->name == "event") {
        if (!Event(*child, index)) return false;
      } else {
        return Fail(*child, "unknown element in <group>");
      }
    }
    return true;
  }

  // Collects the event in a local description and appends it only after every check has passed, so
  // the counts and indexes of the project never include a rejected event.
  bool Event(const Element& e, int group) {
    if (m_project.events.size() >= kMaxProjectEvents) return Fail(e, "too many events");
    EventDesc event;
    event.group = group;
    if (!Allowed(e, {"name", "mode", "volume", "pitch", "min_distance", "max_distance", "rolloff", "priority",
                     "instances", "loop", "category", "pick"}) ||
        !Name(e, "name", event.name) || !Number(e, "volume", 0, 1, event.volume) ||
        !Number(e, "pitch", 1.0f / 16, 16, event.pitch) ||
        !Number(e, "min_distance", 0.001f, 1e6f, event.minDistance) ||
        !Number(e, "max_distance", 0.001f, 1e6f, event.maxDistance) || !Number(e, "rolloff", 0, 10, event.rolloff) ||
        !Integer(e, "priority", 0, 256, event.priority) ||
        !Integer(e, "instances", 1, kMaxEventInstances, event.instances) || !Flag(e, "loop", event.loop)) {
      return false;
    }
    // Compared after defaults are in place. An event that gives only min_distance="20000" fails,
    // because its maximum is still 10000.
    if (event.maxDistance < event.minDistance) return Fail(e, "max_distance below min_distance");
    if (const std::string* mode = Attribute(e, "mode")) {
      if (*mode != "2d" && *mode != "3d") return Fail(e, "'mode' is not 2d or 3d");
      event.is3D = *mode == "3d";
    }
    if (const std::string* pick = Attribute(e, "pick")) {
      if (*pick != "sequential" && *pick != "random") return Fail(e, "'pick' is not sequential or random");
      event.pick = *pick == "random" ? PickOrder::Random : PickOrder::Sequential;
    }
    if (const std::string* category = Attribute(e, "category")) {
      if (!CategoryPath(*category)) return Fail(e, "'category' is not a path of names");
      event.category = *category;
    }
    // seen[i] tells whether a parameter with index i has been read. It is needed beside
    // `parameters`, where a slot made by resizing looks like any other entry.
    std::vector<bool> seen;
    for (const auto& child : e.children) {
      const Element& c = *child;
      if (c.name == "sound") {
        if (event.sounds.size() >= kMaxEventSounds) return Fail(c, "too many sounds in one event");
        SoundDesc sound;
        const std::string* file = Attribute(c, "file");
        if (!Allowed(c, {"file", "stream"}) || !Flag(c, "stream", sound.stream)) return false;
        if (!file || file->empty() || file->size() > kMaxSoundPathLength) return Fail(c, "'file' missing or too long");
        // Allowed has already refused anything outside ASCII, so the comparison gives the same
        // result whether char is signed or not. Unlike names, a path may hold slashes.
        for (char ch : *file)
          if (ch < 0x20 || ch == 0x7F) return Fail(c, "'file' holds a control character");
        if (!c.children.empty()) return Fail(c, "a sound has no elements inside");
        sound.file = *file;
        event.sounds.push_back(std::move(sound));
      } else if (c.name == "programmer") {
        // An empty name means no programmer sound so far. That works as a marker because Name
        // never accepts an empty one.
        if (!event.programmer.empty()) return Fail(c, "a second programmer sound");
        if (!Allowed(c, {"name"}) || !Name(c, "name", event.programmer)) return false;
        if (!c.children.empty()) return Fail(c, "a programmer sound has no elements inside");
      } else if (c.name == "parameter") {
        if (event.parameters.size() >= kMaxEventParameters) return Fail(c, "too many parameters in one event");
        int index = -1;
        ParameterDesc parameter;
        if (!Allowed(c, {"index", "name", "min", "max", "value", "sustain", "release"}) ||
            !Integer(c, "index", 0, static_cast<int>(kMaxEventParameters) - 1, index) ||
            !Name(c, "name", parameter.name) || !Number(c, "min", -1e6f, 1e6f, parameter.minimum) ||
            !Number(c, "max", -1e6f, 1e6f, parameter.maximum) || !Flag(c, "sustain", parameter.sustain) ||
            !Number(c, "release", 0, 60, parameter.release)) {
          return false;
        }
        // Integer is silent about a missing attribute and would leave -1, which must not reach the
        // cast to size_t below.
        if (!Attribute(c, "index")) return Fail(c, "'index' missing");
        // Defaults take part here too: min="5" without a max fails, as the maximum is still 1.
        if (parameter.maximum < parameter.minimum) return Fail(c, "'max' below 'min'");
        // The minimum is the default value. With a range of 10 to 20 and no value given, the
        // parameter starts at 10, where the 0 of a new description would lie outside the range.
        parameter.value = parameter.minimum;
        if (!Number(c, "value", parameter.minimum, parameter.maximum, parameter.value)) return false;
        for (const auto& curveElement : c.children) {
          const Element& k = *curveElement;
          Curve* curve = k.name == "volume" ? &parameter.volume : k.name == "pitch" ? &parameter.pitch : nullptr;
          if (!curve) return Fail(k, "unknown element in <parameter>");
          // Points already present mean the curve was read before. This is reliable because a
          // curve without points is refused at the end of this loop.
          if (!curve->points.empty()) return Fail(k, "a second curve of the kind");
          if (!Allowed(k, {})) return false;
          // Volume factors run from 0 to 1, pitch factors from 1/16 to 16, four octaves either
          // way.
          const float low = curve == &parameter.volume ? 0.0f : 1.0f / 16;
          const float high = curve == &parameter.volume ? 1.0f : 16.0f;
          for (const auto& pointElement : k.children) {
            const Element& p = *pointElement;
            if (p.name != "point") return Fail(p, "unknown element in a curve");
            if (curve->points.size() >= kMaxCurvePoints) return Fail(p, "too many curve points");
            CurvePoint point;
            if (!Allowed(p, {"x", "y"}) || !Attribute(p, "x") || !Attribute(p, "y")) return Fail(p, "needs x and y");
            if (!Number(p, "x", parameter.minimum, parameter.maximum, point.x) || !Number(p, "y", low, high, point.y))
              return false;
            // Strictly rising x keeps the segments in order and their width above zero, which
            // Curve::At divides by. Two points at the same x are refused, so a curve cannot jump.
            if (!curve->points.empty() && point.x <= curve->points.back().x) return Fail(p, "x does not rise");
            if (!p.children.empty()) return Fail(p, "a point has no elements inside");
            curve->points.push_back(point);
          }
          if (curve->points.empty()) return Fail(k, "a curve without points");
        }
        // Parameters are stored at their index, not in file order. If index 2 comes first, both
        // vectors grow to 3 entries with 0 and 1 unseen, and later elements fill those slots.
        const auto at = static_cast<size_t>(index);
        if (seen.size() <= at) seen.resize(at + 1, false);
        if (seen[at]) return Fail(c, "parameter index twice");
        seen[at] = true;
        if (event.parameters.size() <= at) event.parameters.resize(at + 1);
        event.parameters[at] = std::move(parameter);
      } else if (c.name == "property") {
        if (event.properties.size() >= kMaxEventProperties) return Fail(c, "too many properties in one event");
        EventPropertyDesc property;
        if (!Allowed(c, {"name", "value"}) || !Name(c, "name", property.name) ||
            !Integer(c, "value", -1000000, 1000000, property.value)) {
          return false;
        }
        if (!c.children.empty()) return Fail(c, "a property has no elements inside");
        for (const EventPropertyDesc& other : event.properties)
          if (other.name == property.name) return Fail(c, "property name twice");
        event.properties.push_back(std::move(property));
      } else {
        return Fail(c, "unknown element in <event>");
      }
    }
    // An index that was skipped is still false here: 0 and 2 without 1 is an error. An event
    // without parameters has an empty `seen` and passes.
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) return Fail(e, "parameter indexes leave a gap");
    // Every pair is compared once; with indexes up to 31 that is at most 32 * 31 / 2 = 496
    // comparisons.
    for (size_t i = 0; i < event.parameters.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (event.parameters[i].name == event.parameters[j].name) return Fail(e, "parameter name twice");
    // The two kinds exclude each other, but an event with neither is accepted.
    if (!event.programmer.empty() && !event.sounds.empty()) return Fail(e, "both sounds and a programmer sound");
    GroupDesc& owner = m_project.groups[static_cast<size_t>(group)];
    for (int sibling : owner.events)
      if (m_project.events[static_cast<size_t>(sibling)].name == event.name) return Fail(e, "event '" + event.name + "' twice");
    // The size before the append is the index the event is about to get, so this line has to come
    // before the push_back. `owner` stays valid, as only the event list grows.
    owner.events.push_back(static_cast<int>(m_project.events.size()));
    m_project.events.push_back(std::move(event));
    return true;
  }

  // Splits at "/" and checks each part as a name, up to kMaxCategoryDepth parts.
  static bool CategoryPath(std::string_view path) {
    if (path.empty()) return false;
    size_t start = 0;
    int depth = 0;
    // The "<=" gives a trailing slash its empty last part: for "a/" the second round starts at 2,
    // the path's size, finds an empty name and fails. For "a/b" the start goes 0, 2, 4 and the
    // loop ends.
    while (start <= path.size()) {
      const size_t end = std::min(path.find('/', start), path.size());
      if (!IsProjectName(path.substr(start, end - start)) || ++depth > kMaxCategoryDepth) return false;
      start = end + 1;
    }
    return true;
  }

  ProjectDesc& m_project;
  // Full paths of the categories read so far, kept beside the project's list only to find
  // duplicates.
  std::set<std::string> m_categoryPaths;
};

}  // namespace

// Needs points in strictly rising x. Values at or beyond the ends take the end point's y, which
// also covers a curve of one point.
float Curve::At(float x) const {
  if (points.empty()) return 1.0f;
  if (x <= points.front().x) return points.front().y;
  if (x >= points.back().x) return points.back().y;
  for (size_t i = 1; i < points.size(); ++i) {
    const CurvePoint& a = points[i - 1];
    const CurvePoint& b = points[i];
    // The first segment whose right end reaches x holds it. With points (0, 0) and (10, 1), x =
    // 2.5 gives 0 + 1 * 2.5 / 10 = 0.25.
    if (x <= b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
  }
  // Any ordinary x has been answered by now; a NaN fails every comparison above and ends here.
  return points.back().y;
}

// Spaces are allowed. The slashes are not, so that names can be joined into paths with "/". Where
// char is signed, bytes from 0x80 up are negative and fail the first comparison; otherwise they
// fail the second.
bool IsProjectName(std::string_view name) {
  if (name.empty() || name.size() > kMaxProjectNameLength) return false;
  for (char c : name) {
    if (c < 0x20 || c > 0x7E || c == '/' || c == '\\') return false;
  }
  return true;
}

bool ReadEventProject(std::string_view bytes, ProjectDesc& project, std::string& error) {
  // Cleared first, so nothing from an earlier read remains and the indexes handed out during the
  // walk start at 0.
  project = ProjectDesc{};
  if (bytes.size() > kMaxProjectFileBytes) {
    error = "larger than 4 MB";
    return false;
  }
  TreeBuilder builder;
  const platform::xml::ParseResult parsed = platform::xml::ParseDocument(bytes, builder);
  // Asked before the parse result: the builder cannot stop the parser, which reads on and may
  // succeed or fail for another reason while the tree is already incomplete.
  if (builder.overflow) {
    error = "more than 65536 elements";
    return false;
  }
  if (!parsed.ok) {
    error = parsed.error;
    return false;
  }
  if (!builder.root) {
    error = "no document element";
    return false;
  }
  Reader reader(project);
  if (!reader.Project(*builder.root)) {
    error = reader.error;
    // The walk may have stored groups and events before it failed; the caller gets an empty
    // project instead of a part of one.
    project = ProjectDesc{};
    return false;
  }
  return true;
}

}  // namespace platform::fmod
