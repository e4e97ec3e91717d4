/*
 * Runs simulated ads on a step counter: loading or showing an ad puts callbacks in queue_, and
 * Step calls them once their step comes. AdObject ties each callback to its alive_ token, so Kill
 * silences what is still queued. FullScreenAd adds the load and show cycle, and hands a manual ad
 * to the SDK, where DriveShown picks its ending. An AdSdk must exist before an ad is made and must
 * outlive it, since ads keep a reference.
 */
#include "platform/ads/AdSdk.h"

#include <stdexcept>

namespace platform::ads {

namespace {
AdSdk* current = nullptr;
}

// Nested instances must end in reverse order, since each destructor puts back the one that was
// current before.
AdSdk::AdSdk() : previous_(current) { current = this; }
AdSdk::~AdSdk() { current = previous_; }

AdSdk* AdSdk::Current() { return current; }

AdSdk& AdSdk::Checked() {
  if (!current) throw std::logic_error("no ad SDK in this run");
  return *current;
}

void AdSdk::SetPolicy(const std::string& key, const std::string& policy) {
  Network n;
  Format f;
  ParseAdKey(key, n, f);
  SetPolicy(n, f, ParseAdPolicy(n, policy));
}

AdPolicy AdSdk::Policy(Network n, Format f) const {
  auto it = policies_.find(Key(n, f));
  return it == policies_.end() ? AdPolicy{} : it->second;
}

void AdSdk::Step() {
  ++steps_;
  // What a callback schedules is due at a later step, so one pass suffices.
  std::vector<Due> due;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->step <= steps_) {
      due.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  // Expiry is tested just before each call, so an ad destroyed by an earlier callback of this pass
  // gets none of its later ones.
  for (auto& d : due)
    if (!d.alive.expired()) d.fn();
}

bool AdSdk::Waiting() const { return manual_ && !manual_->alive.expired(); }

bool AdSdk::DriveShown(Drive d, std::string& why) {
  if (!Waiting()) {
    why = "no ad on show waits for the driver";
    return false;
  }
  if (d == Drive::Destroy && manual_->network == Network::A) {
    why = "network A's ad screen is closed, not destroyed";
    return false;
  }
  ShowOutcome o = d == Drive::Watch   ? ShowOutcome::Watched
                  : d == Drive::Close ? ShowOutcome::ClosedEarly
                                      : ShowOutcome::Destroyed;
  ManualAd ad = std::move(*manual_);
  manual_.reset();
  Later(1, ad.alive, [finish = ad.finish, o] { finish(o); });
  return true;
}

void AdSdk::Report(AdReport r) {
  if (observer_) observer_(r);
}

void AdSdk::Later(int frames, std::weak_ptr<const void> alive, std::function<void()> fn) {
  // At step 5, a delay of 0 or 1 is due at step 6 and a delay of 3 at step 8.
  queue_.push_back({steps_ + static_cast<uint64_t>(frames < 1 ? 1 : frames), std::move(alive), std::move(fn)});
}

AdObject::AdObject(Network n, Format f, std::string unit)
    : sdk_(AdSdk::Checked()), network_(n), format_(f), unit_(std::move(unit)) {}

void AdObject::Report(const std::string& what, const std::string& message, std::vector<std::string> devices) {
  sdk_.Report({what, network_, FormatName(format_), unit_, message, std::move(devices)});
}

void AdObject::Later(int frames, std::function<void()> fn) {
  // This weak pointer expires when alive_ is reset, by Kill or with the ad itself, which is what
  // lets callbacks capture a bare this.
  sdk_.Later(frames, std::weak_ptr<const void>(std::shared_ptr<const void>(alive_)),
             [self = weak_from_this(), fn = std::move(fn)] {
               auto keep = self.lock();
               fn();
             });
}

void AdObject::Kill() {
  if (!alive_) return;
  Report("destroy");
  alive_.reset();
}

void FullScreenAd::StartLoad(std::vector<std::string> devices, std::function<void()> loaded,
                             std::function<void(const std::string&)> failed) {
  Report("load", {}, std::move(devices));
  if (loading_) return;  // joins the request under way
  loading_ = true;
  loaded_ = false;
  AdPolicy p = sdk_.Policy(network_, format_);
  Later(p.frames, [this, p, loaded, failed] {
    loading_ = false;
    loaded_ = p.fill;
    if (p.fill) loaded();
    else failed(p.message);
  });
}

bool FullScreenAd::StartShow(std::function<void()> opened) {
  if (!IsLoaded()) return false;
  // Cleared before the policy is read, so a show failure uses up the ad too and a new load is
  // needed.
  loaded_ = false;  // an ad is shown once
  AdPolicy p = sdk_.Policy(network_, format_);
  if (p.show == ShowOutcome::ShowFailure) {
    Report("show", "show failure");
    return false;
  }
  Report("show");
  Later(1, std::move(opened));
  // Shown at step 10, an ad opens at 11 and a policy ending comes at 12. A manual ad starts
  // waiting at 11, after the opening callback, which was queued first.
  if (p.show == ShowOutcome::Manual) {
    Later(1, [this] {
      sdk_.WaitForDriver({network_, std::weak_ptr<const void>(std::shared_ptr<const void>(alive_)),
                          [this](ShowOutcome o) { Finish(o); }});
    });
  } else {
    Later(2, [this, o = p.show] { Finish(o); });
  }
  return true;
}

}  // namespace platform::ads
