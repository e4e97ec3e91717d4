/*
 * Puts WebRequest through whole downloads from servers on the loopback address and from local
 * files, checking the result, the saved file and the decoded content. A test creates a request,
 * sets its options, sends it and runs engine frames until it is done, while the route handlers
 * answer from the server's side. The fixture points the current run's cache at a folder of its
 * own, where partial downloads are kept, so Leftovers() can show whether a request cleaned up
 * after itself. Failing cases also check that a file already at the target keeps its content.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Run.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/assets/TextureAsset.h"
#include "tests/support/FileText.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/ZipFiles.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// 7 and 26 share no factor, so the text goes through all 26 letters (a, h, o, v, c, ...) before it
// repeats. A lost 16 KiB piece would shift what follows by 4 letters, so damage shows in the
// content as well as in the length.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

using quib::test::ReadFile;

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// 0.1 s of a quiet tone as 16-bit stereo WAV at 48 kHz.
std::string Wav() {
  // A frame is two channels of 2 bytes each, so 4800 frames take 19200 bytes and last 4800 / 48000
  // = 0.1 s.
  const uint32_t rate = 48000, frames = 4800, bytes = frames * 4;
  std::string w;
  // Copies the number as it lies in memory. WAV stores numbers with the low byte first, so this
  // relies on a little-endian machine.
  auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
  w += "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the fmt chunk and 8
  // of the data chunk's header make 36, plus the samples.
  u32(36 + bytes);
  w += "WAVEfmt ";
  // In order: length of the fmt chunk, 1 for plain PCM, channels, frames per second, bytes per
  // second, bytes per frame and bits per sample. The comma operator runs the calls from left to
  // right, so the fields land in that order.
  u32(16), u16(1), u16(2), u32(rate), u32(rate * 4), u16(4), u16(16);
  w += "data";
  u32(bytes);
  for (uint32_t i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(3000 * std::sin(i * 0.05));
    u16(s), u16(s);
  }
  return w;
}

// Holds the engine that drives the requests, the server that answers them and a temporary folder
// for each test. The handlers read body and dir through the captured fixture, so a test should not
// change either while a request is running.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep both parallel processes and the tests within one
    // process apart.
    dir = fs::temp_directory_path() /
          ("quib-net-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "cache");
    // Before "::" C++ looks only for namespaces and types, so this names the engine's class Run
    // although the fixture has a method of the same name.
    Run::Current().app.temporaryCachePath = (dir / "cache").string();  // this engine's run
    Serve();
  }
  void TearDown() override {
    fs::remove_all(dir);
  }

  void Serve() {
    auto& s = http.server;
    s.Get("/file.bin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "application/octet-stream");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such template", "text/plain");
    });
    s.Get("/to-file", [this](const httplib::Request&, httplib::Response& res) {
      // Points out of HTTP at a local file. The failure test creates secret.txt, so a request that
      // followed the redirect would find something to read.
      res.set_redirect("file://" + (dir / "secret.txt").string());
    });
    s.Get("/to-file-bin", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/file.bin"); });
    // No Content-Length: chunks with pauses between them.
    s.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
      // The server calls this again and again, with offset being the number of bytes sent so far.
      // It must call done() to end the body properly; returning false breaks the response off.
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        if (offset >= body.size()) {
          sink.done();
          return true;
        }
        http.Nap(std::chrono::milliseconds(15));
        // The last piece is shorter: 300 KiB is 18 pieces of 16 KiB and one of 12 KiB.
        sink.write(body.data() + offset, std::min<size_t>(16 * 1024, body.size() - offset));
        return true;
      });
    });
    // A few bytes, then nothing until the server stops.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        // The first call sends 5 bytes, so the client has a status and part of a body when the
        // silence begins. The nap is far longer than the 0.3 s stall limit the failure test sets.
        if (offset == 0) return sink.write("12345", 5);
        http.Nap(std::chrono::seconds(20));
        return false;
      });
    });
    // Endless: 16 KiB every 10 ms.
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
        http.Nap(std::chrono::milliseconds(10));
        // Checking stopping lets the handler finish when the server shuts down; otherwise it would
        // go on for as long as the client reads. The write takes 16 KiB from body, which must be
        // at least that long.
        return !http.stopping && sink.write(body.data(), 16 * 1024);
      });
    });
    s.Get("/template.zip", [](const httplib::Request&, httplib::Response& res) {
      auto zip = quib::test::MakeZip({{"manifest.json", R"({"format": 1, "name": "web", "objects": {"A": "a.prefab.json"}})"},
                                      {"a.prefab.json", R"({"name": "A"})"}});
      res.set_content(std::string(zip.begin(), zip.end()), "application/zip");
    });
    s.Get("/tone.wav", [](const httplib::Request&, httplib::Response& res) { res.set_content(Wav(), "audio/wav"); });
    s.Get("/photo.png", [](const httplib::Request&, httplib::Response& res) {
      auto png = quib::test::EncodePhoto(quib::test::Quadrants(40, 30), quib::test::PhotoFormat::Png);
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
  }

  // Frames until done, pausing between them so the server gets to run.
  void Run(WebRequest& r, std::vector<float>* progress = nullptr) {
    // The deadline is real time, so a request that never finishes fails its test after 20 seconds
    // and does not hang the whole run.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!r.isDone() && std::chrono::steady_clock::now() < end) {
      engine.Frame();
      // Read after each frame, so the last entry belongs to the frame in which the request
      // completed.
      if (progress) progress->push_back(r.downloadProgress());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion leaves only this method. The calling test goes on, and its own checks on
    // the result then fail too.
    ASSERT_TRUE(r.isDone()) << r.url();
  }

  // Names what is in the run's cache folder. Empty means no partial file is left; a test that
  // expects a running download looks for exactly one entry.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir / "cache")) out.push_back(e.path().filename().string());
    return out;
  }

  fs::path dir;
  // At 300 KiB it takes /chunked 19 pieces with a pause before each, long enough for several
  // frames to see it arrive, and it is well over the 1000-byte limit of the failure test.
  std::string body = Pattern(300 * 1024);
  Engine engine;
  // Declared last and therefore destroyed first: the handlers use body and dir, which have to
  // outlive the server.
  test::LoopbackServer http;
};

TEST_F(WebRequestTest, OkResponseReplacesTheTargetFileWhole) {
  fs::path target = dir / "bundle.zip";
  // The target already holds a file with other content, so the comparison below shows that it was
  // replaced and not appended to.
  WriteFile(target, "the previous download");
  auto r = WebRequest::Get(http.Url("/file.bin"));
  r->options.downloadPath = target.string();
  r->Send();
  Run(*r);
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(ReadFile(target), body);
  EXPECT_TRUE(r->bytes().empty());  // saved, not kept
  EXPECT_EQ(r->downloadedBytes(), body.size());
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WebRequestTest, RedirectsBetweenHttpAddressesAreFollowed) {
  auto r = WebRequest::Get(http.Url("/to-file-bin"));
  r->Send();
  Run(*r);
  EXPECT_EQ(r->result(), WebResult::Success) << r->error();
  // No downloadPath was set, so the body stays in memory and text() returns it.
  EXPECT_EQ(r->text(), body);
}

// Each failure leaves the target as it was and no partial file behind, and
// says which kind of failure it was.
TEST_F(WebRequestTest, FailuresAreToldApartAndLeaveTheTargetUntouched) {
  WriteFile(dir / "secret.txt", "not for the network");
  struct Case {
    std::string url;
    WebResult result;
    long code;
    std::string error;
    // The defaults of 30 seconds and 1 GiB are out of reach for these routes, so a row meets one
    // of the limits only if it sets that limit itself.
    double stall = 30;
    uint64_t maxBytes = 1ull << 30;
  };
  // The code shows how far a request got: 0 without any response, 302 when the redirect itself is
  // refused, 200 when the body fails later. "onnect" matches the word with a small or a capital c.
  // The size limit is tried with a length announced up front (/file.bin) and without one
  // (/chunked), where only counting the bytes can reveal it.
  const Case cases[] = {
      {http.Url("/missing"), WebResult::ProtocolError, 404, "HTTP/1.1 404 Not Found"},
      {"http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x", WebResult::ConnectionError, 0, "onnect"},
      {http.Url("/stall"), WebResult::ConnectionError, 200, "timeout", 0.3},
      {http.Url("/to-file"), WebResult::ConnectionError, 302, "redirect refused"},
      {http.Url("/file.bin"), WebResult::DataProcessingError, 200, "larger than 1000 bytes", 30, 1000},
      {http.Url("/chunked"), WebResult::DataProcessingError, 200, "larger than 1000 bytes", 30, 1000},
      {"ftp://127.0.0.1/x", WebResult::ConnectionError, 0, "unsupported address"},
  };
  fs::path target = dir / "target.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Written anew for each case, so damage done by one failure cannot show up in the next.
    WriteFile(target, "kept");
    auto r = WebRequest::Get(c.url);
    r->options.downloadPath = target.string();
    r->options.stallSeconds = c.stall;
    r->options.maxBytes = c.maxBytes;
    r->Send();
    Run(*r);
    EXPECT_EQ(r->result(), c.result) << ToString(r->result()) << ": " << r->error();
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
    EXPECT_EQ(ReadFile(target), "kept");
    EXPECT_TRUE(Leftovers().empty());
  }
}

// A certificate for 127.0.0.1 that no authority signed, and its key.
struct SelfSigned {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  SelfSigned() {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from a minute ago until an hour from now, so the missing authority is the reason for
    // the refusal and not the dates.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // This points into the certificate, which keeps ownership, so the name is edited in place and
    // not freed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // An issuer equal to the subject is what makes the certificate self-signed.
    X509_set_issuer_name(cert, name);
    // Has to come last: the signature covers the fields set above, and changing one afterwards
    // would make it invalid.
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    // The certificate holds its own reference to the key, so the one made here still has to be
    // released.
    EVP_PKEY_free(key);
  }
};

TEST_F(WebRequestTest, AnUntrustedCertificateFailsAsANetworkError) {
  // Declared before the server, so the key and certificate are freed only after the server is
  // gone.
  SelfSigned identity;
  test::TlsLoopbackServer https(identity.cert, identity.key);
  ASSERT_TRUE(https.server.is_valid());
  // Atomic because the handler runs on a thread of the server while the test reads the flag on its
  // own.
  std::atomic<bool> served{false};
  https.server.Get("/file.bin", [&](const httplib::Request&, httplib::Response& res) {
    served = true;
    res.set_content(body, "application/octet-stream");
  });
  WriteFile(dir / "target.bin", "kept");
  auto r = WebRequest::Get(https.Url("/file.bin"));
  r->options.downloadPath = (dir / "target.bin").string();
  r->Send();
  Run(*r);
  EXPECT_EQ(r->result(), WebResult::ConnectionError) << ToString(r->result()) << ": " << r->error();
  EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
  EXPECT_FALSE(served) << "nothing was asked of a server not trusted";
  EXPECT_EQ(ReadFile(dir / "target.bin"), "kept");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WebRequestTest, WithoutAContentLengthProgressRisesAndStaysBelowOne) {
  auto r = WebRequest::Get(http.Url("/chunked"));
  r->Send();
  std::vector<float> progress;
  Run(*r, &progress);
  ASSERT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->text(), body);
  // Guards the reads below, which need entries before the last one as well as a last one.
  ASSERT_GE(progress.size(), 3u);
  float last = 0;
  int between = 0;
  for (size_t i = 0; i + 1 < progress.size(); ++i) {  // every frame before the last
    float p = progress[i];
    ASSERT_TRUE(std::isfinite(p));
    EXPECT_GE(p, last);
    EXPECT_LT(p, 1.0f);
    // Counts the frames in which progress really moved. The body comes in 19 pieces about 15 ms
    // apart and frames run much faster, so three rises is a modest demand.
    if (p > 0 && p > last) ++between;
    last = p;
  }
  EXPECT_GE(between, 3) << "progress should rise as chunks arrive";
  EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(WebRequestTest, DestroyingTheOwnerAbortsTheDownloadAndRemovesItsFile) {
  GameObject* owner = engine.CreateObject("TemplateButton");
  fs::path target = dir / "template.bundle";
  auto r = WebRequest::Get(http.Url("/endless"));
  r->options.downloadPath = target.string();
  // Passing the transform ties the request to the object: once the owner is destroyed the request
  // ends by itself, with no call to Abort.
  r->Send(&owner->transform());
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for four of the 16 KiB pieces, so a partial file certainly exists when the owner goes.
  // The deadline ends the loop if nothing arrives.
  while (r->downloadedBytes() < 64 * 1024 && std::chrono::steady_clock::now() < end) {
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(r->downloadedBytes(), 64u * 1024);
  ASSERT_EQ(Leftovers().size(), 1u) << "the partial file lives in the cache folder";
  engine.Destroy(owner);
  engine.Frame();  // destroyed at the end of this frame
  engine.Frame();  // the request notices
  ASSERT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_NE(r->error().find("owner"), std::string::npos) << r->error();
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(WebRequestTest, WithoutARunCacheDownloadsGoToThePerUserCache) {
  const char* tmpWas = std::getenv("TMPDIR");
  // Copied because setenv may replace the storage that getenv pointed to. After that, tmpWas
  // serves only to tell whether the variable was set at all.
  const std::string saved = tmpWas ? tmpWas : "";
  ::setenv("TMPDIR", dir.c_str(), 1);
  // With an empty path the request has to choose a folder itself: one under TMPDIR whose name ends
  // in the user's id.
  Run::Current().app.temporaryCachePath.clear();
  const fs::path cache = dir / ("quib-cache-" + std::to_string(::getuid()));
  auto r = WebRequest::Get(http.Url("/stall"));
  r->options.downloadPath = (dir / "target.bin").string();
  r->Send();
  // Runs frames until the partial file appears, for at most 200 rounds. The stalled route keeps
  // the download open, so the file is still there to be inspected.
  for (int i = 0; i < 200 && (!fs::exists(cache) || fs::is_empty(cache)); ++i) {
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(fs::exists(cache));
  // Access for the owner and nobody else, since the temporary folder may be shared with other
  // users.
  EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
  std::vector<std::string> parts;
  for (auto& e : fs::directory_iterator(cache)) parts.push_back(e.path().filename().string());
  ASSERT_EQ(parts.size(), 1u);
  // Named by its writer, so a start-up sweep knows whether that run still lives.
  EXPECT_EQ(parts[0].rfind("download-" + std::to_string(::getpid()) + "-", 0), 0u) << parts[0];
  r->Abort();
  EXPECT_TRUE(fs::is_empty(cache));
  // A variable that was unset has to be unset again, because an empty TMPDIR is not the same
  // thing.
  if (tmpWas) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

TEST_F(WebRequestTest, DroppingARequestWhileItRunsRemovesItsPartialFile) {
  auto r = WebRequest::Get(http.Url("/endless"));
  r->options.downloadPath = (dir / "t.bin").string();
  r->Send();
  // Waits for the first bytes, so the abort meets a transfer that is really under way.
  while (r->downloadedBytes() == 0) {
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  r->Abort();
  // No frame runs in between: Abort finishes the request and removes its file before it returns.
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->result(), WebResult::ConnectionError);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(fs::exists(dir / "t.bin"));
}

// Everything after "file://" is the path: nothing is decoded or cut. Each
// name sits beside the file that a decoded or cut path would reach instead.
TEST_F(WebRequestTest, FileAddressesTakeThePathLiterally) {
  fs::path files = dir / "songs and photos";
  fs::create_directories(files);
  // Each decoy is what a wrong reading would open: "A.txt" if %41 were decoded, "x" if the name
  // were cut at #, "q" if cut at ?, and "caf" if cut at the first byte beyond ASCII.
  for (const char* decoy : {"A.txt", "x", "q", "caf"}) WriteFile(files / decoy, "wrong file");
  const std::string names[] = {"a b.txt", "caf\xC3\xA9 \xE0\xA4\x97\xE0\xA5\x80\xE0\xA4\xA4.txt", "x#frag.txt",
                               "q?v=1.txt", "%41.txt"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    WriteFile(files / name, "content of " + name);
    auto r = WebRequest::Get("file://" + (files / name).string());
    r->Send();
    Run(*r);
    EXPECT_EQ(r->result(), WebResult::Success) << r->error();
    EXPECT_EQ(r->text(), "content of " + name);
  }
  auto missing = WebRequest::Get("file://" + (files / "gone.txt").string());
  missing->Send();
  Run(*missing);
  // A missing file is reported with the same result as an unreachable server, and the message
  // names the file.
  EXPECT_EQ(missing->result(), WebResult::ConnectionError);
  EXPECT_NE(missing->error().find("gone.txt"), std::string::npos);
}

TEST_F(WebRequestTest, FileAddressSavedToATarget) {
  // The # and the space show that the literal path also holds when the content is saved to a file
  // and not kept in memory.
  WriteFile(dir / "src #1.bin", body);
  auto r = WebRequest::Get("file://" + (dir / "src #1.bin").string());
  r->options.downloadPath = (dir / "copy.bin").string();
  r->Send();
  Run(*r);
  ASSERT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(ReadFile(dir / "copy.bin"), body);
  EXPECT_TRUE(Leftovers().empty());
}

// Under the fixed clock a request completes in the frame after the one that
// sent it, never in the same one, whatever the machine's speed; a request
// that fails at once still waits for that frame.
TEST_F(WebRequestTest, UnderTheFixedClockFileWorkCompletesInTheNextFrame) {
  auto png = quib::test::EncodePhoto(quib::test::Quadrants(64, 48), quib::test::PhotoFormat::Png);
  quib::test::WriteBytes((dir / "photo.png").string(), png);
  // One address that gives real work, reading and decoding a picture, and one with a scheme that
  // is refused at once. Both must keep the same timing.
  for (std::string url : {"file://" + (dir / "photo.png").string(), std::string("gopher://x")}) {
    SCOPED_TRACE(url);
    auto r = WebRequest::Get(url, WebContent::Texture);
    int completedIn = -1;
    // Registered before Send so that the completion cannot be missed. If it is never called,
    // completedIn stays -1 and the check at the end fails.
    r->OnCompleted([&](AsyncOperation&) { completedIn = static_cast<int>(engine.frameCount()); });
    engine.Frame();
    r->Send();
    EXPECT_FALSE(r->isDone());
    int sentIn = static_cast<int>(engine.frameCount());
    engine.Frame();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(completedIn, sentIn + 1);
  }
}

TEST_F(WebRequestTest, BodiesDecodeAsTextureAudioClipAndBundle) {
  auto picture = WebRequest::Get(http.Url("/photo.png"), WebContent::Texture);
  auto song = WebRequest::Get(http.Url("/tone.wav"), WebContent::AudioClip);
  auto notPicture = WebRequest::Get(http.Url("/file.bin"), WebContent::Texture);
  auto notSong = WebRequest::Get(http.Url("/file.bin"), WebContent::AudioClip);
  auto bundle = WebRequest::Get(http.Url("/template.zip"), WebContent::Bundle);
  auto notBundle = WebRequest::Get(http.Url("/file.bin"), WebContent::Bundle);
  // Holds pointers to the request handles, so the loops below work on the handles themselves and
  // copy none.
  const auto all = {&picture, &song, &notPicture, &notSong, &bundle, &notBundle};
  // All are sent before any is waited for, so the requests overlap; frames run for the first one
  // also move the others along.
  for (auto* r : all) (*r)->Send();
  for (auto* r : all) Run(**r);
  ASSERT_EQ(bundle->result(), WebResult::Success) << bundle->error();
  ASSERT_TRUE(bundle->bundle());
  EXPECT_EQ(bundle->bundle()->name(), "web");
  EXPECT_EQ(notBundle->result(), WebResult::DataProcessingError);
  // The body behind /file.bin is plain letters, which is neither an archive nor a picture nor a
  // sound, so the transfer succeeds and only the decoding fails.
  EXPECT_NE(notBundle->error().find("not a zip archive"), std::string::npos) << notBundle->error();
  EXPECT_FALSE(notBundle->bundle());
  ASSERT_EQ(picture->result(), WebResult::Success) << picture->error();
  ASSERT_TRUE(picture->texture());
  EXPECT_EQ(picture->texture()->width(), 40);
  EXPECT_EQ(picture->texture()->height(), 30);
  ASSERT_EQ(song->result(), WebResult::Success) << song->error();
  ASSERT_TRUE(song->audioClip());
  // The tone has 4800 frames at 48000 a second, which is 0.1 s.
  EXPECT_NEAR(song->audioClip()->length(), 0.1f, 0.01f);
  EXPECT_EQ(notPicture->result(), WebResult::DataProcessingError);
  EXPECT_FALSE(notPicture->texture());
  EXPECT_EQ(notSong->result(), WebResult::DataProcessingError);
  EXPECT_TRUE(Leftovers().empty()) << "the clip's downloaded file is removed once decoded";
}

}  // namespace
}  // namespace engine
