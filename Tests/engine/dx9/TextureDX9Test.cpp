// The Direct3D 9 texture: format and pool codes, the three routes that bring a dropped texture
// back (saved image, creation record, file by name), pixel access and sizes.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Archive/EngineRecords.h"
#include "engine/Core/Pointer.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/TextureFormatsDX9.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXTexture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/dx9/DeviceOwnerFixture.h"

namespace {

namespace d3d9 = platform::d3d9;
using TextureDX9Test = test::DeviceOwnerTest;

// Code 21 and the unknown code 23 both give A8R8G8B8, so the returned format alone cannot show
// whether a code was recognised. The captured log settles it: the six known codes must leave it
// empty, and the unknown one must add a single line.
TEST(TextureFormatsDX9, TheSixFormatCodesPassAndAnyOtherBecomesA8R8G8B8) {
  struct Case {
    int32_t code;
    d3d9::Format format;
  };
  test::EngineLogCapture log;
  for (const Case& c : {Case{21, d3d9::Format::A8R8G8B8}, Case{22, d3d9::Format::X8R8G8B8}, Case{34, d3d9::Format::G16R16},
                        Case{75, d3d9::Format::D24S8}, Case{111, d3d9::Format::R16F}, Case{114, d3d9::Format::R32F}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(crv::convertToDX_FORMAT(c.code), c.format);
  }
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(crv::convertToDX_FORMAT(23), d3d9::Format::A8R8G8B8);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"convertToDX_FORMAT -> unknown texture format"});
  // The format half has left its line in the log; without this clearing, the emptiness check after
  // pool codes 0 and 1 would fail.
  log.Clear();
  EXPECT_EQ(crv::convertToDX_POOL(0), d3d9::Pool::Default);
  EXPECT_EQ(crv::convertToDX_POOL(1), d3d9::Pool::Managed);
  EXPECT_TRUE(log.Lines().empty());
  // Pool code 2 gives the same answer as code 0, so here too only the logged line tells the
  // fallback from a match.
  EXPECT_EQ(crv::convertToDX_POOL(2), d3d9::Pool::Default);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"convertToDX_POOL -> unknown POOL type"});
}

// A plain TEST rather than a TEST_F: no fixture sets up a renderer. The texture has a name, so the
// missing renderer and not a missing source is what stops the load. Asking for the device texture
// is what starts the load, and the single log line shows that isLoaded() adds no report of its
// own.
TEST(TextureDX9WithoutRenderer, LoadReportsAndLeavesTheTextureDropped) {
  test::EngineLogCapture log;
  crv::TextureDX9 texture;
  texture.setName(u"grass.tga");
  EXPECT_EQ(texture.getD3DTexture(), nullptr);
  EXPECT_FALSE(texture.isLoaded());
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"pRendDX9&&\"load with not DX9 Renderer\""});
}

// A managed 16 x 8 texture's record.
crv::rSpecCreated Spec(uint32_t mipLevels = 1) {
  // Format 21 is A8R8G8B8 and pool 1 is managed, by the conversions tested above. At 4 bytes a
  // texel, a row of 16 takes 64 bytes. A mipLevels of 0 asks for the whole chain down to 1 x 1,
  // which the memory size test relies on.
  crv::rSpecCreated spec;
  spec.width = 16;
  spec.height = 8;
  spec.mipLevels = mipLevels;
  spec.usage = 0;
  spec.format = 21;
  spec.pool = 1;
  return spec;
}

// An 8 x 4 picture file, each texel 0xFF000000 + 16 * y + x.
std::vector<uint8_t> Picture(d3d9::Device& device) {
  // The values run from 0xFF000000 at the first texel to 0xFF000037 at x 7, y 3 (16 * 3 + 7 = 55).
  // Each texel is distinct, so a check of one of them after a load also proves its position.
  std::shared_ptr<d3d9::Texture> image;
  EXPECT_EQ(device.CreateTexture(8, 4, 1, 0, d3d9::Format::A8R8G8B8, d3d9::Pool::Managed, image), d3d9::Result::Ok);
  d3d9::LockedRect locked;
  EXPECT_EQ(image->LockRect(0, locked, nullptr, 0), d3d9::Result::Ok);
  for (uint32_t y = 0; y < 4; ++y) {
    // The pitch counts bytes, so the row is found on a byte pointer and only then cast to texels.
    // Stepping by the width instead would go wrong as soon as a row is padded.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch));
    for (uint32_t x = 0; x < 8; ++x) row[x] = 0xFF000000u + 16 * y + x;
  }
  // The lock ends before the image is encoded, so that the writes are finished when the encoder
  // reads the level.
  image->UnlockRect(0);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(d3d9::SaveTextureToFileInMemory(d3d9::ImageFileFormat::Tga, *image, bytes), d3d9::Result::Ok);
  return bytes;
}

// The factory is asked for the general texture id, as engine code asks. If it answered with a
// class other than TextureDX9, the cast would give null and the caller's first use or assertion
// would fail.
crv::Pointer<crv::TextureDX9> MakeTexture(crv::ClassIdFactory& factory) {
  return crv::Pointer<crv::TextureDX9>(dynamic_cast<crv::TextureDX9*>(factory.createClass(crv::CRV_TEXTURE)));
}

TEST_F(TextureDX9Test, TheEngineGetsTheDeviceClassPooledAndRegisteredByName) {
  crv::Pointer<crv::TextureDX9> texture = MakeTexture(factory());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getType(), crv::CRV_TEXTUREDX9);
  EXPECT_GE(renderer->textureContainer().pool().localId(texture.get()), 0);
  // The name is set in mixed case and looked up in lower case: the renderer's search ignores case.
  texture->setName(u"Dirt.DDS");
  EXPECT_EQ(renderer->findTextureByName(u"dirt.dds"), texture.get());
  // Once the handle is cleared, this address serves only as a key for the pool lookup and must not
  // be dereferenced. The container entry is removed first and the handle dropped second; the -1
  // shows that the pool no longer knows the object.
  crv::TextureDX9* raw = texture.get();
  renderer->textureContainer().remove(raw);
  texture = nullptr;
  EXPECT_EQ(renderer->textureContainer().pool().localId(raw), -1);
}

TEST_F(TextureDX9Test, ATextureWithNeitherRecordNorNameStaysDropped) {
  crv::Pointer<crv::TextureDX9> texture = MakeTexture(factory());
  EXPECT_EQ(texture->getD3DTexture(), nullptr);
  EXPECT_FALSE(texture->isLoaded());
  // The counters cannot be negative, so a sum of 0 means that neither the record route nor the
  // file route was tried.
  EXPECT_EQ(renderer->initTextureCalls + renderer->loadTextureIntoCalls, 0);
  texture->setD3DTexture(nullptr);
  EXPECT_FALSE(texture->isLoaded()) << "adopting nothing changes nothing";
}

// The texture is made three times: by the test's own initTexture, by reload() from the record, and
// on demand from the saved image. The counter tells the last two apart, because only the record
// route goes through initTexture.
TEST_F(TextureDX9Test, ARecordMakesTheTextureAgainAndASavedImageKeepsItsTexels) {
  crv::Pointer<crv::TextureDX9> texture = MakeTexture(factory());
  const crv::rSpecCreated spec = Spec();
  ASSERT_TRUE(renderer->initTexture(*texture, spec));
  ASSERT_TRUE(texture->isLoaded());
  ASSERT_NE(texture->spec(), nullptr);
  EXPECT_EQ(texture->spec()->width, 16u);

  int32_t width = 0, height = 0, pitch = 0, format = 0;
  // A lock reports the size in texels, the pitch in bytes (16 * 4 = 64) and the format as the
  // engine's code, not the device's.
  auto* texels = static_cast<uint32_t*>(texture->GetLockData(&width, &height, &pitch, &format));
  ASSERT_NE(texels, nullptr);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 8);
  EXPECT_EQ(pitch, 64);
  EXPECT_EQ(format, 21);
  texels[0] = 0xFF123456u;
  texture->UnlockData();

  // Without a saved image the record makes an empty texture again.
  texture->reload();
  // One call is the test's own and the second comes from reload(). The marker written above is
  // gone, since the record holds only the description until SaveToMemory adds an image.
  EXPECT_EQ(renderer->initTextureCalls, 2);
  texels = static_cast<uint32_t*>(texture->GetLockData(nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(texels, nullptr);
  EXPECT_EQ(texels[0], 0u);
  texels[0] = 0xFF654321u;
  texture->UnlockData();

  // The image has to be taken while the device texture still exists. It is kept in the record,
  // which unload() leaves in place.
  texture->SaveToMemory();
  ASSERT_FALSE(texture->spec()->savedImage.empty());
  texture->unload();
  // After unload() the getter itself brings the texture back, so no explicit reload is needed
  // here.
  ASSERT_NE(texture->getD3DTexture(), nullptr);
  EXPECT_EQ(renderer->initTextureCalls, 2) << "the saved image, not the record, made it";
  texels = static_cast<uint32_t*>(texture->GetLockData(nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(texels, nullptr);
  EXPECT_EQ(texels[0], 0xFF654321u);
  texture->UnlockData();
}

// A record describes the texture it was made for. If it outlived an adoption, a later reload would
// bring back the 16 x 8 texture in place of the adopted 4 x 4 one. An image is saved first so that
// there is one to lose.
TEST_F(TextureDX9Test, AdoptingReplacesTheRecordAndItsImage) {
  crv::Pointer<crv::TextureDX9> texture = MakeTexture(factory());
  ASSERT_TRUE(renderer->initTexture(*texture, Spec()));
  texture->SaveToMemory();
  std::shared_ptr<d3d9::Texture> other;
  ASSERT_EQ(device().CreateTexture(4, 4, 1, 0, d3d9::Format::A8R8G8B8, d3d9::Pool::Managed, other), d3d9::Result::Ok);
  const auto* address = other.get();
  texture->setD3DTexture(other);
  EXPECT_EQ(texture->spec(), nullptr);
  EXPECT_EQ(texture->getD3DTexture().get(), address);

  // A record given along is copied without its image.
  crv::rSpecCreated withImage = Spec();
  // These three bytes are no picture. Only their absence from the copied record matters, so
  // nothing here may try to decode them.
  withImage.savedImage = {1, 2, 3};
  texture->setD3DTexture(other, &withImage);
  ASSERT_NE(texture->spec(), nullptr);
  EXPECT_TRUE(texture->spec()->savedImage.empty());
}

// Each of the three calls lacks something different: first both record and texture, then the
// record, then the texture.
TEST_F(TextureDX9Test, SavingNeedsARecordAndATexture) {
  crv::Pointer<crv::TextureDX9> texture = MakeTexture(factory());
  texture->SaveToMemory();  // neither: nothing
  std::shared_ptr<d3d9::Texture> adopted;
  ASSERT_EQ(device().CreateTexture(4, 4, 1, 0, d3d9::Format::A8R8G8B8, d3d9::Pool::Managed, adopted), d3d9::Result::Ok);
  texture->setD3DTexture(adopted);
  texture->SaveToMemory();  // no record: nothing
  EXPECT_EQ(texture->spec(), nullptr);
  ASSERT_TRUE(renderer->initTexture(*texture, Spec()));
  // unload() drops the device texture and keeps the record, so spec() can still be read below. The
  // empty image also shows that SaveToMemory does not load a dropped texture on demand, as
  // getD3DTexture does.
  texture->unload();
  texture->SaveToMemory();  // no texture: nothing
  EXPECT_TRUE(texture->spec()->savedImage.empty());
}

TEST_F(TextureDX9Test, MemorySizeAddsEveryLevelAndIsZeroForCubesAndDroppedTextures) {
  crv::Pointer<crv::TextureDX9> texture = MakeTexture(factory());
  EXPECT_EQ(texture->GetMemorySize(), 0) << "no device texture";
  ASSERT_TRUE(renderer->initTexture(*texture, Spec(1)));
  EXPECT_EQ(texture->GetMemorySize(), 16 * 4 * 8);
  // Initialising a loaded texture again replaces it. With the full chain the sum is 512 + 128 + 32
  // + 8 + 4 = 684 bytes.
  ASSERT_TRUE(renderer->initTexture(*texture, Spec(0)));
  // 16x8, 8x4, 4x2, 2x1, 1x1; each row at least 4 bytes.
  EXPECT_EQ(texture->GetMemorySize(), 64 * 8 + 32 * 4 + 16 * 2 + 8 * 1 + 4 * 1);

  // This lock is left open on purpose: the size is measured by locking levels, and a level already
  // locked refuses. The answer is then 0, not a partial sum of the remaining levels.
  ASSERT_NE(texture->GetLockData(nullptr, nullptr, nullptr, nullptr), nullptr);
  log.Clear();
  EXPECT_EQ(texture->GetMemorySize(), 0) << "a level that cannot be locked";
  EXPECT_EQ(Logged(u"Can't lock rect on the texture"), 1u);
  texture->UnlockData();

  std::shared_ptr<d3d9::CubeTexture> cube;
  ASSERT_EQ(device().CreateCubeTexture(8, 1, 0, d3d9::Format::A8R8G8B8, d3d9::Pool::Managed, cube), d3d9::Result::Ok);
  texture->setD3DTexture(cube);
  // The kind is set by hand after the adoption. GetLockData goes by it and hands out texels for
  // TT_2D only.
  texture->setTextureType(crv::TT_CUBE);
  EXPECT_EQ(texture->GetMemorySize(), 0);
  log.Clear();
  EXPECT_EQ(texture->GetLockData(nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"GetLockData(...)->not TT_2D texture"});
}

// One texture stands for each case: a name with a file, a creation record in the default pool, and
// an adopted texture with neither.
TEST_F(TextureDX9Test, ALossDropsEveryTextureAndTheResetBringsBackThoseThatCanBeMade) {
  test::DeviceOwnerFiles()[u"pictures/stone.tga"] = Picture(device());
  crv::Pointer<crv::TextureDX9> fromFile = MakeTexture(factory());
  fromFile->setName(u"pictures/stone.tga");
  ASSERT_NE(fromFile->getD3DTexture(), nullptr);
  EXPECT_EQ(renderer->loadTextureIntoCalls, 1);

  crv::Pointer<crv::TextureDX9> target = MakeTexture(factory());
  crv::rSpecCreated spec = Spec();
  spec.usage = crv::rSpecCreated::kUsageRenderTarget;
  spec.pool = 0;
  ASSERT_TRUE(renderer->initTexture(*target, spec));
  EXPECT_EQ(target->getD3DTexture()->GetPool(), d3d9::Pool::Default);

  crv::Pointer<crv::TextureDX9> adopted = MakeTexture(factory());
  std::shared_ptr<d3d9::Texture> made;
  ASSERT_EQ(device().CreateTexture(4, 4, 1, 0, d3d9::Format::A8R8G8B8, d3d9::Pool::Managed, made), d3d9::Result::Ok);
  adopted->setD3DTexture(made);
  // The test drops its own reference, so that it does not keep the adopted texture alive through
  // the loss.
  made.reset();

  renderer->loseDevice();
  EXPECT_FALSE(fromFile->isLoaded());
  EXPECT_FALSE(target->isLoaded());
  EXPECT_FALSE(adopted->isLoaded());
  ASSERT_TRUE(renderer->resetDevice()) << "no default-pool texture outlived the loss";
  // Checked before any getter is called, since getD3DTexture could load on demand and hide a reset
  // that had restored nothing.
  EXPECT_TRUE(fromFile->isLoaded());
  EXPECT_EQ(renderer->loadTextureIntoCalls, 2) << "the file is read again";
  auto* texels = static_cast<uint32_t*>(fromFile->GetLockData(nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(texels, nullptr);
  // Texel 1 of the first row is x 1, y 0, so 0xFF000001: the picture's content came back, not just
  // a texture of its size.
  EXPECT_EQ(texels[1], 0xFF000001u);
  fromFile->UnlockData();
  EXPECT_TRUE(target->isLoaded()) << "made again from its record";
  // One call from the test and one from the reset for the render target; the adopted texture
  // caused none.
  EXPECT_EQ(renderer->initTextureCalls, 2);
  EXPECT_EQ(target->getD3DTexture()->GetUsage(), crv::rSpecCreated::kUsageRenderTarget);
  EXPECT_FALSE(adopted->isLoaded()) << "neither record nor name: it stays dropped";
  // Asking on demand after the reset finds no route either, so the result stays null.
  EXPECT_EQ(adopted->getD3DTexture(), nullptr);
}

TEST_F(TextureDX9Test, ALoadedArchiveMakesTheTextureAgainFromItsRecordOrItsFile) {
  crv::Pointer<crv::TextureDX9> made = MakeTexture(factory());
  // The archive keeps the usage its format gives: a render target of the default pool.
  crv::rSpecCreated spec = Spec();
  spec.creatorFlag = true;
  spec.usage = crv::rSpecCreated::kUsageRenderTarget;
  spec.pool = 0;
  ASSERT_TRUE(renderer->initTexture(*made, spec));
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { made->serialize(ar); });

  crv::Pointer<crv::TextureDX9> loaded = MakeTexture(factory());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { loaded->serialize(ar); }));
  ASSERT_NE(loaded->spec(), nullptr);
  EXPECT_EQ(loaded->spec()->width, 16u);
  EXPECT_TRUE(loaded->spec()->creatorFlag);
  EXPECT_TRUE(loaded->isLoaded());
  // One call made the original and the other was made while loading, before the test asked for a
  // device texture.
  EXPECT_EQ(renderer->initTextureCalls, 2);
  // Saving the loaded texture must give the same bytes, so a field written but not read back
  // correctly would show here.
  EXPECT_EQ(test::SavePass([&](kv::Archive& ar) { loaded->serialize(ar); }), bytes);

  test::DeviceOwnerFiles()[u"pictures/stone.tga"] = Picture(device());
  crv::Pointer<crv::TextureDX9> named = MakeTexture(factory());
  named->setName(u"pictures/stone.tga");
  // This texture is saved without its device texture ever being requested. Its archive carries a
  // name and no record, and the one file load counted below belongs to the loaded copy.
  const std::vector<uint8_t> namedBytes = test::SavePass([&](kv::Archive& ar) { named->serialize(ar); });
  crv::Pointer<crv::TextureDX9> fromFile = MakeTexture(factory());
  ASSERT_TRUE(test::LoadPass(namedBytes, [&](kv::Archive& ar) { fromFile->serialize(ar); }));
  EXPECT_EQ(fromFile->spec(), nullptr);
  EXPECT_TRUE(fromFile->isLoaded()) << "read from the file of its name";
  EXPECT_EQ(renderer->loadTextureIntoCalls, 1);
}

}  // namespace
