#pragma once
// kv::kvDMNodeXmlLoader: the data manager's loader "XML". Reads XML data files into data nodes
// and writes subtrees back as XML files.
//
// Rules:
// - A node names its file with the attributes "loader" = "XML" and "loader_data" = the path. The
//   path is a resource path read through the data manager's resource reader, or, when the node's
//   "use_fs" attribute begins with "1", a path of the local file system (URL schemes such as
//   "file:" or "http:" are refused).
// - An element of a file that carries a "loader" attribute is filled by that loader before its
//   own children are added, so files pull in further files. A file that is already being loaded
//   (a file that includes itself, or a cycle of files) and nesting deeper than kMaxNestedFiles are
//   refused like any other failed load.
// - One load (a file and every file it pulls in, or one stream) makes at most Limits::maxFiles
//   file reads and Limits::maxNodes nodes: a file may include the same file many times, so the
//   cycle check alone does not bound the work. The includes are counted before anything is
//   built; a load past a limit is refused with one error record and leaves the node unchanged.
// - A "use_fs" path must name a regular file (no device, FIFO or folder).
// - A malformed document is refused before anything is added: the node stays as it was.
// - Failures write "Exception: Can't load the Node! (%s)" or "Exception: Can't save the Node!
//   (%s)" (with the "loader_data" text) after a record that says what went wrong, and give false.
// - Save writes where Load reads: a resource path through the data manager's WriteResource (so
//   it stays inside its mount), a "use_fs" path to the local file system. SaveToFile takes a
//   file-system path from trusted code. Files are written under a temporary name and renamed,
//   so a failed save leaves the old file.
// - Written files are UTF-8 without declaration in the format of platform::xml::XmlWriter.
// - Main thread (the thread that loads data); not re-entrant across threads.
#include <string>
#include <vector>

#include "zorez/Data/kvDMNodeLoader.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvDataManager;
class kvStream;

class kvDMNodeXmlLoader : public kvDMNodeLoader {
 public:
  static constexpr int kMaxNestedFiles = 32;
  // Documents larger than this are refused.
  static constexpr size_t kMaxDocumentBytes = size_t{256} << 20;

  // What one load may make; settable, with defaults far above the game's own data.
  struct Limits {
    uint32_t maxFiles = 4096;      // files read, the first one included
    uint32_t maxNodes = 1u << 21;  // nodes made from all of them
  };

  explicit kvDMNodeXmlLoader(kvDataManager& manager) : m_manager(manager) {}

  void SetLimits(const Limits& limits) { m_limits = limits; }
  const Limits& GetLimits() const { return m_limits; }

  // A new node "root" holding the document read from the rest of the stream; null on failure.
  kvDMNode* LoadStream(kvStream& stream) override;
  // Loads the file the node's attributes name into the node. True when the node names no file.
  bool Load(kvDMNode& node) override;
  // Writes the node's subtree (children that name a loader of their own are written without
  // their children, which belong to their own files) to the node's "loader_data" file, without
  // the node's attributes. False when the node does not name an XML file or the write fails.
  bool Save(kvDMNode& node) override;
  // The node's whole subtree, attributes included, as UTF-8 XML into the stream.
  bool SaveToStream(kvDMNode& node, kvStream& stream);
  // The node's whole subtree, attributes included, as an XML file at a file-system path.
  bool SaveToFile(kvDMNode& node, const kvString& path);

  // The XML text of the node's subtree as the savers write it; false when it cannot be written
  // (a name that is no XML name, text with characters XML cannot hold, elements nested deeper
  // than the reader takes).
  static bool BuildDocument(kvDMNode& node, bool wholeSubtree, bool withRootAttributes, std::string& out);

  // The UTF-8 file-system path for a path from a data attribute ("\\" becomes "/"); false for an
  // empty path or a URL ("file:", "http:", ...).
  static bool FileSystemPathOf(const kvString& path, std::string& utf8);

 private:
  class IncludeCounter;

  // Reads the named file's bytes; false on failure, with a record when `report` is set.
  bool ReadSource(const kvString& path, bool useFs, std::string& bytes, bool report);
  // Parses a whole document into the node; false with a record when it is malformed.
  bool ParseInto(kvDMNode& node, const std::string& bytes, const char* where);
  // True when the document and the files it pulls in stay within the limits; false with one
  // error record (naming `where` and `source`) when they do not. Builds nothing.
  bool WithinLimits(const std::string& bytes, const kvString& source, const char* where);

  kvDataManager& m_manager;
  Limits m_limits;
  std::vector<kvString> m_loading;  // the files being loaded, outermost first
  int m_counted = 0;                // > 0 while inside a load whose includes were counted
};

}  // namespace kv
