#pragma once
// The two ad networks' SDKs as one run sees them: the outcome policy per
// network and format, the callbacks waiting for their frame, the full-screen
// ad waiting for the driver, and what the front end is told. Callbacks are
// delivered by Step, once a frame on the main thread, never inside the call
// that caused them. The current one while it lives; ads made without one
// raise std::logic_error.

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdPolicy.h"

namespace platform::ads {

// One SDK action ("load", "show", "destroy", "initialize") or one delivered
// callback ("loaded", "failed", "rewarded", "closed", ...).
struct AdReport {
  std::string ad;
  Network network = Network::A;
  std::string format;  // empty for the SDK's own initialisation
  std::string unit;
  std::string message;                   // failures
  std::vector<std::string> testDevices;  // loads
};

using AdObserver = std::function<void(const AdReport&)>;

// A list of handlers attached to one SDK callback, as an SDK's events are:
// attaching twice calls twice.
template <class... A>
class Callback {
 public:
  void operator+=(std::function<void(A...)> f) { fns_.push_back(std::move(f)); }
  size_t Count() const { return fns_.size(); }
  void Raise(A... a) const {
    auto snapshot = fns_;
    for (auto& f : snapshot) f(a...);
  }

 private:
  std::vector<std::function<void(A...)>> fns_;
};

enum class Drive { Watch, Close, Destroy };

class AdSdk {
 public:
  AdSdk();
  ~AdSdk();
  AdSdk(const AdSdk&) = delete;
  AdSdk& operator=(const AdSdk&) = delete;

  static AdSdk* Current();
  static AdSdk& Checked();

  void SetPolicy(Network n, Format f, AdPolicy p) { policies_[Key(n, f)] = p; }
  // "A.rewarded", "fill:3,manual"; std::invalid_argument naming the fault.
  void SetPolicy(const std::string& key, const std::string& policy);
  AdPolicy Policy(Network n, Format f) const;
  void SetObserver(AdObserver o) { observer_ = std::move(o); }

  // Delivers what is due; once a frame, first in the frame.
  void Step();
  uint64_t Steps() const { return steps_; }
  size_t Pending() const { return queue_.size(); }

  // Ends the manual ad on show at the next step. False, with the reason, when
  // none waits or its network cannot end that way.
  bool DriveShown(Drive d, std::string& why);
  bool Waiting() const;

  // --- used by the ads ---
  void Report(AdReport r);
  // Runs `fn` at the step `frames` steps from now, unless `alive` has expired.
  void Later(int frames, std::weak_ptr<const void> alive, std::function<void()> fn);
  // A token that lasts as long as the SDK, for callbacks of the SDK itself.
  std::weak_ptr<const void> Lifetime() const { return lifetime_; }
  struct ManualAd {
    Network network;
    std::weak_ptr<const void> alive;
    std::function<void(ShowOutcome)> finish;
  };
  void WaitForDriver(ManualAd ad) { manual_ = std::move(ad); }
  // The shared object of network A's rewarded video, made on first use.
  std::shared_ptr<void>& SharedSlot(const std::string& name) { return shared_[name]; }

 private:
  static int Key(Network n, Format f) { return static_cast<int>(n) * 3 + static_cast<int>(f); }
  struct Due {
    uint64_t step;
    std::weak_ptr<const void> alive;
    std::function<void()> fn;
  };
  std::map<int, AdPolicy> policies_;
  AdObserver observer_;
  std::vector<Due> queue_;
  uint64_t steps_ = 0;
  std::optional<ManualAd> manual_;
  std::map<std::string, std::shared_ptr<void>> shared_;
  AdSdk* previous_ = nullptr;
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

// What every ad of a stand-in shares: its network, format and unit id, the
// reports, and callbacks that stop once it is destroyed. Made with
// std::make_shared, an ad stays alive through its own callback even when a
// handler lets go of it there.
class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  Network network() const { return network_; }
  const std::string& unit() const { return unit_; }
  bool destroyed() const { return !alive_; }

 protected:
  AdObject(Network n, Format f, std::string unit);
  ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  void Report(const std::string& what, const std::string& message = {}, std::vector<std::string> devices = {});
  void Later(int frames, std::function<void()> fn);
  // Reported "destroy"; nothing of it is delivered after.
  void Kill();
  template <class... A, class... V>
  void Deliver(const char* name, const Callback<A...>& cb, V&&... v) {
    Report(name, MessageOf(v...));
    cb.Raise(std::forward<V>(v)...);
  }

  AdSdk& sdk_;
  Network network_;
  Format format_;
  std::string unit_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

 private:
  static std::string MessageOf() { return {}; }
  static std::string MessageOf(const std::string& m) { return m; }
};

// Network A's interstitial and rewarded video and network B's interstitial:
// loaded by the policy, shown once, ended by the policy or the driver.
class FullScreenAd : public AdObject {
 public:
  bool IsLoaded() const { return loaded_ && alive_; }

 protected:
  using AdObject::AdObject;
  void StartLoad(std::vector<std::string> devices, std::function<void()> loaded,
                 std::function<void(const std::string&)> failed);
  // False (and nothing shown) when not loaded or the policy fails the show.
  bool StartShow(std::function<void()> opened);
  virtual void Finish(ShowOutcome outcome) = 0;

  bool loaded_ = false;
  bool loading_ = false;
};

}  // namespace platform::ads
