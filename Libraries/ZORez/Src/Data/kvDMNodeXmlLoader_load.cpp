// Reading XML data files into data nodes.
#include <algorithm>
#include <memory>

#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Data/kvDMNodeLink.h"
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

// The "use_fs" text that makes a path one of the local file system.
bool MeansFileSystem(std::u16string_view useFs) { return !useFs.empty() && useFs.front() == u'1'; }

bool UsesFileSystem(kvDMNode& node) {
  const kvString* useFs = node.GetAttribute(u"use_fs");
  return useFs && MeansFileSystem(*useFs);
}

void LogLoadFailure(const kvString& source) {
  kvLog::Message(u"Exception: Can't load the Node! (%s)", source.CStr());
}

}  // namespace

// Counts the files and nodes a document and its includes would make, following the includes as
// Load would (same loader, same cycle and nesting rules) without building anything.
class kvDMNodeXmlLoader::IncludeCounter : public platform::xml::ContentHandler {
 public:
  IncludeCounter(kvDMNodeXmlLoader& loader, std::vector<kvString> chain) : m_loader(loader), m_chain(std::move(chain)) {}

  // Counts one file's bytes; false once a limit is passed.
  bool Count(const std::string& bytes) {
    if (m_files >= m_loader.m_limits.maxFiles) {
      m_tooManyFiles = true;
      return false;
    }
    ++m_files;
    // A malformed include is dropped by the load; what was counted of it stays counted.
    platform::xml::ParseDocument(bytes, *this);
    return !Exceeded();
  }
  bool Exceeded() const { return m_tooManyFiles || m_tooManyNodes; }
  bool TooManyFiles() const { return m_tooManyFiles; }

  void StartElement(std::u16string_view name, const std::vector<platform::xml::Attribute>& attributes) override {
    if (Exceeded() || name == u"root") return;
    if (m_nodes >= m_loader.m_limits.maxNodes) {
      m_tooManyNodes = true;
      return;
    }
    ++m_nodes;
    const platform::xml::Attribute* loaderName = nullptr;
    const platform::xml::Attribute* source = nullptr;
    bool useFs = false;
    for (const auto& a : attributes) {
      if (a.name == u"link_path") return;  // a link loads nothing
      if (a.name == u"loader") loaderName = &a;
      if (a.name == u"loader_data") source = &a;
      if (a.name == u"use_fs") useFs = MeansFileSystem(a.value);
    }
    if (!loaderName || !source || m_loader.m_manager.GetLoader(loaderName->value) != &m_loader) return;
    const kvString path(source->value);
    const kvString key = SourceKey(path, useFs);
    if (m_chain.size() >= static_cast<size_t>(kMaxNestedFiles) ||
        std::find(m_chain.begin(), m_chain.end(), key) != m_chain.end()) {
      return;
    }
    std::string bytes;
    if (!m_loader.ReadSource(path, useFs, bytes, false)) return;
    m_chain.push_back(key);
    Count(bytes);
    m_chain.pop_back();
  }
  void EndElement(std::u16string_view) override {}
  void Characters(std::u16string_view) override {}

 private:
  kvDMNodeXmlLoader& m_loader;
  std::vector<kvString> m_chain;
  uint32_t m_files = 0;
  uint32_t m_nodes = 0;
  bool m_tooManyFiles = false;
  bool m_tooManyNodes = false;
};

bool kvDMNodeXmlLoader::WithinLimits(const std::string& bytes, const kvString& source, const char* where) {
  IncludeCounter counter(*this, m_loading);
  if (counter.Count(bytes)) return true;
  if (counter.TooManyFiles()) {
    kvLog::ErrorA("kv::kvDMNodeXmlLoader::%s: '%s' and the files it includes are more than %u files", where,
                  source.ToUtf8().c_str(), m_limits.maxFiles);
  } else {
    kvLog::ErrorA("kv::kvDMNodeXmlLoader::%s: '%s' and the files it includes make more than %u nodes", where,
                  source.ToUtf8().c_str(), m_limits.maxNodes);
  }
  return false;
}

bool kvDMNodeXmlLoader::FileSystemPathOf(const kvString& path, std::string& utf8) {
  if (path.empty() || HasUrlScheme(path)) return false;
  kvString slashed(path);
  std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
  utf8 = slashed.ToUtf8();
  return true;
}

bool kvDMNodeXmlLoader::ReadSource(const kvString& path, bool useFs, std::string& bytes, bool report) {
  const char16_t* problem = nullptr;  // what follows the quoted path in the record
  if (useFs) {
    std::string fsPath;
    // Only a regular file has a size to check: a device or a FIFO would be read without end.
    const std::optional<uint64_t> size = FileSystemPathOf(path, fsPath) ? platform::FileSize(fsPath) : std::nullopt;
    std::optional<std::string> content;
    if (fsPath.empty()) {
      problem = u"is not a local file path";
    } else if (!size) {
      problem = u"is missing or not a regular file";
    } else if (*size > kMaxDocumentBytes) {
      problem = u"is too large";
    } else if (!(content = platform::ReadWholeFile(fsPath))) {
      problem = u"can't be read";
    } else {
      bytes = std::move(*content);
    }
  } else if (!m_manager.ReadResource(path, bytes)) {
    problem = u"can't be read as a resource";
  }
  if (!problem && bytes.size() > kMaxDocumentBytes) problem = u"is too large";
  if (!problem) return true;
  if (report) kvLog::Error(u"kv::kvDMNodeXmlLoader::Load: '%s' %s", path.CStr(), problem);
  return false;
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
  bool ok = ReadSource(source, UsesFileSystem(node), bytes, true);
  if (ok) {
    m_loading.push_back(key);
    // The outermost load counts what its includes make; the loads inside it are covered.
    ok = m_counted > 0 || WithinLimits(bytes, source, "Load");
    if (ok) {
      ++m_counted;
      ok = ParseInto(node, bytes, "Load");
      --m_counted;
      // Links used before their targets were read may find them now.
      if (m_counted == 0) kvDMNodeLink::RetryFailedSearches();
    }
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
  if (m_counted == 0 && !WithinLimits(bytes, u"stream", "LoadStream")) return nullptr;
  auto root = std::make_unique<kvDMNode>(u"root");
  ++m_counted;
  const bool ok = ParseInto(*root, bytes, "LoadStream");
  --m_counted;
  if (m_counted == 0) kvDMNodeLink::RetryFailedSearches();
  if (!ok) return nullptr;
  return root.release();
}

}  // namespace kv
