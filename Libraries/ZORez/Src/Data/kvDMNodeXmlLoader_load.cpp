// Reading XML data files into data nodes.
#include <algorithm>
#include <memory>

#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Data/kvDMSaxLoader.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvStream.h"
#include "platform/System/Files.h"
#include "platform/Xml/SaxReader.h"

namespace kv {
namespace {

// Checks well-formedness only.
class NullHandler : public platform::xml::ContentHandler {
 public:
  void StartElement(std::u16string_view, const std::vector<platform::xml::Attribute>&) override {}
  void EndElement(std::u16string_view) override {}
  void Characters(std::u16string_view) override {}
};

// "scheme:" with a scheme of at least two characters (a URL), as opposed to a file path.
bool HasUrlScheme(std::u16string_view path) {
  const size_t colon = path.find(u':');
  if (colon == std::u16string_view::npos || colon < 2) return false;
  auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  if (!isLetter(path[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char16_t c = path[i];
    if (!isLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.') return false;
  }
  return true;
}

// The key under which a file counts as "being loaded": resource paths compare case-insensitively
// with either separator, file-system paths exactly.
kvString SourceKey(const kvString& path, bool fromFileSystem) {
  kvString key(fromFileSystem ? u"fs:" : u"rm:");
  kvString body(path);
  std::replace(body.begin(), body.end(), u'\\', u'/');
  if (!fromFileSystem) body.MakeLower();
  key += body;
  return key;
}

bool UsesFileSystem(kvDMNode& node) {
  const kvString* useFs = node.GetAttribute(u"use_fs");
  return useFs && !useFs->empty() && useFs->front() == u'1';
}

void LogLoadFailure(const kvString& source) {
  kvLog::Message(u"Exception: Can't load the Node! (%s)", source.CStr());
}

}  // namespace

bool kvDMNodeXmlLoader::FileSystemPathOf(const kvString& path, std::string& utf8) {
  if (path.empty() || HasUrlScheme(path)) return false;
  kvString slashed(path);
  std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
  utf8 = slashed.ToUtf8();
  return true;
}

bool kvDMNodeXmlLoader::ReadSource(kvDMNode& node, const kvString& path, std::string& bytes) {
  if (UsesFileSystem(node)) {
    std::string fsPath;
    if (!FileSystemPathOf(path, fsPath)) {
      kvLog::Error(u"kv::kvDMNodeXmlLoader::Load: '%s' is not a local file path", path.CStr());
      return false;
    }
    const std::optional<uint64_t> size = platform::FileSize(fsPath);
    if (size && *size > kMaxDocumentBytes) {
      kvLog::Error(u"kv::kvDMNodeXmlLoader::Load: '%s' is too large", path.CStr());
      return false;
    }
    std::optional<std::string> content = platform::ReadWholeFile(fsPath);
    if (!content) {
      kvLog::Error(u"kv::kvDMNodeXmlLoader::Load: can't read the file '%s'", path.CStr());
      return false;
    }
    bytes = std::move(*content);
  } else if (!m_manager.ReadResource(path, bytes)) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::Load: can't read the resource '%s'", path.CStr());
    return false;
  }
  if (bytes.size() > kMaxDocumentBytes) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::Load: '%s' is too large", path.CStr());
    return false;
  }
  return true;
}

bool kvDMNodeXmlLoader::ParseInto(kvDMNode& node, const std::string& bytes, const char* where) {
  // The document is checked whole before anything is built, so a malformed one changes nothing.
  NullHandler check;
  const platform::xml::ParseResult checked = platform::xml::ParseDocument(bytes, check);
  if (!checked.ok) {
    kvLog::ErrorA("kv::kvDMNodeXmlLoader::%s: malformed XML: %s", where, checked.error.c_str());
    return false;
  }
  kvDMSaxLoader handler(m_manager, node);
  return platform::xml::ParseDocument(bytes, handler).ok;
}

bool kvDMNodeXmlLoader::Load(kvDMNode& node) {
  const kvString* loaderText = node.GetAttribute(u"loader");
  const kvString* sourceText = node.GetAttribute(u"loader_data");
  if (!loaderText || !sourceText) return true;
  const kvString source(*sourceText);

  const kvString key = SourceKey(source, UsesFileSystem(node));
  if (std::find(m_loading.begin(), m_loading.end(), key) != m_loading.end()) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::Load: '%s' includes itself", source.CStr());
    LogLoadFailure(source);
    return false;
  }
  if (m_loading.size() >= static_cast<size_t>(kMaxNestedFiles)) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::Load: files nested deeper than %d at '%s'", kMaxNestedFiles, source.CStr());
    LogLoadFailure(source);
    return false;
  }

  std::string bytes;
  bool ok = ReadSource(node, source, bytes);
  if (ok) {
    m_loading.push_back(key);
    ok = ParseInto(node, bytes, "Load");
    m_loading.pop_back();
  }
  if (!ok) LogLoadFailure(source);
  return ok;
}

kvDMNode* kvDMNodeXmlLoader::LoadStream(kvStream& stream) {
  uint32_t size = 0;
  uint32_t position = 0;
  if (!stream.GetSize(size) || !stream.Tell(position) || position > size || size - position > kMaxDocumentBytes) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::LoadStream: can't take the stream's size");
    return nullptr;
  }
  std::string bytes(size - position, '\0');
  uint32_t done = 0;
  if (!bytes.empty() && (!stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &done) || done != bytes.size())) {
    kvLog::Error(u"kv::kvDMNodeXmlLoader::LoadStream: can't read the stream");
    return nullptr;
  }
  auto root = std::make_unique<kvDMNode>(u"root");
  if (!ParseInto(*root, bytes, "LoadStream")) return nullptr;
  return root.release();
}

}  // namespace kv
