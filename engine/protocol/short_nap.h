// A pause of well under a millisecond that gives the processor away, for
// waits that look again soon. Under Wine it is a direct sleep of the host
// system (no trip to the Wine server, no scheduler tick); elsewhere, where
// sleeps are counted in timer ticks, none is to be had.
#pragma once
#include <chrono>

namespace engine {

// Pauses for about `length`; returns false (at once) where it cannot.
bool ShortNap(std::chrono::microseconds length);

}  // namespace engine
