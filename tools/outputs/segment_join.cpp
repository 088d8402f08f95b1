/*
 * Checks that the parts of a video are on disk, then has ffmpeg join them through an EncoderPipe.
 * Both joins keep one order: look for the parts, Reserve, Start a command that writes to the
 * joiner's temporary path, send the list of parts down the pipe, and Finish. Any step that fails
 * ends the join with its own error.
 */
#include "tools/outputs/segment_join.h"

#include <vector>

#include "tools/media/video_segments.h"
#include "tools/outputs/encoder_pipe.h"

namespace vesparo::render {

namespace {

// Goes through all paths before failing, so that one message names every absent part.
Status Missing(const std::vector<std::filesystem::path>& paths) {
  std::string missing;
  for (const std::filesystem::path& path : paths) {
    std::error_code error;
    // With an error code the test does not throw: a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::is_regular_file(path, error)) missing += (missing.empty() ? "" : ", ") + path.string();
  }
  if (!missing.empty()) return Failure::BadInput("--join-segments: the parts are not all rendered; missing " + missing);
  return {};
}

}  // namespace

Status JoinSegmentsOverClip(const std::vector<std::filesystem::path>& parts, const OverClipJob& job) {
  if (Status missing = Missing(parts)) return missing;
  EncoderPipe joiner(job.video.target, "--join-segments", true);
  if (Status failed = joiner.Reserve()) return failed;
  if (Status failed = joiner.Start(ClipJoinArguments(job, joiner.TemporaryPath()))) return failed;
  const std::string list = ConcatList(parts);
  if (Status failed = joiner.Write(list.data(), list.size())) return failed;
  return joiner.Finish();
}

Status JoinSegments(const std::filesystem::path& target, const std::string& container, int parts,
                    const std::string& ffmpeg) {
  std::vector<std::filesystem::path> paths;
  std::string missing;
  for (int part = 0; part < parts; ++part) {
    // Parts count from 0: for parts = 3 the indexes are 0, 1 and 2, each passed on with the total.
    paths.push_back(SegmentPath(target, {part, parts}));
    std::error_code error;
    if (!std::filesystem::is_regular_file(paths.back(), error))
      missing += (missing.empty() ? "" : ", ") + paths.back().string();
  }
  if (!missing.empty()) return Failure::BadInput("--join-segments: the parts are not all rendered; missing " + missing);
  EncoderPipe joiner(target, "--join-segments", true);
  if (Status failed = joiner.Reserve()) return failed;
  if (Status failed = joiner.Start(JoinArguments(ffmpeg, container, joiner.TemporaryPath()))) return failed;
  // The paths were gathered in rising order, which is the order the list gives them in.
  const std::string list = ConcatList(paths);
  if (Status failed = joiner.Write(list.data(), list.size())) return failed;
  return joiner.Finish();
}

}  // namespace vesparo::render
