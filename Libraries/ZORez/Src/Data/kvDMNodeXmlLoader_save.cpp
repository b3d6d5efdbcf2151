// Writing data nodes as XML files.
#include "zorez/Data/kvDMNodeLink.h"
#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvStream.h"
#include "platform/System/Files.h"
#include "platform/Xml/SaxReader.h"
#include "platform/Xml/XmlWriter.h"

namespace kv {
namespace {

std::u16string LineBreakAndTabs(int tabs) { return u"\r\n" + std::u16string(static_cast<size_t>(tabs), u'\t'); }

bool WriteAttributes(platform::xml::XmlWriter& writer, const kvDMNode::AttributeMap& attributes) {
  for (const auto& [name, text] : attributes) {
    if (!writer.AddAttribute(name, text)) return false;
  }
  return true;
}

// Writes the node into the element just opened (its name already written).
bool WriteNode(platform::xml::XmlWriter& writer, kvDMNode& node, std::u16string_view elementName, int depth,
               bool wholeSubtree, bool withAttributes) {
  // Returning here keeps a link's value and children out of the file. The qualified call picks
  // kvDMNode's own GetAttributes, whatever the link class overrides.
  if (node.IsLink()) {
    // A link is written as itself: its own attributes (its "link_path" among them), nothing else.
    return !withAttributes || WriteAttributes(writer, node.kvDMNode::GetAttributes());
  }
  if (withAttributes && !WriteAttributes(writer, node.GetAttributes())) return false;
  // The value goes before any child, so on reading all indentation follows it and kvDMSaxLoader's
  // trim removes it.
  const Variant value = node.getValue();
  if (value.kind() != Variant::None && !writer.AddText(value.toWString())) return false;
  // In a partial save, a nested node with its own loader keeps just its element, attributes and
  // value; its children belong to that loader's source. The name test lets the top node through,
  // which in Save has a "loader" itself.
  if (!wholeSubtree && node.HasAttribute(u"loader") && elementName != u"root") return true;
  kvDMNode* child = node.GetFirstChild();
  // A leaf returns before the depth test, so an element exactly kMaxDepth levels deep is still
  // accepted.
  if (!child) return true;
  // The reader takes documents nested at most kMaxDepth elements deep (the element "root" is the
  // first level); a deeper tree is refused rather than saved as a file that could not be read.
  if (depth + 2 > platform::xml::kMaxDepth) return false;
  for (; child; child = child->GetNextSibling()) {
    if (!writer.AddWhitespace(LineBreakAndTabs(depth + 1))) return false;
    if (!writer.StartElement(child->GetName())) return false;
    if (!WriteNode(writer, *child, child->GetName(), depth + 1, wholeSubtree, true)) return false;
    if (!writer.EndElement()) return false;
  }
  return writer.AddWhitespace(LineBreakAndTabs(depth));
}

}  // namespace

// The top element is "root" whatever the node is called, because the loader hands the content of
// "root" to the receiving node. The node's own name is therefore not stored.
bool kvDMNodeXmlLoader::BuildDocument(kvDMNode& node, bool wholeSubtree, bool withRootAttributes, std::string& out) {
  platform::xml::XmlWriter writer;
  if (!writer.StartElement(u"root")) return false;
  if (!WriteNode(writer, node, u"root", 0, wholeSubtree, withRootAttributes)) return false;
  if (!writer.EndElement()) return false;
  return writer.Finish(out);
}

bool kvDMNodeXmlLoader::Save(kvDMNode& node) {
  const kvString* loader = node.GetAttribute(u"loader");
  const kvString* target = node.GetAttribute(u"loader_data");
  // These refusals are silent; failures after this point leave a record.
  if (!loader || *loader != u"XML" || !target || target->empty()) return false;
  const kvString destination(*target);
  const kvString* useFs = node.GetAttribute(u"use_fs");
  // Same rule as when loading: the first character decides, so "1" and "10" mean the file system,
  // while "true" or a missing attribute means a resource path.
  const bool toFileSystem = useFs && !useFs->empty() && useFs->front() == u'1';

  std::string document;
  std::string path;
  bool ok = true;
  // The document is complete in memory before the destination is touched, so a tree that can't be
  // written leaves the old file alone. The top node's attributes are left out, as the loader
  // ignores those on "root".
  if (!BuildDocument(node, false, false, document)) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::Save: the subtree can't be written as XML (a name or text XML cannot hold, or nesting too deep)");
    ok = false;
  } else if (!toFileSystem) {
    ok = m_manager.WriteResource(destination, document);
    if (!ok) kvLog::Error(u"kv::kvDMNodeXmlLoader::Save: can't write the resource '%s'", destination.CStr());
  } else if (!FileSystemPathOf(destination, path)) {
    // The path is not empty by now, so it begins with a scheme, as "ftp:x" does. "C:\data\a.xml"
    // passes the test since its colon is at index 1, below the minimum of 2.
    kvLog::Error(u"kv::kvDMNodeXmlLoader::Save: '%s' is not a local file path", destination.CStr());
    ok = false;
  } else if (!platform::WriteFileAtomically(path, document)) {
    kvLog::ErrorA("kv::kvDMNodeXmlLoader::Save: can't write '%s': %s", path.c_str(), platform::LastErrorText().c_str());
    ok = false;
  }
  if (!ok) kvLog::Message(u"Exception: Can't save the Node! (%s)", destination.CStr());
  return ok;
}

// Ignores the node's loader attributes as a destination. Nested nodes with loaders are written out
// with their children.
bool kvDMNodeXmlLoader::SaveToFile(kvDMNode& node, const kvString& path) {
  std::string document;
  std::string fsPath;
  if (!BuildDocument(node, true, true, document)) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::SaveToFile: the subtree can't be written as XML (a name or text XML cannot hold, or nesting too deep)");
    return false;
  }
  if (!FileSystemPathOf(path, fsPath)) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::SaveToFile: '%s' is not a local file path", path.CStr());
    return false;
  }
  if (!platform::WriteFileAtomically(fsPath, document)) {
    kvLog::ErrorA("kv::kvDMNodeXmlLoader::SaveToFile: can't write '%s': %s", fsPath.c_str(),
                  platform::LastErrorText().c_str());
    return false;
  }
  return true;
}

bool kvDMNodeXmlLoader::SaveToStream(kvDMNode& node, kvStream& stream) {
  std::string document;
  if (!BuildDocument(node, true, true, document)) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::SaveToStream: the subtree can't be written as XML (a name or text XML cannot hold, or nesting too deep)");
    return false;
  }
  // Write counts in 32 bits; without this test the cast below would cut the length short.
  if (document.size() > 0xFFFFFFFFu) return false;
  uint32_t done = 0;
  // A short count is a failure too. Bytes the stream took before it are not withdrawn here.
  const bool ok = stream.Write(document.data(), static_cast<uint32_t>(document.size()), &done) && done == document.size();
  if (!ok) kvLog::Error(u"kv::kvDMNodeXmlLoader::SaveToStream: the stream did not take the whole document");
  return ok;
}

}  // namespace kv
