// Ads as a host session meets them: which network the launch chooses, the
// test devices each network is told, and the rewarded offers of the editor
// driven by the user's taps, on both networks, to their end states.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HostSession.h"
#include "tests/scenes/HostScript.h"

namespace quib::test {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

class AdsHostTest : public HostScriptTest {
 protected:
  // The installation's ad setting (the file --ad-ids names), in this test's folder.
  std::string Setting(const Json& j) {
    fs::create_directories(data_);
    const fs::path file = data_ / "ad-ids.json";
    std::ofstream(file) << j.dump();
    return file.string();
  }
  // The SDK lines of one network and format ("" for the SDK's own), in order.
  static std::vector<Json> AdLines(const HostTranscript& r, const std::string& network, const std::string& format) {
    std::vector<Json> out;
    for (auto& l : r.lines)
      if (l.contains("ad") && l.value("network", "") == network && l.value("format", "") == format) out.push_back(l);
    return out;
  }
};

TEST_F(AdsHostTest, TheRunChoosesTheNetworkAndEachSdkHearsItsTestDevices) {
  struct Case {
    const char* network;  // --ad-network, or none
    bool devices;         // the setting names test devices
  } cases[] = {{nullptr, true}, {"B", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.network ? c.network : "default");
    fs::remove_all(data_);
    std::vector<std::string> args = {"--log", "--screen", "180x320"};
    if (c.network) args.insert(args.end(), {"--ad-network", c.network});
    if (c.devices)
      args.insert(args.end(), {"--ad-ids", Setting({{"testGoogleDeviceId", {"dev-a1", "dev-a2"}},
                                                    {"testFBAdDeviceId", "dev-b"}})});
    HostTranscript r = Host(args, Launch() + "{\"inspect\": \"ADManager\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const bool b = c.network != nullptr;

    // Both networks start with the app; B registers its test device at once.
    auto sdkB = AdLines(r, "B", "");
    ASSERT_FALSE(sdkB.empty());
    EXPECT_EQ(sdkB[0]["ad"], "initialize");
    if (c.devices) {
      ASSERT_EQ(sdkB.size(), 2u);
      EXPECT_EQ(sdkB[1], (Json{{"ad", "test-device"}, {"network", "B"}, {"testDevices", {"dev-b"}}}));
    } else {
      EXPECT_EQ(sdkB.size(), 1u) << "no test device when the setting names none";
    }

    // The editor's banner comes from the chosen network; A's request names A's test devices.
    auto bannerA = AdLines(r, "A", "banner"), bannerB = AdLines(r, "B", "banner");
    ASSERT_FALSE((b ? bannerB : bannerA).empty());
    EXPECT_TRUE((b ? bannerA : bannerB).empty());
    const Json load = (b ? bannerB : bannerA)[0];
    EXPECT_EQ(load["ad"], "load");
    EXPECT_EQ(load["unit"], b ? "test-banner-b" : "test-banner-a");
    if (c.devices) EXPECT_EQ(load["testDevices"], (Json{"dev-a1", "dev-a2"}));
    else EXPECT_FALSE(load.contains("testDevices"));

    // The launch logs the type it found, then sets the run's choice.
    EXPECT_TRUE(r.Logged("Received call back : Google"));
    EXPECT_EQ(r.Inspected("ADManager", "ADManager")["aDType"], b ? "Facebook" : "Google");
  }
  EXPECT_THROW(app::ParseHostOptions({"--ad-network", "C"}), std::invalid_argument);
}

}  // namespace
}  // namespace quib::test
