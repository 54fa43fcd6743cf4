/*
 * Installs one C handler for SIGINT and SIGTERM that records a signal in a sig_atomic_t and does
 * nothing else. The constructor clears that value and saves the earlier handlers, and the
 * destructor puts them back. The run loop polls caught between frames.
 */
#include "app/StopSignals.h"

#include <csignal>

namespace kelmar {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
struct sigaction previousInt, previousTerm;

extern "C" void noteStopSignal(int signal) {
    // Only the first signal is kept, so a second Ctrl-C changes neither the reported signal nor
    // the exit code.
    if (caughtSignal == 0) caughtSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
    caughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted, so a frame being written is not cut short by EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int StopSignals::caught() const {
    return caughtSignal;
}

const char* StopSignals::name(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

}  // namespace kelmar
