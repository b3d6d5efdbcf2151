#pragma once
// A SAX reader for the game's XML data files, on expat.
//
// Rules:
// - Only plain documents: a document type declaration (and with it every entity declaration and
//   external entity) is refused, so a data file can never make the reader fetch or expand anything.
// - Names reach the handler as local names (a "prefix:" part is dropped); text is UTF-16.
// - The encodings are those of expat (UTF-8, UTF-16 with byte-order mark, ISO-8859-1, US-ASCII)
//   and windows-1252.
// - Element nesting is limited (kMaxDepth), so a hostile file cannot make later recursive code run
//   out of stack.
// - Not thread-safe per call, but calls on different threads are independent.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xml {

struct Attribute {
  std::u16string name;  // local name
  std::u16string value;
};

// Receives the content of one document, in document order.
class ContentHandler {
 public:
  virtual ~ContentHandler() = default;
  // An element starts; its attributes come in document order.
  virtual void StartElement(std::u16string_view localName, const std::vector<Attribute>& attributes) = 0;
  virtual void EndElement(std::u16string_view localName) = 0;
  // A piece of character data of the current element; an element's text may come in many pieces.
  virtual void Characters(std::u16string_view text) = 0;
};

struct ParseResult {
  bool ok = false;
  std::string error;  // what went wrong and where ("line 3, column 7: mismatched tag"); empty when ok
};

inline constexpr int kMaxDepth = 256;

// Parses a whole document held in memory and reports its content to the handler. On failure the
// handler may already have seen part of the document.
ParseResult ParseDocument(std::string_view bytes, ContentHandler& handler);

}  // namespace platform::xml
