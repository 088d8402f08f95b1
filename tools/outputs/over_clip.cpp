#include "tools/outputs/over_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/common/unique_name.h"

#include "tools/media/media_tool.h"
#include "tools/outputs/encoder_pipe.h"
#include "tools/outputs/kept_streams.h"
#include "tools/outputs/timed_frames.h"

namespace vesparo::render {

namespace {

std::string FileUrl(const std::filesystem::path& path) { return "file:" + std::filesystem::absolute(path).string(); }

// Whether a container holds an audio codec as it is (ffmpeg's muxers, less what players do not
// take: Vorbis in .mp4 and .mov).
bool Holds(const std::string& container, const std::string& codec) {
  const auto oneOf = [&](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (codec == name) return true;
    return false;
  };
  if (container == "matroska") return !codec.empty();
  if (container == "webm") return oneOf({"opus", "vorbis"});
  if (container == "mp4") return oneOf({"aac", "mp3", "mp2", "ac3", "eac3", "opus", "alac"});
  if (container == "mov")
    return oneOf({"aac",       "mp3",       "mp2",       "ac3",       "eac3",      "alac",      "pcm_s16le",
                  "pcm_s16be", "pcm_s24le", "pcm_s24be", "pcm_s32le", "pcm_s32be", "pcm_f32le", "pcm_f32be",
                  "pcm_f64le", "pcm_f64be", "pcm_s8",    "pcm_u8",    "pcm_alaw",  "pcm_mulaw"});
  return false;
}

// The codec options for the audio tracks, from the codecs they are written with.
std::vector<std::string> AudioArguments(const std::vector<std::string>& written) {
  if (written.empty()) return {"-an"};
  std::vector<std::string> arguments;
  for (std::size_t track = 0; track < written.size(); ++track)
    arguments.insert(arguments.end(), {"-c:a:" + std::to_string(track), written[track]});
  return arguments;
}

// The warnings for the tracks that are re-encoded.
std::vector<std::string> ReencodedTracks(const OverClipJob& job, const std::vector<std::string>& written) {
  std::vector<std::string> lines;
  for (std::size_t track = 0; track < written.size(); ++track) {
    if (written[track] == "copy") continue;
    const std::string& codec = job.audioCodecs[track];
    lines.push_back("audio track " + std::to_string(track + 1) + " of " + job.clip.string() + " (" +
                    (codec.empty() ? "an unnamed codec" : codec) + ") is re-encoded to " +
                    (written[track] == "aac" ? "AAC" : "Opus") + ": the ." +
                    (job.video.container == "matroska" ? "mkv" : job.video.container) + " output cannot hold it");
  }
  return lines;
}

// The filter that turns a clip's stored frames upright, applied here rather than left to ffmpeg's
// own turning so that the frames' size is the one the clip was probed at: empty for none.
std::string TurnFilter(int rotation) {
  switch (rotation) {
    case 90: return "transpose=cclock";
    case 180: return "hflip,vflip";
    case 270: return "transpose=clock";
    default: return "";
  }
}

// A file in the temporary folder for the decoder's progress reports, removed with this.
class ProgressFile {
 public:
  ProgressFile() : m_path(std::filesystem::temp_directory_path() / ("vesparo-decoding-" + UniqueName())) {}
  ~ProgressFile() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  ProgressFile(const ProgressFile&) = delete;
  ProgressFile& operator=(const ProgressFile&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  // The last dup_frames the decoder reported: frames it repeated to keep the rate (0 when none or unread).
  long RepeatedFrames() const {
    std::ifstream in(m_path);
    std::string line;
    long repeated = 0;
    while (std::getline(in, line))
      if (line.rfind("dup_frames=", 0) == 0) repeated = std::strtol(line.c_str() + 11, nullptr, 10);
    return repeated;
  }

 private:
  std::filesystem::path m_path;
};

// The first line of ffmpeg's messages, cut short, without the "[h264 @ 0x55d0c0a8] " that names
// the part of it that spoke.
std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  const std::size_t at = line.find(" @ 0x");
  const std::size_t close = line.find("] ");
  if (line.starts_with('[') && at != std::string::npos && close != std::string::npos && at < close)
    line = line.substr(close + 2);
  return line.size() > 200 ? line.substr(0, 200) + "..." : line;
}

// What is wrong with the clip's decoding, one line each.
std::vector<std::string> Damage(const OverClipJob& job, int written, const std::string& decoderMessages,
                                long repeated) {
  std::vector<std::string> damage;
  const std::string clip = job.clip.string();
  if (job.expectedFrames > 0 && written < job.expectedFrames - 1)
    damage.push_back(clip + " gave " + std::to_string(written) + " frames of the " +
                     std::to_string(job.expectedFrames) + " its length promises: it may be truncated");
  if (!decoderMessages.empty())
    damage.push_back("ffmpeg reported errors decoding " + clip + ": " + FirstLine(decoderMessages));
  if (repeated > 0 && !job.convertsRate)
    damage.push_back(clip + ": " + std::to_string(repeated) + (repeated == 1 ? " frame" : " frames") +
                     " repeated to fill gaps in its video (frames lost, or a variable frame rate)");
  return damage;
}

// The frames' pixel format on the pipes.
std::string PipeFormat(const OverClipJob& job) {
  return job.yuv420 ? "yuv420p" : job.planar ? job.planar->written.Name() : "rgba";
}

// The frames' rate as a number, from its fraction.
double RateOf(const std::string& rate) {
  const std::size_t slash = rate.find('/');
  const double numerator = std::strtod(rate.c_str(), nullptr);
  const double denominator = slash == std::string::npos ? 1.0 : std::strtod(rate.c_str() + slash + 1, nullptr);
  return denominator > 0.0 ? numerator / denominator : 0.0;
}

// A frame's time in microseconds: its own, or past the times known, the last one's and the rate's.
long long FrameTime(const OverClipJob& job, int index) {
  const int known = static_cast<int>(job.frameTimes.size());
  if (index < known) return job.frameTimes[static_cast<std::size_t>(index)];
  const double rate = RateOf(job.rate);
  return job.frameTimes.back() + (rate > 0.0 ? std::llround((index - known + 1) * 1e6 / rate) : 0);
}

// The video's encoder for the frames' pixels, with the filters and the coding the clip keeps: a
// whole render's and a part's alike.
void AddVideoArguments(const OverClipJob& job, const KeptStreams& kept, std::vector<std::string>* to) {
  std::vector<std::string> video = job.yuv420   ? Yuv420EncoderArguments(job.video.encoding, job.colours)
                                   : job.planar ? PlanarEncoderArguments(*job.planar)
                                                : EncoderArguments(job.video.encoding, job.colours);
  AppendFilters(&video, kept.filters);
  to->insert(to->end(), video.begin(), video.end());
  to->insert(to->end(), kept.coding.begin(), kept.coding.end());
}

// What follows the inputs (frames 0, clip 1) of the encoder: the streams mapped, their codecs,
// what else the clip keeps, and the output.
void AddOutputArguments(const OverClipJob& job, const std::filesystem::path& output, std::vector<std::string>* to) {
  to->insert(to->end(), {"-map", "0:v:0", "-map", "1:a?"});
  const std::vector<std::string> audio = AudioArguments(AudioCodecsWritten(job));
  to->insert(to->end(), audio.begin(), audio.end());
  const KeptStreams kept = KeepStreams(job);
  AddVideoArguments(job, kept, to);
  to->insert(to->end(), kept.arguments.begin(), kept.arguments.end());
  to->insert(to->end(), {"-f", job.video.container, FileUrl(output)});
}

// A part's encoder: the frames alone, their pixels' shape and fields kept as a whole render's.
void AddPartArguments(const OverClipJob& job, const std::filesystem::path& output, std::vector<std::string>* to) {
  to->insert(to->end(), {"-map", "0:v:0", "-an", "-sn", "-dn", "-map_metadata", "-1"});
  AddVideoArguments(job, KeepStreams(job), to);
  to->insert(to->end(), {"-f", job.video.container, FileUrl(output)});
}

// Seconds before a part's first frame where its decoding starts: the frames between are decoded
// and dropped, so that a keyframe the container marks but the decoder cannot start cleanly from
// (an open group, a gradual refresh) lies before the part.
constexpr double kPartPreroll = 3.0;

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A part's decoder starts at the container's last keyframe at least kPartPreroll before it (the
// demuxer's seek never lands after the time asked: ffmpeg asks for a keyframe at or before it),
// the timestamps kept as the file has them whatever the seek (-copyts), ffmpeg dropping nothing
// itself (-noaccurate_seek).
std::vector<std::string> PartSeek(const OverClipJob& job) {
  const double from = job.streams.videoOffset + job.part->first / RateOf(job.rate) - kPartPreroll;
  if (from <= 0.0) return {"-copyts"};
  return {"-copyts", "-noaccurate_seek", "-ss", Number(from)};
}

// A part's frames: the fps filter gives frame n of the title's rate the clip's frame shown at
// n / rate seconds from the video's first time, a function of the frames' own timestamps only
// (its start set, it does not count from the first frame it is given, as it would by itself), so
// each frame is the same whichever frame decoding started from; trim counts those frames from 0
// and keeps the part's.
std::string PartFilter(const OverClipJob& job) {
  std::string filter = "fps=fps=" + job.rate + ":start_time=" + Number(job.streams.videoStart) +
                       ",trim=start_frame=" + std::to_string(job.part->first);
  if (!job.part->last) filter += ":end_frame=" + std::to_string(job.part->end);
  return filter;
}

// The encoder of frames that come with their own times (timed_frames.h), written at those times
// to the microsecond (the encoder's own time base would be a frame at the base rate).
std::vector<std::string> TimedEncoderArguments(const OverClipJob& job, const std::filesystem::path& output) {
  std::vector<std::string> arguments = {
      job.video.ffmpeg,   "-hide_banner", "-loglevel", "error", "-nostdin",        "-y",        "-f",
      "matroska",         "-i",           "pipe:0",    "-i",    FileUrl(job.clip), "-fps_mode", "passthrough",
      "-enc_time_base:v", "1/1000000"};
  AddOutputArguments(job, output, &arguments);
  return arguments;
}

}  // namespace

std::vector<std::string> AudioCodecsWritten(const OverClipJob& job) {
  std::vector<std::string> written;
  for (const std::string& codec : job.audioCodecs)
    written.push_back(Holds(job.video.container, codec) ? "copy" : job.video.container == "webm" ? "libopus" : "aac");
  return written;
}

bool PassesYuv420(const std::string& clipPixelFormat, int width, int height, bool scale,
                  const VideoEncoding& encoding) {
  return clipPixelFormat == "yuv420p" && width % 2 == 0 && height % 2 == 0 && !scale &&
         EncoderPixelFormat(encoding.codec, false) == "yuv420p";
}

std::vector<std::string> ClipDecoderArguments(const OverClipJob& job, const std::filesystem::path& progressFile) {
  std::vector<std::string> arguments = {job.video.ffmpeg, "-hide_banner", "-loglevel", "error", "-nostdin"};
  if (!progressFile.empty()) arguments.insert(arguments.end(), {"-progress", FileUrl(progressFile)});
  if (job.video.encoding.threads > 0)
    arguments.insert(arguments.end(), {"-threads", std::to_string(job.video.encoding.threads)});
  if (job.part) {
    const std::vector<std::string> seek = PartSeek(job);
    arguments.insert(arguments.end(), seek.begin(), seek.end());
  }
  if (!job.decoder.empty()) arguments.insert(arguments.end(), {"-c:v", job.decoder});
  arguments.insert(arguments.end(), {"-noautorotate", "-i", FileUrl(job.clip), "-map", "0:v:0"});
  const std::string start = job.part ? PartFilter(job) : StartFilter(job), turned = TurnFilter(job.rotation);
  const std::string turn = start.empty() ? turned : turned.empty() ? start : start + "," + turned;
  // A constant rate, so that frame i stands at i ÷ rate seconds; or, with the frames' own times,
  // every frame once as it is.
  // A part's frames are paced by its filter.
  const std::vector<std::string> pace = job.frameTimes.empty() && !job.part
                                            ? std::vector<std::string>{"-r", job.rate}
                                            : std::vector<std::string>{"-fps_mode", "passthrough"};
  if (job.yuv420) {
    if (!turn.empty()) arguments.insert(arguments.end(), {"-vf", turn});
    arguments.insert(arguments.end(), pace.begin(), pace.end());
    arguments.insert(arguments.end(), {"-f", "rawvideo", "-pix_fmt", "yuv420p", "pipe:1"});
    return arguments;
  }
  if (job.planar) {
    const std::string filter = PlanarDecoderFilter(*job.planar, job.colours, turn);
    if (!filter.empty()) arguments.insert(arguments.end(), {"-vf", filter});
    arguments.insert(arguments.end(), pace.begin(), pace.end());
    arguments.insert(arguments.end(), {"-f", "rawvideo", "-pix_fmt", PipeFormat(job), "pipe:1"});
    return arguments;
  }
  // To RGBA with the clip's own matrix and range, which the encoder converts back with.
  const std::string size =
      job.scale ? "w=" + std::to_string(job.width) + ":h=" + std::to_string(job.height) + ":" : std::string();
  arguments.insert(arguments.end(), {"-vf", (turn.empty() ? "" : turn + ",") + "scale=" + size +
                                                "in_color_matrix=" + ConversionMatrix(job.colours.matrix) +
                                                ":in_range=" + ConversionRange(job.colours.range) +
                                                ":flags=bicubic+accurate_rnd+full_chroma_int,format=rgba"});
  arguments.insert(arguments.end(), pace.begin(), pace.end());
  arguments.insert(arguments.end(), {"-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
  return arguments;
}

std::vector<std::string> ClipEncoderArguments(const OverClipJob& job, const std::filesystem::path& output) {
  const std::string& ffmpeg = job.video.ffmpeg;
  if (!job.frameTimes.empty()) return TimedEncoderArguments(job, output);
  std::vector<std::string> arguments = {ffmpeg,      "-hide_banner",
                                        "-loglevel", "error",
                                        "-nostdin",  "-y",
                                        "-f",        "rawvideo",
                                        "-pix_fmt",  PipeFormat(job),
                                        "-s",        std::to_string(job.width) + "x" + std::to_string(job.height),
                                        "-r",        job.rate,
                                        "-i",        "pipe:0"};
  if (job.part) {
    AddPartArguments(job, output, &arguments);
    return arguments;
  }
  arguments.insert(arguments.end(), {"-i", FileUrl(job.clip)});
  AddOutputArguments(job, output, &arguments);
  return arguments;
}

std::vector<std::string> ClipJoinArguments(const OverClipJob& job, const std::filesystem::path& output) {
  std::vector<std::string> arguments = {job.video.ffmpeg, "-hide_banner", "-loglevel",           "error",
                                        "-nostdin",       "-y",           "-protocol_whitelist", "file,pipe"};
  // The video starts as late after the file's start as the clip's, to the microsecond.
  if (job.streams.videoOffset > 0.0) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", job.streams.videoOffset);
    arguments.insert(arguments.end(), {"-itsoffset", seconds});
  }
  arguments.insert(arguments.end(), {"-f", "concat", "-safe", "0", "-i", "pipe:0", "-i", FileUrl(job.clip), "-map",
                                     "0:v:0", "-map", "1:a?", "-c:v", "copy"});
  const std::vector<std::string> audio = AudioArguments(AudioCodecsWritten(job));
  arguments.insert(arguments.end(), audio.begin(), audio.end());
  const KeptStreams kept = KeepStreams(job);
  arguments.insert(arguments.end(), kept.arguments.begin(), kept.arguments.end());
  arguments.insert(arguments.end(), {"-f", job.video.container, FileUrl(output)});
  return arguments;
}

Status WriteOverClip(const OverClipJob& job, const TitleOverlay& overlay, const StopCheck& stop,
                     const ProgressReport& progress) {
  // What the output cannot keep as it was: tracks re-encoded, and what the picture loses.
  std::vector<std::string> notKept = ReencodedTracks(job, AudioCodecsWritten(job));
  if (job.planar && !job.yuv420) {
    const std::vector<std::string> lost = PlanarLosses(*job.planar, job.clip.string());
    notKept.insert(notKept.end(), lost.begin(), lost.end());
  } else if (!job.yuv420 && TitleSignalFor(job.colours).transfer != SignalTransfer::kSdr) {
    notKept.push_back(job.clip.string() +
                      ": the title's colours are not converted for the clip's HDR transfer on the RGBA way (a "
                      "scaled or packed clip), so its white stands at the signal's peak");
  }
  const std::vector<std::string> dropped = KeepStreams(job).dropped;
  notKept.insert(notKept.end(), dropped.begin(), dropped.end());
  if (job.strict && !notKept.empty()) return Failure::BadInput("--strict: " + notKept.front() + "; nothing written");
  for (const std::string& line : notKept)
    if (job.warn) job.warn(line);
  // ffmpeg's messages are kept, to end our own.
  EncoderPipe encoder(job.video.target, "--over", true);
  if (Status failed = encoder.Reserve()) return failed;
  ChildProcess decoder;
  std::string error;
  const ProgressFile report;
  if (!StartMediaTool(decoder, ClipDecoderArguments(job, report.Path()), ChildStreams::ReadingOutput(), "--over",
                      &error))
    return Failure::Failed(error);
  if (Status failed = encoder.Start(ClipEncoderArguments(job, encoder.TemporaryPath()))) return failed;

  // The title is drawn into the frame read, which then goes to the encoder. On every way out before
  // Finish, both children are stopped and the temporary file removed.
  std::optional<TitleOverFrame> drawing;
  if (job.yuv420)
    drawing.emplace(job.width, job.height, job.colours);
  else if (job.planar)
    drawing.emplace(job.width, job.height, job.planar->written, job.planar->tags,
                    TitleSignalFor(job.planar->tags, job.planar->whiteNits));
  else
    drawing.emplace(job.width, job.height);
  std::vector<std::uint8_t> frame(drawing->FrameBytes());
  // A clip whose frames keep their own times goes in a stream that carries them (timed_frames.h).
  const bool timed = !job.frameTimes.empty();
  if (timed) {
    const std::string fourcc = job.yuv420 ? "I420" : job.planar ? TimedFramesFourcc(job.planar->written) : "RGBA";
    const std::vector<std::uint8_t> header = TimedFramesHeader(job.width, job.height, fourcc);
    if (Status failed = encoder.Write(header.data(), header.size())) return failed;
  }
  const double rate = RateOf(job.rate);
  int index = 0;
  for (;; ++index) {
    if (stop()) return Failure::Interrupted();
    bool ended = false;
    if (!decoder.ReadExactly(frame.data(), frame.size(), &ended)) {
      if (ended) break;
      return Failure::Failed("cannot read the decoded frames of " + job.clip.string());
    }
    // A frame with its own time shows the title's frame nearest to that time.
    const long long time = timed ? FrameTime(job, index) : 0;
    const int clipIndex = timed ? static_cast<int>(std::llround(static_cast<double>(time) * rate / 1e6))
                                : index + (job.part ? job.part->first : 0);
    const int titleIndex = clipIndex - job.firstTitleFrame;
    if (titleIndex >= 0 && titleIndex < job.titleFrames) {
      if (Status failed = drawing->Draw(overlay, titleIndex, frame.data())) return failed;
    }
    if (timed) {
      const std::vector<std::uint8_t> prefix = TimedFramePrefix(time, frame.size());
      if (Status failed = encoder.Write(prefix.data(), prefix.size())) return failed;
    }
    if (Status failed = encoder.Write(frame.data(), frame.size())) return failed;
    progress(index + 1, job.expectedFrames > index ? job.expectedFrames : index + 1);
  }
  const int decoded = decoder.Finish();
  if (decoded != 0)
    return Failure::Failed(ExitFailureText("ffmpeg cannot decode " + job.clip.string(), decoded, decoder));
  if (index == 0) return Failure::Failed(job.clip.string() + " has no video frames");
  const std::vector<std::string> damage = Damage(job, index, decoder.ErrorText(), report.RepeatedFrames());
  if (job.strict && !damage.empty()) {
    std::string text;
    for (const std::string& line : damage) text += (text.empty() ? "" : "; ") + line;
    return Failure::BadInput("--strict: " + text + "; nothing written");
  }
  for (const std::string& line : damage)
    if (job.warn) job.warn(line);
  if (Status failed = encoder.Finish()) return failed;
  if (job.framesWritten != nullptr) *job.framesWritten = index;
  return std::nullopt;
}

}  // namespace vesparo::render
