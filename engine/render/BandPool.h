#pragma once
// Splits a per-row job into horizontal bands run side by side on a few
// worker threads, for the full-screen passes (turned photos, effects). Every
// pixel is computed the same way whichever band it falls in, so a frame is
// identical with one thread or many. Run is called from one thread at a time.
//
// The job is cut into a few more bands than threads and every thread, the
// caller too, takes the next band left. The caller waits only for bands a
// worker has already taken: a worker the system has not woken yet (the cores
// busy encoding) leaves its share to the others instead of holding the frame.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class BandPool {
 public:
  // `threads` counts the calling thread too: 1 runs everything in place.
  explicit BandPool(int threads);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  int Threads() const { return int(workers_.size()) + 1; }

  // Calls body(y0, y1) over [begin, end) in bands of at least `minRows`
  // rows; returns when all are done. Should a band throw, the others still
  // run and the first exception is rethrown here once every band has ended.
  void Run(int begin, int end, int minRows, const std::function<void(int, int)>& body);

 private:
  struct Job {
    const std::function<void(int, int)>* body = nullptr;
    int begin = 0, rows = 0, bands = 0;
    uint32_t generation = 0;
  };
  void Work();
  // Runs bands of `job` until none is left.
  void TakeBands(const Job& job);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Job job_;
  // The next band to take, with the job's generation in the high half so a
  // late worker cannot take a band of a later job.
  std::atomic<uint64_t> next_{0};
  int finished_ = 0;
  std::exception_ptr error_;  // the job's first, under mutex_
  bool stopping_ = false;
};

// Runs body over [begin, end) on the pool when there is one and the job is
// worth splitting, else in place.
inline void ForBands(BandPool* pool, int begin, int end, int minRows, const std::function<void(int, int)>& body) {
  if (pool && pool->Threads() > 1 && end - begin >= 2 * minRows)
    pool->Run(begin, end, minRows, body);
  else if (end > begin)
    body(begin, end);
}

}  // namespace engine
