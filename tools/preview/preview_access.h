// Who may use a preview server: whoever holds the secret it makes at the start and prints in its
// address. Every user of the machine can reach 127.0.0.1, so the address alone proves nothing; the
// secret comes once in the address's query and is then kept by the browser in a cookie that no
// script and no other site's page can read or send.
#pragma once

#include <optional>
#include <string>

namespace vesparo::render {

struct PreviewAccess {
  int port = 0;
  std::string secret;  // hex digits

  // The cookie's name: one a port, since a browser keeps cookies of 127.0.0.1 for every port alike.
  std::string CookieName() const;
  // The Set-Cookie value that hands the secret to the browser for this server's requests only.
  std::string CookieToSet() const;
  // Whether a Cookie header carries the secret under this server's name.
  bool CookieHolds(const std::string& cookieHeader) const;
  // Whether text is the secret (compared in a time that does not depend on where it differs).
  bool IsSecret(const std::string& text) const;
};

// 256 bits from the system's random source as 64 hex digits; nothing when it cannot give them.
std::optional<std::string> NewPreviewSecret();

}  // namespace vesparo::render
