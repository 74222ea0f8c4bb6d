/*
 * Skins are written into two temporary folders, one for the program's and one for the user's, and
 * loaded from there as real files. The loader returns the skins in display order, with Classic
 * ahead of them, and messages about what it had to leave out. The last test reads the skins
 * shipped beside the program instead, so it needs them in place.
 */
#include "host/settings/skins/skin_loader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/locations.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

using tests::WriteBytes;
using Texts = std::vector<std::wstring>;

// Further members must bring their own leading comma.
std::string SkinText(const std::string& id, const std::string& name, const std::string& more = "") {
  return R"({"format":1,"id":")" + id + R"(","name":")" + name + '"' + more + "}";
}

// At 32 bits a pixel the rows need no padding, so the size is exact: 2 × 2 gives 54 bytes of
// headers and 16 of pixels. All of them are zero, as only the dimensions matter here.
std::string Bmp(int width, int height) {
  constexpr DWORD kHeaderBytes = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  const DWORD pixel_bytes = width * height * 4;
  const BITMAPFILEHEADER file{.bfType = 0x4D42, .bfSize = kHeaderBytes + pixel_bytes, .bfOffBits = kHeaderBytes};
  const BITMAPINFOHEADER info{sizeof(info), width, height, 1, 32};
  return std::string(reinterpret_cast<const char*>(&file), sizeof(file))
      .append(reinterpret_cast<const char*>(&info), sizeof(info))
      .append(pixel_bytes, '\0');
}

class SkinLoaderTest : public testing::Test {
 protected:
  SkinLoadResult Load() const { return LoadSkins(program_.Path(), user_.Path()); }

  static Texts Names(const SkinLoadResult& result) {
    Texts names;
    for (const PopoutSkin& skin : result.skins) names.push_back(skin.name);
    return names;
  }

  tests::TemporaryFolder program_, user_;
};

TEST_F(SkinLoaderTest, BadSkinsAreReportedAndTheOthersLoadInOrder) {
  WriteBytes(program_ / "z.json", SkinText("shipped", "beta"));
  // A broken skin in the program's folder brings no message, unlike g.json with the same text in
  // the user's.
  WriteBytes(program_ / "quiet.json", "{");
  // It has the id of a skin in the program's folder, which wins although this name sorts first.
  WriteBytes(user_ / "a.json", SkinText("shipped", "Usurper"));
  // The ending counts in either case, and a .zorvskin may be a folder holding skin.json or, as the
  // next one, a single file.
  WriteBytes(user_ / "b.ZORVSKIN/skin.json", SkinText("one", "Alpha"));
  WriteBytes(user_ / "c.zorvskin", SkinText("two", "alpha"));
  WriteBytes(user_ / "d.zorvskin/other.json", "");
  WriteBytes(user_ / "e.json", std::string(300'000, ' '));
  WriteBytes(user_ / "f.json", R"({"format":2})");
  WriteBytes(user_ / "g.json", "{");
  // Neither this nor the bare .json below is taken for a skin, so both are passed over without a
  // message.
  WriteBytes(user_ / "h.txt", SkinText("three", "Text"));
  WriteBytes(user_ / ".json", SkinText("four", "Dot"));

  const SkinLoadResult result = Load();
  // Sorted by name without regard to case, and not by file or folder: beta from the program's
  // folder comes last. Alpha and alpha both stay, since only a repeated id shuts a skin out.
  EXPECT_EQ(Names(result), (Texts{L"Classic", L"Alpha", L"alpha", L"beta"}));
  EXPECT_EQ(result.messages, (Texts{L"a.json — repeats an existing skin name",
                                    L"d.zorvskin — has no readable skin.json", L"e.json — could not be read",
                                    L"f.json — was written for another version", L"g.json — is not a valid skin"}));
}

TEST_F(SkinLoaderTest, HostilePicturesAreLeftOut) {
  WriteBytes(user_ / "outside.bmp", Bmp(2, 2));
  WriteBytes(user_ / "a.zorvskin/logo.bmp", Bmp(2, 2));
  WriteBytes(user_ / "a.zorvskin/wide.bmp", Bmp(5000, 10));
  WriteBytes(user_ / "a.zorvskin/mask.png", "no picture");
  // In the raw string the doubled backslash is JSON's escape for one, so the name is
  // ..\outside.bmp, a picture that does exist but lies outside the skin's folder.
  WriteBytes(user_ / "a.zorvskin/skin.json", SkinText("a", "A", R"(,
    "header":{"logo":{"file":"logo.bmp"}}, "shape":{"kind":"mask","file":"mask.png"},
    "surfaces":{"windowImage":{"file":"wide.bmp"},"headerImage":{"file":"..\\outside.bmp"}})"));

  const SkinLoadResult result = Load();
  const PopoutSkin& skin = result.skins.at(1);
  // The good logo survives its bad neighbours, byte for byte as it was in the file.
  EXPECT_EQ(skin.logo.value().bytes, Bmp(2, 2));
  EXPECT_FALSE(skin.mask || skin.windowImage || skin.headerImage);
  // A mask without a usable picture falls back to a rectangle.
  EXPECT_EQ(skin.shape, SkinShapeKind::kRectangle);
  // Only the picture that is too large is reported. The one that cannot be decoded and the one
  // outside the folder are dropped silently.
  EXPECT_EQ(result.messages, Texts{L"a.zorvskin — has a picture too large to display"});
  EXPECT_TRUE(IsSkinPictureDimensionAcceptable(2048, 2048));
  EXPECT_FALSE(IsSkinPictureDimensionAcceptable(2049, 2048));
}

TEST_F(SkinLoaderTest, ReadsNoMoreThan64Entries) {
  for (int i = 0; i < 70; ++i) WriteBytes(user_ / (std::to_string(i) + ".json"), SkinText(std::to_string(i), "A"));
  // The 64 read and Classic make 65, although 70 files lie there. Their shared name does no harm,
  // as the ids differ.
  EXPECT_EQ(Load().skins.size(), 1 + 64u);
}

TEST(ShippedSkins, LieBesideTheProgramAndAnswerForUnknownIds) {
  // Kept in a variable because the reference taken further down may lie in this list, which must
  // outlive it.
  const std::vector<PopoutSkin> skins = LoadSkins(tests::ProgramPath("Skins"), L"").skins;
  EXPECT_EQ(FindSkin(skins, kNativeSkinId).meterStyle, SkinMeterStyle::kRows);
  EXPECT_EQ(FindSkin(skins, kFormerConsoleSkinId).id, kConsoleSkinId);
  EXPECT_EQ(FindSkin(skins, "COM.ZORV.WINTASKMAN").id, kConsoleSkinId);
  // When the console skin is not there to be found, Classic answers for it.
  EXPECT_EQ(FindSkin(LoadSkins(L"", L"").skins, kConsoleSkinId).id, "classic");

  // The default popout draws the plain dial, whose needle takes each meter's colour.
  const PopoutSkin& console = FindSkin(skins, kConsoleSkinId);
  EXPECT_EQ(console.meterStyle, SkinMeterStyle::kGauge);
  EXPECT_FALSE(console.gauge.arc || console.gauge.needle);
  for (const PopoutChannel& channel : console.channels) EXPECT_FALSE(channel.gauge);
}

}  // namespace
}  // namespace zorv::host
