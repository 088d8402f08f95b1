// A title drawn over a clip: ffmpeg decodes the clip into raw frames on a pipe, the title is drawn
// into the frames of its span, every other frame passes through byte for byte, and a second ffmpeg
// encodes the frames with the clip's audio into a temporary file beside the target, which is
// renamed onto the target only when both have succeeded. A 4:2:0 clip written as 4:2:0 goes over
// the pipes in its own yuv420p, and only what the title draws is converted through RGB; any other
// clip in a planar format goes in the layout the output is written in, the title blended into it at
// its depth (over_clip_planar.h); any other clip goes as RGBA, converted by ffmpeg both ways. The
// title is drawn into the frame read from the decoder where it can reach alone (title_over_frame.h),
// and the frame goes to the encoder as it is. Frames go at a constant rate, or for a clip
// whose rate varies each with its own time (timed_frames.h); what else the clip holds goes with
// them as kept_streams.h says.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/media/clip_streams.h"
#include "tools/media/video_encoding.h"
#include "tools/outputs/frame_source.h"
#include "tools/outputs/over_clip_planar.h"
#include "tools/outputs/title_over_frame.h"
#include "tools/title/drawn_title.h"
#include "tools/outputs/video_output.h"

namespace vesparo::render {

// What is drawn over which clip, and the video it is written to.
struct OverClipJob {
  VideoFile video;  // the output: its target, container and encoding, and the ffmpeg to run
  std::filesystem::path clip;
  std::string decoder;  // the clip's decoder (ClipInfo::decoder), empty for ffmpeg's choice
  int width = 0, height = 0;  // the frames' size; the clip is scaled when it differs (scale set)
  bool scale = false;
  // The clip's turn (ClipInfo::rotation): its frames are turned upright before anything else.
  int rotation = 0;
  std::string rate;                      // frames per second as a fraction, e.g. "30000/1001"
  std::vector<std::string> audioCodecs;  // the codec of each of the clip's audio tracks
  int firstTitleFrame = 0;               // the span of frames the title is drawn over
  int titleFrames = 0;
  int expectedFrames = 0;              // for the progress bar; 0 when unknown
  ColourTags colours{"", "", "", ""};  // the clip's: its frames are converted and tagged with them
  bool yuv420 = false;                 // the frames go over the pipes as yuv420p (see PassesYuv420)
  bool convertsRate = false;           // the frames are taken at another rate than the clip's own
  // What else the clip holds (kept_streams.h); its pixels' shape is the frames', square when scaled.
  ClipStreams streams;
  // Each frame's time in microseconds from the first, for a clip whose rate varies: its frames are
  // taken as they are and written at their own times (timed_frames.h). Empty: a constant rate.
  std::vector<long long> frameTimes;
  // Damage to the clip (see WriteOverClip) is given to warn; with strict it fails the run instead.
  std::function<void(const std::string&)> warn;
  bool strict = false;
  int* framesWritten = nullptr;  // when set, receives the number of frames written

  // When the frames do not go as yuv420p and this is set, they go in the output's layout, the
  // clip's own depth and sampling wherever the encoder takes them (over_clip_planar.h).
  std::optional<PlanarPath> planar;

  // With --segment: only the clip's frames [first, end) of the title's rate are decoded and drawn
  // (see ClipDecoderArguments), the last part's running to the clip's end, and written as video
  // alone; the join adds the clip's other streams (ClipJoinArguments).
  struct Part {
    int first = 0, end = 0;
    bool last = false;
  };
  std::optional<Part> part;
};

// Whether a clip's frames can go over the pipes as they are: yuv420p of even size, not scaled, into
// an encoder that writes yuv420p.
bool PassesYuv420(const std::string& clipPixelFormat, int width, int height, bool scale, const VideoEncoding& encoding);

// Asked before every frame: whether the run has been interrupted, which stops it.
using StopCheck = std::function<bool()>;

// progressFile, when not empty, receives the decoder's progress reports (for its count of repeated frames).
// The codec each audio track is written with: the clip's own, copied, where the output's container
// holds it (.mkv every codec; .mp4, .mov and .webm those of their lists), otherwise "aac" (.mp4,
// .mov) or "libopus" (.webm).
std::vector<std::string> AudioCodecsWritten(const OverClipJob& job);

std::vector<std::string> ClipDecoderArguments(const OverClipJob& job, const std::filesystem::path& progressFile = {});
std::vector<std::string> ClipEncoderArguments(const OverClipJob& job, const std::filesystem::path& output);

// The argument list for ffmpeg joining the parts of a video over job's clip, listed on its
// standard input as a concat list, into output: their packets copied, and with them the clip's
// audio, subtitles, metadata, chapters and timecode as a whole render keeps them.
std::vector<std::string> ClipJoinArguments(const OverClipJob& job, const std::filesystem::path& output);

// The clip sets the pace: its frames are read one at a time, and the title is drawn over those of
// its span. Fails (kFailed) when ffmpeg cannot decode or encode, kInterrupted when stopped, and
// the overlay's failure when it fails; the target is then left as it was.
// A track re-encoded because the container cannot hold it is a warning that names it (with
// strict, a kBadInput failure before anything is written), as is each thing of the clip's that
// the output cannot keep (see KeepStreams). Damage is reported, never passed over:
// a clip that gives fewer frames than its length promises (more than one short of expectedFrames),
// errors the decoder printed although it went on, and frames it repeated to fill gaps at the
// clip's own rate; each is a warning, or with strict a kBadInput failure that leaves the target as
// it was.
Status WriteOverClip(const OverClipJob& job, const TitleOverlay& overlay, const StopCheck& stop,
                     const ProgressReport& progress);

}  // namespace vesparo::render
