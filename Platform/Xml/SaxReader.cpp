/*
 * Parses a whole XML document in memory with expat and passes its elements and text to a
 * ContentHandler as UTF-16. ParseDocument keeps a Context on its stack, which expat hands to the
 * callbacks as user data. A callback that rejects the document records a reason and stops the
 * parser; the others then do nothing, and the reason becomes the error text.
 */
#include "platform/Xml/SaxReader.h"

#include <expat.h>

#include <cstring>
#include <limits>

#include "platform/System/Utf.h"

namespace platform::xml {
namespace {

// Code points of windows-1252 bytes 0x80..0x9F; the rest of the code page equals ISO-8859-1.
constexpr int kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Folds ASCII letters alone, so the result does not depend on the locale. The last test rejects a
// name that is merely the start of the other.
bool EqualsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char ca = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
    char cb = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

// Expat calls this for encodings it does not know itself; an error ends the parse.
int XMLCALL UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  if (!name || !(EqualsNoCase(name, "windows-1252") || EqualsNoCase(name, "cp1252"))) {
    return XML_STATUS_ERROR;
  }
  for (int i = 0; i < 256; ++i) info->map[i] = i;
  // Byte 0x80 becomes 0x20AC, for example. Every entry is a single-byte mapping, so no convert
  // function is needed.
  for (int i = 0; i < 32; ++i) info->map[0x80 + i] = kCp1252High[i];
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

// Drops the prefix, so a:item and b:item both reach the handler as item.
std::u16string LocalName(const XML_Char* name) {
  const char* colon = std::strrchr(name, ':');
  return FromUtf8(colon ? colon + 1 : name);
}

struct Context {
  XML_Parser parser = nullptr;
  ContentHandler* handler = nullptr;
  int depth = 0;
  std::string refusal;  // why we stopped the parser ourselves
  std::vector<Attribute> attributes;
};

// Keeps the first reason. The stop is final, but expat may still make some callbacks afterwards,
// hence their refusal checks.
void Refuse(Context& c, const char* why) {
  if (c.refusal.empty()) c.refusal = why;
  XML_StopParser(c.parser, XML_FALSE);
}

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& c = *static_cast<Context*>(data);
  if (!c.refusal.empty()) return;
  // Counts before comparing, so exactly kMaxDepth open elements are still accepted.
  if (++c.depth > kMaxDepth) {
    Refuse(c, "elements nested too deeply");
    return;
  }
  c.attributes.clear();
  // Expat passes names and values in turn, ended by a null name.
  for (const XML_Char** a = attributes; a && a[0]; a += 2) {
    c.attributes.push_back({LocalName(a[0]), FromUtf8(a[1])});
  }
  c.handler->StartElement(LocalName(name), c.attributes);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
  auto& c = *static_cast<Context*>(data);
  if (!c.refusal.empty()) return;
  --c.depth;
  c.handler->EndElement(LocalName(name));
}

void XMLCALL OnCharacters(void* data, const XML_Char* text, int length) {
  auto& c = *static_cast<Context*>(data);
  if (!c.refusal.empty() || length <= 0) return;
  // One run of text may arrive in several calls, so a handler has to join the pieces.
  c.handler->Characters(FromUtf8(std::string_view(text, static_cast<size_t>(length))));
}

void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  Refuse(*static_cast<Context*>(data), "document type declarations are not accepted");
}

void XMLCALL OnEntityDecl(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                          const XML_Char*, const XML_Char*, const XML_Char*) {
  Refuse(*static_cast<Context*>(data), "entity declarations are not accepted");
}

int XMLCALL OnExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                             const XML_Char*) {
  return XML_STATUS_ERROR;  // never fetched
}

}  // namespace

ParseResult ParseDocument(std::string_view bytes, ContentHandler& handler) {
  ParseResult result;
  // XML_Parse takes its length as an int; the check keeps the cast below from changing it.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    result.error = "document too large";
    return result;
  }
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) {
    result.error = "cannot create the XML parser";
    return result;
  }
  Context c;
  c.parser = parser;
  c.handler = &handler;
  XML_SetUserData(parser, &c);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetUnknownEncodingHandler(parser, UnknownEncoding, nullptr);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnCharacters);
  XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
  XML_SetEntityDeclHandler(parser, OnEntityDecl);
  XML_SetExternalEntityRefHandler(parser, OnExternalEntity);

  // The whole input is the final piece, so a document that breaks off is an error. The handler may
  // have received elements before a failure.
  const XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
  if (status == XML_STATUS_OK && c.refusal.empty()) {
    result.ok = true;
  } else {
    // After a refusal expat itself would report just an aborted parse, so the recorded reason goes
    // first.
    const char* what = !c.refusal.empty() ? c.refusal.c_str() : XML_ErrorString(XML_GetErrorCode(parser));
    result.error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                   std::to_string(XML_GetCurrentColumnNumber(parser)) + ": " + (what ? what : "error");
  }
  // Freed last, because the error position is read from the parser.
  XML_ParserFree(parser);
  return result;
}

}  // namespace platform::xml
