#pragma once

#include <cstddef>

// How many threads the parallel work on a large document (its parse, its
// text for a save) may use at once: one per core, at most eight. A fuzzer
// holds it to one: the coverage it steers by is counted without locks, so
// work spread over threads would count differently from run to run.
class ParallelThreads {
  public:
    static std::size_t available();

    // At most `threads` from now on (0: no limit beyond the cores).
    static void limitTo(std::size_t threads);
};
