/*
 * An ad here is created with its placement id, given handlers, loaded, shown and finally disposed.
 * Loading and showing return at once, and the handlers are called from later SDK steps, so they
 * can still be attached right after LoadAd.
 */
#pragma once
// Network B's SDK stand-in: initialisation, the test device, the
// interstitial registered with a scene object and the 50-point banner.
// Only what the ad handlers use.

#include <string>

#include "platform/ads/AdSdk.h"

namespace platform::ads::b {

class AudienceNetworkAds {
 public:
  static void Initialize();
};

class AdSettings {
 public:
  static void AddTestDevice(const std::string& deviceId);
};

class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string placementId);
  // Only stores the name; callbacks are delivered whether or not this was called.
  void Register(const std::string& objectName) { registeredWith_ = objectName; }
  const std::string& registeredWith() const { return registeredWith_; }
  void LoadAd();
  bool Show();
  // Drops callbacks still queued and makes IsLoaded false; a second call does nothing.
  void Dispose() { Kill(); }

  Callback<> InterstitialAdDidLoad;
  Callback<const std::string&> InterstitialAdDidFailWithError;
  Callback<> InterstitialAdWillLogImpression, InterstitialAdDidClick, InterstitialAdDidClose,
      InterstitialAdActivityDestroyed;

 private:
  void Finish(ShowOutcome o) override;
  std::string registeredWith_;
};

enum class AdSize { BannerHeight50 };
enum class AdPosition { Bottom };

class AdView : public AdObject {
 public:
  AdView(std::string placementId, AdSize size);
  void Register(const std::string& objectName) { registeredWith_ = objectName; }
  void LoadAd();
  void Show(AdPosition position);
  // Set by Show rather than by a load, and false again after Dispose, which leaves shown_ itself
  // unchanged.
  bool IsShown() const { return shown_ && !destroyed(); }
  void Dispose() { Kill(); }

  Callback<> AdViewDidLoad;
  Callback<const std::string&> AdViewDidFailWithError;
  Callback<> AdViewWillLogImpression, AdViewDidClick;

 private:
  std::string registeredWith_;
  bool shown_ = false;
};

}  // namespace platform::ads::b
