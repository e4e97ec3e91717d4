/*
 * Run publishes one job under the mutex, wakes the workers and then takes bands itself beside
 * them. Bands are claimed without the lock, by compare-and-swap on one 64-bit word, while the
 * count of ended bands and the first error change under the mutex. Run returns only when that
 * count reaches the job's total, which keeps the caller's body alive while it is in use.
 */
#include "engine/render/BandPool.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Bands per thread: enough that a late worker's share spreads over the
// others, few enough that each band's set-up stays small.
constexpr int kBandsPerThread = 3;

}  // namespace

BandPool::BandPool(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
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
  // 1080 rows with minRows 64 on 4 threads give 16, cut to 12 bands; 100 rows give 1 and run in
  // place.
  const int bands = std::clamp(rows / std::max(1, minRows), 1, Threads() * kBandsPerThread);
  if (bands <= 1) {
    if (rows > 0) body(begin, end);
    return;
  }
  Job job;
  {
    std::lock_guard lock(mutex_);
    job = {&body, begin, rows, bands, job_.generation + 1};
    job_ = job;
    finished_ = 0;
    // One store resets the band index to 0 and changes the tag, so no thread sees one without the
    // other.
    next_.store(uint64_t(job.generation) << 32, std::memory_order_release);
  }
  wake_.notify_all();
  TakeBands(job);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return finished_ == bands; });
  // A worker that wakes from here on goes back to waiting; one that copied the job earlier finds
  // no band left and never calls body.
  job_.body = nullptr;
  if (std::exception_ptr error = std::exchange(error_, nullptr)) {
    lock.unlock();
    std::rethrow_exception(error);
  }
}

void BandPool::TakeBands(const Job& job) {
  const uint64_t tag = uint64_t(job.generation) << 32;
  uint64_t seen = next_.load(std::memory_order_acquire);
  for (;;) {
    if ((seen & ~uint64_t{0xffffffff}) != tag || int(seen & 0xffffffff) >= job.bands) return;
    // A failed exchange reloads seen, so the tag and the band count are checked again before the
    // next try.
    if (!next_.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel)) continue;
    const int b = int(seen & 0xffffffff);
    // A band that throws still counts as ended, so the caller never leaves
    // while another thread runs its body; Run rethrows the first error.
    std::exception_ptr error;
    // Neighbouring bands share a bound, leaving no gap or overlap: 10 rows in 3 bands give 0-3,
    // 3-6 and 6-10.
    try {
      (*job.body)(job.begin + int(int64_t(job.rows) * b / job.bands),
                  job.begin + int(int64_t(job.rows) * (b + 1) / job.bands));
    } catch (...) {
      error = std::current_exception();
    }
    bool last;
    {
      std::lock_guard lock(mutex_);
      if (error && !error_) error_ = error;
      last = ++finished_ == job.bands;
    }
    if (last) done_.notify_one();
    seen = next_.load(std::memory_order_acquire);
  }
}

void BandPool::Work() {
  uint32_t seen = 0;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || (job_.body && job_.generation != seen); });
      if (stopping_) return;
      job = job_;
      seen = job.generation;
    }
    TakeBands(job);
  }
}

}  // namespace engine
