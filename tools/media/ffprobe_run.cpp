/*
 * Runs ffprobe as a child process and gives back its whole output or a single failure message.
 * ReadFfprobeReport builds on RunFfprobe, handing the output to the caller's reader.
 */
#include "tools/media/ffprobe_run.h"

#include "tools/media/child_process.h"
#include "tools/media/media_tool.h"

namespace vesparo::render {

Result<std::string> RunFfprobe(const std::vector<std::string>& arguments, const std::string& task,
                               ProbeErrorText errorText) {
  ChildProcess probe;
  std::string error;
  if (!StartMediaTool(probe, arguments, ChildStreams::ReadingOutput(), "--over", &error)) return Failure::Failed(error);
  std::string report;
  // Read to the end before Finish, because a child blocked on a full pipe could not exit.
  const bool read = probe.ReadAll(&report);
  const int status = probe.Finish();
  // Both must hold: output that could not be read whole is a failure even with exit status 0.
  if (read && status == 0) return report;
  const std::string what = "ffprobe cannot " + task;
  return Failure::Failed(errorText == ProbeErrorText::kShown ? ExitFailureText(what, status, probe)
                                                             : what + " (exit status " + std::to_string(status) + ")");
}

bool ReadFfprobeReport(const std::vector<std::string>& arguments, const std::string& task, ProbeErrorText errorText,
                       const std::filesystem::path& clip, const ProbeReader& read, std::string* error) {
  const Result<std::string> report = RunFfprobe(arguments, task, errorText);
  if (!report) {
    *error = report.Error().message;
    return false;
  }
  // The reader puts its reason in *error, and the clip's path is then set before it.
  if (!read(*report, error)) {
    *error = clip.string() + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace vesparo::render
