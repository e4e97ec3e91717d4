#include "engine/render/BandPool.h"

#include <algorithm>

namespace engine {

BandPool::BandPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { Work(i); });
}

BandPool::~BandPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void BandPool::Run(int begin, int end, int minRows, const std::function<void(int, int)>& body) {
  const int rows = end - begin;
  const int bands = std::clamp(rows / std::max(1, minRows), 1, Threads());
  if (bands <= 1) {
    if (rows > 0) body(begin, end);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    bands_.assign(Threads(), {0, 0});
    for (int b = 0; b < bands; ++b) bands_[b] = {begin + rows * b / bands, begin + rows * (b + 1) / bands};
    body_ = &body;
    pending_ = int(workers_.size());
    ++generation_;
  }
  wake_.notify_all();
  body(bands_[0].first, bands_[0].second);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  body_ = nullptr;
}

void BandPool::Work(int index) {
  unsigned long seen = 0;
  for (;;) {
    std::pair<int, int> band;
    const std::function<void(int, int)>* body;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      band = bands_[index];
      body = body_;
    }
    if (band.second > band.first) (*body)(band.first, band.second);
    {
      std::lock_guard lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
}

}  // namespace engine
