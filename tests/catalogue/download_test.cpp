// Template bundles and thumbnails downloaded from a local server: what lands,
// what is marked, what the button shows, and that no bad answer, hostile name
// or abandoned download leaves a file or a mark behind.

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "CatalogueSceneTest.h"
#include "CatalogueServer.h"
#include "catalogue/records/DownloadPaths.h"
#include "tests/support/FileText.h"

namespace quib {
namespace {

using quibtest::Entry;
namespace fs = std::filesystem;

using test::ReadFile;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class DownloadTest : public quibtest::CatalogueSceneTest {
 protected:
  std::string BundlePath(int id) const { return (dir_ / "bundles" / ("t" + std::to_string(id) + ".bundle")).string(); }

  // One catalogue entry to download from `path` on the server; its button.
  TemplateButtonDetails* Offer(int id, const std::string& path, bool locked = false, std::string bundlePath = {}) {
    if (bundlePath.empty()) bundlePath = BundlePath(id);
    catalogue_->LoadJson("{\"LyricsTemplates\": [" +
                         Entry(id, "\"downloadWebUrl\":\"" + server_.Url(path) + "\",\"BundlePath\":\"" + bundlePath +
                                       "\",\"isLocked\":" + (locked ? "true" : "false")) +
                         "], \"orderList\": []}");
    auto* d = Button(id);
    if (d) d->SelectParticleButton->onClick.AddListener([this] { ++selectPresses_; });
    return d;
  }

  bool Download(TemplateButtonDetails* d) {
    d->downloadButton->onClick.Invoke();
    return FramesUntil([d] { return !d->downloading(); });
  }
  static bool Marked(int id) { return engine::PlayerPrefs::GetInt("DWLD" + std::to_string(id)) != 0; }

  quibtest::CatalogueServer server_;
  int selectPresses_ = 0;
};

TEST_F(DownloadTest, ABundleLandsWholeIsMarkedAndPutOnShow) {
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "free");
    const int id = locked ? 8 : 7;
    selectPresses_ = 0;
    std::vector<TemplateButtonDetails*> offered;
    TemplateButtonDetails::madeAvailable.AddListener([&](TemplateButtonDetails* d) { offered.push_back(d); });
    auto* d = Offer(id, "/slow/t.bundle", locked);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Shown(d->downloadButton.Get()));

    std::vector<std::string> texts;
    d->downloadButton->onClick.Invoke();
    EXPECT_TRUE(Shown(d->downloadPercentage.Get()));
    ASSERT_TRUE(FramesUntil([&] {
      texts.push_back(d->downloadPercentage->text);
      return !d->downloading();
    }));
    TemplateButtonDetails::madeAvailable.Clear();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "50.00%"), texts.end());
    EXPECT_FALSE(Shown(d->downloadPercentage.Get()));

    EXPECT_TRUE(Marked(id));
    EXPECT_EQ(ReadFile(BundlePath(id)), server_.bundle);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(BundlePath(id)).permissions()), 0666 & ~mask);
    EXPECT_FALSE(Shown(d->downloadButton.Get()));
    EXPECT_TRUE(Shown(d->SelectParticleButton.Get()));
    EXPECT_EQ(Shown(d->UnlockButton.Get()), locked);
    EXPECT_EQ(selectPresses_, 1);  // the system's own press, locked or not
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], d);
    EXPECT_TRUE(log_.Contains("Download Partical saved to: " + Backslashed(BundlePath(id)) + "\r\n"));
    EXPECT_FALSE(log_.Contains(" Found an error on OnFileDownloaded(): "));
  }
  EXPECT_EQ(Names(dir_ / "bundles"), (std::vector<std::string>{"t7.bundle", "t8.bundle"}));
  EXPECT_TRUE(Names(dir_ / "cache").empty());
}

TEST_F(DownloadTest, WithoutALengthProgressStaysANumberUpToAHundred) {
  auto* d = Offer(7, "/unsized/t.bundle");
  std::vector<std::string> texts;
  d->downloadButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] {
    texts.push_back(d->downloadPercentage->text);
    return !d->downloading();
  }));
  ASSERT_GT(texts.size(), 3u);
  for (const auto& t : texts) {
    if (t.empty()) continue;
    SCOPED_TRACE(t);
    ASSERT_EQ(t.back(), '%');
    const double v = std::stod(t.substr(0, t.size() - 1));
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 100.0);
    EXPECT_EQ(t.find("nan"), std::string::npos);
  }
  EXPECT_TRUE(Marked(7));
  EXPECT_EQ(ReadFile(BundlePath(7)), server_.bundle);
}

TEST_F(DownloadTest, NoBadAnswerLeavesAFileOrAMark) {
  struct Case {
    const char* what;
    std::string path;  // on the server; empty: a port where nothing listens
    bool retry = true;
  };
  const Case cases[] = {
      {"404 with a page", "/404"},
      {"500 with a page", "/500"},
      {"refused connection", "", false},
      {"stalled", "/stall"},
      {"truncated", "/truncated"},
      {"200 that is no zip", "/notzip"},
      {"zip with a ../ entry", "/dotdot"},
      {"zip with an absolute entry", "/absolute"},
      {"oversized", "/oversized"},
      {"redirect to a local file", "/redirect"},
  };
  int id = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_.healed = false;
    selectPresses_ = 0;
    log_.Clear();
    const std::string target = BundlePath(id);
    std::ofstream(target) << "EARLIER";
    TemplateButtonDetails* d;
    if (c.path.empty()) {
      const std::string url = "http://127.0.0.1:" + std::to_string(engine::test::ClosedPort()) + "/t.bundle";
      catalogue_->LoadJson("{\"LyricsTemplates\": [" +
                           Entry(id, "\"downloadWebUrl\":\"" + url + "\",\"BundlePath\":\"" + target + "\"") + "]}");
      d = Button(id);
    } else {
      d = Offer(id, c.path);
    }
    ASSERT_NE(d, nullptr);
    d->stallSeconds = 0.5;
    d->maxBundleBytes = 32 * 1024;  // above the good bundle and the truncated one's claim
    ASSERT_TRUE(Download(d));
    EXPECT_FALSE(Marked(id));
    EXPECT_TRUE(Shown(d->downloadButton.Get()));
    EXPECT_EQ(ReadFile(target), "EARLIER");
    EXPECT_EQ(Names(dir_ / "bundles"), std::vector<std::string>{"t" + std::to_string(id) + ".bundle"});
    EXPECT_TRUE(Names(dir_ / "cache").empty());
    EXPECT_EQ(selectPresses_, 0);
    const std::string line = "Download Partical saved to: " + Backslashed(target) + "\r\n";
    bool withError = false;
    for (const auto& l : log_.Lines())
      if (l.starts_with(line) && l.size() > line.size()) withError = true;
    EXPECT_TRUE(withError) << "no '" << line << "' line with the error";

    if (c.retry) {
      server_.healed = true;
      ASSERT_TRUE(Download(d));
      EXPECT_TRUE(Marked(id));
      EXPECT_EQ(ReadFile(target), server_.bundle);
      EXPECT_EQ(selectPresses_, 1);
    }
    fs::remove(target);
    ++id;
  }
  EXPECT_TRUE(Names(dir_ / "bundles").empty());
}

TEST_F(DownloadTest, ASecondPressWhileDownloadingIsIgnored) {
  auto* d = Offer(7, "/slow/t.bundle");
  d->downloadButton->onClick.Invoke();
  d->downloadButton->onClick.Invoke();
  engine_->Frame();
  d->downloadButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([d] { return !d->downloading(); }));
  EXPECT_EQ(server_.Asked("/slow/t.bundle"), 1u);
  EXPECT_EQ(log_.Count("Download Partical saved to: "), 1u);
  EXPECT_EQ(selectPresses_, 1);
  EXPECT_TRUE(Marked(7));
}

TEST_F(DownloadTest, LeavingMidDownloadRemovesThePartialFileAndMarksNothing) {
  auto* d = Offer(7, "/stall");
  d->downloadButton->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return server_.Asked("/stall") == 1; }));
  for (int i = 0; i < 5; ++i) engine_->Frame();
  EXPECT_EQ(Names(dir_ / "bundles").size(), 1u);  // the partial file, beside its target
  engine_->ReplaceActiveScene(1, "empty.scene.json");  // the editor scene goes
  for (int i = 0; i < 5; ++i) engine_->Frame();
  EXPECT_FALSE(Marked(7));
  EXPECT_TRUE(Names(dir_ / "bundles").empty());
  EXPECT_TRUE(Names(dir_ / "cache").empty());
}

TEST_F(DownloadTest, HostileBundlePathsAreRefusedBeforeAnyRequest) {
  const std::string outside = (dir_ / "bundles" / "x.bundle").string();
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"relative", "bundles/x.bundle"},
      {"with ..", (dir_ / "bundles" / ".." / "x.bundle").string()},
      {"inside the read-only data folder", (dir_ / "data" / "x.bundle").string()},
      {"inside the preferences folder", (dir_ / "prefs" / "x.bundle").string()},
      {"a folder", (dir_ / "bundles").string() + "/"},
  };
  int id = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    auto* d = Offer(id, "/good/x.bundle", false, c.path);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(Download(d));
    EXPECT_TRUE(log_.Contains("Template download refused: "));
    EXPECT_TRUE(Shown(d->downloadButton.Get()));
    EXPECT_FALSE(Marked(id));
    ++id;
  }
  for (int i = 0; i < 5; ++i) engine_->Frame();
  EXPECT_EQ(server_.AskedAll(), 0u);
  EXPECT_TRUE(Names(dir_ / "bundles").empty());
  EXPECT_EQ(Names(dir_ / "data"), std::vector<std::string>{"ParticleJsonOnLoad.json"});
  EXPECT_FALSE(fs::exists(dir_ / "x.bundle"));
  (void)outside;
}

TEST(ThumbnailFileNameTest, TakesTheLastSegmentAndRefusesWhatCouldLeaveTheFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/a/thumb7.png?v=2", "thumb7.png"},
      {"http://h/a/x.png?y=1#top", "x.png"},
      {"http://h/a/my%20thumb.png", "my thumb.png"},
      {"http://h/a/../x", "x"},
      {"http://h/a/%2e%2e%2fx", ""},
      {"http://h/a/a%2Fb", ""},
      {"http://h/a/a%5Cb", ""},
      {"http://h/a/%2e%2e", ""},
      {"http://h/a/.", ""},
      {"http://h/a/x%00.png", ""},
      {"http://h/a/", ""},
      {"http://h", ""},
      {"", ""},
  };
  for (auto [url, name] : cases) {
    SCOPED_TRACE(url);
    std::string why;
    EXPECT_EQ(ThumbnailFileName(url, why), name);
    EXPECT_EQ(why.empty(), *name != '\0');
  }
}

}  // namespace
}  // namespace quib
