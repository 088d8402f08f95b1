// One value of a JSON document with its place in it, for checking fields one by one: every
// failure names the file, the value's JSON pointer and what was expected. Inside the readers a bad
// field is thrown (FieldError), so that a check deep in a title stops the reading; each reader's
// entry point turns it into the bad-input Failure it returns (ReadChecked).
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/failure.h"
#include "tools/common/utf8.h"
#include "tools/title/files/title_fields.h"
#include "tools/title/files/title_file.h"
#include "tools/title/title_document.h"
#include "tools/title/title_frame.h"

namespace vesparo::render {

using nlohmann::json;

// A bad field, thrown by JsonField and caught by ReadChecked; what() is the message for the user.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What read returns, or the bad-input failure of a FieldError it threw.
template <class Read>
auto ReadChecked(Read&& read) -> Result<decltype(read())> {
  try {
    return read();
  } catch (const FieldError& error) {
    return Failure::BadInput(error.what());
  }
}

// One value of the document with its place, for messages.
class JsonField {
 public:
  JsonField(const json& value, std::string pointer, const std::filesystem::path& file)
      : m_value(value), m_pointer(std::move(pointer)), m_file(file) {}

  [[noreturn]] void Fail(const std::string& expected) const {
    throw FieldError(m_file.string() + ": " + (m_pointer.empty() ? "/" : ShownPointer(m_pointer)) + ": expected " +
                     expected);
  }
  // The same with what the field held: "expected ..., got the string \"48\"".
  [[noreturn]] void FailGot(const std::string& expected) const { Fail(expected + ", got " + Describe(m_value)); }
  const json& Value() const { return m_value; }
  const std::string& Pointer() const { return m_pointer; }
  const std::filesystem::path& File() const { return m_file; }

  bool Has(const char* key) const { return m_value.is_object() && m_value.contains(key); }
  JsonField Member(const char* key) const { return JsonField(m_value.at(key), m_pointer + "/" + Escape(key), m_file); }
  JsonField Element(std::size_t index) const {
    return JsonField(m_value.at(index), m_pointer + "/" + std::to_string(index), m_file);
  }

  // An object of known fields; also are fields read elsewhere, accepted here without being named.
  void RequireObject(std::initializer_list<const char*> known, std::initializer_list<const char*> also = {}) const {
    if (!m_value.is_object()) FailGot("an object");
    for (const auto& [key, value] : m_value.items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      for (const char* k : also) found = found || key == k;
      if (!found)
        JsonField(value, m_pointer + "/" + Escape(key), m_file).Fail("no such field (known: " + List(known) + ")");
    }
  }
  bool Bool() const {
    if (!m_value.is_boolean()) FailGot("true or false");
    return m_value.get<bool>();
  }
  std::string String() const {
    if (!m_value.is_string()) FailGot("a string");
    return m_value.get<std::string>();
  }
  double Number(double low, double high) const {
    if (!m_value.is_number()) FailGot("a number from " + Format(low) + " to " + Format(high));
    const double value = m_value.get<double>();
    if (!(value >= low && value <= high)) FailGot("a number from " + Format(low) + " to " + Format(high));
    return value;
  }
  int Integer(int low, int high) const {
    const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    if (!m_value.is_number_integer()) FailGot(range);
    // Compared as 64-bit values before any narrowing.
    const bool tooLarge = m_value.is_number_unsigned() ? m_value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)
                                                       : m_value.get<std::int64_t>() > high;
    if (tooLarge || (!m_value.is_number_unsigned() && m_value.get<std::int64_t>() < low) ||
        (m_value.is_number_unsigned() && low > 0 && m_value.get<std::uint64_t>() < static_cast<std::uint64_t>(low)))
      FailGot(range);
    return static_cast<int>(m_value.get<std::int64_t>());
  }
  std::vector<JsonField> Array(std::size_t minimum, std::size_t maximum, const std::string& what) const {
    if (!m_value.is_array() || m_value.size() < minimum || m_value.size() > maximum) FailGot(what);
    std::vector<JsonField> out;
    for (std::size_t i = 0; i < m_value.size(); ++i) out.push_back(Element(i));
    return out;
  }
  template <std::size_t N>
  std::array<int, N> Integers(int low, int high, const std::string& what) const {
    std::array<int, N> out{};
    const std::vector<JsonField> elements = Array(N, N, what);
    for (std::size_t i = 0; i < N; ++i) out[i] = elements[i].Integer(low, high);
    return out;
  }
  Rgb Colour() const {
    const std::string text = m_value.is_string() ? m_value.get<std::string>() : std::string();
    if (text.size() != 7 || text[0] != '#') FailGot("a colour as \"#RRGGBB\"");
    unsigned values[3];
    for (int i = 0; i < 3; ++i) {
      values[i] = 0;
      for (int j = 0; j < 2; ++j) {
        const char c = text[1 + i * 2 + j];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) FailGot("a colour as \"#RRGGBB\"");
        values[i] = values[i] * 16 + static_cast<unsigned>(digit);
      }
    }
    return Rgb{static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
               static_cast<std::uint8_t>(values[2])};
  }
  template <class T>
  T Choice(std::initializer_list<std::pair<const char*, T>> choices) const {
    std::string names;
    for (const auto& [name, value] : choices) names += (names.empty() ? "" : ", ") + std::string("\"") + name + "\"";
    if (m_value.is_string()) {
      for (const auto& [name, value] : choices)
        if (m_value.get<std::string>() == name) return value;
    }
    FailGot("one of " + names);
  }

 private:
  // The pointer as a message shows it: a token (a field's name) of more than 64 bytes cut to its
  // first 48 and its length, so that a file with a long field name gets a short message.
  static std::string ShownPointer(const std::string& pointer) {
    constexpr std::size_t kMostToken = 64, kKept = 48;
    std::string out;
    for (std::size_t at = 0; at < pointer.size();) {
      const std::size_t end = std::min(pointer.find('/', at + 1), pointer.size());
      const std::string token = pointer.substr(at + 1, end - at - 1);
      out += "/" + (token.size() > kMostToken
                        ? Utf8Prefix(token, kKept) + "...(" + std::to_string(token.size()) + " bytes)"
                        : token);
      at = end;
    }
    return out;
  }
  // A key as a JSON pointer token.
  static std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
  }
  // What a value is, for messages: its type and, for scalars, the value itself (long strings cut).
  static std::string Describe(const json& value) {
    if (value.is_string()) {
      std::string text = value.get<std::string>();
      if (text.size() > 40) text = Utf8Prefix(text, 40) + "...";
      return "the string " + json(text).dump();
    }
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_null()) return "null";
    if (value.is_number()) return "the number " + value.dump();
    if (value.is_array()) return "an array of " + std::to_string(value.size());
    return "an object";
  }
  static std::string List(std::initializer_list<const char*> names) {
    std::string out;
    for (const char* name : names) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
  }
  static std::string Format(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }

  const json& m_value;
  std::string m_pointer;
  const std::filesystem::path& m_file;
};

// JSON text parsed; "<file>: not valid JSON (...)" thrown otherwise.
json ParseJsonText(const std::string& text, const std::filesystem::path& file, FieldFill* fill = nullptr);

// Reads and checks a title held in a JSON value (a whole title file, or one title of a track);
// failures name the value's file and place. Its "frame", "background" and "blend" go to *frame;
// with frame null they are the caller's (a track refuses them in its titles). callerFields are
// fields of the value that the caller reads (a track title's "at" and "layer").
TitleDocument ReadTitleValue(const JsonField& top, const TitleReading& reading, TitleFrame* frame,
                             std::initializer_list<const char*> callerFields = {});
// A whole title file held in a JSON value, as a track of one title on the file's frame.
TitleTrack ReadTitleFileValue(const JsonField& top, const TitleReading& reading);
// The "frame", "background" and "blend" of a value whose other fields are checked elsewhere (a
// track's).
void ReadFrameValue(const JsonField& top, TitleFrame* frame);

}  // namespace vesparo::render
