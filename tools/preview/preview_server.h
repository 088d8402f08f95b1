// vesparo-render --serve: the preview page of a title file, on 127.0.0.1 only, until SIGINT or
// SIGTERM. The requests themselves are answered in preview_requests.h.
#pragma once

#include "tools/common/failure.h"
#include "tools/preview/preview_document.h"

namespace vesparo::render {

// The port when --port is not given.
constexpr int kDefaultPreviewPort = 8765;

// Serves the page of the inputs' title file on 127.0.0.1:port (0: any free port), printing the
// address on standard output, until SIGINT or SIGTERM; then nothing when stopped so, bad input when
// the title file cannot be read at the start, a failure when the port cannot be had or the server
// stops by itself.
Status ServePreview(PreviewInputs inputs, int port);

}  // namespace vesparo::render
