/*
 * Makes a random hex secret and recognises it when a request brings it back in a cookie.
 * CookieToSet and CookieHolds share the name built from the port, and CookieHolds leaves the
 * comparison to IsSecret, so port and secret must both be set before cookies are issued or
 * checked.
 */
#include "tools/preview/preview_access.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace vesparo::render {

namespace {

constexpr std::size_t kSecretBytes = 32;

}  // namespace

std::string PreviewAccess::CookieName() const { return "vesparo_preview_" + std::to_string(port); }

std::string PreviewAccess::CookieToSet() const {
  return CookieName() + "=" + secret + "; Path=/; HttpOnly; SameSite=Strict";
}

bool PreviewAccess::IsSecret(const std::string& text) const {
  // An empty secret matches nothing, not even empty text; equal sizes also keep secret[i] in range
  // below.
  if (secret.empty() || text.size() != secret.size()) return false;
  unsigned char differ = 0;
  for (std::size_t i = 0; i < text.size(); ++i) differ |= static_cast<unsigned char>(text[i] ^ secret[i]);
  return differ == 0;
}

bool PreviewAccess::CookieHolds(const std::string& cookieHeader) const {
  const std::string name = CookieName();
  std::size_t at = 0;
  while (at < cookieHeader.size()) {
    std::size_t end = cookieHeader.find(';', at);
    if (end == std::string::npos) end = cookieHeader.size();
    std::size_t first = at;
    while (first < end && cookieHeader[first] == ' ') ++first;
    const std::string pair = cookieHeader.substr(first, end - first);
    const std::size_t equals = pair.find('=');
    // A pair with the right name but another value does not end the search, so a later duplicate
    // can still match.
    if (equals != std::string::npos && pair.compare(0, equals, name) == 0 && equals == name.size() &&
        IsSecret(pair.substr(equals + 1)))
      return true;
    at = end + 1;
  }
  return false;
}

std::optional<std::string> NewPreviewSecret() {
  std::uint8_t bytes[kSecretBytes];
  std::size_t got = 0;
  while (got < kSecretBytes) {
    const ssize_t n = getrandom(bytes + got, kSecretBytes - got, 0);
    // A call interrupted by a signal is repeated, and a short read is topped up by the loop.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  for (const std::uint8_t b : bytes) {
    // High half first: 0x3F becomes "3f".
    secret += kHex[b >> 4];
    secret += kHex[b & 0xF];
  }
  return secret;
}

}  // namespace vesparo::render
