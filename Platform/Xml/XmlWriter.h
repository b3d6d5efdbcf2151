#pragma once
// Writes an XML document as UTF-8 text, element by element, in place of the platform's DOM
// document: the caller describes the tree in document order and takes the bytes at the end.
//
// Output format (what every saved data file looks like, byte for byte):
// - no XML declaration and no byte-order mark; the document ends with "\r\n" after the last tag;
// - attributes as name="value" in the order given, one space before each;
// - an element without content is written as <name/>;
// - in text, "&", "<", ">" and carriage returns are escaped (&amp; &lt; &gt; &#13;); in attribute
//   values also the double quote, tab, line feed and carriage return (&quot; &#9; &#10; &#13;), so
//   every value reads back exactly;
// - formatting white space (line breaks, indentation) is written as given.
// Names must be XML names and text must be XML characters: anything else makes the call return
// false and the writer refuses every later call, so a document that could not be read back is
// never produced.
#include <string>
#include <string_view>
#include <vector>

namespace platform::xml {

class XmlWriter {
 public:
  // Opens an element inside the current one (or the document element). False for a bad name, a
  // second document element, or after an earlier failure.
  bool StartElement(std::u16string_view name);
  // Adds an attribute to the element just opened, before any content.
  bool AddAttribute(std::u16string_view name, std::u16string_view value);
  // Character data of the current element.
  bool AddText(std::u16string_view text);
  // Formatting white space (only space, tab, line feed and carriage return) written unescaped.
  bool AddWhitespace(std::u16string_view text);
  // Closes the current element.
  bool EndElement();

  // The finished document, or false when an element is still open, nothing was written, or any
  // call failed.
  bool Finish(std::string& out);

  bool Failed() const { return m_failed; }

 private:
  bool Fail();
  void CloseStartTag();

  std::string m_out;
  std::vector<std::u16string> m_open;
  bool m_startTagOpen = false;
  bool m_documentElementDone = false;
  bool m_failed = false;
};

// True when the text is an XML 1.0 name.
bool IsXmlName(std::u16string_view name);

}  // namespace platform::xml
