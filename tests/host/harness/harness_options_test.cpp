/*
 * Checks how command-line arguments become HarnessOptions: which make the run active, which values
 * are clamped or replaced, and which end in an error text. Parsing goes on after an error, so
 * later arguments still take effect.
 */
#include "host/harness/harness_options.h"

#include <gtest/gtest.h>

namespace zorv::host {
namespace {

HarnessOptions Parse(const std::vector<std::wstring>& arguments) { return ParseHarnessArguments(arguments); }

TEST(HarnessOptions, OtherArgumentsAndSimulationsLeaveTheRunOrdinary) {
  // The smoke token counts only in its exact form, so neither of the first two makes the run
  // active. Of the 20 graphics devices asked for, 8 are kept.
  const HarnessOptions options = Parse({L"--Smoke", L"--smoke=1", L"--start-page=users", L"--hide-kernel-times",
                                        L"--simulate-gpus=20", L"--simulate-provider-health=mixed"});
  EXPECT_FALSE(options.active);
  EXPECT_EQ(options.showKernelTimes, false);
  EXPECT_EQ(options.simulatedGpuCount, 8);
  EXPECT_EQ(options.simulatedProviderHealth, HealthOption::kMixed);
}

TEST(HarnessOptions, ValuesAreTakenInAnyOrder) {
  // The capture is accepted though it stands before the smoke token. A scan without a path selects
  // its page and leaves the path empty, the smallest popout size passes with its trailing px, and
  // seconds that are no number become 1.
  const HarnessOptions options = Parse({L"--capture=a b.png", L"--smoke", L"--scan", L"--popout-size=174x142px",
                                        L"--record=power-freq", L"--record-seconds=soon", L"--window-size=short"});
  EXPECT_FALSE(options.error);
  EXPECT_EQ(options.capturePath, L"a b.png");
  EXPECT_EQ(options.page, PageIndex::kDiskSpace);
  EXPECT_EQ(options.scanPath, L"");
  EXPECT_EQ(std::pair(options.popoutWidth, options.popoutHeight), std::pair(174, 142));
  EXPECT_EQ(options.recordTarget, RecordOption::kPowerAndFreq);
  EXPECT_EQ(options.recordSeconds, 1);
  EXPECT_EQ(options.windowSize.value().cy, 520);
}

TEST(HarnessOptions, AnInvalidValueIsNamedWithTheValidOnes) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"--theme=Dark", L"--theme=Dark (valid themes: dark, light)"},
      {L"--device=", L"--device= (valid devices: cpu, memory, disk, network, gpu, npu, energy, thermals)"},
      {L"--popout-size=173x200", L"--popout-size=173x200 (expected WIDTHxHEIGHT, minimum 174x142)"},
      {L"--popout-size=300", L"--popout-size=300 (expected WIDTHxHEIGHT, minimum 174x142)"},
      {L"--capture=a.png", L"--capture requires an explicit --smoke token"}};
  for (const auto& [argument, text] : cases) {
    // The bad page comes first, yet the error shown is that of the argument after it. The valid
    // page at the end sets the page but does not clear the error. Page names ignore case, whereas
    // the theme Dark is refused.
    const HarnessOptions options = Parse({L"--page=nowhere", argument, L"--page=USERS"});
    EXPECT_TRUE(options.active);
    EXPECT_EQ(options.error.value().Text(), text);
    EXPECT_EQ(options.page, PageIndex::kUsers);
    EXPECT_EQ(options.capturePath, L"");
  }
}

TEST(HarnessOptions, AMissingPopoutSkinIsReportedInTheOrderOfTheArguments) {
  const std::wstring skin_error = L"--popout-skin=Nope (skin was not found in the shared Skins folders)";
  const std::pair<std::vector<std::wstring>, std::wstring> cases[] = {
      {{L"--popout-skin=Nope"}, skin_error},
      {{L"--page=nowhere", L"--popout-skin=Nope"}, skin_error},
      {{L"--popout-skin=Nope", L"--page=nowhere"}, L"--page=nowhere (valid pages: "},
  };
  for (const auto& [arguments, shown] : cases) {
    HarnessOptions options = Parse(arguments);
    // The missing skin is noted only after parsing, but must rank by its place on the command
    // line: the last faulty argument is the one shown.
    NotePopoutSkinMissing(options);
    EXPECT_TRUE(options.error.value().Text().starts_with(shown)) << options.error->Text();
  }
}

}  // namespace
}  // namespace zorv::host
