/*
 * Fetches a file or an HTTP address in the background and turns the body into bytes, a texture, an
 * audio clip or a bundle. Send picks the route: a file is read and decoded in one worker job,
 * while HTTP runs through curl as a Transfer and may then need a Background job for decoding. Poll
 * drives both on the main thread until finished_ is set, then calls Complete. Workers use copies
 * of their inputs and hand back an Outcome, so they never touch the request.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/assets/TextureLoader.h"
#include "engine/bundle/Bundle.h"
#include "engine/core/Application.h"
#include "engine/core/CacheFolder.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/audio/AudioClipAsset.h"
#include "engine/assets/TextureAsset.h"
#include "engine/util/NumberText.h"

namespace fs = std::filesystem;

namespace engine {

const char* ToString(WebResult r) {
  switch (r) {
    case WebResult::InProgress: return "InProgress";
    case WebResult::Success: return "Success";
    case WebResult::ConnectionError: return "ConnectionError";
    case WebResult::ProtocolError: return "ProtocolError";
    case WebResult::DataProcessingError: return "DataProcessingError";
  }
  return "?";
}

std::string DownloadFolder() {
  const std::string& cache = Application::temporaryCachePath();
  if (cache.empty()) {
    try {
      return PerUserCacheFolder().string();
    } catch (const std::runtime_error& e) {
      throw EngineError("IOException", e.what());
    }
  }
  std::error_code ec;
  // A failure is ignored here; it shows when MakePartialFile cannot create its file in the folder.
  fs::create_directories(cache, ec);
  return cache;
}

namespace {

constexpr const char kFileScheme[] = "file://";

// Folds the case of `s` alone, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

std::string LastSegment(const std::string& url) {
  auto slash = url.find_last_of('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::string SizeText(uint64_t bytes) {
  // Whole mebibytes are shortened and other sizes stay exact: 2097152 gives "2 MiB", 1500000 gives
  // "1500000 bytes".
  if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// A fresh, empty partial file in the download folder; its name is returned.
std::string MakePartialFile() {
  // The writer's pid in the name lets the start-up sweep tell a crashed
  // run's leftovers from a live run's download.
  const std::string folder = DownloadFolder();
  std::string pattern = folder + "/download-" + std::to_string(::getpid()) + "-XXXXXX.part";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkstemps overwrites the X's in place, hence the writable copy; 5 is the length of the ".part"
  // suffix it must leave alone.
  int fd = ::mkstemps(buf.data(), 5);
  if (fd < 0) throw EngineError("IOException", "cannot make a file in " + folder + ": " + std::strerror(errno));
  ::close(fd);
  return buf.data();
}

void RemoveQuietly(const std::string& path) {
  if (path.empty()) return;
  // The error-code form does not throw for a failed removal, which matters because destructors
  // call this.
  std::error_code ec;
  fs::remove(path, ec);
}

// Moves a finished partial file over its target: a rename where both lie on
// one file system, else a copy beside the target renamed into place, so the
// target is never seen half written.
void ReplaceTarget(const std::string& partial, const std::string& target) {
  std::error_code ec;
  fs::rename(partial, target, ec);
  if (!ec) return;
  // Other errors would defeat a copy as well. The partial file is then left for the caller to
  // remove.
  if (ec != std::errc::cross_device_link)
    throw EngineError("IOException", "cannot write " + target + ": " + ec.message());
  std::string beside = target + ".part";
  fs::copy_file(partial, beside, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(beside, target, ec);
  // RemoveQuietly has an error code of its own, so `ec` still tells how the copy and the rename
  // went.
  RemoveQuietly(partial);
  if (ec) {
    RemoveQuietly(beside);
    throw EngineError("IOException", "cannot write " + target + ": " + ec.message());
  }
}

// One curl multi handle for the process's requests, driven from the main
// thread by the requests' polls, at most once per frame.
class CurlMulti {
 public:
  static std::shared_ptr<CurlMulti> Shared() {
    // A weak pointer, so the multi handle lives as long as some Transfer holds it and is made anew
    // for the next one.
    static std::weak_ptr<CurlMulti> shared;
    auto m = shared.lock();
    if (!m) {
      m = std::shared_ptr<CurlMulti>(new CurlMulti());
      shared = m;
    }
    return m;
  }
  ~CurlMulti() { curl_multi_cleanup(multi_); }

  CURLM* handle() const { return multi_; }
  void Pump() {
    Engine* e = Engine::TryGet();
    int64_t frame = e ? e->frameCount() : -1;
    // The first poll of a frame moves every transfer on, so further polls in that frame have
    // nothing to do. Without an engine each call pumps.
    if (e && frame == lastFrame_) return;
    lastFrame_ = frame;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // The finished handle may belong to a different request from the one polling, so its result
      // is kept until its own request asks.
      done_[msg->easy_handle] = msg->data.result;
    }
  }
  // The handle's outcome once it has finished.
  bool Finished(CURL* easy, CURLcode& code) {
    auto it = done_.find(easy);
    if (it == done_.end()) return false;
    code = it->second;
    done_.erase(it);
    return true;
  }
  void Remove(CURL* easy) {
    curl_multi_remove_handle(multi_, easy);
    // curl may reuse the address for a later handle, which would otherwise pick up this one's old
    // result.
    done_.erase(easy);
  }

 private:
  CurlMulti() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }
  CURLM* multi_;
  int64_t lastFrame_ = -2;
  std::map<CURL*, CURLcode> done_;
};

using Clock = std::chrono::steady_clock;

// What background work hands back to the main thread.
struct Outcome {
  WebResult result = WebResult::Success;
  std::string error;
  std::vector<uint8_t> body;
  std::shared_ptr<TextureAsset> texture;
  std::shared_ptr<AudioClipAsset> clip;
  std::shared_ptr<Bundle> bundle;
};

// Turns a body (in memory, or in `path` when the bytes are empty) into the
// asked content; a failure is a data processing error.
void Decode(WebContent content, const std::string& name, std::vector<uint8_t> bytes, const std::string& path,
            const WebRequestOptions& options, Outcome& out) {
  // Poll calls job.get() outside its try block, so a decoding exception has to become an Outcome
  // here rather than travel through the future.
  try {
    switch (content) {
      case WebContent::Bytes: out.body = std::move(bytes); break;
      case WebContent::Texture:
        out.texture = std::make_shared<TextureAsset>(TextureLoader::LoadFromMemory(bytes, name, options.maxTextureSide));
        break;
      // Clips load from a path, not from bytes, which is why StartHttp sends audio to a partial
      // file.
      case WebContent::AudioClip: out.clip = AudioClipAsset::FromFile(path); break;
      case WebContent::Bundle:
        out.bundle = bytes.empty() && !path.empty() ? Bundle::Open(path, options.bundleLimits)
                                                    : Bundle::OpenMemory(bytes, name, options.bundleLimits);
        break;
    }
  } catch (const std::exception& e) {
    out.result = WebResult::DataProcessingError;
    out.error = e.what();
  }
}

}  // namespace

struct WebRequest::Background {
  std::future<Outcome> job;
  std::string partial;  // a file the job writes; removed unless taken
  bool decoding = false;

  ~Background() {
    // The job may still be writing the partial file, so it must end before the removal. Dropping a
    // request can therefore block until its worker is done.
    if (job.valid()) job.wait();
    RemoveQuietly(partial);
  }
};

struct WebRequest::Transfer {
  std::shared_ptr<CurlMulti> multi = CurlMulti::Shared();
  CURL* easy = curl_easy_init();
  // A plain pointer is enough, because the request owns the transfer and outlives it.
  WebRequest* request = nullptr;
  FILE* file = nullptr;
  std::string partial;
  uint64_t contentLength = 0;
  bool tooLarge = false;
  std::string statusLine;
  // curl writes here for as long as the handle exists. The Transfer stays at one heap address,
  // even when its unique_ptr is moved.
  char errors[CURL_ERROR_SIZE] = {};
  Clock::time_point lastActivity = Clock::now();

  ~Transfer() {
    if (easy) {
      // curl wants an easy handle taken off its multi before cleanup. Members are destroyed after
      // this body, so `multi` is still alive.
      multi->Remove(easy);
      curl_easy_cleanup(easy);
    }
    CloseFile();
    RemoveQuietly(partial);
  }
  void CloseFile() {
    if (file) std::fclose(file);
    file = nullptr;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    t->lastActivity = Clock::now();
    WebRequest& r = *t->request;
    // Checked before storing, so the limit is never passed: with a limit of 100 and 90 received, a
    // chunk of 20 is refused whole. tooLarge lets FinishTransfer tell this from a failed disk
    // write, which curl reports with the same code.
    if (r.received_ + n > r.options.maxBytes) {
      t->tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    if (t->file) {
      if (std::fwrite(data, 1, n, t->file) != n) return 0;
    } else {
      r.body_.insert(r.body_.end(), data, data + n);
    }
    r.received_ += n;
    return n;
  }
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    t->lastActivity = Clock::now();
    std::string line(data, n);
    // Each response in a redirect chain has its own status line; overwriting leaves that of the
    // last one.
    if (line.rfind("HTTP/", 0) == 0) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
      t->statusLine = line;
    }
    return n;
  }
};

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebContent content) {
  // Send calls shared_from_this, so the request must belong to a shared_ptr from the start.
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), content));
}

WebRequest::WebRequest(std::string url, WebContent content) : url_(std::move(url)), content_(content) {}

WebRequest::~WebRequest() { Discard(); }

void WebRequest::Discard() {
  transfer_.reset();
  background_.reset();
}

void WebRequest::Send(Component* owner) {
  if (sent_) return;
  sent_ = true;
  if (owner) {
    owner_ = owner;
    // Remembers that an owner was given; an empty owner_ alone could not tell Poll a destroyed
    // owner from none at all.
    hasOwner_ = true;
  }
  Engine& engine = Engine::Get();
  options.bundleLimits = Bundle::Resolved(options.bundleLimits);  // on this thread: it reads the screen
  // A failure to start, such as no room for a partial file, becomes a failed request instead of an
  // exception for the caller.
  try {
    if (StartsWithNoCase(url_, kFileScheme)) StartFile();
    else if (StartsWithNoCase(url_, "http://") || StartsWithNoCase(url_, "https://")) StartHttp();
    else Fail(WebResult::ConnectionError, "unsupported address (only file://, http:// and https://): " + url_);
  } catch (const std::exception& e) {
    Fail(WebResult::ConnectionError, e.what());
  }
  // Even a request that failed at once completes on a later frame.
  engine.Track(shared_from_this());
}

void WebRequest::StartFile() {
  // Everything after the scheme is the path, taken literally.
  std::string path = url_.substr(std::strlen(kFileScheme));
  background_ = std::make_unique<Background>();
  std::string partial;
  // Background knows the file before the job starts, so its destructor removes it unless Poll
  // moves it to the target first.
  if (!options.downloadPath.empty()) partial = background_->partial = MakePartialFile();
  background_->job = std::async(std::launch::async, [path, partial, content = content_, options = options,
                                                     name = LastSegment(path)] {
    Outcome out;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      out.result = WebResult::ConnectionError;
      out.error = "cannot read '" + path + "': " + (fs::exists(path, ec) ? "not a file" : "no such file");
      return out;
    }
    uint64_t size = fs::file_size(path, ec);
    // Tested before reading, so an oversized file is never loaded into memory.
    if (!ec && size > options.maxBytes) {
      out.result = WebResult::DataProcessingError;
      out.error = "'" + path + "' is larger than " + SizeText(options.maxBytes);
      return out;
    }
    if (!partial.empty()) {
      fs::copy_file(path, partial, fs::copy_options::overwrite_existing, ec);
      if (ec) {
        out.result = WebResult::ConnectionError;
        out.error = "cannot copy '" + path + "': " + ec.message();
      }
      return out;  // saved undecoded
    }
    std::vector<uint8_t> bytes;
    // Audio and bundles are opened by path in Decode, so their bytes stay empty.
    if (content != WebContent::AudioClip && content != WebContent::Bundle) {
      std::ifstream in(path, std::ios::binary);
      bytes.resize(size);
      if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        out.result = WebResult::ConnectionError;
        out.error = "cannot read '" + path + "'";
        return out;
      }
    }
    Decode(content, name, std::move(bytes), path, options, out);
    return out;
  });
}

void WebRequest::StartHttp() {
  auto t = std::make_unique<Transfer>();
  t->request = this;
  if (!t->easy) throw EngineError("Exception", "cannot start a transfer");
  // A body saved as a file, or decoded from one, goes to a partial file first.
  if (!options.downloadPath.empty() || content_ == WebContent::AudioClip) {
    t->partial = MakePartialFile();
    t->file = std::fopen(t->partial.c_str(), "wb");
    if (!t->file) throw EngineError("IOException", "cannot write " + t->partial);
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for its timeouts, which do not mix with threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // what arrives is counted after decompression
  curl_easy_setopt(e, CURLOPT_USERAGENT, "quib");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errors);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  // Stops early when the server announces too large a length; OnBody covers bodies with no length
  // or that grow when decompressed.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  // stallSeconds limits the connection phase here and the silence between data in Poll, while
  // timeoutSeconds limits the whole transfer. Zero or less sets no such limit.
  if (options.stallSeconds > 0)
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.stallSeconds * 1000));
  if (options.timeoutSeconds > 0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
  if (CURLMcode mc = curl_multi_add_handle(t->multi->handle(), e); mc != CURLM_OK)
    throw EngineError("Exception", std::string("cannot start a transfer: ") + curl_multi_strerror(mc));
  // Stored once fully started. An exception before this point destroys `t`, which frees the handle
  // and removes the partial file.
  transfer_ = std::move(t);
}

void WebRequest::Abort() {
  if (isDone()) return;
  Fail(WebResult::ConnectionError, "Request aborted");
  // Makes a later Send do nothing when the request is aborted before it was sent.
  sent_ = true;
  Complete(pendingError_);
}

// Records the outcome without completing the request; Poll or Abort does that. Discard destroys
// the Transfer and Background, so callers must not use references to them afterwards. The error is
// taken by value because it may come from the transfer's own buffer.
void WebRequest::Fail(WebResult result, std::string error) {
  Discard();
  body_.clear();
  result_ = result;
  pendingError_ = std::move(error);
  finished_ = true;
}

void WebRequest::Succeed() {
  result_ = WebResult::Success;
  finished_ = true;
}

void WebRequest::Join() {
  // Waits for the worker alone: an HTTP transfer is not waited for, and the result is still taken
  // by the next Poll.
  if (background_ && background_->job.valid()) background_->job.wait();
}

void WebRequest::Poll() {
  if (!finished_ && hasOwner_ && !owner_) Fail(WebResult::ConnectionError, "Request aborted: its owner was destroyed");
  // The stages follow on within one call: a transfer that ends here may start a decode, which the
  // next block looks at, and a finished request reaches Complete below.
  if (!finished_ && transfer_) {
    Transfer& t = *transfer_;
    t.multi->Pump();
    CURLcode code;
    if (t.multi->Finished(t.easy, code)) {
      FinishTransfer(code);
    } else if (options.stallSeconds > 0 &&
               std::chrono::duration<double>(Clock::now() - t.lastActivity).count() > options.stallSeconds) {
      // Read before Fail, which frees the handle.
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &responseCode_);
      Fail(WebResult::ConnectionError, "Request timeout: nothing received for " + ToText(options.stallSeconds) + " s");
    } else {
      curl_off_t length = -1;
      curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      // The received count is after decompression and can exceed the announced length, hence the
      // cap at 0.99. Without a length, 256 KiB received gives 0.99 / 2 = 0.495.
      double r = static_cast<double>(received_);
      // Without a length, progress still rises with every byte and stays below 1.
      double p = length > 0 ? std::min(r / static_cast<double>(length), 0.99) : 0.99 * r / (r + 256.0 * 1024.0);
      SetProgress(static_cast<float>(p));
    }
  }
  if (!finished_ && background_) {
    auto& job = background_->job;
    // A wait of zero seconds asks whether the job is done without holding up the frame.
    if (job.valid() && job.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      Outcome out = job.get();
      if (out.result != WebResult::Success) {
        Fail(out.result, out.error);
      } else {
        try {
          if (!background_->partial.empty()) {
            ReplaceTarget(background_->partial, options.downloadPath);
            background_->partial.clear();
          }
          body_ = std::move(out.body);
          received_ = std::max<uint64_t>(received_, body_.size());
          texture_ = std::move(out.texture);
          clip_ = std::move(out.clip);
          bundle_ = std::move(out.bundle);
          background_.reset();
          Succeed();
        } catch (const std::exception& e) {
          Fail(WebResult::ConnectionError, e.what());
        }
      }
    }
  }
  if (finished_) Complete(pendingError_);
}

void WebRequest::FinishTransfer(int curlCode) {
  Transfer& t = *transfer_;
  // Closing flushes the last buffered bytes, which must be on disk before the file is renamed or
  // decoded.
  t.CloseFile();
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &responseCode_);
  auto code = static_cast<CURLcode>(curlCode);
  if (code != CURLE_OK) {
    // Tested first, because stopping in OnBody reaches this point as an ordinary write error.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      Fail(WebResult::DataProcessingError, "the response is larger than " + SizeText(options.maxBytes));
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && responseCode_ >= 300 && responseCode_ < 400) {
      char* target = nullptr;
      curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &target);
      Fail(WebResult::ConnectionError,
           std::string("redirect refused (only http and https are followed)") + (target ? std::string(": ") + target : ""));
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      Fail(WebResult::ConnectionError, std::string("Request timeout: ") + (t.errors[0] ? t.errors : curl_easy_strerror(code)));
    } else {
      Fail(WebResult::ConnectionError, t.errors[0] ? t.errors : curl_easy_strerror(code));
    }
    return;
  }
  // curl counts a 404 as a completed transfer, so the status is checked separately. Fail then
  // drops the error page's body.
  if (responseCode_ < 200 || responseCode_ >= 300) {
    Fail(WebResult::ProtocolError,
         t.statusLine.empty() ? "HTTP status " + std::to_string(responseCode_) : t.statusLine);
    return;
  }
  std::string partial = std::move(t.partial);
  // The name must leave the Transfer before the reset, or its destructor would delete the file. A
  // moved-from string may still hold text, hence the clear.
  t.partial.clear();
  transfer_.reset();
  if (!options.downloadPath.empty()) {
    try {
      ReplaceTarget(partial, options.downloadPath);
    } catch (const std::exception& e) {
      RemoveQuietly(partial);
      Fail(WebResult::ConnectionError, e.what());
      return;
    }
    Succeed();  // saved undecoded
    return;
  }
  // OnBody has already put the bytes in body_, so there is nothing to decode.
  if (content_ == WebContent::Bytes) {
    Succeed();
    return;
  }
  StartDecode(partial);
}

// Decodes the received body on a worker; the poll of a later frame takes it.
void WebRequest::StartDecode(std::string path) {
  background_ = std::make_unique<Background>();
  background_->decoding = true;
  std::string temp = path;  // a partial file the decode reads, removed after
  background_->job = std::async(std::launch::async, [content = content_, name = LastSegment(url_),
                                                     bytes = std::move(body_), path, options = options] {
    Outcome out;
    Decode(content, name, bytes, path, options, out);
    // Background is not told of this file, so the worker removes it, whether or not decoding
    // worked. For content held in memory the path is empty and nothing happens.
    RemoveQuietly(path);
    return out;
  });
  body_.clear();
}

}  // namespace engine
