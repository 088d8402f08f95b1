// The preview page's requests, answered without a socket: the server hands each parsed request to
// AnswerPreviewRequest, and the fuzz target does the same with made-up ones.
//
//   GET  /                    the page
//   GET  /state               the title file's text, fault, warnings and version, the frame size
//                             and rate, and each effect's or title's stretch of frames (JSON);
//                             ETag the version and the warnings' count, and 304 to If-None-Match
//                             of the current one
//   GET  /frame?index=N       frame N as PNG, the same bytes as --at writes for its time; the
//                             titles on it and their start rectangles in X-Vesparo-Places
//   GET  /frame?t=SECONDS     the frame --at SECONDS writes
//   POST /edit?base=VERSION   the body becomes the title file, unless the file changed since VERSION
//
// Anything else is 404. Every request needs the server's secret: GET /?token=SECRET (the address
// the server prints) answers with the secret as an HttpOnly, SameSite=Strict cookie and a redirect
// to /, and every request without that cookie is refused (403), whoever on the machine sends it.
// A request whose Host is not this server's own address (a page of another site reaching it
// through a name that resolves to 127.0.0.1) is refused, and so is an edit sent from a page of
// another origin: only the page itself reads or writes the title file. A browser's request from
// another origin (Sec-Fetch-Site) is refused, and no answer may be framed. An edit's body is JSON
// (415 otherwise) of at most kMostEditBytes (413).
#pragma once

#include <cstddef>

#include <httplib.h>

#include "tools/preview/preview_access.h"
#include "tools/preview/preview_document.h"

namespace vesparo::render {

// The largest title file the page may save.
constexpr std::size_t kMostEditBytes = 4u << 20;

// The page itself, carried in the program.
extern const char kPreviewPage[];

// Answers one request; the document is refreshed from the title file first. Calls must not overlap.
void AnswerPreviewRequest(PreviewDocument& document, const PreviewAccess& access, const httplib::Request& request,
                          httplib::Response& response);

// Answers a request that its method, target and headers decide alone (the refusals and the
// secret's exchange) and returns true; false when the request is one to read the body of and
// answer with AnswerPreviewRequest. The server calls it before it reads any body.
bool AnswerBeforeBody(const PreviewAccess& access, const httplib::Request& request, httplib::Response& response);

}  // namespace vesparo::render
