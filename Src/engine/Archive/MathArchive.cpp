/*
 * Hands each value's components to the archive one float at a time. The same calls save and load,
 * so their order is the stored format.
 */
#include "engine/Archive/MathArchive.h"

namespace {

void floats(kv::Archive& ar, float* components, int count) {
  // A failure stops the loop and leaves the remaining components as they were.
  for (int i = 0; i < count && !ar.Failed(); ++i) ar.Unnamed(components[i]);
}

}  // namespace

void ArchiveSerialize(kv::Archive& ar, D3DXVECTOR3& v) {
  ar.Unnamed(v.x).Unnamed(v.y).Unnamed(v.z);
}
void ArchiveSerialize(kv::Archive& ar, D3DXVECTOR4& v) {
  ar.Unnamed(v.x).Unnamed(v.y).Unnamed(v.z).Unnamed(v.w);
}
void ArchiveSerialize(kv::Archive& ar, D3DXCOLOR& c) {
  ar.Unnamed(c.r).Unnamed(c.g).Unnamed(c.b).Unnamed(c.a);
}
void ArchiveSerialize(kv::Archive& ar, D3DXMATRIX& m) {
  floats(ar, &m.m[0][0], 16);
}

namespace crv {
void ArchiveSerialize(kv::Archive& ar, STRIDE_FLOAT16& m) {
  floats(ar, m.m, 16);
}
}  // namespace crv
