/*
 * Turns ffprobe's JSON reports into a ClipStreams and judges whether a timecode suits a frame
 * rate. ReadClipStreams fills the structure from the main report: picture properties come from the
 * first video stream, and the format object supplies a fallback timecode and the file's start
 * time. The parsers in the anonymous namespace accept one exact form each, so unknown values leave
 * defaults standing. ProbeFieldOrder has to follow ReadClipStreams, because both write the field
 * order and the decoded frame's answer should win. ReadClipStreams stores the timecode unchecked,
 * and CheckTimecode judges it once an output rate is known.
 */
#include "tools/media/clip_streams.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "tools/media/ffprobe_run.h"

namespace vesparo::render {

namespace {

// A tag's text, or empty when it is missing or not text.
std::string Tag(const nlohmann::json& object, const char* name) {
  // The contains() test has to come before the lookup: operator[] on a const object may not be
  // given a missing key.
  if (!object.is_object() || !object.contains("tags") || !object["tags"].is_object()) return "";
  for (const auto& [key, value] : object["tags"].items()) {
    // Only the key is lowered, so name must be given in lower case: "ALPHA_MODE" then matches
    // "alpha_mode". The length test also keeps name[i] within the name.
    if (key.size() != std::char_traits<char>::length(name)) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(key[i])) == name[i];
    // A match that is not text does not end the search; another spelling of the same key may still
    // follow.
    if (same && value.is_string()) return value.get<std::string>();
  }
  return "";
}

// "64:45" into its parts, each 1 to 1,000,000; false for anything else ("0:1" and "N/A" are unknown).
bool ParseAspect(const std::string& text, long* numerator, long* denominator) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // The number must end exactly at the colon, so "64x:45" is refused. For ":45" strtol converts
  // nothing and gives 0, which the range test below refuses.
  if (end != text.c_str() + colon) return false;
  const long d = std::strtol(text.c_str() + colon + 1, &end, 10);
  // *end catches text after the second number. "64:" gives d = 0 and fails the lower bound, and a
  // number too long for a long is clamped by strtol and fails the upper one. The outputs are
  // written only after every test, so the caller's defaults survive a failure.
  if (*end != 0 || n < 1 || n > 1000000 || d < 1 || d > 1000000) return false;
  *numerator = n;
  *denominator = d;
  return true;
}

// Euclid's algorithm: 40 and 30 go to (30, 10), then (10, 0), giving 10. ParseAspect lets through
// only parts of at least 1, so the result is never 0 and can be divided by.
long Gcd(long a, long b) { return b == 0 ? a : Gcd(b, a % b); }

// Shown safely in a message: cut short, control characters replaced.
std::string Shown(const std::string& text) {
  // The cut counts bytes. Bytes from 0x7F up are replaced too, so a UTF-8 character split by the
  // cut leaves question marks rather than a broken sequence.
  std::string shown = text.substr(0, 40);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  return shown;
}

// A time in seconds given as text, within 10^7 s either way; none when missing or another form.
std::optional<double> Seconds(const nlohmann::json& object, const char* name) {
  if (!object.is_object() || !object.contains(name) || !object[name].is_string()) return std::nullopt;
  const std::string text = object[name].get<std::string>();
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // The empty test is needed because strtod reads "" as 0 with *end already 0. isfinite refuses
  // "inf" and "nan", which strtod accepts.
  if (text.empty() || *end != 0 || !std::isfinite(seconds) || std::fabs(seconds) >= 1e7) return std::nullopt;
  return seconds;
}

// "30000/1001" into its parts, each 1 to 1,000,000.
bool Fraction(const std::string& text, long long* numerator, long long* denominator) {
  // Works as ParseAspect does, with a slash. "0/0" fails the lower bound, and the upper bound
  // keeps the cross products in ReadClipStreams within 10^12.
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  char* end = nullptr;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str() + slash) return false;
  const long long d = std::strtoll(text.c_str() + slash + 1, &end, 10);
  if (*end != 0 || n < 1 || n > 1000000 || d < 1 || d > 1000000) return false;
  *numerator = n;
  *denominator = d;
  return true;
}

// Reads text[at] and text[at + 1] without a bounds test; CheckTimecode settles the length before
// calling it.
bool Digits(const std::string& text, std::size_t at) {
  return std::isdigit(static_cast<unsigned char>(text[at])) && std::isdigit(static_cast<unsigned char>(text[at + 1]));
}

}  // namespace

int ClipStreams::ShownWidth(int width) const {
  // The product is taken in double, since a width times a numerator of up to 1,000,000 can pass
  // the range of int. A width of 720 at 64:45 gives 1024.
  return static_cast<int>(std::lround(static_cast<double>(width) * aspectNumerator / aspectDenominator));
}

// ReadClipStreams also reads codec_type, codec_name, avg_frame_rate and r_frame_rate, which the
// caller's other arguments must request: without codec_type no stream is recognised.
std::vector<std::string> ClipStreamEntries() {
  return {"-show_entries",
          "stream=sample_aspect_ratio,field_order,codec_tag_string,start_time:stream_tags=timecode,alpha_mode:format=start_time:"
          "format_tags=timecode"};
}

// Expects a fresh ClipStreams: it appends to the lists, adds to attachments and leaves unreported
// values as they are. After false, *streams may be partly filled.
bool ReadClipStreams(const std::string& report, int rotation, int width, ClipStreams* streams, std::string* error) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, tested next.
  const nlohmann::json root = nlohmann::json::parse(report, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    *error = "ffprobe gave no readable report";
    return false;
  }
  bool video = false;
  std::string fieldOrder;
  std::optional<double> videoStart;
  if (root.contains("streams") && root["streams"].is_array()) {
    for (const nlohmann::json& stream : root["streams"]) {
      if (!stream.is_object()) continue;
      const std::string type = stream.value("codec_type", "");
      if (type == "subtitle") streams->subtitleCodecs.push_back(stream.value("codec_name", ""));
      if (type == "attachment") ++streams->attachments;
      if (type == "data") {
        const std::string tag = stream.value("codec_tag_string", "");
        // A QuickTime timecode track is the clip's timecode, written again from it.
        if (tag != "tmcd") {
          const std::string name = stream.value("codec_name", "");
          streams->dataStreams.push_back(Shown(name.empty() ? tag : name));
        }
      }
      // Stands after the subtitle, attachment and data cases so that those streams are still
      // gathered once the first video stream is found. Further video streams, such as a cover
      // picture, change nothing.
      if (type != "video" || video) continue;
      video = true;
      fieldOrder = stream.value("field_order", "");
      videoStart = Seconds(stream, "start_time");
      if (videoStart) streams->videoStart = *videoStart;
      long long averageN = 0, averageD = 0, baseN = 0, baseD = 0;
      // Compared by cross multiplication, without rounding: 2997/100 against 30000/1001 gives
      // 2,999,997 against 3,000,000, so the rate varies. If either rate is unknown, variableRate
      // is left alone.
      if (Fraction(stream.value("avg_frame_rate", ""), &averageN, &averageD) &&
          Fraction(stream.value("r_frame_rate", ""), &baseN, &baseD))
        streams->variableRate = averageN * baseD != baseN * averageD;
      streams->timecode = Tag(stream, "timecode");
      streams->vp9Alpha = stream.value("codec_name", "") == "vp9" && Tag(stream, "alpha_mode") == "1";
      long numerator = 1, denominator = 1;
      const std::string aspect = stream.value("sample_aspect_ratio", "");
      // An aspect that does not parse leaves 1:1, so unknown pixels count as square.
      if (ParseAspect(aspect, &numerator, &denominator)) {
        const long common = Gcd(numerator, denominator);
        numerator /= common;
        denominator /= common;
        // Both limits are allowed: 8:1 passes, while 17:2 fails because 17 > 16. The range is
        // symmetric, so testing before the swap below gives the same answer for a turned clip.
        if (numerator > 8 * denominator || denominator > 8 * numerator) {
          *error = "the clip's sample aspect ratio " + Shown(aspect) + " is beyond 1:8 to 8:1";
          return false;
        }
        // Turned a quarter, a pixel's width is its height.
        if (rotation == 90 || rotation == 270) std::swap(numerator, denominator);
      }
      streams->aspectNumerator = static_cast<int>(numerator);
      streams->aspectDenominator = static_cast<int>(denominator);
    }
  }
  if (streams->timecode.empty() && root.contains("format")) streams->timecode = Tag(root["format"], "timecode");
  if (videoStart && root.contains("format")) {
    const std::optional<double> fileStart = Seconds(root["format"], "start_time");
    // A video starting at 1.5 s in a file starting at 1.0 s gives 0.5. Without both times, or when
    // the video is not later, the offset keeps its default of 0.
    if (fileStart && *videoStart > *fileStart) streams->videoOffset = *videoStart - *fileStart;
  }
  // width is already that of the upright frames, so this has to wait for the swapped aspect. The
  // limits catch what the aspect test lets through: 1920 at 8:1 would be 15360 wide.
  const int shown = streams->ShownWidth(width);
  if (shown < 16 || shown > 8192) {
    *error = "the clip's pixels (sample aspect ratio " + std::to_string(streams->aspectNumerator) + ":" +
             std::to_string(streams->aspectDenominator) + ") show it " + std::to_string(shown) +
             " pixels wide; 16 to 8192 are supported";
    return false;
  }
  // ffprobe's names: the first letter the field coded first, the second the one shown first. The
  // first decoded picture says it better (see ReadFieldOrder).
  if (fieldOrder == "tt" || fieldOrder == "bt") streams->fields = FieldOrder::kTopFirst;
  // Any other value, such as "progressive" or none at all, leaves fields unchanged.
  if (fieldOrder == "bb" || fieldOrder == "tb") streams->fields = FieldOrder::kBottomFirst;
  return true;
}

// The "file:" prefix makes ffprobe open the path as a file even where a colon in it would look
// like a protocol name.
std::vector<std::string> FieldOrderArguments(const std::string& ffprobe, const std::filesystem::path& clip) {
  return {ffprobe,
          "-v",
          "error",
          "-select_streams",
          "v:0",
          "-read_intervals",
          "%+#2",
          "-show_entries",
          "frame=interlaced_frame,top_field_first",
          "-of",
          "json",
          "file:" + std::filesystem::absolute(clip).string()};
}

void ReadFieldOrder(const std::string& report, ClipStreams* streams) {
  const nlohmann::json root = nlohmann::json::parse(report, nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("frames") || !root["frames"].is_array()) return;
  for (const nlohmann::json& frame : root["frames"]) {
    if (!frame.is_object()) continue;
    // A JSON value of another type compares unequal to 1 instead of throwing, so a missing or odd
    // interlaced_frame reads as progressive, whatever top_field_first says.
    const bool interlaced = frame.contains("interlaced_frame") && frame["interlaced_frame"] == 1;
    const bool topFirst = frame.contains("top_field_first") && frame["top_field_first"] == 1;
    streams->fields = !interlaced ? FieldOrder::kProgressive
                      : topFirst  ? FieldOrder::kTopFirst
                                  : FieldOrder::kBottomFirst;
    // The first frame object decides; later ones are not looked at.
    return;
  }
}

void ProbeFieldOrder(const std::string& ffprobe, const std::filesystem::path& clip, ClipStreams* streams) {
  const Result<std::string> report =
      RunFfprobe(FieldOrderArguments(ffprobe, clip), "read the fields of " + clip.string(), ProbeErrorText::kLeftOut);
  // A failure's text is dropped, which is why the run above asks for it without ffprobe's message.
  if (report) ReadFieldOrder(*report, streams);
}

bool CheckTimecode(const std::string& timecode, int rateNumerator, int rateDenominator, std::string* error) {
  const auto refuse = [&](const std::string& why) {
    *error = "the clip's timecode \"" + Shown(timecode) + "\" " + why;
    return false;
  };
  // ffmpeg writes the frames with as many digits as the rate needs: one up to 10 a second.
  bool frameDigits = timecode.size() >= 10 && timecode.size() <= 12;
  // "HH:MM:SS:" takes nine characters, leaving one to three for the frames. A text of the wrong
  // length fails here, and the || chain below then stops before it reads any fixed position.
  for (std::size_t at = 9; at < timecode.size() && frameDigits; ++at)
    frameDigits = std::isdigit(static_cast<unsigned char>(timecode[at]));
  if (!frameDigits || !Digits(timecode, 0) || timecode[2] != ':' || !Digits(timecode, 3) || timecode[5] != ':' ||
      !Digits(timecode, 6))
    return refuse("is not HH:MM:SS:FF");
  const char separator = timecode[8];
  if (separator != ':' && separator != ';' && separator != '.') return refuse("is not HH:MM:SS:FF");
  // atoi stops at the first character that is not a digit, so each call reads one field and ends
  // at its separator.
  const int hours = std::atoi(timecode.c_str()), minutes = std::atoi(timecode.c_str() + 3),
            seconds = std::atoi(timecode.c_str() + 6), frames = std::atoi(timecode.c_str() + 9);
  if (hours > 23 || minutes > 59 || seconds > 59) return refuse("is not a time of day");
  // The rate rounded up: 30000/1001 gives 31000 / 1001 = 30, so frames run from 0 to 29.
  // rateDenominator must not be 0.
  const int perSecond = (rateNumerator + rateDenominator - 1) / rateDenominator;
  if (frames >= perSecond)
    return refuse("counts more frames than the video's " + std::to_string(perSecond) + " a second");
  const bool dropFrame = separator != ':';
  // The parts are compared as given, so the rate must come in lowest terms: 60000/2002 would not
  // count as 29.97.
  if (dropFrame && !(rateDenominator == 1001 && (rateNumerator == 30000 || rateNumerator == 60000)))
    return refuse("is drop-frame, which only 29.97 and 59.94 frames per second have");
  return true;
}

}  // namespace vesparo::render
