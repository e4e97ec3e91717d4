#pragma once
// Ctrl-C (SIGINT) and SIGTERM while a command writes files: the first signal
// asks the work to stop, so it can remove what it wrote and exit; a second
// one ends the process at once (the next run removes the leftovers).

namespace quib::app {

class InterruptGuard {
 public:
  InterruptGuard();   // catches the two signals for as long as it lives
  ~InterruptGuard();  // and gives them back their earlier handling
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  static bool Requested();
  static int Signal();  // the signal that asked, 0 before
};

}  // namespace quib::app
