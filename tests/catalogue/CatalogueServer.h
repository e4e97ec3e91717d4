#pragma once
// The catalogue's web side for one test, on 127.0.0.1 and a free port: a
// template bundle and a thumbnail, and by path every bad answer a server can
// give. Every request is logged on arrival, so a test can count them. Once
// `healed` is set, every bundle path serves the good bundle.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/PhotoFiles.h"
#include "tests/support/ZipFiles.h"

namespace quibtest {

class CatalogueServer {
 public:
  CatalogueServer() {
    auto& s = http_.server;
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard<std::mutex> lock(mutex_);
      asked_.push_back(req.path + (req.params.empty() ? "" : "?"));
      return httplib::Server::HandlerResponse::Unhandled;
    });
    s.Get(R"(/good/.*)", [this](const httplib::Request&, httplib::Response& res) { Good(res); });
    // Half the body, a pause long enough for many frames, then the rest.
    s.Get(R"(/slow/.*)", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(bundle.size(), "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 const size_t half = bundle.size() / 2;
                                 if (offset == half) http_.Nap(std::chrono::milliseconds(400));
                                 const size_t end = offset < half ? half : bundle.size();
                                 return sink.write(bundle.data() + offset, end - offset);
                               });
    });
    s.Get(R"(/unsized/.*)", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        if (offset >= bundle.size()) {
          sink.done();
          return true;
        }
        http_.Nap(std::chrono::milliseconds(20));
        return sink.write(bundle.data() + offset, std::min<size_t>(512, bundle.size() - offset));
      });
    });
    Bad("/stall", [this](httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) return sink.write("PK", 2);
        http_.Nap(std::chrono::seconds(20));
        return false;
      });
    });
    Bad("/404", [](httplib::Response& res) {
      res.status = 404;
      res.set_content("<html><body><h1>Not Found</h1></body></html>", "text/html");
    });
    Bad("/500", [](httplib::Response& res) {
      res.status = 500;
      res.set_content("<html><body><h1>Internal Server Error</h1></body></html>", "text/html");
    });
    // Claims more than it sends, then closes.
    Bad("/truncated", [this](httplib::Response& res) {
      res.set_content_provider(bundle.size() * 2, "application/zip",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;
                                 return sink.write(bundle.data(), bundle.size());
                               });
    });
    Bad("/notzip", [](httplib::Response& res) { res.set_content("just some text, no archive", "application/zip"); });
    Bad("/dotdot", [](httplib::Response& res) {
      Zip(res, {{"manifest.json", Manifest()}, {"a.prefab.json", R"({"name": "A"})"}, {"../evil.txt", "x"}});
    });
    Bad("/absolute", [](httplib::Response& res) {
      Zip(res, {{"manifest.json", Manifest()}, {"a.prefab.json", R"({"name": "A"})"}, {"/tmp/evil.txt", "x"}});
    });
    // A real bundle, larger than a download may be.
    Bad("/oversized", [](httplib::Response& res) {
      Zip(res, {{"manifest.json", Manifest()}, {"a.prefab.json", R"({"name": "A"})"},
                {"padding.bin", std::string(64 * 1024, 'p'), false}});
    });
    Bad("/redirect", [](httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    s.Get(R"(/thumbs/(.*))", [](const httplib::Request&, httplib::Response& res) {
      auto png = quib::test::EncodePhoto(quib::test::Quadrants(40, 30), quib::test::PhotoFormat::Png);
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    s.Get(R"(/missing/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>gone</html>", "text/html");
    });
  }

  std::string Url(const std::string& path) const { return http_.Url(path); }
  // Requests for `path` so far (a query shows as a trailing "?").
  size_t Asked(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::count(asked_.begin(), asked_.end(), path);
  }
  size_t AskedAll() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_.size();
  }

  static std::string Manifest() { return R"({"format": 1, "name": "web", "objects": {"Template": "a.prefab.json"}})"; }

  std::string bundle = MakeBundle();
  std::atomic<bool> healed{false};

 private:
  static std::string MakeBundle() {
    // Stored, not deflated, so the size is known and the halves are real bytes.
    auto zip = quib::test::MakeZip({{"manifest.json", Manifest(), false},
                                    {"a.prefab.json", R"({"name": "Template"})", false},
                                    {"filler.bin", std::string(8 * 1024, 'f'), false}});
    return std::string(zip.begin(), zip.end());
  }
  static void Zip(httplib::Response& res, const std::vector<quib::test::ZipEntry>& entries) {
    auto zip = quib::test::MakeZip(entries);
    res.set_content(std::string(zip.begin(), zip.end()), "application/zip");
  }
  void Good(httplib::Response& res) const { res.set_content(bundle, "application/octet-stream"); }
  template <class F>
  void Bad(const std::string& path, F serve) {
    http_.server.Get(path, [this, serve](const httplib::Request&, httplib::Response& res) {
      if (healed)
        Good(res);
      else
        serve(res);
    });
  }

  mutable std::mutex mutex_;
  std::vector<std::string> asked_;
  engine::test::LoopbackServer http_;  // last: stopped before what its handlers use goes
};

}  // namespace quibtest
