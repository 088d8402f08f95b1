#include "tools/outputs/over_clip.h"

#include "tools/media/media_tool.h"
#include "tools/media/yuv420_frame.h"
#include "tools/outputs/output_file.h"

namespace vesparo::render {

namespace {

std::string FileUrl(const std::filesystem::path& path) { return "file:" + std::filesystem::absolute(path).string(); }

// "ffmpeg failed (exit status 1): its message".
std::string Failure(const std::string& what, int status, const ChildProcess& process) {
  const std::string message = process.ErrorText();
  return what + " (exit status " + std::to_string(status) + ")" + (message.empty() ? "" : ": " + message);
}

// The audio codec to write: the clip's own, copied, where the container takes it.
std::vector<std::string> AudioArguments(const OverClipJob& job) {
  if (!job.audioCodec) return {"-an"};
  const std::string& codec = *job.audioCodec;
  if (job.container == "webm" && codec != "opus" && codec != "vorbis") return {"-c:a", "libopus"};
  if ((job.container == "mp4" || job.container == "webm") && codec.rfind("pcm_", 0) == 0) return {"-c:a", "aac"};
  return {"-c:a", "copy"};
}

}  // namespace

bool PassesYuv420(const std::string& clipPixelFormat, int width, int height, bool scale,
                  const VideoEncoding& encoding) {
  return clipPixelFormat == "yuv420p" && width % 2 == 0 && height % 2 == 0 && !scale &&
         EncoderPixelFormat(encoding.codec, false) == "yuv420p";
}

std::vector<std::string> ClipDecoderArguments(const OverClipJob& job) {
  std::vector<std::string> arguments = {job.ffmpeg, "-hide_banner",    "-loglevel", "error", "-nostdin",
                                        "-i",       FileUrl(job.clip), "-map",      "0:v:0"};
  // A constant rate, so that frame i stands at i ÷ rate seconds.
  if (job.yuv420) {
    arguments.insert(arguments.end(), {"-r", job.rate, "-f", "rawvideo", "-pix_fmt", "yuv420p", "pipe:1"});
    return arguments;
  }
  // To RGBA with the clip's own matrix and range, which the encoder converts back with.
  const std::string size =
      job.scale ? "w=" + std::to_string(job.width) + ":h=" + std::to_string(job.height) + ":" : std::string();
  arguments.insert(arguments.end(),
                   {"-vf", "scale=" + size + "in_color_matrix=" + ConversionMatrix(job.colours.matrix) +
                               ":in_range=" + ConversionRange(job.colours.range) +
                               ":flags=bicubic+accurate_rnd+full_chroma_int,format=rgba"});
  arguments.insert(arguments.end(), {"-r", job.rate, "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
  return arguments;
}

std::vector<std::string> ClipEncoderArguments(const OverClipJob& job, const std::filesystem::path& output) {
  std::vector<std::string> arguments = {job.ffmpeg,  "-hide_banner",
                                        "-loglevel", "error",
                                        "-nostdin",  "-y",
                                        "-f",        "rawvideo",
                                        "-pix_fmt",  job.yuv420 ? "yuv420p" : "rgba",
                                        "-s",        std::to_string(job.width) + "x" + std::to_string(job.height),
                                        "-r",        job.rate,
                                        "-i",        "pipe:0",
                                        "-i",        FileUrl(job.clip),
                                        "-map",      "0:v:0",
                                        "-map",      "1:a?"};
  const std::vector<std::string> audio = AudioArguments(job);
  arguments.insert(arguments.end(), audio.begin(), audio.end());
  const std::vector<std::string> video =
      job.yuv420 ? Yuv420EncoderArguments(job.encoding, job.colours) : EncoderArguments(job.encoding, job.colours);
  arguments.insert(arguments.end(), video.begin(), video.end());
  arguments.insert(arguments.end(), {"-f", job.container, FileUrl(output)});
  return arguments;
}

bool WriteOverClip(const std::filesystem::path& target, const OverClipJob& job, const TitleOverlay& overlay,
                   const StopCheck& stop, const ProgressReport& progress, std::string* error) {
  OutputFile file(target);
  if (!file.Reserve()) {
    *error = file.Error();
    return false;
  }
  ChildStreams decoding;
  decoding.feedInput = false;
  decoding.readOutput = true;
  decoding.captureErrors = true;
  ChildProcess decoder;
  if (!StartMediaTool(decoder, ClipDecoderArguments(job), decoding, "--over", error)) return false;
  ChildStreams encoding;
  encoding.captureErrors = true;
  ChildProcess encoder;
  if (!StartMediaTool(encoder, ClipEncoderArguments(job, file.TemporaryPath()), encoding, "--over", error))
    return false;

  // RGBA frames go through as they are; yuv420p frames are converted to RGBA only under the title,
  // and only what it changed is written back.
  const std::size_t rgbaBytes = static_cast<std::size_t>(job.width) * static_cast<std::size_t>(job.height) * 4;
  std::optional<Yuv420Frame> planar;
  if (job.yuv420) planar.emplace(job.width, job.height, job.colours);
  std::vector<std::uint8_t> frame(planar ? planar->Bytes() : rgbaBytes);
  std::vector<std::uint8_t> under(planar ? rgbaBytes : 0);
  int index = 0;
  for (;; ++index) {
    const std::string stopped = stop();
    if (!stopped.empty()) {
      *error = stopped;
      return false;  // both children are ended and the temporary file removed on the way out
    }
    bool ended = false;
    if (!decoder.ReadExactly(frame.data(), frame.size(), &ended)) {
      if (ended) break;
      *error = "cannot read the decoded frames of " + job.clip.string();
      return false;
    }
    const std::vector<std::uint8_t>* out = &frame;
    const int titleIndex = index - job.firstTitleFrame;
    if (titleIndex >= 0 && titleIndex < job.titleFrames) {
      if (planar) planar->ToRgba(frame.data(), under.data());
      const std::vector<std::uint8_t>* drawn = overlay(titleIndex, planar ? under : frame, error);
      if (drawn == nullptr) return false;
      if (drawn->size() != rgbaBytes) {
        *error = "the title's frame " + std::to_string(titleIndex) + " is not the clip's size";
        return false;
      }
      if (planar)
        planar->Merge(under.data(), drawn->data(), frame.data());
      else
        out = drawn;
    }
    if (!encoder.Write(out->data(), out->size())) {
      const int status = encoder.Finish();
      *error = Failure("ffmpeg stopped reading frames", status, encoder);
      return false;
    }
    progress(index + 1, job.expectedFrames > index ? job.expectedFrames : index + 1);
  }
  const int decoded = decoder.Finish();
  if (decoded != 0) {
    encoder.Finish();
    *error = Failure("ffmpeg cannot decode " + job.clip.string(), decoded, decoder);
    return false;
  }
  if (index == 0) {
    encoder.Finish();
    *error = job.clip.string() + " has no video frames";
    return false;
  }
  const int encoded = encoder.Finish();
  if (encoded != 0) {
    *error = Failure("ffmpeg failed", encoded, encoder);
    return false;
  }
  if (!file.Commit()) {
    *error = file.Error();
    return false;
  }
  return true;
}

}  // namespace vesparo::render
