#pragma once
// A web request: one GET of a file:// or http(s):// address, tracked by the
// engine and polled once per frame; it never completes in the frame that sends
// it. The body is kept as bytes, saved to a file, or decoded into a texture,
// an audio clip or a template bundle.
//
// file:// takes everything after the prefix as the path, literally: no
// decoding of "%41", no cutting at "#" or "?". http(s) runs on libcurl's
// multi interface with TLS verified, redirects only to http(s), the received
// bytes capped and a stall timing out. A saved file is written under a
// temporary name in the cache folder and replaces its target only on success.
// A request whose owner is destroyed, or that is dropped while running, is
// aborted and its partial file removed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/Bundle.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class TextureAsset;
class AudioClipAsset;

enum class WebResult {
  InProgress,
  Success,
  ConnectionError,      // the address could not be read: no connection, refused, timed out, aborted, no file
  ProtocolError,        // the server answered with an HTTP error status
  DataProcessingError,  // the body arrived but could not be taken as asked (too large, not a picture, ...)
};
const char* ToString(WebResult r);

// What the body becomes when the request succeeds.
enum class WebContent { Bytes, Texture, AudioClip, Bundle };

struct WebRequestOptions {
  // Save the body to this file (replaced only on success) instead of keeping it.
  std::string downloadPath;
  // The whole request; 0: no limit.
  double timeoutSeconds = 0;
  // No bytes received for this long ends the request as timed out.
  double stallSeconds = 30;
  // A body larger than this is refused.
  uint64_t maxBytes = 512ull * 1024 * 1024;
  // Texture content: the longest side kept (larger pictures are scaled down); 0: as decoded.
  int maxTextureSide = 0;
  BundleLimits bundleLimits;  // Bundle content
};

class WebRequest : public AsyncOperation {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url, WebContent content = WebContent::Bytes);
  ~WebRequest() override;

  WebRequestOptions options;  // set before Send

  // Starts the request and has the engine poll it. With an owner, the request
  // is aborted when the owner is destroyed. Sending twice does nothing.
  void Send(Component* owner = nullptr);
  // Ends a running request as a connection error; its partial file is removed.
  void Abort();

  const std::string& url() const { return url_; }
  WebContent content() const { return content_; }
  WebResult result() const { return result_; }
  // The final HTTP status; 0 for file:// and when no answer came.
  long responseCode() const { return responseCode_; }
  // 0 to 1; rises with the bytes received even when the size is unknown.
  float downloadProgress() const { return progress(); }
  uint64_t downloadedBytes() const { return received_; }

  // Bytes content (empty when the body was saved to a file).
  const std::vector<uint8_t>& bytes() const { return body_; }
  std::string text() const { return std::string(body_.begin(), body_.end()); }
  std::shared_ptr<TextureAsset> texture() const { return texture_; }
  std::shared_ptr<AudioClipAsset> audioClip() const { return clip_; }
  std::shared_ptr<Bundle> bundle() const { return bundle_; }

  void Poll() override;
  void Join() override;

  struct Transfer;  // the http transfer, in WebRequest.cpp
  struct Background;

 private:
  WebRequest(std::string url, WebContent content);
  void StartFile();
  void StartHttp();
  void FinishTransfer(int curlCode);
  void StartDecode(std::string path);
  void Fail(WebResult result, std::string error);
  void Succeed();
  void Discard();

  std::string url_;
  WebContent content_;
  WebResult result_ = WebResult::InProgress;
  long responseCode_ = 0;
  uint64_t received_ = 0;
  bool sent_ = false;
  bool finished_ = false;  // the outcome is known; the next poll completes it
  std::string pendingError_;
  Ref<Component> owner_;
  bool hasOwner_ = false;

  std::vector<uint8_t> body_;
  std::shared_ptr<TextureAsset> texture_;
  std::shared_ptr<AudioClipAsset> clip_;
  std::shared_ptr<Bundle> bundle_;

  std::unique_ptr<Transfer> transfer_;
  std::unique_ptr<Background> background_;
};

// The folder that holds partial downloads: the run's cache folder, else the
// per-user one (engine/core/CacheFolder.h).
std::string DownloadFolder();

}  // namespace engine
