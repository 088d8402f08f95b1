#include "tools/outputs/kept_streams.h"

#include <cstdio>
#include <cstdlib>

namespace vesparo::render {

namespace {

bool OneOf(const std::string& value, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (value == name) return true;
  return false;
}

// The text subtitle formats ffmpeg decodes, which any of its text encoders takes.
bool IsText(const std::string& codec) {
  return OneOf(codec, {"subrip", "ass", "ssa", "webvtt", "mov_text", "text", "microdvd", "subviewer", "subviewer1",
                       "mpl2", "jacosub", "realtext", "sami", "stl", "pjs", "vplayer"});
}

std::string Extension(const OverClipJob& job) {
  return "." + (job.video.container == "matroska" ? std::string("mkv") : job.video.container);
}

// Why the fields are not kept as fields, or empty when they are.
std::string WhyProgressive(const OverClipJob& job) {
  if (job.scale) return "it is scaled to the title's frame";
  if (job.convertsRate) return "its rate is converted to the title's";
  switch (job.video.encoding.codec) {
    case VideoCodec::kH264:
      return job.height % 4 == 0 ? "" : "H.264 codes interlaced video 4:2:0 only at a height divisible by 4";
    case VideoCodec::kProRes: return "";
    case VideoCodec::kH265: return "the H.265 encoder here codes no interlaced video";
    case VideoCodec::kVp9: return "VP9 codes no interlaced video";
  }
  return "";
}

void Add(std::vector<std::string>* to, std::initializer_list<std::string> more) { to->insert(to->end(), more); }

// The pixels' shape and the video's start.
void KeepShape(const OverClipJob& job, KeptStreams* kept) {
  const ClipStreams& streams = job.streams;
  if (!streams.Square()) kept->filters.push_back("setsar=" + streams.AspectText());
  // The video starts as late after the file's start as the clip's (see StartFilter), to the
  // microsecond: a frame's time at the clip's rate would round it to a whole frame.
  // A part of a video starts at 0; the join sets the start.
  if (streams.videoOffset > 0.0 && !job.part) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", streams.videoOffset);
    kept->filters.insert(kept->filters.end(), {"settb=1/1000000", "setpts=PTS+" + std::string(seconds) + "/TB"});
    if (job.frameTimes.empty()) Add(&kept->arguments, {"-enc_time_base:v", "1/1000000", "-fps_mode:v", "passthrough"});
  }
}

// Interlaced video coded interlaced, or named when it cannot be.
void KeepFields(const OverClipJob& job, KeptStreams* kept) {
  const ClipStreams& streams = job.streams;
  const std::string clip = job.clip.string();
  if (streams.fields != FieldOrder::kProgressive) {
    const bool topFirst = streams.fields == FieldOrder::kTopFirst;
    const std::string why = WhyProgressive(job);
    if (why.empty()) {
      kept->filters.push_back(topFirst ? "setfield=tff" : "setfield=bff");
      Add(&kept->coding, {"-flags", job.video.encoding.codec == VideoCodec::kH264 ? "+ildct+ilme" : "+ildct",
                          "-field_order", topFirst ? "tt" : "bb"});
    } else {
      kept->dropped.push_back(clip + " is interlaced (" + (topFirst ? "top" : "bottom") +
                              " field first) and is written progressive, its fields woven: " + why);
    }
  }
}

// A size the codec cannot code, named.
void KeepSize(const OverClipJob& job, KeptStreams* kept) {
  const std::string clip = job.clip.string();
  // H.264 and H.265 code 4:2:0 at even sizes only; VP9 and ProRes keep any size.
  const VideoCodec videoCodec = job.video.encoding.codec;
  if ((job.width % 2 != 0 || job.height % 2 != 0) &&
      (videoCodec == VideoCodec::kH264 || videoCodec == VideoCodec::kH265))
    kept->dropped.push_back(
        clip + " is " + std::to_string(job.width) + " x " + std::to_string(job.height) + ": " +
        (videoCodec == VideoCodec::kH264 ? "H.264" : "H.265") + " codes 4:2:0 at even sizes only, so the output is " +
        std::to_string(job.width + job.width % 2) + " x " + std::to_string(job.height + job.height % 2) +
        ", a black edge added (VP9 and ProRes keep the size)");
}

// The file's and the streams' metadata and the chapters.
void KeepMetadata(const OverClipJob& job, KeptStreams* kept) {
  // The file's metadata (title, creation time ...) and chapters, and each stream's (language,
  // title ...): once one stream's is mapped, ffmpeg copies no other's by itself. An encoded
  // stream's "encoder" tag would name the clip's encoder, and is left for ffmpeg to write; so is
  // "alpha_mode", which would flag a Matroska output as having alpha when it has none (ffmpeg flags
  // one that has).
  Add(&kept->arguments, {"-map_metadata", "1", "-map_chapters", "1", "-map_metadata:s:v:0", "1:s:v:0",
                         "-metadata:s:v:0", "encoder=", "-metadata:s:v:0", "alpha_mode="});
  const std::vector<std::string> audio = AudioCodecsWritten(job);
  for (std::size_t track = 0; track < audio.size(); ++track) {
    const std::string index = std::to_string(track);
    Add(&kept->arguments, {"-map_metadata:s:a:" + index, "1:s:a:" + index});
    if (audio[track] != "copy") Add(&kept->arguments, {"-metadata:s:a:" + index, "encoder="});
  }
}

// The timecode, written again when it can be.
void KeepTimecode(const OverClipJob& job, KeptStreams* kept) {
  const ClipStreams& streams = job.streams;
  if (!streams.timecode.empty()) {
    const std::size_t slash = job.rate.find('/');
    const int numerator = std::atoi(job.rate.c_str());
    const int denominator = slash == std::string::npos ? 1 : std::atoi(job.rate.c_str() + slash + 1);
    std::string why;
    if (job.convertsRate)
      why = "the clip's timecode " + streams.timecode + " counts frames at the clip's rate, not the title's";
    if (why.empty() && CheckTimecode(streams.timecode, numerator, denominator, &why)) {
      Add(&kept->arguments, {"-timecode", streams.timecode});
    } else {
      kept->dropped.push_back(why + ": it is not written to the output");
      // Nor carried by the metadata copied.
      Add(&kept->arguments, {"-metadata", "timecode=", "-metadata:s:v:0", "timecode="});
    }
  }
}

// Each subtitle stream, copied, converted or named as left out.
void KeepSubtitles(const OverClipJob& job, KeptStreams* kept) {
  const ClipStreams& streams = job.streams;
  const std::string clip = job.clip.string();
  const std::vector<std::string> subtitles = SubtitleCodecsWritten(job);
  int written = 0;
  for (std::size_t stream = 0; stream < subtitles.size(); ++stream) {
    if (subtitles[stream].empty()) {
      const std::string& codec = streams.subtitleCodecs[stream];
      kept->dropped.push_back("subtitle stream " + std::to_string(stream + 1) + " of " + clip + " (" +
                              (codec.empty() ? "an unnamed codec" : codec) + ") is left out: the " + Extension(job) +
                              " output cannot hold it");
      continue;
    }
    const std::string in = std::to_string(stream), out = std::to_string(written++);
    Add(&kept->arguments,
        {"-map", "1:s:" + in, "-c:s:" + out, subtitles[stream], "-map_metadata:s:s:" + out, "1:s:s:" + in});
    if (subtitles[stream] != "copy") Add(&kept->arguments, {"-metadata:s:s:" + out, "encoder="});
  }
}

// Attached files, and the data streams left out.
void KeepOthers(const OverClipJob& job, KeptStreams* kept) {
  const ClipStreams& streams = job.streams;
  const std::string clip = job.clip.string();
  if (streams.attachments > 0) {
    if (job.video.container == "matroska") {
      Add(&kept->arguments, {"-map", "1:t"});
      // Their file names and types are their metadata.
      for (int file = 0; file < streams.attachments; ++file)
        Add(&kept->arguments, {"-map_metadata:s:t:" + std::to_string(file), "1:s:t:" + std::to_string(file)});
    } else {
      kept->dropped.push_back("the files attached to " + clip + " (such as fonts) are left out: the " + Extension(job) +
                              " output cannot hold them");
    }
  }
  for (std::size_t stream = 0; stream < streams.dataStreams.size(); ++stream)
    kept->dropped.push_back("a data stream of " + clip + " (" +
                            (streams.dataStreams[stream].empty() ? "unnamed" : streams.dataStreams[stream]) +
                            ") is left out: the output keeps picture, sound, subtitles and timecode");
}

}  // namespace

std::vector<std::string> SubtitleCodecsWritten(const OverClipJob& job) {
  const std::string& container = job.video.container;
  std::vector<std::string> written;
  for (const std::string& codec : job.streams.subtitleCodecs) {
    if (container == "matroska")
      written.push_back(
          OneOf(codec, {"subrip", "ass", "ssa", "webvtt", "dvd_subtitle", "hdmv_pgs_subtitle", "dvb_subtitle"}) ? "copy"
          : IsText(codec)                                                                                       ? "srt"
                                                                                                                : "");
    else if (container == "mp4" || container == "mov")
      written.push_back(codec == "mov_text" ? "copy" : IsText(codec) ? "mov_text" : "");
    else if (container == "webm")
      written.push_back(codec == "webvtt" ? "copy" : IsText(codec) ? "webvtt" : "");
    else
      written.push_back("");
  }
  return written;
}

KeptStreams KeepStreams(const OverClipJob& job) {
  KeptStreams kept;
  for (const auto keep : {KeepShape, KeepFields, KeepSize, KeepMetadata, KeepTimecode, KeepSubtitles, KeepOthers})
    keep(job, &kept);
  return kept;
}

std::string StartFilter(const OverClipJob& job) {
  return job.streams.videoOffset > 0.0 && !job.part ? "setpts=PTS-STARTPTS" : "";
}

void AppendFilters(std::vector<std::string>* arguments, const std::vector<std::string>& filters) {
  if (filters.empty()) return;
  std::string chain;
  for (const std::string& filter : filters) chain += (chain.empty() ? "" : ",") + filter;
  for (std::size_t at = 0; at + 1 < arguments->size(); ++at) {
    if ((*arguments)[at] != "-vf") continue;
    (*arguments)[at + 1] += "," + chain;
    return;
  }
  arguments->insert(arguments->begin(), {"-vf", chain});
}

}  // namespace vesparo::render
