/*
 * Checks that encoded pictures become upright, premultiplied ARGB textures, and that unusable
 * files are refused with a TextureError giving the source and the reason. Most tests follow one
 * path: a four-colour quadrant pattern is encoded in memory, optionally tagged, cut or patched,
 * then loaded and compared at four sample points. Expected colours are given in the order
 * top-left, top-right, bottom-left, bottom-right, so a wrong turn or mirroring shows as swapped
 * corners. The last tests cover reading from disk and the world size of a sprite.
 */
#include "engine/assets/TextureLoader.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/assets/Sprite.h"
#include "engine/assets/TextureError.h"
#include "tests/support/PhotoFiles.h"

namespace engine {
namespace {

using quib::test::EncodePhoto;
using quib::test::PhotoFormat;
using quib::test::Quadrants;
using quib::test::WithOrientation;

constexpr uint32_t kRed = 0xffff0000u, kGreen = 0xff00ff00u, kBlue = 0xff0000ffu, kWhite = 0xffffffffu;

// The result serves both as a failure label and as the source name handed to the loader, which the
// format test expects back from the texture.
const char* Name(PhotoFormat f) {
  switch (f) {
    case PhotoFormat::Jpeg: return "JPEG";
    case PhotoFormat::Png: return "PNG";
    case PhotoFormat::WebP: return "WebP lossless";
    case PhotoFormat::WebPLossy: return "WebP lossy";
  }
  return "?";
}

// Largest difference in any of the four 8-bit channels, alpha included: 0xffff0000 against
// 0xfffe0305 gives 5, from blue. The casts to int matter, since an unsigned subtraction would wrap
// round when b is the larger.
int ChannelDiff(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)));
  return d;
}

// Lossy codecs blur the quadrant edges, so colours are read a quarter in.
struct Corners {
  uint32_t tl, tr, bl, br;
};
Corners CornersOf(const Image& img) {
  // For 32 x 16 the points are (8, 4), (23, 4), (8, 11) and (23, 11), each well inside its
  // quadrant, whose borders lie at x = 16 and y = 8.
  const int qx = img.width / 4, qy = img.height / 4;
  return {img.At(qx, qy), img.At(img.width - 1 - qx, qy), img.At(qx, img.height - 1 - qy),
          img.At(img.width - 1 - qx, img.height - 1 - qy)};
}

void ExpectCorners(const Image& img, Corners want, int tolerance, const std::string& what) {
  const Corners got = CornersOf(img);
  EXPECT_LE(ChannelDiff(got.tl, want.tl), tolerance) << what << " top-left " << std::hex << got.tl;
  EXPECT_LE(ChannelDiff(got.tr, want.tr), tolerance) << what << " top-right " << std::hex << got.tr;
  EXPECT_LE(ChannelDiff(got.bl, want.bl), tolerance) << what << " bottom-left " << std::hex << got.bl;
  EXPECT_LE(ChannelDiff(got.br, want.br), tolerance) << what << " bottom-right " << std::hex << got.br;
}

// Lossless formats must match to the bit; lossy ones may be off by 16 of 255 in a channel.
int Tolerance(PhotoFormat f) { return f == PhotoFormat::Png || f == PhotoFormat::WebP ? 0 : 16; }

TEST(TextureLoader, DecodesEachFormatAsOpaquePremultipliedArgb) {
  const auto pattern = Quadrants(32, 16);
  for (PhotoFormat f : {PhotoFormat::Jpeg, PhotoFormat::Png, PhotoFormat::WebP, PhotoFormat::WebPLossy}) {
    const auto bytes = EncodePhoto(pattern, f);
    const TexturePtr tex = TextureLoader::LoadFromMemory(bytes, Name(f));
    // The sizes are asserted, not just expected, because the loops below index pixels up to 32 x
    // 16.
    ASSERT_EQ(tex->Width(), 32) << Name(f);
    ASSERT_EQ(tex->Height(), 16) << Name(f);
    EXPECT_EQ(tex->Name(), Name(f));
    ExpectCorners(tex->Pixels(), {kRed, kGreen, kBlue, kWhite}, Tolerance(f), Name(f));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(tex->Pixels().At(x, y) >> 24, 0xffu) << Name(f) << " alpha";
  }
}

// Where the red, green, blue and white quadrants of a landscape picture end up
// when a viewer honours each orientation tag.
struct OrientationCase {
  // The EXIF value, 1 to 8. From 5 upwards the picture is turned onto its side, so width and
  // height change places, which `portrait` records.
  int tag;
  bool portrait;
  Corners upright;
};
// Worked for tag 6: stored as red, green over blue, white, a clockwise quarter turn brings
// bottom-left to top-left and top-left to top-right, giving blue, red over white, green.
const OrientationCase kOrientations[] = {
    {1, false, {kRed, kGreen, kBlue, kWhite}},  // as stored
    {2, false, {kGreen, kRed, kWhite, kBlue}},  // mirrored left-right
    {3, false, {kWhite, kBlue, kGreen, kRed}},  // half turn
    {4, false, {kBlue, kWhite, kRed, kGreen}},  // mirrored top-bottom
    {5, true, {kRed, kBlue, kGreen, kWhite}},   // transposed
    {6, true, {kBlue, kRed, kWhite, kGreen}},   // quarter turn clockwise
    {7, true, {kWhite, kGreen, kBlue, kRed}},   // transversed
    {8, true, {kGreen, kWhite, kRed, kBlue}},   // quarter turn anticlockwise
};

TEST(TextureLoader, TurnsEveryOrientationUprightInEveryContainer) {
  const auto pattern = Quadrants(32, 16);
  // Lossy WebP is left out because it shares its container with the lossless kind, and the tag
  // belongs to the container.
  for (PhotoFormat f : {PhotoFormat::Jpeg, PhotoFormat::Png, PhotoFormat::WebP}) {
    const auto plain = EncodePhoto(pattern, f);
    for (const OrientationCase& c : kOrientations) {
      const std::string what = std::string(Name(f)) + " orientation " + std::to_string(c.tag);
      const auto bytes = WithOrientation(plain, f, c.tag, 32, 16);
      const TexturePtr tex = TextureLoader::LoadFromMemory(bytes, what);
      EXPECT_EQ(tex->Width(), c.portrait ? 16 : 32) << what;
      EXPECT_EQ(tex->Height(), c.portrait ? 32 : 16) << what;
      // The source size is given as seen upright, not as stored, and equals the texture size here
      // because no limit was passed.
      EXPECT_EQ(tex->SourceWidth(), tex->Width()) << what;
      ExpectCorners(tex->Pixels(), c.upright, Tolerance(f), what);
    }
  }
}

TEST(TextureLoader, ReadsACameraStyleJpegFromDisk) {
  // Made by tests/fixtures/assets/make_fixtures.sh: 48 x 32 quadrants, stored
  // landscape, tagged 6 in a big-endian EXIF block with other tags around it.
  const TexturePtr tex = TextureLoader::Load("tests/fixtures/assets/quadrants_orientation6.jpg");
  EXPECT_EQ(tex->Width(), 32);
  EXPECT_EQ(tex->Height(), 48);
  ExpectCorners(tex->Pixels(), {kBlue, kRed, kWhite, kGreen}, 16, "fixture");
}

TEST(TextureLoader, UnusableOrientationTagsLeaveThePictureAsStored) {
  const auto plain = EncodePhoto(Quadrants(32, 16), PhotoFormat::Png);
  // 0 and 9 lie just outside the valid 1 to 8, and 300 does not fit in one byte. A bad tag costs
  // the turn, not the picture.
  for (int tag : {0, 9, 300}) {
    const TexturePtr tex = TextureLoader::LoadFromMemory(WithOrientation(plain, PhotoFormat::Png, tag, 32, 16), "t");
    EXPECT_EQ(tex->Width(), 32) << tag;
    ExpectCorners(tex->Pixels(), {kRed, kGreen, kBlue, kWhite}, 0, "tag " + std::to_string(tag));
  }
}

TEST(TextureLoader, ScalesLargePhotosDownOnceKeepingAspect) {
  struct Case {
    // Width and height are as stored, before the orientation is applied; the wanted size is that
    // of the upright, scaled texture. A `maxSide` of 0 means no limit.
    int w, h, orientation, maxSide, wantW, wantH;
  };
  // The last row pins the rounding: 3 * 100 / 101 is 2.97, which must give 3 rows, where cutting
  // off the fraction would give 2.
  const Case cases[] = {
      {400, 100, 1, 100, 100, 25},  // longest side fitted
      {400, 100, 6, 100, 25, 100},  // fitted after turning upright
      {100, 400, 1, 0, 100, 400},   // no limit
      {60, 40, 1, 100, 60, 40},     // never scaled up
      {101, 3, 1, 100, 100, 3},
  };
  for (PhotoFormat f : {PhotoFormat::Jpeg, PhotoFormat::Png}) {
    for (const Case& c : cases) {
      const std::string what = std::string(Name(f)) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                               " max " + std::to_string(c.maxSide);
      const auto bytes = WithOrientation(EncodePhoto(Quadrants(c.w, c.h), f), f, c.orientation, c.w, c.h);
      const TexturePtr tex = TextureLoader::LoadFromMemory(bytes, what, c.maxSide);
      EXPECT_EQ(tex->Width(), c.wantW) << what;
      EXPECT_EQ(tex->Height(), c.wantH) << what;
      // The source size keeps the full upright size even when the texture is smaller: 400 x 100
      // with tag 6 reports 100 x 400 beside a 25 x 100 texture.
      const bool swap = c.orientation >= 5;
      EXPECT_EQ(tex->SourceWidth(), swap ? c.h : c.w) << what;
      EXPECT_EQ(tex->SourceHeight(), swap ? c.w : c.h) << what;
      // Three rows are too few to tell the quadrants apart, and the colours listed fit only the
      // untouched orientation. The extra 4 allows for what the scaling filter adds.
      if (c.h >= 8 && c.orientation == 1)
        ExpectCorners(tex->Pixels(), {kRed, kGreen, kBlue, kWhite}, Tolerance(f) + 4, what);
    }
  }
}

TEST(TextureLoader, PremultipliesTranslucentPixels) {
  // Half-transparent red: alpha 0x80 scales red 0xff to 0x80, hence 0x80800000, give or take one
  // for rounding. The second pixel hides a colour under zero alpha, which premultiplying must wipe
  // out.
  quib::test::Pattern p{2, 1, {0x80ff0000u, 0x00123456u}};
  for (PhotoFormat f : {PhotoFormat::Png, PhotoFormat::WebP}) {
    const TexturePtr tex = TextureLoader::LoadFromMemory(EncodePhoto(p, f), Name(f));
    EXPECT_LE(ChannelDiff(tex->Pixels().At(0, 0), 0x80800000u), 1) << Name(f) << std::hex << tex->Pixels().At(0, 0);
    EXPECT_EQ(tex->Pixels().At(1, 0), 0u) << Name(f) << " fully transparent is all zero";
  }
}

TEST(TextureLoader, ScalingDownKeepsHiddenColoursOutOfEdges) {
  // Opaque red beside fully transparent green: a filter over straight alpha
  // would tint the blended edge green.
  quib::test::Pattern p{64, 8, std::vector<uint32_t>(64 * 8)};
  // The border sits at 31, not 32, on purpose: scaling by four maps source columns 28 to 31 onto
  // output column 7, so that pixel mixes three red with one transparent. At 32 each group of four
  // would be uniform.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 64; ++x) p.argb[y * 64 + x] = x < 31 ? 0xffff0000u : 0x0000ff00u;
  const TexturePtr tex = TextureLoader::LoadFromMemory(EncodePhoto(p, PhotoFormat::Png), "edge", 16);
  ASSERT_EQ(tex->Width(), 16);
  bool sawBlend = false;
  for (int x = 0; x < 16; ++x) {
    const uint32_t px = tex->Pixels().At(x, tex->Height() / 2);
    EXPECT_EQ((px >> 8) & 0xff, 0u) << "green leaked at x=" << x << std::hex << " " << px;
    // A premultiplied channel cannot exceed its alpha, so red above alpha means the result was
    // left straight.
    EXPECT_LE((px >> 16) & 0xff, px >> 24) << "not premultiplied at x=" << x;
    const uint32_t a = px >> 24;
    if (a > 0 && a < 255) sawBlend = true;
  }
  // Without a partly transparent pixel the checks in the loop would pass without having tested an
  // edge.
  EXPECT_TRUE(sawBlend) << "the edge should be partly transparent after scaling";
}

struct RefusalCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* reason;  // a piece of the message
};

// Takes a copy, so the caller's bytes stay whole for the next case. `keep` must not exceed the
// size, or resize would pad with zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t keep) {
  v.resize(keep);
  return v;
}

// Rewrites the size a file claims without touching its pixel data.
std::vector<uint8_t> ClaimSize(std::vector<uint8_t> v, PhotoFormat f, uint32_t w, uint32_t h) {
  // A PNG starts with an 8-byte signature, then the length and type of IHDR, so the width is at 16
  // and the height at 20, both big-endian. The chunk's checksum is not updated, so the loader has
  // to report the size before it complains about that.
  if (f == PhotoFormat::Png) {
    for (int i = 0; i < 4; ++i) {
      v[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
      v[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
  } else if (f == PhotoFormat::Jpeg) {
    // Looks for the baseline frame header, FF C0, starting after the two-byte start marker. Length
    // and precision come first, then the height before the width, 16 bits each. The bound keeps i
    // + 8 inside the data; with no such header the bytes come back unchanged.
    for (size_t i = 2; i + 9 < v.size(); ++i)
      if (v[i] == 0xFF && v[i + 1] == 0xC0) {
        v[i + 5] = static_cast<uint8_t>(h >> 8);
        v[i + 6] = static_cast<uint8_t>(h);
        v[i + 7] = static_cast<uint8_t>(w >> 8);
        v[i + 8] = static_cast<uint8_t>(w);
        break;
      }
  }
  return v;
}

TEST(TextureLoader, RefusesBadFilesWithTheNameAndReason) {
  const auto pattern = Quadrants(32, 16);
  const auto jpeg = EncodePhoto(pattern, PhotoFormat::Jpeg);
  const auto png = EncodePhoto(pattern, PhotoFormat::Png);
  const auto webp = EncodePhoto(pattern, PhotoFormat::WebPLossy);
  const auto webpTagged = WithOrientation(EncodePhoto(pattern, PhotoFormat::WebP), PhotoFormat::WebP, 1, 32, 16);
  auto webpHuge = webpTagged;  // VP8X canvas claims 9000 x 16
  // The canvas width is stored minus one, low byte first: 8999 is 0x2327, so 0x27 goes to byte 24
  // and 0x23 to byte 25. The tagged file is used because carrying metadata calls for the extended
  // header that holds this field.
  webpHuge[24] = (9000 - 1) & 0xff;
  webpHuge[25] = (9000 - 1) >> 8;

  const std::string text = "just some words, not a picture";
  // The cuts follow the formats: a JPEG ends in a two-byte end marker, and an empty IEND chunk
  // takes 12 bytes for length, type and checksum.
  const RefusalCase cases[] = {
      {"empty", {}, "empty"},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a JPEG, PNG or WebP"},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a JPEG, PNG or WebP"},
      {"jpeg cut in half", Cut(jpeg, jpeg.size() / 2), "truncated JPEG"},
      {"jpeg without end marker", Cut(jpeg, jpeg.size() - 2), "truncated JPEG"},
      {"jpeg header only", Cut(jpeg, 3), "truncated JPEG"},
      {"png cut in half", Cut(png, png.size() / 2), "truncated PNG"},
      {"png without IEND", Cut(png, png.size() - 12), "truncated PNG"},
      {"webp cut in half", Cut(webp, webp.size() / 2), "truncated WebP"},
      {"png claiming 8193 wide", ClaimSize(png, PhotoFormat::Png, 8193, 16), "8193 x 16"},
      {"png claiming 4 billion", ClaimSize(png, PhotoFormat::Png, 0xffffffffu, 0xffffffffu), "at most 8192"},
      {"png claiming zero", ClaimSize(png, PhotoFormat::Png, 0, 16), "no size"},
      {"jpeg claiming 60000 tall", ClaimSize(jpeg, PhotoFormat::Jpeg, 32, 60000), "32 x 60000"},
      {"webp canvas 9000 wide", webpHuge, "9000 x 16"},
  };
  for (const RefusalCase& c : cases) {
    try {
      TextureLoader::LoadFromMemory(c.bytes, std::string("photos/") + c.name);
      // Records the failure and goes on to the next case. An exception of another type is not
      // caught here and fails the test.
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const TextureError& e) {
      EXPECT_EQ(e.Source(), std::string("photos/") + c.name);
      const std::string msg = e.what();
      EXPECT_NE(msg.find(std::string("photos/") + c.name), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.reason), std::string::npos) << c.name << ": " << msg;
    }
  }
}

TEST(TextureLoader, AcceptsTheLargestSideAndRefusesOneMore) {
  for (PhotoFormat f : {PhotoFormat::Png, PhotoFormat::Jpeg}) {
    const auto ok = EncodePhoto(Quadrants(8192, 2), f);
    // The limit applies to the size in the file, not to the result, so 8192 passes and is then
    // scaled to 512.
    EXPECT_EQ(TextureLoader::LoadFromMemory(ok, "wide", 512)->Width(), 512) << Name(f);
    const auto tooWide = EncodePhoto(Quadrants(8193, 2), f);
    EXPECT_THROW(TextureLoader::LoadFromMemory(tooWide, "too wide"), TextureError) << Name(f);
  }
}

// Phone cameras of 108 and 200 MP write JPEGs over 8192 pixels across: they
// load when decoded at a reduced size, never at full size.
TEST(TextureLoader, TakesALargerJpegOnlyAtAReducedSize) {
  const auto wide = EncodePhoto(Quadrants(16384, 2), PhotoFormat::Jpeg);
  const auto texture = TextureLoader::LoadFromMemory(wide, "wide", 2048);
  EXPECT_EQ(texture->Width(), 2048);
  // 16384 to 2048 is a factor of eight, which would leave a quarter of a row; a side must not fall
  // below one pixel.
  EXPECT_EQ(texture->Height(), 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int maxSide;
    const char* reason;
  };
  // The refusals, in order: a JPEG just over the limit with no reduction asked for, one too wide
  // even when reduced, and a PNG, which gets no higher limit for being scaled down.
  const Case cases[] = {
      {"full size", EncodePhoto(Quadrants(8193, 2), PhotoFormat::Jpeg), 0, "larger than 8192 on a side at full size"},
      {"too wide", EncodePhoto(Quadrants(16385, 2), PhotoFormat::Jpeg), 2048, "at most 16384 on a side"},
      {"png", EncodePhoto(Quadrants(8193, 2), PhotoFormat::Png), 2048, "at most 8192 on a side"},
  };
  for (const Case& c : cases) {
    try {
      TextureLoader::LoadFromMemory(c.bytes, c.name, c.maxSide);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const TextureError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(TextureLoader, ReportsFilesThatCannotBeRead) {
  // The process id keeps test runs at the same time out of each other's folder.
  const std::string dir = std::filesystem::temp_directory_path() / ("quib-tex-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string good = dir + "/good.png";
  quib::test::WriteBytes(good, EncodePhoto(Quadrants(8, 8), PhotoFormat::Png));
  EXPECT_EQ(TextureLoader::Load(good)->Name(), good);

  const std::string missing = dir + "/missing.jpg";
  try {
    TextureLoader::Load(missing);
    ADD_FAILURE() << "missing file accepted";
  } catch (const TextureError& e) {
    EXPECT_EQ(e.Source(), missing);
    EXPECT_NE(e.Reason().find("cannot open"), std::string::npos) << e.what();
  }
  try {
    // On Linux a folder can be opened for reading and fails only at the read, so it needs a
    // message of its own.
    TextureLoader::Load(dir);
    ADD_FAILURE() << "a folder accepted";
  } catch (const TextureError& e) {
    EXPECT_EQ(e.Reason(), "it is a folder, not a picture file") << e.what();
  }
  std::filesystem::remove_all(dir);
}

TEST(Sprite, WholeTextureIsCentredAtOneHundredPixelsPerUnit) {
  const TexturePtr tex = Texture::FromImage("photo", Image(300, 200));
  const Sprite s = Sprite::Whole(tex);
  EXPECT_EQ(s.rect, (Sprite::Rect{0, 0, 300, 200}));
  EXPECT_EQ(s.pivot, (Sprite::Pivot{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(s.pixelsPerUnit, 100.0f);
  // 300 pixels at 100 per unit make 3 units; the pixel contents play no part here.
  EXPECT_FLOAT_EQ(s.WorldWidth(), 3.0f);
  EXPECT_FLOAT_EQ(s.WorldHeight(), 2.0f);
  EXPECT_THROW(Sprite::Whole(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace engine
