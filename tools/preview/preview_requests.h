// The preview page's requests, answered without a socket: the server hands each parsed request to
// AnswerPreviewRequest, and the fuzz target does the same with made-up ones.
//
//   GET  /                    the page
//   GET  /state               the title file's text, fault and version, the frame size and rate,
//                             and each effect's stretch of frames (JSON)
//   GET  /frame?index=N       frame N as PNG, the same bytes as --at writes for its time
//   GET  /frame?t=SECONDS     the frame --at SECONDS writes
//   POST /edit?base=VERSION   the body becomes the title file, unless the file changed since VERSION
//
// Anything else is 404. A request whose Host is not this server's own address (a page of another
// site reaching it through a name that resolves to 127.0.0.1) is refused, and so is an edit sent
// from a page of another origin: only the page itself reads or writes the title file.
#pragma once

#include <cstddef>

#include <httplib.h>

#include "tools/preview/preview_document.h"

namespace vesparo::render {

// The largest title file the page may save.
constexpr std::size_t kMostEditBytes = 4u << 20;

// The page itself, carried in the program.
extern const char kPreviewPage[];

// Answers one request; the document is refreshed from the title file first. Calls must not overlap.
void AnswerPreviewRequest(PreviewDocument& document, int port, const httplib::Request& request,
                          httplib::Response& response);

}  // namespace vesparo::render
