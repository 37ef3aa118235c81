#pragma once

// What the soak tool asks of the system it runs on: each system's half is a
// file of its own.

namespace quarnex::soak {

// Ctrl-C and the request to end (SIGINT and SIGTERM on Linux), held back from
// the moment the process starts, so they reach the loop between frames rather
// than SDL, which would turn them into quit requests like the ones the random
// player sends on purpose. Make it before SDL starts a thread.
class Interrupts {
  public:
    Interrupts();
    // True once one has arrived; does not wait.
    bool arrived();
    // The exit status that reports it (128 + the signal's number), 0 if none.
    int status() const;
    const char* name() const;

  private:
    int taken_ = 0;
};

long peak_memory_kib();

// Sets an environment variable unless the caller already has.
void default_environment(const char* name, const char* value);

}  // namespace quarnex::soak
