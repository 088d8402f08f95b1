/*
 * Starts ffmpeg or ffprobe and words the failures, both for a program that is missing and for one
 * that exits badly.
 */
#include "tools/media/media_tool.h"

#include <cerrno>
#include <filesystem>

namespace vesparo::render {

bool StartMediaTool(ChildProcess& child, const std::vector<std::string>& arguments, const ChildStreams& streams,
                    const std::string& neededBy, std::string* error) {
  int startError = 0;
  if (child.Start(arguments, streams, error, &startError)) return true;
  // ENOENT is the system's code for a file not found; other start errors keep the text Start gave.
  if (startError == ENOENT && !arguments.empty()) {
    // Only the file name is searched, so a folder named after ffprobe does not mislead.
    const std::string program = std::filesystem::path(arguments[0]).filename().string();
    const std::string named = program.find("ffprobe") != std::string::npos ? "ffprobe (part of ffmpeg)" : "ffmpeg";
    *error = neededBy + " needs " + named + ", which was not found (" + *error + ")";
  }
  return false;
}

std::string ExitFailureText(const std::string& what, int status, const ChildProcess& child) {
  const std::string message = child.ErrorText();
  return what + " (exit status " + std::to_string(status) + ")" + (message.empty() ? "" : ": " + message);
}

}  // namespace vesparo::render
