// vesparo-trace: loads Vesparo.DLL from its own folder (with NorvaneManager.DLL beside it), draws a
// fixed table of frames through IVesparo::DrawEffect and writes every renderer call as canonical
// text. The same build inputs give the same bytes on every platform.
//
//   vesparo-trace                     the trace on standard output
//   vesparo-trace --output FILE       the trace into FILE (how the expected trace is regenerated)
//   vesparo-trace --compare FILE      exit 0 when the trace equals FILE byte for byte, else 1
//   vesparo-trace --titles [...]      the title trace instead: a fixed table of titles prepared
//                                     through PrepareTitle with the glyph effects drawn over each
#include <cstdio>
#include <fstream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <iterator>
#include <string>

#include "host/com_ptr.h"
#include "host/vesparo.h"
#include "platform/win32_kernel.h"
#include "tools/trace/canonical_text.h"
#include "tools/trace/scenarios.h"
#include "tools/trace/titles.h"
#include "tools/trace/trace_layer.h"
#include "tools/trace/trace_renderer.h"

namespace {

using WideString = std::basic_string<WCHAR>;

// The component beside this program, loaded by full path.
class ComponentLibrary {
 public:
  ComponentLibrary() {
    WCHAR buffer[4096] = {};
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    if (n == 0 || n >= 4096) return;
    WideString path(buffer, n);
    const auto slash = path.find_last_of(VESPARO_WIDE("\\/"));
    path = (slash == WideString::npos ? WideString() : path.substr(0, slash + 1)) + VESPARO_WIDE("Vesparo.DLL");
    m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (m_module != nullptr) m_create = ProcAs<DllCreateInstanceFn>(GetProcAddress(m_module, "DllCreateInstance"));
  }
  ~ComponentLibrary() {
    if (m_module != nullptr) FreeLibrary(m_module);
  }
  ComponentLibrary(const ComponentLibrary&) = delete;
  ComponentLibrary& operator=(const ComponentLibrary&) = delete;

  DllCreateInstanceFn Create() const { return m_create; }

 private:
  HMODULE m_module = nullptr;
  DllCreateInstanceFn m_create = nullptr;
};

// A new component object, or null (with a message) when it cannot be made.
ComPtr<IVesparo> NewComponent(DllCreateInstanceFn create) {
  ComPtr<IVesparo> vesparo;
  const HRESULT created = create(CLSID_Vesparo, IID_IVesparo, reinterpret_cast<void**>(vesparo.Put()));
  if (FAILED(created) || !vesparo) {
    std::fprintf(stderr, "vesparo-trace: DllCreateInstance failed with %s\n",
                 vesparo::trace::HresultText(created).c_str());
    return nullptr;
  }
  return vesparo;
}

// One frame under its heading ("frame <label> type T time t duration d"), its renderer calls and
// the result.
void TraceFrame(IVesparo* vesparo, vesparo::trace::TraceRenderer* renderer, const std::string& label,
                const EffectParams& params, const vesparo::trace::Timing& timing) {
  renderer->Line("frame " + label + " type " + std::to_string(params.effectType) + " time " +
                 std::to_string(timing.time) + " duration " + std::to_string(timing.duration));
  const HRESULT hr = vesparo->DrawEffect(timing.time, timing.duration, &params, renderer);
  renderer->Line("  -> " + vesparo::trace::HresultText(hr));
}

// The whole trace, or an empty string when the component cannot be made.
std::string Trace(DllCreateInstanceFn create) {
  ComPtr<IVesparo> vesparo = NewComponent(create);
  if (!vesparo) return {};
  auto renderer = ComPtr<vesparo::trace::TraceRenderer>::Adopt(new vesparo::trace::TraceRenderer());
  renderer->Line("vesparo-trace 1");
  for (const vesparo::trace::Setup& setup : vesparo::trace::TraceSetups()) {
    vesparo->SetFrameSize(setup.frameWidth, setup.frameHeight);
    renderer->titleWidth = setup.titleWidth;
    renderer->titleHeight = setup.titleHeight;
    for (INT32 type : vesparo::trace::TraceEffectTypes()) {
      EffectParams params = setup.params;
      params.effectType = type;
      for (const vesparo::trace::Timing& timing : vesparo::trace::TraceTimings())
        TraceFrame(vesparo.Get(), renderer.Get(), setup.name, params, timing);
    }
  }
  std::string text = std::move(renderer->text);
  vesparo.Reset();
  return text;
}

// The title trace: per title its measurement, the layer's calls during PrepareTitle, the surface
// it received, and every glyph effect under every request and timing drawn over it, the renderer
// reporting the surface's size and region record as the layer holds them.
std::string TitleTrace(DllCreateInstanceFn create) {
  ComPtr<IVesparo> vesparo = NewComponent(create);
  if (!vesparo) return {};
  auto renderer = ComPtr<vesparo::trace::TraceRenderer>::Adopt(new vesparo::trace::TraceRenderer());
  renderer->Line("vesparo-trace titles 1");
  vesparo->SetFrameSize(vesparo::trace::kTitleFrameWidth, vesparo::trace::kTitleFrameHeight);
  for (const vesparo::trace::TitleCase& title : vesparo::trace::TraceTitles()) {
    const TitleTextSpec* spec = title.record.Spec();
    renderer->Line("title " + title.name + " " + std::to_string(spec->width) + " x " + std::to_string(spec->height) +
                   " lines " + std::to_string(spec->lineCount));
    INT32 width = -1, height = -1;
    const HRESULT measured = vesparo->MeasureTitle(spec, &width, &height);
    renderer->Line("  MeasureTitle -> " + vesparo::trace::HresultText(measured) + " " + std::to_string(width) + " x " +
                   std::to_string(height));
    auto layer = ComPtr<vesparo::trace::TraceLayer>::Adopt(new vesparo::trace::TraceLayer(renderer.Get()));
    renderer->Line("  PrepareTitle");
    const HRESULT prepared = vesparo->PrepareTitle(spec, layer.Get());
    renderer->Line("  -> " + vesparo::trace::HresultText(prepared));
    renderer->Line(layer->SurfaceText());
    renderer->titleWidth = static_cast<UINT>(layer->width);
    renderer->titleHeight = static_cast<UINT>(layer->height);
    for (int i = 0; i < 4; ++i) renderer->titleRegion[i] = layer->region[i];
    for (const vesparo::trace::GlyphRequest& request : vesparo::trace::GlyphRequests()) {
      EffectParams params = request.params;
      params.startRect = title.startRect;
      for (INT32 type : vesparo::trace::GlyphEffectTypes()) {
        params.effectType = type;
        for (const vesparo::trace::Timing& timing : vesparo::trace::GlyphTimings())
          TraceFrame(vesparo.Get(), renderer.Get(), title.name + " " + request.name, params, timing);
      }
    }
  }
  std::string text = std::move(renderer->text);
  vesparo.Reset();
  return text;
}

bool ReadFile(const char* path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The first line where the two differ, counted from 1.
std::size_t FirstDifferentLine(const std::string& a, const std::string& b) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
    if (a[i] == '\n') ++line;
  return line;
}

std::string LineAt(const std::string& text, std::size_t number) {
  std::size_t start = 0;
  for (std::size_t line = 1; line < number && start != std::string::npos; ++line) {
    start = text.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos || start >= text.size()) return "(end of text)";
  return text.substr(start, text.find('\n', start) - start);
}

int Usage() {
  std::fprintf(stderr, "usage: vesparo-trace [--titles] [--output FILE | --compare FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool titles = argc >= 2 && std::string(argv[1]) == "--titles";
  if (titles) {
    --argc;
    ++argv;
  }
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (!(argc == 1 || (argc == 3 && (mode == "--output" || mode == "--compare")))) return Usage();

  ComponentLibrary component;
  if (component.Create() == nullptr) {
    std::fprintf(stderr, "vesparo-trace: cannot load Vesparo.DLL from this program's folder\n");
    return 1;
  }
  const std::string trace = titles ? TitleTrace(component.Create()) : Trace(component.Create());
  if (trace.empty()) return 1;

  if (argc == 1) {
    // The same bytes on every platform: no line-end translation.
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return std::fwrite(trace.data(), 1, trace.size(), stdout) == trace.size() ? 0 : 1;
  }
  if (mode == "--output") {
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(trace.data(), static_cast<std::streamsize>(trace.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "vesparo-trace: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  std::string expected;
  if (!ReadFile(argv[2], expected)) {
    std::fprintf(stderr, "vesparo-trace: cannot read %s\n", argv[2]);
    return 1;
  }
  if (expected == trace) return 0;
  const std::size_t line = FirstDifferentLine(trace, expected);
  std::fprintf(stderr, "vesparo-trace: the trace differs from %s at line %zu\n  expected: %s\n  traced:   %s\n",
               argv[2], line, LineAt(expected, line).c_str(), LineAt(trace, line).c_str());
  return 1;
}
