// One instance of the plug-in, as a frei0r host makes it for one filter or source in a graph:
// its parameters, its own component object and the title prepared from them, and the drawing of a
// frame at the host's time. Hosts run instances on several threads, so an instance shares nothing
// with another but the component's code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tools/common/failure.h"
#include "tools/frei0r/title_overrides.h"

namespace vesparo::frei0r {

// The parameters in the order the host sees them.
enum class Param { kTitleFile, kStart, kLines, kColour, kEffect, kCount };

struct ParamInfo {
  const char* name;
  bool isString;  // otherwise a double
  const char* explanation;
};
const ParamInfo& InfoOf(Param param);

class TitleInstance {
 public:
  // overFrame: the filter draws over the incoming frame; the source over transparency.
  TitleInstance(unsigned width, unsigned height, bool overFrame, std::filesystem::path component);
  ~TitleInstance();
  TitleInstance(const TitleInstance&) = delete;
  TitleInstance& operator=(const TitleInstance&) = delete;

  void SetString(Param param, const char* value);
  void SetDouble(Param param, double value);
  const char* String(Param param) const;
  double Double(Param param) const;

  // Draws the frame at time seconds into out (width × height RGBA8888). in is the incoming frame
  // (null for a source); a frame outside the effect is in unchanged (transparent for a source).
  // While the title cannot be used, every frame shows an error card with the message instead (the
  // frame unchanged if even the card cannot be drawn), reported once on standard error.
  void Update(double time, const std::uint32_t* in, std::uint32_t* out);

 private:
  struct Prepared;
  struct Settings {
    std::string titleFile;
    TitleOverrides overrides;
    bool operator==(const Settings& other) const {
      return titleFile == other.titleFile && overrides.lines == other.overrides.lines &&
             overrides.colour == other.overrides.colour && overrides.effect == other.overrides.effect;
    }
  };

  void PrepareIfChanged();
  vesparo::render::Status PrepareTitle();
  vesparo::render::Status PrepareSession(Prepared& prepared, const std::string& name) const;
  std::unique_ptr<Prepared> PrepareCard(const std::string& message) const;
  void Report(const std::string& message, bool carded);
  void PassThrough(const std::uint32_t* in, std::uint32_t* out) const;
  // prepared's session at a position in its frames (not always whole), over in (or transparency)
  // into out; false on failure.
  bool Draw(Prepared& prepared, double position, const std::uint32_t* in, std::uint32_t* out);
  // The same for a title drawn at its design size, fitted into the host's frame.
  bool DrawFitted(Prepared& prepared, double position, const std::uint32_t* in, std::uint32_t* out);

  const unsigned m_width, m_height;
  const bool m_overFrame;
  const std::filesystem::path m_component;
  Settings m_settings;
  double m_start = 0.0;
  std::optional<Settings> m_preparedFor;  // what m_prepared was made from (even when that failed)
  std::unique_ptr<Prepared> m_prepared;   // null while the title cannot be used
  std::unique_ptr<Prepared> m_card;       // the error card while it cannot, if that can be drawn
  std::string m_lastReport;
};

}  // namespace vesparo::frei0r
