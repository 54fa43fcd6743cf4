#pragma once
// Ctrl-C (SIGINT) and SIGTERM as a request to stop a long headless run
// between two frames, so what was made so far is kept and finished, rather
// than the process dying half-way through writing a file.

namespace kelmar {

class StopSignals {
public:
    // Catches SIGINT and SIGTERM until destroyed, when the earlier handlers
    // come back. One watcher at a time.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal caught since construction; 0 while none.
    int caught() const;
    // The exit code the shell gives a process that signal ends (128 + it).
    static int exitCode(int signal) { return 128 + signal; }
    // "SIGINT" or "SIGTERM".
    static const char* name(int signal);
};

}  // namespace kelmar
