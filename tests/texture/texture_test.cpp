// Textures: the mipmap chain, the plain reads (texel centres exact, every
// wrap, the level of detail, inputs that are not finite or far away) and
// PNG and JPEG decoding, with the size checked before any pixel is decoded.
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/texture/image_decoding.h"
#include "engine/texture/texture_sampling.h"
#include "world3d/texture.h"

namespace world3d {
namespace {

// A texture whose texel (column i, row r from the top) is given by f.
template <class F>
TTextureData Image(int32_t w, int32_t h, F&& f) {
  // Four bytes a texel, rows packed from the top. The sides are widened to size_t before
  // multiplying, so the product is not computed in 32 bits.
  TTextureData d{w, h, std::vector<uint8_t>(std::size_t(w) * std::size_t(h) * 4)};
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t i = 0; i < w; ++i) {
      const std::array<uint8_t, 4> c = f(i, r);
      std::memcpy(&d.Pixels[(std::size_t(r) * std::size_t(w) + std::size_t(i)) * 4], c.data(), 4);
    }
  }
  return d;
}

// Four colours, one a quadrant: red top-left, green top-right, blue
// bottom-left, white bottom-right.
std::shared_ptr<const TTexture> Quadrants(int32_t side) {
  return TTexture::Make(Image(side, side, [&](int32_t i, int32_t r) -> std::array<uint8_t, 4> {
    // With side 4, columns 0 and 1 are left and 2 and 3 right; rows split the same way. An even
    // side keeps the quadrants equal.
    const bool right = i >= side / 2, bottom = r >= side / 2;
    if (!bottom) return right ? std::array<uint8_t, 4>{0, 255, 0, 255} : std::array<uint8_t, 4>{255, 0, 0, 255};
    return right ? std::array<uint8_t, 4>{255, 255, 255, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
  }));
}

// Returns the text of the std::invalid_argument that Make throws for `d`. Another exception type
// is not caught here and fails the calling test.
std::string MakeError(TTextureData d) {
  try {
    TTexture::Make(std::move(d));
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

TEST(Texture, MipmapsHalveByRoundedMeans) {
  // 5 x 3: levels 5 x 3, 2 x 1, 1 x 1; the odd last column and row are left out.
  auto t = TTexture::Make(Image(5, 3, [](int32_t i, int32_t r) {
    return std::array<uint8_t, 4>{uint8_t(10 * i + r), uint8_t(i), 0, 255};
  }));
  ASSERT_EQ(t->Levels(), 3);
  EXPECT_EQ(t->LevelWidth(1), 2);
  EXPECT_EQ(t->LevelHeight(1), 1);
  EXPECT_EQ(t->LevelWidth(2), 1);
  // Level 1, texel 1: the mean of (2, 0), (3, 0), (2, 1), (3, 1): 20, 30, 21, 31 -> 25.5 -> 26.
  EXPECT_EQ(t->LevelPixels(1)[4], 26);
  // All levels count: 15 + 2 + 1 = 18 texels, 72 bytes.
  EXPECT_EQ(t->Bytes(), (15u + 2u + 1u) * 4u);

  // The 0 x 4 case needs 0 bytes and holds 0, so a byte count alone would accept it: the sides
  // need a check of their own. The last case is one byte short of 2 * 2 * 4 = 16.
  const struct {
    TTextureData data;
    const char* fault;
  } cases[] = {
      {{0, 4, {}}, "a side of 0 x 4 texels"},
      {{TTexture::MaxSide + 1, 1, {}}, "is not between 1 and 32768"},
      {{2, 2, std::vector<uint8_t>(15)}, "the pixels hold 15 bytes where 2 x 2 texels need 16"},
  };
  for (const auto& c : cases) EXPECT_NE(MakeError(c.data).find(c.fault), std::string::npos) << c.fault;
}

TEST(TextureSampling, TexelCentresReadTheirTexelExactly) {
  auto t = Quadrants(4);
  const TextureWraps wraps;
  // (s, t) with t up: the top-left quadrant is s < 0.5, t > 0.5.
  const struct {
    float s, t;
    TexelColor want;
  } cases[] = {
      {0.125f, 0.875f, {255, 0, 0, 255}}, {0.875f, 0.875f, {0, 255, 0, 255}},
      {0.125f, 0.125f, {0, 0, 255, 255}}, {0.875f, 0.125f, {255, 255, 255, 255}},
      {0.375f, 0.625f, {255, 0, 0, 255}},
      // Halfway between the four quadrants' nearest centres: their mean.
      {0.5f, 0.5f, {127.5f, 127.5f, 127.5f, 255}},
  };
  // The centre of column i is (i + 0.5) / 4, so s = 0.375 is column 1, and t = 0.625 is row 1 from
  // the top. These fractions are exact in binary, which is why EXPECT_EQ can be used. At (0.5,
  // 0.5) four texels weigh a quarter each: red is (255 + 0 + 0 + 255) / 4 = 127.5.
  for (const auto& c : cases) {
    const TexelColor got = SampleBilinear(*t, 0, c.s, c.t, wraps);
    EXPECT_EQ(got.R, c.want.R) << c.s << " " << c.t;
    EXPECT_EQ(got.G, c.want.G) << c.s << " " << c.t;
    EXPECT_EQ(got.B, c.want.B) << c.s << " " << c.t;
    EXPECT_EQ(got.A, c.want.A) << c.s << " " << c.t;
  }
}

TEST(TextureSampling, WrapsAsGlDoes) {
  // One row of four texels, red 0, 10, 20, 30.
  auto t = TTexture::Make(
      Image(4, 1, [](int32_t i, int32_t) { return std::array<uint8_t, 4>{uint8_t(10 * i), 0, 0, 255}; }));
  // t = 0.5 is the centre of the only row, so the result depends on s alone.
  const auto red = [&](float s, TTextureWrap mode) {
    return SampleBilinear(*t, 0, s, 0.5f, {mode, mode}).R;
  };
  const struct {
    float s;
    TTextureWrap mode;
    float want;
  } cases[] = {
      {1.125f, TTextureWrap::Repeat, 0},  {-0.125f, TTextureWrap::Repeat, 30},
      {1.125f, TTextureWrap::Clamp, 30},  {-3.0f, TTextureWrap::Clamp, 0},
      {1.125f, TTextureWrap::Mirror, 30}, {1.375f, TTextureWrap::Mirror, 20},
      {-0.125f, TTextureWrap::Mirror, 0}, {2.125f, TTextureWrap::Mirror, 0},
      {0.0f, TTextureWrap::Repeat, 15},   {0.0f, TTextureWrap::Clamp, 0},
  };
  // Repeat takes 1.125 to 0.125, texel 0, and -0.125 to 0.875, texel 3. Mirror folds 1.125 back to
  // 0.875 (30) and 1.375 to 0.625 (20), while 2.125 is in the next unflipped copy, at 0.125. At s
  // = 0 the sample lies halfway between texel 0 and its left neighbour: under Repeat that is texel
  // 3, giving (30 + 0) / 2 = 15, under Clamp texel 0 again.
  for (const auto& c : cases) EXPECT_EQ(red(c.s, c.mode), c.want) << c.s << " " << int(c.mode);
}

TEST(TextureSampling, AnyCoordinateReadsATexelOfTheImage) {
  auto t = Quadrants(8);
  // Scaled by the 8-texel side, 3e38 overflows a float and -1e9 no longer fits a 32-bit integer,
  // so finite values need care as well as NaN and the infinities.
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 3e38f, -3e38f, 1e7f, -1e9f};
  for (const TTextureWrap mode : {TTextureWrap::Repeat, TTextureWrap::Clamp, TTextureWrap::Mirror}) {
    for (const float s : odd) {
      for (const float lod : {-1.0f, 0.5f, 100.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const TexelColor c = SampleTrilinear(*t, s, s, lod, {mode, mode});
        // A NaN channel fails too, since it compares false with both bounds.
        for (const float v : {c.R, c.G, c.B, c.A}) EXPECT_TRUE(v >= 0 && v <= 255) << s << " " << lod;
      }
    }
  }
  // Not finite reads as 0: the bottom-left texel's corner.
  EXPECT_EQ(SampleBilinear(*t, 0, odd[0], odd[0], {TTextureWrap::Clamp, TTextureWrap::Clamp}).B, 255);
}

TEST(TextureSampling, LevelOfDetailAndTheBlendBetweenLevels) {
  auto t = Quadrants(16);  // levels 16, 8, 4, 2, 1
  // The level is log2 of the longer of two footprint vectors, measured in texels. The first two
  // arguments form one vector and the last two the other: (3, 4) has length 5, hence log2(5), and
  // of (0, 4) and (1, 0) the longer gives log2(4) = 2. A zero or NaN footprint gives minus
  // infinity.
  EXPECT_FLOAT_EQ(TextureLevelOfDetail(*t, 1.0f / 16, 0, 0, 1.0f / 16), 0.0f);
  EXPECT_FLOAT_EQ(TextureLevelOfDetail(*t, 0, 4.0f / 16, 1.0f / 16, 0), 2.0f);
  EXPECT_FLOAT_EQ(TextureLevelOfDetail(*t, 3.0f / 16, 4.0f / 16, 0, 0), std::log2(5.0f));
  EXPECT_EQ(TextureLevelOfDetail(*t, 0, 0, 0, 0), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(TextureLevelOfDetail(*t, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0),
            -std::numeric_limits<float>::infinity());
  const TextureWraps wraps;
  const float s = 0.3f, tt = 0.6f;
  const TexelColor a = SampleBilinear(*t, 1, s, tt, wraps), b = SampleBilinear(*t, 2, s, tt, wraps);
  // 1.25 lies a quarter of the way from level 1 to level 2, so level 2 weighs 0.25.
  const TexelColor mid = SampleTrilinear(*t, s, tt, 1.25f, wraps);
  EXPECT_FLOAT_EQ(mid.R, a.R + (b.R - a.R) * 0.25f);
  // Past the last level, 4, the read stays on that level with no blend.
  const TexelColor last = SampleTrilinear(*t, s, tt, 9.0f, wraps);
  EXPECT_FLOAT_EQ(last.R, SampleBilinear(*t, 4, s, tt, wraps).R);
}

// Encodes losslessly in two passes: the call with a null buffer only reports the size needed, the
// second writes, and the vector is then trimmed to what was written. The struct must be zeroed
// before its fields are set, as libpng requires. EXPECT is used because ASSERT cannot return from
// a function with a result.
std::vector<uint8_t> PngOf(const TTextureData& d) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(d.Width);
  png.height = png_uint_32(d.Height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, d.Pixels.data(), 0, nullptr));
  std::vector<uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, d.Pixels.data(), 0, nullptr));
  bytes.resize(size);
  return bytes;
}

// Quality 100 and 4:4:4, which keeps colour at full resolution, hold the loss down for the
// closeness check. With `out` null TurboJPEG allocates the buffer itself, so it is copied and then
// released with tjFree.
std::vector<uint8_t> JpegOf(const TTextureData& d) {
  tjhandle encoder = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(encoder, d.Pixels.data(), d.Width, 0, d.Height, TJPF_RGBA, &out, &size,
                        TJSAMP_444, 100, 0),
            0);
  std::vector<uint8_t> bytes(out, out + size);
  tjFree(out);
  tjDestroy(encoder);
  return bytes;
}

constexpr uint64_t kBudget = 64u << 20;

TEST(ImageDecoding, PngAndJpegGiveTheirPixels) {
  // The products stay within a byte: 15 * 16 = 240 and 7 * 32 = 224. Alpha runs from 255 down to
  // 240, so a decoder that dropped or premultiplied it would show.
  const TTextureData image = Image(16, 8, [](int32_t i, int32_t r) {
    return std::array<uint8_t, 4>{uint8_t(i * 16), uint8_t(r * 32), 200, uint8_t(255 - i)};
  });
  TTextureData out;
  std::string reason;
  ASSERT_TRUE(DecodeImage(PngOf(image), kBudget, out, reason)) << reason;
  EXPECT_EQ(out.Width, 16);
  EXPECT_EQ(out.Height, 8);
  EXPECT_EQ(out.Pixels, image.Pixels);

  // JPEG: lossy and without alpha, so near and opaque.
  const TTextureData flat = Image(16, 16, [](int32_t, int32_t) { return std::array<uint8_t, 4>{40, 120, 220, 255}; });
  // `out` still holds the PNG's 512 bytes; the decoder has to replace them with 16 * 16 * 4 =
  // 1024.
  ASSERT_TRUE(DecodeImage(JpegOf(flat), kBudget, out, reason)) << reason;
  ASSERT_EQ(out.Pixels.size(), flat.Pixels.size());
  for (std::size_t k = 0; k < out.Pixels.size(); ++k) {
    EXPECT_NEAR(out.Pixels[k], flat.Pixels[k], 2) << k;
  }
}

// The SOF0 marker's height and width set to AHeight x AWidth.
std::vector<uint8_t> WithJpegSize(std::vector<uint8_t> jpeg, uint16_t height, uint16_t width) {
  // After FF C0 come a two-byte length and one byte of precision, so the height starts at k + 5
  // and the width at k + 7, high byte first: 30000 is stored as 0x75, 0x30. The scan starts past
  // the two-byte start marker, and its bound keeps k + 8 inside the data.
  for (std::size_t k = 2; k + 9 < jpeg.size(); ++k) {
    if (jpeg[k] == 0xFF && jpeg[k + 1] == 0xC0) {
      jpeg[k + 5] = uint8_t(height >> 8);
      jpeg[k + 6] = uint8_t(height);
      jpeg[k + 7] = uint8_t(width >> 8);
      jpeg[k + 8] = uint8_t(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no SOF0 marker";
  return jpeg;
}

TEST(ImageDecoding, RefusalsSayWhyAndComeBeforeDecoding) {
  const TTextureData small = Image(8, 8, [](int32_t, int32_t) { return std::array<uint8_t, 4>{1, 2, 3, 255}; });
  std::vector<uint8_t> png = PngOf(small);
  // Half the file still begins with the PNG signature, so it is recognised as PNG and refused as
  // malformed, not as an unknown format.
  std::vector<uint8_t> truncated(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
  // The PNG's header says 30000 x 30000 (its checksum then fails: libpng
  // refuses it as malformed); JPEG's size needs no checksum.
  const std::vector<uint8_t> bomb = WithJpegSize(JpegOf(small), 30000, 30000);
  // The bomb declares 900 million pixels, far above kBudget, though its data is that of an 8 x 8
  // image. Its first 20 bytes hold just the start marker and the JFIF segment, so the cut file has
  // no size to judge and must fail as malformed.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "not a PNG or JPEG image"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG image"},
      {"truncated PNG", truncated, "malformed PNG"},
      {"JPEG bomb", bomb, "the image declares 30000 x 30000 pixels, more than this machine can spare"},
      {"JPEG cut after its header", std::vector<uint8_t>(bomb.begin(), bomb.begin() + 20), "malformed JPEG"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so the last check proves that the refusal itself left no pixels behind.
    TTextureData out;
    std::string reason;
    EXPECT_FALSE(DecodeImage(c.bytes, kBudget, out, reason)) << c.name;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    EXPECT_TRUE(out.Pixels.empty()) << c.name;
  }
}

}  // namespace
}  // namespace world3d
