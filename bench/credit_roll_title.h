// The credit roll that the frame benchmark and its FFmpeg peer both draw: 10 seconds at 25 frames
// per second in a 1920 x 1080 frame, 40 centred lines of "DejaVu Sans" at 40 output pixels, white
// with a black outline and a grey shadow, rolling up from below the frame to above it over a flat
// dark background. The same as a title file for the render tool and as an ASS script.
#pragma once

#include <string>
#include <vector>

namespace vesparo::bench {

constexpr int kRollLines = 40;
constexpr int kRollFontSize = 40;  // output pixels
constexpr int kRollFrameRate = 25;
constexpr int kRollSeconds = 10;

inline std::vector<std::string> RollLines() {
  static const char* const kRoles[] = {
      "Director", "Producer",    "Director of Photography", "Editor", "Production Designer",
      "Composer", "Sound Mixer", "Costume Designer"};
  static const char* const kNames[] = {"Alex Morgan", "Sam Rivera", "Jordan Lee", "Casey Brooks", "Robin Hale"};
  std::vector<std::string> lines;
  for (int i = 0; i < kRollLines; ++i) lines.push_back(std::string(kRoles[i % 8]) + "  " + kNames[i % 5]);
  return lines;
}

inline std::string RollTitleFile() {
  std::string lines;
  for (const std::string& line : RollLines()) lines += (lines.empty() ? "\"" : ", \"") + line + "\"";
  return R"({"text": {"lines": [)" + lines + R"(], "font": "DejaVu Sans", "size": )" + std::to_string(kRollFontSize) +
         R"(, "color": "#FFFFFF", "outline": {"color": "#000000"}, "shadow": {"color": "#404040"}, "align": "center"},
 "effect": {"name": "roll-up", "duration": )" +
         std::to_string(kRollSeconds) + R"(}, "frame": {"size": [1920, 1080], "rate": )" +
         std::to_string(kRollFrameRate) + R"(}, "background": "#203040"})";
}

// The same roll for libass: outline 1 and shadow 2 output pixels (2 and 4 at the component's
// surface scale of 2), moved from the frame's bottom edge to above its top over the duration.
inline std::string RollAssScript() {
  std::string text;
  for (const std::string& line : RollLines()) text += (text.empty() ? "" : "\\N") + line;
  const int rollHeight = kRollLines * kRollFontSize * 6 / 5;
  return "[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\nScaledBorderAndShadow: yes\n"
         "WrapStyle: 2\n\n[V4+ Styles]\n"
         "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
         "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
         "MarginL, MarginR, MarginV, Encoding\n"
         "Style: Roll,DejaVu Sans," +
         std::to_string(kRollFontSize) +
         ",&H00FFFFFF,&H00FFFFFF,&H00000000,&H00404040,0,0,0,0,100,100,0,0,1,1,2,8,0,0,0,1\n\n"
         "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
         "Dialogue: 0,0:00:00.00,0:00:" +
         std::to_string(kRollSeconds) + ".00,Roll,,0,0,0,,{\\move(960,1080,960,-" + std::to_string(rollHeight) + ")}" +
         text + "\n";
}

}  // namespace vesparo::bench
