/*
 * Records SIGINT or SIGTERM in a process-wide flag for working code to poll, and restores the
 * earlier handling afterwards; guards must not overlap, since they share the flag and the saved
 * handlers.
 */
#include "app/Interrupt.h"

#include <signal.h>

namespace quib::app {

namespace {

volatile sig_atomic_t gSignal = 0;
struct sigaction gOldInt, gOldTerm;

void OnSignal(int sig) { gSignal = sig; }

}  // namespace

InterruptGuard::InterruptGuard() {
  // Forgets a signal caught by an earlier guard.
  gSignal = 0;
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // a second Ctrl-C is not ignored
  sigaction(SIGINT, &sa, &gOldInt);
  sigaction(SIGTERM, &sa, &gOldTerm);
}

InterruptGuard::~InterruptGuard() {
  sigaction(SIGINT, &gOldInt, nullptr);
  sigaction(SIGTERM, &gOldTerm, nullptr);
}

bool InterruptGuard::Requested() { return gSignal != 0; }
int InterruptGuard::Signal() { return gSignal; }

}  // namespace quib::app
