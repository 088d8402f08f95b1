#include "tools/vesparo-render/output_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/outputs/video_output.h"

namespace vesparo::render {

namespace {

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// "COLSxROWS" with each from 1 to 32.
bool ParseSheet(const std::string& text, int* columns, int* rows) {
  int c = 0, r = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &c, &x, &r, &extra) != 3 || (x != 'x' && x != 'X')) return false;
  if (c < 1 || c > 32 || r < 1 || r > 32) return false;
  *columns = c;
  *rows = r;
  return true;
}

bool Refuse(const std::string& message, std::string* error) {
  *error = message;
  return false;
}

}  // namespace

bool ChooseOutput(const ToolArguments& args, OutputChoice* choice, std::string* error) {
  choice->target = args.output;
  const std::string extension = LowerExtension(choice->target);
  const bool sheet = !args.sheet.empty() || args.sheetByEffect != 0;
  if (FileNamePattern::LooksLikePattern(choice->target.filename().string())) {
    choice->pattern = FileNamePattern::Parse(args.output);
    if (!choice->pattern) return Refuse("--output: a pattern takes one %d or %0Nd field: " + args.output, error);
    if (extension != ".png")
      return Refuse("--output: a pattern names PNG frames, such as frames/%04d.png: " + args.output, error);
    choice->kind = OutputKind::kFrameSeries;
  } else if (const std::optional<std::string> container = VideoContainer(extension)) {
    choice->container = *container;
    choice->kind = args.over.empty() ? OutputKind::kVideo : OutputKind::kOverClip;
  } else if (extension == ".webp") {
    choice->kind = OutputKind::kAnimatedWebp;
  } else if (extension == ".png") {
    choice->kind = args.sheetByEffect != 0 ? OutputKind::kSheetByEffect
                   : !args.sheet.empty()   ? OutputKind::kContactSheet
                                           : OutputKind::kFrame;
  } else {
    return Refuse("--output: expected .png, .webp, .mp4, .mkv, .mov, .webm or a PNG pattern such as frames/%04d.png",
                  error);
  }
  if (!args.sheet.empty() && !ParseSheet(args.sheet, &choice->columns, &choice->rows))
    return Refuse("--sheet: expected COLSxROWS, each 1 to 32, got \"" + args.sheet + "\"", error);
  if (!args.sheet.empty() && args.sheetByEffect != 0)
    return Refuse("--sheet and --sheet-by-effect exclude each other", error);
  if (args.sheetByEffect != 0) choice->columns = args.sheetByEffect;
  const bool singlePng = choice->kind == OutputKind::kFrame || choice->kind == OutputKind::kContactSheet ||
                         choice->kind == OutputKind::kSheetByEffect;
  if ((args.at || sheet) && !singlePng) return Refuse("--at and --sheet apply to a single .png output", error);
  if (args.at && sheet) return Refuse("--at and --sheet exclude each other", error);
  if (!args.over.empty() && choice->kind != OutputKind::kOverClip)
    return Refuse("--over needs a video output (.mp4, .mkv, .mov or .webm)", error);
  if (args.over.empty() && args.startGiven) return Refuse("--start applies to --over", error);
  const bool video = choice->kind == OutputKind::kVideo || choice->kind == OutputKind::kOverClip;
  if (!video && (!args.codec.empty() || args.crf || !args.quality.empty() || !args.preset.empty()))
    return Refuse("--codec, --crf, --quality and --preset apply to a video output", error);
  return true;
}

std::filesystem::path FirstOutputFile(const OutputChoice& choice) {
  return choice.pattern ? std::filesystem::path(choice.pattern->Name(0)) : choice.target;
}

}  // namespace vesparo::render
