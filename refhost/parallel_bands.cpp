#include "refhost/parallel_bands.h"

namespace vesparo::refhost {

namespace {
void RunInline(int rows, int bandRows, const ParallelBands::BandWork& work) {
  for (int first = 0; first < rows; first += bandRows)
    work(first, rows - first < bandRows ? rows : first + bandRows, 0);
}
}  // namespace

#if !VESPARO_BANDS_THREADED

ParallelBands::ParallelBands(unsigned) {}
ParallelBands::~ParallelBands() = default;
void ParallelBands::ForEachBand(int rows, int bandRows, const BandWork& work) {
  if (rows > 0) RunInline(rows, bandRows < 1 ? 1 : bandRows, work);
}

#else

ParallelBands::ParallelBands(unsigned threads) {
  if (threads == 0) threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  m_threadCount = threads;
}

// The workers start with the first job of more than one band: a pool whose every job is a single
// band (a small frame) never starts a thread. The calling thread works too; a pool that cannot
// start all its workers runs with fewer.
void ParallelBands::StartWorkers() {
  m_started = true;
  for (unsigned i = 1; i < m_threadCount; ++i) {
    try {
      m_workers.emplace_back([this, i] { WorkerLoop(i); });
    } catch (const std::system_error&) {
      break;
    }
  }
  m_threadCount = static_cast<unsigned>(m_workers.size()) + 1;
}

ParallelBands::~ParallelBands() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& worker : m_workers) worker.join();
}

void ParallelBands::ForEachBand(int rows, int bandRows, const BandWork& work) {
  if (rows <= 0) return;
  if (bandRows < 1) bandRows = 1;
  const int bands = (rows - 1) / bandRows + 1;
  if (bands > 1 && !m_started) StartWorkers();
  if (m_workers.empty() || bands == 1) {
    RunInline(rows, bandRows, work);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_work = &work;
    m_rows = rows;
    m_bandRows = bandRows;
    m_nextBand = 0;
    m_bandsLeft = bands;
    ++m_generation;
  }
  m_wake.notify_all();
  RunBands(0);
  std::unique_lock<std::mutex> lock(m_mutex);
  m_done.wait(lock, [this] { return m_bandsLeft == 0; });
  m_work = nullptr;
}

// Takes bands until none is left; called by the caller and by every worker.
void ParallelBands::RunBands(unsigned worker) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (m_work != nullptr) {
    const int first = m_nextBand * m_bandRows;
    if (first >= m_rows) break;
    ++m_nextBand;
    const int end = m_rows - first < m_bandRows ? m_rows : first + m_bandRows;
    // Stays valid while unlocked: this band still counts in m_bandsLeft, so ForEachBand cannot
    // return yet.
    const BandWork& work = *m_work;
    lock.unlock();
    work(first, end, worker);
    lock.lock();
    if (--m_bandsLeft == 0) m_done.notify_all();
  }
}

void ParallelBands::WorkerLoop(unsigned worker) {
  unsigned long seen = 0;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [&] { return m_stopping || (m_generation != seen && m_work != nullptr); });
    if (m_stopping) return;
    seen = m_generation;
    lock.unlock();
    RunBands(worker);
    lock.lock();
  }
}

#endif  // VESPARO_BANDS_THREADED

}  // namespace vesparo::refhost
