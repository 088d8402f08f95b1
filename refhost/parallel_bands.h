// A small pool of worker threads that splits a frame into bands of rows. Each band is handed to one
// thread whole, so a pixel's value never depends on how many threads there are.
#pragma once

#include <functional>
#include <vector>

// A mingw toolchain with the win32 thread model has no std::thread; the pool then runs every band
// on the calling thread (same output, one core).
#include <cstddef>  // defines the library's configuration macros
#if defined(_GLIBCXX_HAS_GTHREADS) || !defined(__GLIBCXX__)
#define VESPARO_BANDS_THREADED 1
#include <condition_variable>
#include <mutex>
#include <thread>
#else
#define VESPARO_BANDS_THREADED 0
#endif

namespace vesparo::refhost {

class ParallelBands {
 public:
  // threads 0 means one per core.
  explicit ParallelBands(unsigned threads);
  ~ParallelBands();
  ParallelBands(const ParallelBands&) = delete;
  ParallelBands& operator=(const ParallelBands&) = delete;

  // The threads the bands run on: those asked for, fewer once the first job of several bands
  // finds that the system would not start them all.
  unsigned Threads() const { return m_threadCount; }

  // Calls work(firstRow, endRow, worker) for consecutive bands of bandRows rows that cover [0, rows),
  // on all threads, and returns when every band is done. worker (0 .. Threads() - 1) names the
  // thread, so that each can keep scratch rows of its own; bands go to whichever thread is free
  // next. work must not throw.
  using BandWork = std::function<void(int firstRow, int endRow, unsigned worker)>;
  void ForEachBand(int rows, int bandRows, const BandWork& work);

 private:
  unsigned m_threadCount = 1;
#if VESPARO_BANDS_THREADED
  void StartWorkers();
  void WorkerLoop(unsigned worker);
  void RunBands(unsigned worker);

  std::vector<std::thread> m_workers;
  bool m_started = false;  // StartWorkers ran
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  // The current job, guarded by m_mutex.
  const BandWork* m_work = nullptr;
  int m_rows = 0;
  int m_bandRows = 1;
  int m_nextBand = 0;
  int m_bandsLeft = 0;
  unsigned long m_generation = 0;
  bool m_stopping = false;
#endif
};

}  // namespace vesparo::refhost
