#pragma once
// Work handed back to the main thread. Worker threads (downloads, service start-up) post
// their completions here; the frame loop runs them at the start of each frame, so game code
// never needs a lock.
#include <functional>

namespace Engine::MainThread {

// Thread-safe. The callback runs on the main thread during a later frame.
void Post(std::function<void()> callback);

// Runs everything posted so far, in posting order. Called by the frame loop (and by tests
// that drive a service without a frame loop). Returns the number of callbacks run.
int Drain();

} // namespace Engine::MainThread
