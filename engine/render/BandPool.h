#pragma once
// Splits a per-row job into horizontal bands run side by side on a few
// worker threads, for the full-screen passes (turned photos, effects). Every
// pixel is computed the same way whichever band it falls in, so a frame is
// identical with one thread or many. Run is called from one thread at a time.

#include <condition_variable>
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
  // rows, the first band on the calling thread; returns when all are done.
  void Run(int begin, int end, int minRows, const std::function<void(int, int)>& body);

 private:
  void Work(int index);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int, int)>* body_ = nullptr;
  std::vector<std::pair<int, int>> bands_;
  unsigned long generation_ = 0;
  int pending_ = 0;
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
