// A numbered series of PNG frames (frames/%04d.png), encoded on worker threads. The frames wait in a
// staging folder beside their names until the last is written, and are then moved into place, so
// that a series that fails leaves none of its frames.
#pragma once

#include <memory>

#include "tools/outputs/file_name_pattern.h"
#include "tools/outputs/output.h"

namespace vesparo::render {

class PngSequence final : public Output {
 public:
  // threads: the compressors, 0 for one per core (at most 8).
  explicit PngSequence(FileNamePattern pattern, unsigned threads = 0);
  ~PngSequence() override;

  Status Begin(const OutputFormat& format) override;
  Status Frame(int index, const std::vector<std::uint8_t>& rgba) override;
  Status Finish() override;
  void Abandon() override;
  int FramesWritten(int framesGiven) const override;

 private:
  class StagingFolder;
  class Workers;

  FileNamePattern m_pattern;
  unsigned m_threads = 0;
  std::vector<int> m_given;
  // In this order, so that the workers end before their folder goes.
  std::unique_ptr<StagingFolder> m_staging;
  std::unique_ptr<Workers> m_workers;
};

}  // namespace vesparo::render
