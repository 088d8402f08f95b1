#include "tools/title/files/subtitles/subtitle_text.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <cerrno>
#include <memory>

#include "tools/common/utf8.h"

namespace vesparo::render {

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

struct DetectorDeleter {
  void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

// bytes in charset as UTF-8; a byte sequence that is not one of its characters becomes U+FFFD
// (unit bytes of it passed over), and sets *replaced. Nothing when iconv does not know charset.
std::optional<std::string> Convert(const std::string& bytes, const std::string& charset, std::size_t unit,
                                   bool* replaced) {
  const iconv_t opened = iconv_open("UTF-8", charset.c_str());
  if (opened == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const std::unique_ptr<void, IconvCloser> cd(opened);
  std::string out;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[4096];
  while (true) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t done =
        inLeft > 0 ? iconv(opened, &in, &inLeft, &to, &toLeft) : iconv(opened, nullptr, nullptr, &to, &toLeft);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done != static_cast<std::size_t>(-1)) {
      if (inLeft == 0) break;
      continue;
    }
    if (errno == E2BIG) continue;
    // A sequence not in the charset, or cut short at the end.
    const std::size_t skip = std::min(unit, inLeft);
    in += skip;
    inLeft -= skip;
    out += kReplacement;
    *replaced = true;
    iconv(opened, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

// The charset libuchardet names for bytes, empty when it names none.
std::string Detect(const std::string& bytes) {
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, DetectorDeleter> detector(uchardet_new());
  if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return "";
  uchardet_data_end(detector.get());
  const char* name = uchardet_get_charset(detector.get());
  return name == nullptr ? "" : name;
}

bool IsUtf8(const std::string& bytes) {
  std::u16string ignored;
  return Utf8ToUtf16(bytes, &ignored);
}

}  // namespace

Result<SubtitleText> DecodeSubtitleBytes(const std::string& bytes, const std::string& charset,
                                         const std::filesystem::path& path) {
  SubtitleText text;
  std::string from = charset;
  std::string body = bytes;
  std::size_t unit = 1;
  bool guessed = false;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text.utf8 = bytes.substr(3);
    return text;
  }
  if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0) {
    from = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
    body = bytes.substr(2);
    unit = 2;
  } else if (from.empty()) {
    if (IsUtf8(bytes)) {
      text.utf8 = bytes;
      return text;
    }
    from = Detect(bytes);
    // Nothing better than UTF-8: its bad bytes are shown as U+FFFD.
    if (from.empty() || from == "ASCII" || from == "UTF-8") {
      text.utf8 = bytes;
      return text;
    }
    guessed = true;
  }
  bool replaced = false;
  std::optional<std::string> utf8 = Convert(body, from, unit, &replaced);
  if (!utf8) return Failure::BadInput("--subtitle-charset: iconv knows no charset \"" + from + "\"");
  text.utf8 = std::move(*utf8);
  if (guessed)
    text.warning = path.string() + ": not UTF-8: read as " + from + ", as detected (--subtitle-charset names another)";
  if (replaced)
    text.warning +=
        (text.warning.empty() ? path.string() + ": " : "; ") + "bytes not in " + from + " were shown as U+FFFD";
  return text;
}

}  // namespace vesparo::render
