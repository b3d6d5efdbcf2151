#pragma once
// crv::Object, the root of the engine's object model (scene nodes, geometry, items, renderer
// resources): an intrusive reference count that decides its lifetime, a flag word whose bits the
// derived classes define, a lower-case wide name and a type code, the class id of its concrete
// class (engine/Core/ClassIds.h), which engine code tests instead of casting.
// Rules: main thread only (the thread that owns the scene); the count is not atomic. A new object
// has count 0 and dies at the release that follows its first retain, so its creator hands it to a
// crv::Pointer (engine/Core/Pointer.h) before anything may release it.
#include <cstdint>
#include <memory>

namespace kv {
class Archive;
}

namespace crv {

class Object {
 public:
  // The fixed run-time type name that the class registry and archives key the class by.
  static constexpr const char* kTypeName = "class crv::Object";
  // Archives create engine objects again through the factory of this family.
  using ClassFactoryBase = Object;

  Object() = default;
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Breaks the object's links (children, animators) before its owners release it; empty here.
  virtual void dispose() {}

  // Stores a copy of the text lower-cased by the framework's UTF-16 case mapping (not the user's
  // locale). A null text, the stored pointer itself or an empty text change nothing. Without memory
  // for the copy the object is left unnamed.
  virtual void setName(const char16_t* name);
  // The scripts' form: narrow text in the process-wide code page; null does nothing.
  void SetName(const char* name);
  // Calls setName unless the text is null or the very pointer already stored; returns the text.
  const char16_t* setNameIfChanged(const char16_t* name);
  // The stored lower-case name, or null.
  const char16_t* getName() const { return m_name.get(); }
  // The target takes over this object's name (the text itself) and a copy of its flag word; this
  // object is left unnamed.
  void transferNameTo(Object& target);

  void retain() { ++m_refCount; }
  // Drops one reference and deletes the object at the release that takes its count from 1 to 0.
  // A release at 0 or below reports "RefCount > 0" and only decrements: the object lives on.
  void release();
  int32_t getRefCount() const { return m_refCount; }

  uint32_t getFlags() const { return m_flags; }
  // ORs the bits in; returns the bits.
  uint32_t setFlags(uint32_t bits) {
    m_flags |= bits;
    return bits;
  }
  // ORs the bits in only when none of them is set yet; returns the flag word either way.
  uint32_t setFlagsIfClear(uint32_t bits) {
    if ((m_flags & bits) == 0) m_flags |= bits;
    return m_flags;
  }
  bool testFlags(uint32_t bits) const { return (m_flags & bits) != 0; }
  bool testAllFlags(uint32_t bits) const { return (m_flags & bits) == bits; }

  int32_t getType() const { return m_type; }

  // The persistent part every engine object's archive form begins with (engine/Archive): the
  // type code (an enum: -1 when a load delivers nothing), the flag word and the name.
  virtual void serialize(kv::Archive& ar);

 protected:
  // A derived class with a class id sets it in its constructor, after its bases ran.
  void setType(int32_t type) { m_type = type; }

 private:
  int32_t m_refCount = 0;
  uint32_t m_flags = 0;
  std::unique_ptr<char16_t[]> m_name;
  int32_t m_type = 1;  // CRV_OBJECT
};

}  // namespace crv
