#include "tools/preview/preview_requests.h"

#include <cctype>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <optional>
#include <string>

namespace vesparo::render {

namespace {

void Answer(httplib::Response& response, int status, const std::string& body, const char* type) {
  response.status = status;
  response.set_content(body, type);
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
  Answer(response, status, why + "\n", "text/plain; charset=utf-8");
}

// Whether every query field is one of the named ones, each at most once.
bool OnlyFields(const httplib::Request& request, std::initializer_list<const char*> known) {
  for (const auto& [name, value] : request.params) {
    bool found = false;
    for (const char* k : known) found = found || name == k;
    if (!found || request.params.count(name) != 1) return false;
  }
  return true;
}

std::optional<long long> WholeNumber(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> Seconds(const std::string& text) {
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The names this server answers to: its own address and port, as the page's own links reach it.
bool OwnHost(const std::string& host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

void AnswerState(PreviewDocument& document, httplib::Response& response) {
  response.set_header("ETag", document.StateTag());
  Answer(response, 200, document.StateJson(), "application/json");
}

void AnswerFrame(PreviewDocument& document, const httplib::Request& request, httplib::Response& response) {
  const bool byIndex = request.has_param("index"), byTime = request.has_param("t");
  if (!OnlyFields(request, {"index", "t"}) || byIndex == byTime)
    return Refuse(response, 400, "expected /frame?index=N or /frame?t=SECONDS");
  if (!document.HasTitle()) return Refuse(response, 503, "no frame to draw yet: " + document.Fault());
  int index = 0;
  if (byIndex) {
    const std::optional<long long> n = WholeNumber(request.get_param_value("index"));
    if (!n || *n < 0 || *n >= document.FrameCount())
      return Refuse(response, 400, "index: expected a frame from 0 to " + std::to_string(document.FrameCount() - 1));
    index = static_cast<int>(*n);
  } else {
    const std::optional<double> seconds = Seconds(request.get_param_value("t"));
    if (!seconds) return Refuse(response, 400, "t: expected a time in seconds");
    index = document.FrameAt(*seconds);
  }
  const Result<std::vector<std::uint8_t>> png = document.FramePng(index);
  if (!png) return Refuse(response, 500, png.Error().message);
  response.status = 200;
  response.set_header("X-Vesparo-Version", std::to_string(document.Version()));
  response.set_header("X-Vesparo-Frame", std::to_string(index));
  response.set_header("X-Vesparo-Places", document.FramePlaces());
  response.set_content(std::string(png->begin(), png->end()), "image/png");
}

void AnswerEdit(PreviewDocument& document, const httplib::Request& request, httplib::Response& response) {
  if (!OnlyFields(request, {"base"}) || !request.has_param("base"))
    return Refuse(response, 400, "expected /edit?base=VERSION");
  const std::optional<long long> base = WholeNumber(request.get_param_value("base"));
  if (!base) return Refuse(response, 400, "base: expected the version the edit was made from");
  if (request.body.size() > kMostEditBytes)
    return Refuse(response, 413, "a title file of at most " + std::to_string(kMostEditBytes) + " bytes");
  if (static_cast<unsigned long long>(*base) != document.Version()) {
    // Someone else changed the file meanwhile: nothing is overwritten, the page decides.
    Answer(response, 409, document.StateJson(), "application/json");
    return;
  }
  const Result<bool> saved = document.Save(request.body);
  if (!saved) return Refuse(response, 500, "could not save the title file: " + saved.Error().message);
  // Saved elsewhere while this edit was being written: as a conflict found before.
  if (!*saved) return Answer(response, 409, document.StateJson(), "application/json");
  AnswerState(document, response);
}

void SetCommonHeaders(httplib::Response& response) {
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  // No other page, not even one of another port of 127.0.0.1 (the same site to a browser), frames
  // the page or loads its frames as images.
  response.set_header("Content-Security-Policy", "frame-ancestors 'none'");
  response.set_header("X-Frame-Options", "DENY");
  response.set_header("Cross-Origin-Resource-Policy", "same-origin");
}

// Whether a browser says the request comes from another origin (a link, a frame, an image of
// another page); a request typed into the address bar or sent by the page itself is not.
bool FromAnotherOrigin(const httplib::Request& request) {
  const std::string site = request.get_header_value("Sec-Fetch-Site");
  return !site.empty() && site != "same-origin" && site != "none";
}

// Whether the body's type is JSON: the page sends its text so, and a form (urlencoded, multipart)
// or any other body is not a title file.
bool JsonBody(const httplib::Request& request) {
  std::string type = request.get_header_value("Content-Type");
  std::string parameters;
  if (const std::size_t semicolon = type.find(';'); semicolon != std::string::npos) {
    parameters = type.substr(semicolon + 1);
    type.resize(semicolon);
  }
  for (std::string* part : {&type, &parameters}) {
    while (!part->empty() && part->back() == ' ') part->pop_back();
    while (!part->empty() && part->front() == ' ') part->erase(part->begin());
    for (char& c : *part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return type == "application/json" && (parameters.empty() || parameters == "charset=utf-8");
}

// The routes this server knows.
bool KnownRoute(const httplib::Request& request) {
  if (request.method == "GET") return request.path == "/" || request.path == "/state" || request.path == "/frame";
  return request.method == "POST" && request.path == "/edit";
}

}  // namespace

bool AnswerBeforeBody(const PreviewAccess& access, const httplib::Request& request, httplib::Response& response) {
  SetCommonHeaders(response);
  const int port = access.port;
  if (!OwnHost(request.get_header_value("Host"), port)) {
    Refuse(response, 403, "this server answers only to 127.0.0.1:" + std::to_string(port));
    return true;
  }
  if (FromAnotherOrigin(request)) {
    Refuse(response, 403, "this server answers only its own page");
    return true;
  }
  // The address the server printed: its secret becomes the page's cookie, and the address bar
  // loses it.
  if (request.method == "GET" && request.path == "/" && request.params.size() == 1 && request.has_param("token") &&
      access.IsSecret(request.get_param_value("token"))) {
    response.status = 303;
    response.set_header("Location", "/");
    response.set_header("Set-Cookie", access.CookieToSet());
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_content("opening the preview\n", "text/plain; charset=utf-8");
    return true;
  }
  if (!access.CookieHolds(request.get_header_value("Cookie"))) {
    Refuse(response, 403,
           "open the address vesparo-render --serve printed (with its token): this server answers no one else");
    return true;
  }
  // A browser names the page that sends a POST; only the preview page itself may change the file.
  const std::string origin = request.get_header_value("Origin");
  if (request.method == "POST" && !origin.empty() &&
      !OwnHost(origin.rfind("http://", 0) == 0 ? origin.substr(7) : std::string(), port)) {
    Refuse(response, 403, "edits are taken only from the preview page itself");
    return true;
  }
  if (!KnownRoute(request)) {
    Refuse(response, 404, "not found");
    return true;
  }
  if (request.method == "POST") {
    if (!JsonBody(request)) {
      Refuse(response, 415, "an edit is the title file's text, sent as application/json");
      return true;
    }
    // A length said up front is refused before the body comes; a chunked one is counted as it comes.
    const std::string length = request.get_header_value("Content-Length");
    const std::optional<long long> bytes = WholeNumber(length);
    if (!length.empty() && (!bytes || *bytes < 0 || static_cast<unsigned long long>(*bytes) > kMostEditBytes)) {
      Refuse(response, 413, "a title file of at most " + std::to_string(kMostEditBytes) + " bytes");
      return true;
    }
  }
  return false;
}

void AnswerPreviewRequest(PreviewDocument& document, const PreviewAccess& access, const httplib::Request& request,
                          httplib::Response& response) {
  if (AnswerBeforeBody(access, request, response)) return;
  const bool get = request.method == "GET", post = request.method == "POST";
  if (get && request.path == "/") {
    if (!request.params.empty()) return Refuse(response, 404, "not found");
    // The page reaches nothing but this server, and no other page frames it.
    response.headers.erase("Content-Security-Policy");
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                        "img-src blob:; connect-src 'self'; base-uri 'none'; form-action 'none'; "
                        "frame-ancestors 'none'");
    return Answer(response, 200, kPreviewPage, "text/html; charset=utf-8");
  }
  if (get && request.path == "/state") {
    if (!request.params.empty()) return Refuse(response, 400, "expected /state");
    document.Refresh();
    // An idle page's polls: nothing made, nothing compressed.
    if (request.get_header_value("If-None-Match") == document.StateTag()) {
      response.status = 304;
      response.set_header("ETag", request.get_header_value("If-None-Match"));
      return;
    }
    return AnswerState(document, response);
  }
  if (get && request.path == "/frame") {
    document.Refresh();
    return AnswerFrame(document, request, response);
  }
  if (post && request.path == "/edit") {
    document.Refresh();
    return AnswerEdit(document, request, response);
  }
  Refuse(response, 404, "not found");
}

}  // namespace vesparo::render
