// The frei0r plug-ins loaded as a host loads them: two instances drawing different titles at once on
// two threads, each frame the same bytes as the render tool's session draws for the same title and
// time; the source over transparency; titles that cannot be used, reported once on standard error
// with an error card drawn; the colour parameter's forms.
#include <gtest/gtest.h>

extern "C" {
#include <frei0r.h>
}

#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/module_folder.h"
#include "tools/common/whole_file.h"
#include "tools/frei0r/title_overrides.h"
#include "tools/title/component_host.h"
#include "tools/title/effect_names.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_session.h"

namespace {

constexpr unsigned kWidth = 320, kHeight = 180;
constexpr std::size_t kPixels = kWidth * kHeight;

// One plug-in's entry points.
struct Plugin {
  explicit Plugin(const char* file) : library(vesparo::test_support::BinDirectory() / file) {
    init = library.Proc<decltype(&f0r_init)>("f0r_init");
    info = library.Proc<decltype(&f0r_get_plugin_info)>("f0r_get_plugin_info");
    paramInfo = library.Proc<decltype(&f0r_get_param_info)>("f0r_get_param_info");
    construct = library.Proc<decltype(&f0r_construct)>("f0r_construct");
    destruct = library.Proc<decltype(&f0r_destruct)>("f0r_destruct");
    set = library.Proc<decltype(&f0r_set_param_value)>("f0r_set_param_value");
    update = library.Proc<decltype(&f0r_update)>("f0r_update");
  }
  bool Complete() const { return init && info && paramInfo && construct && destruct && set && update && init() == 1; }

  vesparo::test_support::LoadedLibrary library;
  decltype(&f0r_init) init = nullptr;
  decltype(&f0r_get_plugin_info) info = nullptr;
  decltype(&f0r_get_param_info) paramInfo = nullptr;
  decltype(&f0r_construct) construct = nullptr;
  decltype(&f0r_destruct) destruct = nullptr;
  decltype(&f0r_set_param_value) set = nullptr;
  decltype(&f0r_update) update = nullptr;
};

// An instance with its parameters: title file, start, lines, colour, effect.
struct Instance {
  Instance(const Plugin& p, const std::string& file, double start, const std::string& lines = "",
           const std::string& colour = "", const std::string& effect = "", unsigned width = kWidth,
           unsigned height = kHeight)
      : plugin(p), pixels(std::size_t{width} * height), handle(p.construct(width, height)) {
    const std::string strings[] = {file, lines, colour, effect};
    const int indices[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
      const char* value = strings[i].c_str();
      plugin.set(handle, &value, indices[i]);
    }
    plugin.set(handle, &start, 1);
  }
  ~Instance() { plugin.destruct(handle); }
  std::vector<std::uint32_t> Update(double time, const std::vector<std::uint32_t>& in) {
    std::vector<std::uint32_t> out(pixels, 0xDEADBEEF);
    plugin.update(handle, time, in.empty() ? nullptr : in.data(), out.data());
    return out;
  }
  // The same with one frame as both the incoming and the outgoing one, as hosts may give.
  std::vector<std::uint32_t> UpdateInPlace(double time, std::vector<std::uint32_t> frame) {
    plugin.update(handle, time, frame.data(), frame.data());
    return frame;
  }
  const Plugin& plugin;
  std::size_t pixels;
  f0r_instance_t handle;
};

std::vector<std::uint32_t> Picture() {
  std::vector<std::uint32_t> pixels(kPixels);
  for (std::size_t i = 0; i < kPixels; ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  return pixels;
}

// The render tool's frames of a title at the plug-in's size, over a picture or over transparency.
class SessionFrames {
 public:
  SessionFrames(const std::filesystem::path& file, const vesparo::frei0r::TitleOverrides& overrides) {
    vesparo::render::Result<vesparo::render::TitleTrack> read = vesparo::frei0r::ReadTitleFileWith(file, overrides);
    EXPECT_TRUE(read) << read.Error().message;
    if (read) m_title = std::move(read).Value();
    m_title.frame.width = kWidth;
    m_title.frame.height = kHeight;
    m_title.frame.background = vesparo::refhost::Background::Colour(vesparo::refhost::Rgba8{0, 0, 0, 0});
    const vesparo::render::Status loaded = m_host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
    EXPECT_FALSE(loaded) << loaded->message;
    if (m_title.titles.empty()) m_title.titles.emplace_back();
    m_session = std::make_unique<vesparo::render::TitleSession>(m_title.titles.front().document, m_title.frame,
                                                                m_host.Vesparo());
    const vesparo::render::Status prepared = m_session->Prepare();
    EXPECT_FALSE(prepared) << prepared->message;
  }
  int Count() const { return m_session->FrameCount(); }
  double Rate() const { return m_session->FrameRate(); }
  std::vector<std::uint32_t> Frame(int index, const std::vector<std::uint32_t>& under) {
    const vesparo::render::DrawnFrame bytes =
        under.empty() ? m_session->RenderFrame(index) : m_session->RenderFrameOver(index, AsBytes(under));
    std::vector<std::uint32_t> pixels(kPixels);
    if (bytes && (*bytes)->size() == kPixels * 4) std::memcpy(pixels.data(), (*bytes)->data(), (*bytes)->size());
    return pixels;
  }

 private:
  static std::vector<std::uint8_t> AsBytes(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
  }
  vesparo::render::ComponentHost m_host;
  vesparo::render::TitleTrack m_title;  // one title
  std::unique_ptr<vesparo::render::TitleSession> m_session;
};

const std::filesystem::path kTitle = std::filesystem::path(VESPARO_SOURCE_DIR) / "tests/tools/frei0r/title.json";
const std::filesystem::path kRollUp = std::filesystem::path(VESPARO_EXAMPLES_DIR) / "roll-up.json";

// A copy of a title file in folder whose design size is the plug-in's frame, so that the plug-in
// draws it as the session does at that size rather than fitting the file's own size into its frame.
std::filesystem::path AtPluginSize(const std::filesystem::path& file, const std::filesystem::path& folder) {
  const vesparo::render::Result<std::string> text = vesparo::render::ReadWholeFile(file);
  EXPECT_TRUE(text) << text.Error().message;
  nlohmann::json title = nlohmann::json::parse(text ? *text : "{}");
  title["frame"]["size"] = {kWidth, kHeight};
  const std::filesystem::path copy = folder / file.filename();
  std::ofstream(copy) << title.dump();
  return copy;
}

// The lines parameter: a line break of any kind, or backslash-n as a one-line box gives it.
TEST(Frei0rPlugin, SplitsTheLinesParameterAtEveryKindOfLineBreak) {
  using Lines = std::vector<std::string>;
  const std::pair<const char*, Lines> cases[] = {
      {"One", {"One"}},
      {"One\nTwo", {"One", "Two"}},
      {"One\r\nTwo\nThree", {"One", "Two", "Three"}},
      {"One\\nTwo", {"One", "Two"}},
      {"One\n\nThree", {"One", "", "Three"}},
      {"Back\\slash \\", {"Back\\slash \\"}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(vesparo::frei0r::SplitLines(text), lines) << text;
}

TEST(Frei0rPlugin, DescribesItselfAsAnRgbaFilterAndSource) {
  for (const auto& [file, name, type] : {std::tuple{"vesparo.so", "vesparo", F0R_PLUGIN_TYPE_FILTER},
                                         std::tuple{"vesparo_title.so", "vesparo_title", F0R_PLUGIN_TYPE_SOURCE}}) {
    Plugin plugin(file);
    ASSERT_TRUE(plugin.Complete()) << file;
    f0r_plugin_info_t info{};
    plugin.info(&info);
    EXPECT_STREQ(info.name, name);
    EXPECT_EQ(info.plugin_type, type);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(info.num_params, 5);
    // FFmpeg passes them by position, MLT by name; MLT keeps a saved project's path whole only
    // for a file's name such as "resource".
    const std::tuple<const char*, int> params[] = {{"resource", F0R_PARAM_STRING},
                                                   {"start", F0R_PARAM_DOUBLE},
                                                   {"lines", F0R_PARAM_STRING},
                                                   {"color", F0R_PARAM_STRING},
                                                   {"effect", F0R_PARAM_STRING}};
    for (int i = 0; i < 5; ++i) {
      f0r_param_info_t param{};
      plugin.paramInfo(&param, i);
      EXPECT_STREQ(param.name, std::get<0>(params[i])) << file << " parameter " << i;
      EXPECT_EQ(param.type, std::get<1>(params[i])) << file << " parameter " << i;
    }
  }
}

// Two instances with different titles, drawn at the same time on two threads, each as the session
// draws its title; frames before and after the effect are the incoming frame itself.
TEST(Frei0rPlugin, TwoInstancesOnTwoThreadsDrawTheirOwnTitles) {
  Plugin plugin("vesparo.so");
  ASSERT_TRUE(plugin.Complete());
  const std::vector<std::uint32_t> picture = Picture();
  struct Title {
    std::filesystem::path file;
    double start;
    vesparo::frei0r::TitleOverrides overrides;
  };
  vesparo::test_support::TempFolder folder;
  const Title titles[] = {{kTitle, 0.5, {}},
                          {AtPluginSize(kRollUp, folder.Path()), 1.25,
                           {"First line\\nSecond line\nThird", "#FFC000", "zoom-in"}}};
  std::vector<std::string> failures[2];
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      const Title& title = titles[t];
      Instance instance(plugin, title.file.string(), title.start, title.overrides.lines, title.overrides.colour,
                        title.overrides.effect);
      SessionFrames expected(title.file, title.overrides);
      const double rate = expected.Rate();
      // Both edges of the effect and two frames between them (each frame costs a full draw, slow
      // under the sanitizers).
      const int n = expected.Count();
      for (int frame : {-2, -1, 0, 1, n / 3, 2 * n / 3, n - 1, n, n + 1}) {
        const auto drawn = instance.Update(title.start + frame / rate, picture);
        const bool inside = frame >= 0 && frame < expected.Count();
        if (drawn != (inside ? expected.Frame(frame, picture) : picture))
          failures[t].push_back("frame " + std::to_string(frame));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures[0], std::vector<std::string>{});
  EXPECT_EQ(failures[1], std::vector<std::string>{});
}

// The filter draws straight into the host's frame, in place when the incoming frame is the outgoing
// one: the same frames either way as the session's, over a picture with transparent and partly
// transparent pixels (which a frame drawn over them encodes again) and over an opaque one.
TEST(Frei0rPlugin, DrawsIntoTheHostsFrameAsTheSessionDraws) {
  Plugin plugin("vesparo.so");
  ASSERT_TRUE(plugin.Complete());
  std::vector<std::uint32_t> seeThrough = Picture();
  for (std::size_t i = 0; i < kPixels; i += 7) seeThrough[i] &= i % 2 == 0 ? 0x00FFFFFFu : 0x80FFFFFFu;
  Instance instance(plugin, kTitle.string(), 0.5);
  SessionFrames expected(kTitle, {});
  const int n = expected.Count();
  for (const std::vector<std::uint32_t>& picture : {Picture(), seeThrough})
    for (int frame : {0, n / 2, n - 1}) {
      const double time = 0.5 + frame / expected.Rate();
      const std::vector<std::uint32_t> drawn = expected.Frame(frame, picture);
      EXPECT_EQ(instance.Update(time, picture), drawn) << "frame " << frame;
      EXPECT_EQ(instance.UpdateInPlace(time, picture), drawn) << "frame " << frame << " in place";
    }
}

TEST(Frei0rPlugin, SourceDrawsOverTransparency) {
  Plugin plugin("vesparo_title.so");
  ASSERT_TRUE(plugin.Complete());
  Instance instance(plugin, kTitle.string(), 0.0);
  SessionFrames expected(kTitle, {});
  const int middle = expected.Count() / 2;
  EXPECT_EQ(instance.Update(middle / 10.0, {}), expected.Frame(middle, {}));
  EXPECT_EQ(instance.Update(-1.0, {}), std::vector<std::uint32_t>(kPixels, 0));
}

// The title laid out at its file's design size (title.json's 320 × 180) and fitted into the host's
// frame, as an editor's preview at a smaller size needs: at half the size each pixel is the average
// of the 2 × 2 pixels of the full-size frame, and in a taller frame of the same width the full-size
// frame sits in the middle with the host's own picture above and below. Compared premultiplied, over
// transparency (the source) and over one flat colour (the filter; over a picture that varies within
// the 2 × 2 pixels, compositing and averaging do not commute). Tolerance: 1.5 code values per
// channel. The full-size frame is rounded to 8 bits once (half a code value), the plug-in's
// design-size frame once before it is fitted (half a code value, premultiplied) and its result once
// more (half a code value). A title laid out at the wrong size or place is off by far more wherever
// an edge of the text or plate is.
TEST(Frei0rPlugin, FitsTheTitlesDesignFrameIntoTheHostsFrame) {
  constexpr std::uint32_t kFlat = 0xFF604020u;
  struct Case {
    const char* name;
    unsigned width, height;
    unsigned block;  // design pixels across and down per host pixel
    unsigned top;    // host rows above the design frame
  } cases[] = {{"half the size", kWidth / 2, kHeight / 2, 2, 0}, {"taller, letterboxed", kWidth, kHeight + 60, 1, 30}};
  const auto premultiplied = [](std::uint32_t pixel, int channel) {
    const double alpha = (pixel >> 24) / 255.0;
    return channel == 3 ? alpha * 255.0 : ((pixel >> (8 * channel)) & 0xFFu) * alpha;
  };
  for (const char* file : {"vesparo.so", "vesparo_title.so"}) {
    SessionFrames full(kTitle, {});  // its own: drawing over a frame keeps that frame as the background
    Plugin plugin(file);
    ASSERT_TRUE(plugin.Complete()) << file;
    const bool overFrame = std::string(file) == "vesparo.so";
    const std::vector<std::uint32_t> flatFull(kPixels, kFlat);
    for (const Case& c : cases) {
      Instance instance(plugin, kTitle.string(), 0.0, "", "", "", c.width, c.height);
      const std::vector<std::uint32_t> flat(std::size_t{c.width} * c.height, kFlat);
      for (int frame : {2, 5, 8}) {
        const std::vector<std::uint32_t> expected = full.Frame(frame, overFrame ? flatFull : std::vector<std::uint32_t>{});
        const std::vector<std::uint32_t> drawn = instance.Update(frame / full.Rate(), overFrame ? flat : std::vector<std::uint32_t>{});
        double worst = 0.0;
        std::string where;
        for (unsigned y = 0; y < c.height; ++y)
          for (unsigned x = 0; x < c.width; ++x)
            for (int channel = 0; channel < 4; ++channel) {
              double want = overFrame ? premultiplied(kFlat, channel) : 0.0;
              if (y >= c.top && (y - c.top) * c.block < kHeight) {
                want = 0.0;
                for (unsigned j = 0; j < c.block; ++j)
                  for (unsigned i = 0; i < c.block; ++i)
                    want += premultiplied(expected[((y - c.top) * c.block + j) * kWidth + x * c.block + i], channel);
                want /= c.block * c.block;
              }
              const double off = std::abs(premultiplied(drawn[y * c.width + x], channel) - want);
              if (off > worst) {
                worst = off;
                where = std::to_string(x) + ", " + std::to_string(y) + " channel " + std::to_string(channel);
              }
            }
        EXPECT_LE(worst, 1.5) << file << ", " << c.name << ", frame " << frame << ": off by " << worst << " at " << where;
      }
    }
  }
}

// A host whose frames fall between the title's (title.json is at 10 frames a second, the host at
// 30): the effect is drawn at the host's own time, so that it moves on every frame of the host. A
// host frame on one of the title's is the title's own frame; those a third and two thirds of the way
// to the next are neither of the two nor each other (the effects do not move evenly, so how far
// each is from the two is not a rule). The reveal starts its characters at whole steps of its time
// and keeps the nearest frame.
TEST(Frei0rPlugin, DrawsTheEffectAtTheHostsTimeBetweenTheTitlesFrames) {
  Plugin plugin("vesparo.so");
  ASSERT_TRUE(plugin.Complete());
  const std::vector<std::uint32_t> picture = Picture();
  SessionFrames expected(kTitle, {});
  Instance instance(plugin, kTitle.string(), 0.0);
  int moving = 0;
  for (int frame = 0; frame + 1 < expected.Count(); ++frame) {
    const std::vector<std::uint32_t> on = expected.Frame(frame, picture), next = expected.Frame(frame + 1, picture);
    EXPECT_EQ(instance.Update(frame / 10.0, picture), on) << "frame " << frame;
    if (on == next) continue;  // the title holds still there
    ++moving;
    const std::vector<std::uint32_t> third = instance.Update((frame + 1.0 / 3.0) / 10.0, picture);
    const std::vector<std::uint32_t> twoThirds = instance.Update((frame + 2.0 / 3.0) / 10.0, picture);
    EXPECT_NE(third, on) << "frame " << frame << " and a third: the title's frame before";
    EXPECT_NE(twoThirds, next) << "frame " << frame << " and two thirds: the title's frame after";
    EXPECT_NE(third, twoThirds) << "frame " << frame;
  }
  EXPECT_GE(moving, 3) << "the fixture's title should move over several frames";

  SessionFrames reveal(kTitle, {"", "", "reveal"});
  Instance revealing(plugin, kTitle.string(), 0.0, "", "", "reveal");
  for (int frame : {3, 6}) {
    EXPECT_EQ(revealing.Update((frame + 1.0 / 3.0) / 10.0, picture), reveal.Frame(frame, picture)) << frame;
    EXPECT_EQ(revealing.Update((frame + 2.0 / 3.0) / 10.0, picture), reveal.Frame(frame + 1, picture)) << frame;
  }
}

// The premise of drawing at the host's time: for every effect, the session drawn at a whole position
// is its frame at that index byte for byte, so that a host at the title's own rate gets
// vesparo-render's frames.
TEST(Frei0rPlugin, EveryEffectDrawnAtAWholePositionIsItsFrame) {
  vesparo::render::ComponentHost host;
  const vesparo::render::Status loaded = host.Load(vesparo::test_support::BinDirectory() / "Vesparo.DLL");
  ASSERT_FALSE(loaded) << loaded->message;
  for (const vesparo::render::EffectName& effect : vesparo::render::EffectNames()) {
    vesparo::render::Result<vesparo::render::TitleTrack> read =
        vesparo::frei0r::ReadTitleFileWith(kTitle, {"", "", effect.name});
    ASSERT_TRUE(read) << effect.name << ": " << read.Error().message;
    vesparo::render::TitleTrack title = std::move(read).Value();
    title.frame.background = vesparo::refhost::Background::Colour(vesparo::refhost::Rgba8{0, 0, 0, 0});
    vesparo::render::TitleSession session(title.titles.front().document, title.frame, host.Vesparo());
    const vesparo::render::Status prepared = session.Prepare();
    ASSERT_FALSE(prepared) << effect.name << ": " << prepared->message;
    for (int frame = 0; frame < session.FrameCount(); ++frame) {
      const vesparo::render::DrawnFrame byIndex = session.RenderFrame(frame);
      ASSERT_TRUE(byIndex) << effect.name;
      const std::vector<std::uint8_t> expected = **byIndex;
      const vesparo::render::DrawnFrame byPosition = session.RenderPosition(frame);
      ASSERT_TRUE(byPosition) << effect.name;
      EXPECT_EQ(**byPosition, expected) << effect.name << ", frame " << frame;
    }
  }
}

// A title that cannot be used: every frame shows the same error card over the picture (the corners
// are the picture's), a card that carries the message (another message, another card); the problem
// is named once on standard error however often the host sets the same parameters again, and a bad
// override is named as the parameter's fault, not the file's.
TEST(Frei0rPlugin, UnusableTitleShowsAnErrorCardAndIsReportedOnce) {
  vesparo::test_support::TempFolder folder;
  std::ofstream(folder.Path() / "bad.json") << "{\"text\": {\"lines\": [\"a\"]}, \"effect\": {\"name\": \"nope\"}}";
  const std::string missing = (folder.Path() / "missing.json").string();
  const std::string bad = (folder.Path() / "bad.json").string();
  struct Case {
    const char* name;
    std::string file, colour, effect;
    const char* reported;
  } cases[] = {
      {"missing file", missing, "", "", "missing.json: cannot be read"},
      {"bad effect name", bad, "", "", "bad.json: /effect/name: expected an effect name"},
      {"bad colour parameter", kTitle.string(), "orange", "", "parameter \"color\": expected a colour"},
      {"colour parameter too short", kTitle.string(), "0xFFC000", "", "parameter \"color\": expected a colour"},
      {"bad effect parameter", kTitle.string(), "", "nope", "parameter \"effect\": expected an effect name"},
      {"no file given", "", "", "", "no title file given (parameter \"resource\")"},
  };
  Plugin plugin("vesparo.so");
  ASSERT_TRUE(plugin.Complete());
  const std::vector<std::uint32_t> picture = Picture();
  std::vector<std::vector<std::uint32_t>> cards;
  for (const Case& c : cases) {
    Instance instance(plugin, c.file, 0.0, "", c.colour, c.effect);
    testing::internal::CaptureStderr();
    std::vector<std::vector<std::uint32_t>> drawn;
    for (int frame = 0; frame < 3; ++frame) {
      const char* value = c.file.c_str();
      plugin.set(instance.handle, &value, 0);  // as hosts do before every frame
      drawn.push_back(instance.Update(frame / 10.0, picture));
    }
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(c.reported), std::string::npos) << c.name << ": " << report;
    if (std::string(c.reported).starts_with("parameter")) {
      EXPECT_EQ(report.find("title.json"), std::string::npos) << c.name << " blames the file: " << report;
    }
    EXPECT_EQ(report.find("an error card is drawn"), report.rfind("an error card is drawn"))
        << c.name << ": " << report;
    EXPECT_NE(drawn[0], picture) << c.name << ": no error card";
    EXPECT_EQ(drawn[1], drawn[0]) << c.name;
    EXPECT_EQ(drawn[2], drawn[0]) << c.name;
    for (std::size_t corner : {std::size_t{0}, std::size_t{kWidth - 1}, kPixels - kWidth, kPixels - 1})
      EXPECT_EQ(drawn[0][corner], picture[corner]) << c.name << ": the card covers the whole frame";
    for (const auto& other : cards) EXPECT_NE(drawn[0], other) << c.name << ": the same card as another message's";
    cards.push_back(drawn[0]);
  }
  // The source draws the card over transparency.
  Plugin source("vesparo_title.so");
  ASSERT_TRUE(source.Complete());
  Instance instance(source, missing, 0.0);
  testing::internal::CaptureStderr();
  const std::vector<std::uint32_t> card = instance.Update(0.0, {});
  testing::internal::GetCapturedStderr();
  EXPECT_NE(card, std::vector<std::uint32_t>(kPixels, 0));
  EXPECT_EQ(card[0], 0u);
}

// The colour parameter in each form a host writes: the title file's #RRGGBB, with an alpha, and
// MLT's 0xRRGGBBAA; the text is opaque, so an alpha is dropped.
TEST(Frei0rPlugin, TakesTheColourParameterInEachHostsForm) {
  const std::pair<const char*, const char*> accepted[] = {
      {"#FFC000", "#FFC000"},    {"#ffc000", "#ffc000"},    {"#FFC000FF", "#FFC000"},
      {"0xFFC000FF", "#FFC000"}, {"0Xffc00080", "#ffc000"},
  };
  for (const auto& [given, colour] : accepted) {
    const vesparo::render::Result<std::string> read = vesparo::frei0r::ColourParameter(given);
    ASSERT_TRUE(read) << given << ": " << read.Error().message;
    EXPECT_EQ(*read, colour) << given;
  }
  for (const char* refused : {"FFC000", "#FFC00", "#FFC000F", "0xFFC000", "0xFFC000FFF", "#GGC000", "orange", ""}) {
    const vesparo::render::Result<std::string> read = vesparo::frei0r::ColourParameter(refused);
    ASSERT_FALSE(read) << refused;
    EXPECT_TRUE(read.Error().message.starts_with("parameter \"color\": ")) << read.Error().message;
  }
  // Through the plug-in: MLT's form draws what the file's form draws.
  Plugin plugin("vesparo.so");
  ASSERT_TRUE(plugin.Complete());
  const std::vector<std::uint32_t> picture = Picture();
  Instance file(plugin, kTitle.string(), 0.0, "", "#FFC000");
  Instance mlt(plugin, kTitle.string(), 0.0, "", "0xffc000ff");
  Instance white(plugin, kTitle.string(), 0.0, "", "#FFFFFF");
  const auto drawn = file.Update(0.5, picture);
  EXPECT_EQ(mlt.Update(0.5, picture), drawn);
  EXPECT_NE(white.Update(0.5, picture), drawn);
}

// The editors' descriptions (Kdenlive's effect XML, Shotcut's filter QML) use the filter's own
// parameter names and offer exactly the effect names the title file takes, in the same order.
TEST(Frei0rPlugin, EditorDescriptionsMatchThePluginsParametersAndEffects) {
  Plugin plugin("vesparo.so");
  ASSERT_TRUE(plugin.Complete());
  std::set<std::string> params;
  for (int i = 0; i < 5; ++i) {
    f0r_param_info_t param{};
    plugin.paramInfo(&param, i);
    params.insert(param.name);
  }
  std::vector<std::string> effects;
  for (const vesparo::render::EffectName& known : vesparo::render::EffectNames()) effects.emplace_back(known.name);
  const auto matches = [](const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator(); ++it)
      found.push_back((*it)[1]);
    return found;
  };
  const std::filesystem::path folder = std::filesystem::path(VESPARO_SOURCE_DIR) / "tools/frei0r";

  const vesparo::render::Result<std::string> xml =
      vesparo::render::ReadWholeFile(folder / "kdenlive/frei0r_vesparo.xml");
  ASSERT_TRUE(xml) << xml.Error().message;
  EXPECT_EQ(matches(*xml, R"re(<effect tag="([^"]+)")re"), std::vector<std::string>{"frei0r.vesparo"});
  const std::vector<std::string> described = matches(*xml, R"re(<parameter [^>]*name="([^"]+)")re");
  EXPECT_EQ(std::set<std::string>(described.begin(), described.end()), params);
  const std::vector<std::string> lists = matches(*xml, R"re(paramlist=";([^"]+)")re");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(matches(lists[0] + ";", "([^;]+);"), effects);

  const vesparo::render::Result<std::string> meta =
      vesparo::render::ReadWholeFile(folder / "shotcut/vesparo_title/meta.qml");
  const vesparo::render::Result<std::string> ui =
      vesparo::render::ReadWholeFile(folder / "shotcut/vesparo_title/ui.qml");
  ASSERT_TRUE(meta && ui);
  EXPECT_EQ(matches(*meta, R"re(mlt_service: '([^']+)')re"), std::vector<std::string>{"frei0r.vesparo"});
  const std::vector<std::string> used = matches(*ui, R"re(filter\.(?:get|getDouble|set)\('([^']+)')re");
  EXPECT_EQ(std::set<std::string>(used.begin(), used.end()), params);
  const std::vector<std::string> offered = matches(*ui, R"re(effects: \[''((?:,\s*'[^']+')+)\])re");
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(matches(offered[0], "'([^']+)'"), effects);
}

}  // namespace
