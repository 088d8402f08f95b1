// The preview server's request handling with made-up requests, as the server hands them over once
// parsed: paths, query values, headers and edit bodies. Each input is up to eight requests separated
// by NUL bytes, each "METHOD TARGET", header lines, a blank line and the body; a request without a
// Host header gets the server's own, and one without a Cookie header the cookie of the server's
// token (a Cookie header of the input's own is kept, so refusals are tried too). After every request: the status is one
// the server gives, the page is the page, a frame is a PNG; after the input: the title folder holds exactly the title
// file and the secret beside it, the title file holds the text the server shows, and no answer carried the secret
// unless the input did.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_host.h"
#include "tests/support/module_folder.h"
#include "tools/preview/preview_requests.h"
#include "tools/title/files/title_file.h"

namespace {

constexpr int kPort = 8765;
constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr std::string_view kSecret = "vesparo-fuzz-secret-4f1c";
constexpr const char* kSeedTitle =
    R"({"text": {"lines": ["Hi"], "size": 12}, "effect": [{"name": "fade", "duration": 0.5},)"
    R"( {"name": "roll-up", "duration": 0.5}], "frame": {"size": [64, 36], "rate": 10}})";

struct Folder {
  std::filesystem::path path;
  std::filesystem::path title;
  Folder() {
    // The title file is written afresh for every input: in memory where the system has a folder
    // there, rather than on a disk that journals each truncation.
    std::error_code ignored;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, ignored) ? memory : std::filesystem::temp_directory_path();
    path = base / ("vesparo-fuzz-preview-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    title = path / "title.json";
    std::ofstream(path / "secret.txt") << kSecret;
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const Folder& TheFolder() {
  static const Folder folder;
  return folder;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Frames are drawn only for titles small enough to draw quickly: an edit may ask for any size the
// title file allows, which is the renderer's work, not the request handling's.
bool SmallTitle(const std::string& text) {
  const vesparo::render::Result<vesparo::render::TitleTrack> title =
      vesparo::render::ParseTitleFile(text, TheFolder().title);
  if (!title) return true;  // nothing new is drawn
  const vesparo::render::TitleDocument& document = title->titles.front().document;
  const vesparo::render::TitleFrame& frame = title->frame;
  const auto& size = document.text.titleSize;
  return frame.width * frame.height <= 320 * 180 && document.text.lines.size() <= 8 && document.text.size <= 96 &&
         (!size || (*size)[0] * (*size)[1] <= 640 * 360) &&
         frame.background.kind != vesparo::refhost::Background::Kind::kImage;
}

httplib::Request ParseRequest(std::string_view text) {
  httplib::Request request;
  const std::size_t lineEnd = std::min(text.find('\n'), text.size());
  const std::string_view line = text.substr(0, lineEnd);
  const std::size_t space = line.find(' ');
  request.method = std::string(line.substr(0, space));
  const std::string target = space == std::string_view::npos ? "/" : std::string(line.substr(space + 1));
  // As the server splits and decodes a request line.
  const std::size_t question = target.find('?');
  request.path = httplib::detail::decode_url(target.substr(0, question), false);
  if (question != std::string::npos) httplib::detail::parse_query_text(target.substr(question + 1), request.params);
  std::size_t at = lineEnd + 1;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view header = text.substr(at, end - at);
    at = end + 1;
    if (header.empty()) break;
    const std::size_t colon = header.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = header.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.emplace(std::string(header.substr(0, colon)), std::string(value));
  }
  if (at < text.size()) request.body = std::string(text.substr(at));
  if (!request.has_header("Host")) request.headers.emplace("Host", "127.0.0.1:" + std::to_string(kPort));
  if (!request.has_header("Cookie"))
    request.headers.emplace("Cookie", "vesparo_preview_" + std::to_string(kPort) + "=" + kToken);
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using vesparo::fuzzing::Finding;
  const Folder& folder = TheFolder();
  // The DLLs stay loaded for the whole run: the fuzzer counts coverage inside them, and a
  // document's component loads and frees them as a host does.
  static const ComPtr<IVesparo> keepLoaded = vesparo::fuzzing::NewComponent();
  std::ofstream(folder.title, std::ios::binary | std::ios::trunc) << kSeedTitle;
  vesparo::render::PreviewDocument document(
      vesparo::render::PreviewInputs{folder.title, vesparo::test_support::BinDirectory() / "Vesparo.DLL", {}, {}, {}});
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  std::uint64_t lastVersion = 0;
  for (int n = 0; n < 8 && start <= input.size(); ++n) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    const httplib::Request request = ParseRequest(input.substr(start, end - start));
    start = end + 1;
    if (request.path == "/frame" && !SmallTitle(ReadAll(folder.title))) continue;
    httplib::Response response;
    const vesparo::render::PreviewAccess access{kPort, kToken};
    vesparo::render::AnswerPreviewRequest(document, access, request, response);
    static const std::set<int> kStatuses = {200, 303, 304, 400, 403, 404, 409, 413, 415, 500, 503};
    const bool tokenInBody =
        response.body.find(kToken) != std::string::npos && input.find(kToken) == std::string_view::npos;
    if (tokenInBody || (response.status != 303 && response.has_header("Set-Cookie")))
      Finding("an answer carried the token");
    if (response.status == 200 && !access.CookieHolds(request.get_header_value("Cookie")))
      Finding("answered a request without the token's cookie");
    if (kStatuses.count(response.status) == 0) Finding("a status the server does not give");
    // (The input itself may carry the secret's words, into the title file; then they may come back.)
    if (response.body.find(kSecret) != std::string::npos && input.find(kSecret) == std::string_view::npos)
      Finding("an answer carried a file other than the title");
    if (document.Version() < lastVersion) Finding("the version went back");
    lastVersion = document.Version();
    if (response.status != 200) continue;
    if (request.get_header_value("Host") != "127.0.0.1:" + std::to_string(kPort) &&
        request.get_header_value("Host") != "localhost:" + std::to_string(kPort))
      Finding("answered a request for another host");
    if (request.path == "/" && response.body != vesparo::render::kPreviewPage) Finding("the page is not the page");
    if (request.path != "/" && request.path != "/frame" && !nlohmann::json::accept(response.body))
      Finding("a state that is not JSON");
    if (request.path == "/frame" && response.body.rfind("\x89PNG\r\n\x1a\n", 0) != 0) Finding("a frame not a PNG");
  }
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) names.insert(entry.path().filename());
  if (names != std::set<std::string>{"secret.txt", "title.json"}) Finding("the title folder changed");
  if (document.Version() != 0 && ReadAll(folder.title) != document.Text())
    Finding("the title file is not the text the page shows");
  return 0;
}
