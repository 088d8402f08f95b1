// The peer of BM_PrepareTitle: libass rendering the full-screen title with the same font file, the
// same cell height, a 2-pixel border and a 4-pixel shadow into a 3840 x 2160 frame, its images
// blended into a cleared RGBA frame as a player would. Cold: a new renderer (its font already
// opened by a one-character event) for every frame; changed: warm caches and a text never drawn
// before on every frame, made of the same glyphs; render only: ass_render_frame alone, cold, its
// images neither blended nor cleared for (the component's preparation blends nothing either).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <ass/ass.h>
}

#include "bench/full_screen_title.h"
#include "bench/title_font_file.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

std::string Header() {
  return "[Script Info]\nScriptType: v4.00+\nPlayResX: " + std::to_string(kWidth) +
         "\nPlayResY: " + std::to_string(kHeight) +
         "\nScaledBorderAndShadow: yes\nWrapStyle: 2\n\n[V4+ Styles]\n"
         "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, "
         "Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
         "MarginL, MarginR, MarginV, Encoding\n"
         "Style: Title," +
         std::string(vesparo::bench::kTitleFace) + "," + std::to_string(vesparo::bench::kTitleFontHeight) +
         ",&H00FFFFFF,&H00FFFFFF,&H00000000,&H00404040,0,0,0,0,100,100,0,0,1,2,4,7," +
         std::to_string(vesparo::bench::kTitleMarginX) + ",0," + std::to_string(vesparo::bench::kTitleMarginY) +
         ",1\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
}

std::string Event(const std::string& text) { return "Dialogue: 0,0:00:00.00,0:01:00.00,Title,,0,0,0,," + text + "\n"; }

std::string TitleEvent(std::uint32_t variant) {
  std::string text;
  for (const std::string& line : vesparo::bench::TitleLines(variant)) {
    if (!text.empty()) text += "\\N";
    text += line;
  }
  return Event(text);
}

class AssTitle {
 public:
  AssTitle() : m_frame(static_cast<std::size_t>(kWidth) * kHeight) {
    m_library = ass_library_init();
    ass_set_message_cb(
        m_library, [](int, const char*, va_list, void*) {}, nullptr);
    m_fontFile = vesparo::bench::TitleFontFile();
  }
  ~AssTitle() {
    DropRenderer();
    ass_library_done(m_library);
  }
  AssTitle(const AssTitle&) = delete;
  AssTitle& operator=(const AssTitle&) = delete;

  bool Ready() const { return m_library != nullptr && !m_fontFile.empty(); }

  // A renderer with empty caches whose font is open.
  void NewRenderer() {
    DropRenderer();
    m_renderer = ass_renderer_init(m_library);
    ass_set_frame_size(m_renderer, kWidth, kHeight);
    ass_set_storage_size(m_renderer, kWidth, kHeight);
    ass_set_fonts(m_renderer, m_fontFile.c_str(), vesparo::bench::kTitleFace, ASS_FONTPROVIDER_NONE, nullptr, 0);
    Render(Event("~"));
  }

  // The script's event as a track, for RenderImages.
  ASS_Track* ReadTrack(const std::string& event) {
    const std::string script = Header() + event;
    return ass_read_memory(m_library, const_cast<char*>(script.data()), script.size(), nullptr);
  }

  // ass_render_frame alone: the images of the track's event, counted.
  std::size_t RenderImages(ASS_Track* track) {
    int changed = 0;
    std::size_t images = 0;
    for (ASS_Image* image = ass_render_frame(m_renderer, track, 1000, &changed); image != nullptr; image = image->next)
      ++images;
    return images;
  }

  // One frame of the script's event: libass's images blended into the cleared frame.
  std::size_t Render(const std::string& event) {
    const std::string script = Header() + event;
    ASS_Track* track = ass_read_memory(m_library, const_cast<char*>(script.data()), script.size(), nullptr);
    int changed = 0;
    std::size_t images = 0;
    std::memset(m_frame.data(), 0, m_frame.size() * sizeof(std::uint32_t));
    for (ASS_Image* image = ass_render_frame(m_renderer, track, 1000, &changed); image != nullptr;
         image = image->next) {
      Blend(*image);
      ++images;
    }
    ass_free_track(track);
    return images;
  }

 private:
  void DropRenderer() {
    if (m_renderer != nullptr) ass_renderer_done(m_renderer);
    m_renderer = nullptr;
  }

  // Straight-alpha "over" of one coverage bitmap in its flat colour (RRGGBBAA, AA = transparency).
  void Blend(const ASS_Image& image) {
    const std::uint32_t opacity = 255 - (image.color & 0xFFu);
    const std::uint32_t rgb = image.color >> 8;
    for (int y = 0; y < image.h; ++y) {
      const std::uint8_t* coverage = image.bitmap + static_cast<std::ptrdiff_t>(y) * image.stride;
      std::uint32_t* row = m_frame.data() + static_cast<std::size_t>(image.dst_y + y) * kWidth + image.dst_x;
      for (int x = 0; x < image.w; ++x) {
        const std::uint32_t a = coverage[x] * opacity / 255;
        if (a == 0) continue;
        const std::uint32_t old = row[x];
        const std::uint32_t oldAlpha = old >> 24;
        const std::uint32_t alpha = a + oldAlpha * (255 - a) / 255;
        std::uint32_t out = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
          const std::uint32_t source = (rgb >> shift) & 0xFFu;
          const std::uint32_t target = (old >> shift) & 0xFFu;
          out |= ((source * a + target * (255 - a)) / 255) << shift;
        }
        row[x] = out;
      }
    }
  }

  ASS_Library* m_library = nullptr;
  ASS_Renderer* m_renderer = nullptr;
  std::string m_fontFile;
  std::vector<std::uint32_t> m_frame;
};

void SetGlyphRate(benchmark::State& state) {
  state.counters["glyphs/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * vesparo::bench::kTitleLines * vesparo::bench::kTitleCharacters,
      benchmark::Counter::kIsRate);
}

void BM_LibassTitle_cold(benchmark::State& state) {
  AssTitle title;
  if (!title.Ready()) {
    state.SkipWithError("libass or the title's font is not available");
    return;
  }
  const std::string event = TitleEvent(0);
  std::size_t images = 0;
  for (auto _ : state) {
    state.PauseTiming();
    title.NewRenderer();
    state.ResumeTiming();
    images = title.Render(event);
  }
  state.counters["images"] = static_cast<double>(images);
  SetGlyphRate(state);
}

void BM_LibassRenderOnly_cold(benchmark::State& state) {
  AssTitle title;
  if (!title.Ready()) {
    state.SkipWithError("libass or the title's font is not available");
    return;
  }
  const std::string event = TitleEvent(0);
  std::size_t images = 0;
  for (auto _ : state) {
    state.PauseTiming();
    title.NewRenderer();
    ASS_Track* track = title.ReadTrack(event);
    state.ResumeTiming();
    images = title.RenderImages(track);
    state.PauseTiming();
    ass_free_track(track);
    state.ResumeTiming();
  }
  state.counters["images"] = static_cast<double>(images);
  SetGlyphRate(state);
}

void BM_LibassTitle_changed(benchmark::State& state) {
  AssTitle title;
  if (!title.Ready()) {
    state.SkipWithError("libass or the title's font is not available");
    return;
  }
  std::vector<std::string> events;
  for (std::uint32_t variant = 1; variant <= 1000; ++variant) events.push_back(TitleEvent(variant));
  title.NewRenderer();
  title.Render(TitleEvent(0));
  std::size_t next = 0;
  for (auto _ : state) {
    title.Render(events[next]);
    next = (next + 1) % events.size();
  }
  SetGlyphRate(state);
}

BENCHMARK(BM_LibassTitle_cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibassTitle_changed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibassRenderOnly_cold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
