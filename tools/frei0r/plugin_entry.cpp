// The frei0r entry points. One source makes two plug-ins, since frei0r allows one per shared
// object: the filter "vesparo", which draws the title over the incoming frame, and the source
// "vesparo_title" (built with VESPARO_FREI0R_SOURCE), which draws it over transparency. Both load
// Vesparo.DLL from their own folder or the installed component's, one component object per instance.
#include <dlfcn.h>
// The header declares the entry points without C linkage or visibility of their own; they are the
// plug-in's only exports.
extern "C" {
#pragma GCC visibility push(default)
#include <frei0r.h>
#pragma GCC visibility pop
}

#include <filesystem>
#include <string>
#include <new>

#include "tools/frei0r/title_instance.h"

namespace {

using vesparo::frei0r::Param;
using vesparo::frei0r::TitleInstance;

#ifdef VESPARO_FREI0R_SOURCE
constexpr bool kOverFrame = false;
constexpr const char* kName = "vesparo_title";
constexpr int kType = F0R_PLUGIN_TYPE_SOURCE;
constexpr const char* kExplanation = "A Vesparo title file drawn over transparency";
#else
constexpr bool kOverFrame = true;
constexpr const char* kName = "vesparo";
constexpr int kType = F0R_PLUGIN_TYPE_FILTER;
constexpr const char* kExplanation = "A Vesparo title file drawn over the frame";
#endif

// The component sits beside the plug-in (in the build's folder), or installed in its own folder,
// found from the plug-in's (lib/frei0r-1 and lib/vesparo under one prefix). A plug-in reached through
// a link (from ~/.frei0r-1/lib, say) looks from the folder of the file linked to.
std::filesystem::path ComponentForThisPlugin() {
  static const int anchor = 0;
  Dl_info info{};
  if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) return "Vesparo.DLL";
  std::error_code ignored;
  std::filesystem::path plugin = std::filesystem::canonical(info.dli_fname, ignored);
  if (plugin.empty()) plugin = std::filesystem::absolute(info.dli_fname, ignored);
  const std::filesystem::path folder = plugin.parent_path();
  if (std::filesystem::exists(folder / "Vesparo.DLL", ignored)) return folder / "Vesparo.DLL";
  return (folder / VESPARO_COMPONENT_FROM_FREI0R / "Vesparo.DLL").lexically_normal();
}

// frei0r's time is in seconds, but FFmpeg's filter passes milliseconds; which host calls is told by
// the module the call comes from (libavfilter, or an ffmpeg program built with it inside).
double SecondsPerHostTimeUnit(const void* caller) {
  Dl_info info{};
  if (dladdr(caller, &info) == 0 || info.dli_fname == nullptr) return 1.0;
  const std::string module = std::filesystem::path(info.dli_fname).filename().string();
  const bool ffmpeg = module.starts_with("libavfilter") || module.starts_with("ffmpeg") || module.starts_with("ffplay");
  return ffmpeg ? 0.001 : 1.0;
}

bool ValidParam(int index) { return index >= 0 && index < static_cast<int>(Param::kCount); }

}  // namespace

extern "C" {

int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (info == nullptr) return;
  info->name = kName;
  info->author = "Vesparo";
  info->plugin_type = kType;
  info->color_model = F0R_COLOR_MODEL_RGBA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = 1;
  info->minor_version = 0;
  info->num_params = static_cast<int>(Param::kCount);
  info->explanation = kExplanation;
}

void f0r_get_param_info(f0r_param_info_t* info, int index) {
  if (info == nullptr || !ValidParam(index)) return;
  const vesparo::frei0r::ParamInfo& param = vesparo::frei0r::InfoOf(static_cast<Param>(index));
  info->name = param.name;
  info->type = param.isString ? F0R_PARAM_STRING : F0R_PARAM_DOUBLE;
  info->explanation = param.explanation;
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  if (width == 0 || height == 0 || width > 16384 || height > 16384) return nullptr;
  try {
    return new TitleInstance(width, height, kOverFrame, ComponentForThisPlugin());
  } catch (...) {
    return nullptr;
  }
}

void f0r_destruct(f0r_instance_t instance) { delete static_cast<TitleInstance*>(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
  if (instance == nullptr || param == nullptr || !ValidParam(index)) return;
  auto* title = static_cast<TitleInstance*>(instance);
  const auto which = static_cast<Param>(index);
  try {
    if (vesparo::frei0r::InfoOf(which).isString)
      title->SetString(which, *static_cast<f0r_param_string*>(param));
    else
      title->SetDouble(which, *static_cast<f0r_param_double*>(param));
  } catch (...) {
    // Out of memory for a string: the parameter keeps its value.
  }
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
  if (instance == nullptr || param == nullptr || !ValidParam(index)) return;
  const auto* title = static_cast<const TitleInstance*>(instance);
  const auto which = static_cast<Param>(index);
  if (vesparo::frei0r::InfoOf(which).isString)
    *static_cast<f0r_param_string*>(param) = const_cast<char*>(title->String(which));
  else
    *static_cast<f0r_param_double*>(param) = title->Double(which);
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe) {
  if (instance == nullptr) return;
  const double seconds = time * SecondsPerHostTimeUnit(__builtin_return_address(0));
  static_cast<TitleInstance*>(instance)->Update(seconds, kOverFrame ? inframe : nullptr, outframe);
}

}  // extern "C"
