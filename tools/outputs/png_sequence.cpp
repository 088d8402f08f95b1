/*
 * Encodes numbered PNG files on a pool of threads into a staging folder, then renames them into
 * place. Begin makes the folder and starts the workers, Frame queues a copy of each frame, and
 * Finish drains the queue, looks for a failure and moves the files in the order they were given.
 * The queue, the count of frames done and the kept failure are shared under one mutex. Frame and
 * Finish need a successful Begin before them, as it creates the workers.
 */
#include "tools/outputs/png_sequence.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "tools/outputs/output_file.h"
#include "tools/title/files/png_io.h"

namespace vesparo::render {

namespace {

// The clock keeps names of different runs apart as a rule, and the counter those within one
// process, even when two calls read the same tick.
std::string UniqueStagingName() {
  static std::atomic<unsigned> counter{0};
  return ".vesparo-frames-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007) +
         "-" + std::to_string(counter++);
}

}  // namespace

// A folder beside the frames that holds them until the series is complete; removed with whatever
// it holds unless the frames were moved out of it.
class PngSequence::StagingFolder {
 public:
  explicit StagingFolder(std::filesystem::path path) : m_path(std::move(path)) {}
  ~StagingFolder() {
    std::error_code ignored;
    // Only a folder made here is removed: one that already had this name is not this object's to
    // delete.
    if (m_made) std::filesystem::remove_all(m_path, ignored);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  Status Make() {
    std::error_code made;
    // create_directory returns false without an error when the folder exists already; that counts
    // as a failure too, as the folder must start empty and be owned here.
    if (!std::filesystem::create_directory(m_path, made) || made)
      return Failure::Failed("cannot create the folder " + m_path.string() + ": " +
                             (made ? made.message() : std::string("it exists already")));
    m_made = true;
    return std::nullopt;
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
  bool m_made = false;
};

// PNG frames encoded and written on worker threads, taken in frame order from a short queue; the
// first failure (in frame order) is kept.
class PngSequence::Workers {
 public:
  Workers(const std::filesystem::path& folder, const FileNamePattern& pattern, int width, int height, unsigned threads)
      : m_folder(folder), m_pattern(pattern), m_width(width), m_height(height) {
    // hardware_concurrency() may give 0 when the number is unknown, and without a thread the queue
    // would never drain.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = threads > 0 ? threads : std::min(cores, 8u);
    // Started in the body, once the mutex, the queue and the other members the threads use are
    // initialised.
    for (unsigned i = 0; i < count; ++i) m_threads.emplace_back([this] { Work(); });
  }
  ~Workers() { Stop(); }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Queues a copy of frame index; waits while the queue is full.
  void Add(int index, const std::vector<std::uint8_t>& rgba) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Bounds the memory held in raw frames: with 8 threads up to 9 frames wait, and adding a tenth
    // blocks until a worker takes one.
    m_roomLeft.wait(lock, [&] { return m_queue.size() < m_threads.size() + 1; });
    m_queue.push_back(Job{index, rgba});
    m_workWaiting.notify_one();
  }
  int Done() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_done;
  }
  Status Failed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failedAt < 0) return std::nullopt;
    return Failure::Failed(m_error);
  }
  // Finishes the queued frames and ends the threads.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Set under the mutex, so that a worker between testing its condition and falling asleep
      // cannot miss the wake-up.
      m_closing = true;
    }
    m_workWaiting.notify_all();
    for (std::thread& thread : m_threads) thread.join();
    // Finish calls Stop and the destructor calls it again; with the list emptied the second call
    // has nothing to join.
    m_threads.clear();
  }

 private:
  struct Job {
    int index;
    std::vector<std::uint8_t> rgba;
  };

  void Work() {
    std::vector<std::uint8_t> bytes;
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_workWaiting.wait(lock, [&] { return m_closing || !m_queue.empty(); });
        // The wait ends with an empty queue only when closing, so frames already queued are still
        // written before the threads leave.
        if (m_queue.empty()) return;
        job = std::move(m_queue.front());
        m_queue.pop_front();
        m_roomLeft.notify_one();
      }
      std::string error;
      // Keeps the file name alone: frames/0007.png is written as 0007.png in the staging folder,
      // where Finish looks for it.
      const std::filesystem::path file = m_folder / std::filesystem::path(m_pattern.Name(job.index)).filename();
      const bool ok = EncodePng(m_width, m_height, job.rgba.data(), &bytes, &error) &&
                      WriteWholeFile(file, bytes.data(), bytes.size(), &error);
      std::lock_guard<std::mutex> lock(m_mutex);
      // Failed frames count as well, so this is the number processed.
      ++m_done;
      // Workers finish out of order: if frame 7 fails first and frame 5 after it, the error of
      // frame 5 replaces that of 7.
      if (!ok && (m_failedAt < 0 || job.index < m_failedAt)) {
        m_failedAt = job.index;
        m_error = error;
      }
    }
  }

  const std::filesystem::path m_folder;
  // A reference to the sequence's own pattern, which must outlive the threads.
  const FileNamePattern& m_pattern;
  const int m_width, m_height;
  mutable std::mutex m_mutex;
  std::condition_variable m_workWaiting, m_roomLeft;
  std::deque<Job> m_queue;
  bool m_closing = false;
  int m_done = 0;
  int m_failedAt = -1;
  std::string m_error;
  std::vector<std::thread> m_threads;
};

PngSequence::PngSequence(FileNamePattern pattern, unsigned threads)
    : m_pattern(std::move(pattern)), m_threads(threads) {}

PngSequence::~PngSequence() = default;

Status PngSequence::Begin(const OutputFormat& format) {
  Abandon();
  // Frame 0's name gives the folder for the whole series; a pattern without a folder has an empty
  // parent, taken as the current one.
  std::filesystem::path folder = std::filesystem::path(m_pattern.Name(0)).parent_path();
  if (folder.empty()) folder = ".";
  // Placed in the frames' own folder because Finish renames the files, and a rename cannot cross
  // file systems.
  m_staging = std::make_unique<StagingFolder>(folder / UniqueStagingName());
  if (Status failed = m_staging->Make()) return failed;
  m_workers = std::make_unique<Workers>(m_staging->Path(), m_pattern, format.width, format.height, m_threads);
  return std::nullopt;
}

Status PngSequence::Frame(int index, const std::vector<std::uint8_t>& rgba) {
  m_workers->Add(index, rgba);
  m_given.push_back(index);
  // The workers run behind the caller, so this may be the failure of an earlier frame, and this
  // frame's own may show only in a later call or in Finish.
  return m_workers->Failed();
}

Status PngSequence::Finish() {
  m_workers->Stop();
  // Asked only after Stop, since until then a queued frame could still fail.
  if (Status failed = m_workers->Failed()) return failed;
  // Every frame is written: moved into place in order.
  for (const int index : m_given) {
    const std::filesystem::path target = m_pattern.Name(index);
    std::error_code moved;
    std::filesystem::rename(m_staging->Path() / target.filename(), target, moved);
    if (moved) return Failure::Failed("cannot move a frame onto " + target.string() + ": " + moved.message());
  }
  m_workers.reset();
  m_staging.reset();
  m_given.clear();
  return std::nullopt;
}

void PngSequence::Abandon() {
  // The workers end before their folder goes.
  m_workers.reset();
  m_staging.reset();
  m_given.clear();
}

// Without workers, as after Finish, there is no count left and the caller's own number is given
// back.
int PngSequence::FramesWritten(int framesGiven) const { return m_workers ? m_workers->Done() : framesGiven; }

}  // namespace vesparo::render
