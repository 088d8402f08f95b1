/*
 * Decides whether a batch job can be skipped by reducing what it depends on to one SHA-256 value.
 * JobDigest hashes a text built from the arguments, the component's digest and each input's path
 * and content hash, including a background image found by FilesNamedByTitles. JobIsDone compares
 * that value with the one WriteSidecar stored, so both must be given a digest built the same way.
 */
#include "tools/vesparo-render/job_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "tools/common/whole_file.h"
#include "tools/outputs/output_file.h"
#include "tools/title/files/data_rows.h"
#include "tools/title/files/title_fields.h"
#include "tools/title/files/track_file.h"

namespace vesparo::render {

namespace {

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    // The high half of each byte comes first: 0xAF gives "af", and a SHA-256 digest gives 64
    // characters.
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// A PNG pattern (frames/%04d.png) has no one file to look for: its sidecar stands for it.
bool IsPattern(const std::filesystem::path& output) {
  return output.filename().string().find('%') != std::string::npos;
}

}  // namespace

std::filesystem::path SidecarOf(const std::filesystem::path& output) {
  return output.parent_path() / (output.filename().string() + ".job.json");
}

Result<std::string> FileDigest(const std::filesystem::path& file) {
  const Result<std::string> content = ReadWholeFile(file);
  if (!content) return content.Error();
  return Sha256Hex(*content);
}

std::vector<std::filesystem::path> FilesNamedByTitles(const BatchJob& job) {
  if (job.titles.empty()) return {};
  DataRows rows;
  FieldFill fill;
  if (!job.data.empty()) {
    Result<DataRows> read = ReadDataFile(job.data);
    // Rows count from 1, so with three rows 1 to 3 are accepted, and row 3 reads index 2 below.
    if (!read || job.row < 1 || static_cast<std::size_t>(job.row) > read->rows.size()) return {};
    rows = std::move(*read);
    // This points into rows, which therefore has to be filled first and stay alive until the title
    // has been read.
    fill.row = &rows.rows[static_cast<std::size_t>(job.row) - 1];
    fill.rowNumber = job.row;
  }
  FieldFill* filling = fill.row != nullptr ? &fill : nullptr;
  // A style is read as the subtitles' run reads it, a title or track file as a title's run does.
  const bool style = std::find(job.arguments.begin(), job.arguments.end(), "--style") != job.arguments.end();
  std::filesystem::path image;
  if (style) {
    const Result<TitleTrack> read = ReadSubtitleStyle(job.titles, filling);
    if (read) image = read->frame.backgroundImage;
  } else {
    const Result<TitlesFile> read = ReadTitleOrTrackFile(job.titles, filling);
    if (read) image = read->track.frame.backgroundImage;
  }
  if (image.empty()) return {};
  return {image};
}

Result<std::string> JobDigest(const BatchJob& job, const std::string& componentDigest) {
  std::string described = "vesparo-render job\n";
  // The zero byte after each argument keeps their boundaries in the digest: "ab", "c" and "a",
  // "bc" would otherwise hash alike.
  for (const std::string& argument : job.arguments) described += argument + '\0';
  described += '\n';
  described += "component\0" + componentDigest + '\n';
  std::vector<std::filesystem::path> inputs = job.inputs;
  for (const std::filesystem::path& named : FilesNamedByTitles(job)) inputs.push_back(named);
  for (const std::filesystem::path& input : inputs) {
    const Result<std::string> content = ReadWholeFile(input);
    if (!content) return content.Error();
    // The path is hashed along with the contents, so renaming an input changes the digest even
    // when its bytes are the same. Order counts too, as the inputs are taken in sequence.
    described += input.string() + '\0' + Sha256Hex(*content) + '\n';
  }
  return Sha256Hex(described);
}

bool JobIsDone(const BatchJob& job, const std::string& digest) {
  std::error_code error;
  if (!IsPattern(job.output) && !std::filesystem::is_regular_file(job.output, error)) return false;
  const Result<std::string> sidecar = ReadWholeFile(SidecarOf(job.output));
  if (!sidecar) return false;
  // With exceptions turned off, malformed text parses to a discarded value, which is not an
  // object, so a damaged sidecar makes the job run again rather than ending the batch.
  const nlohmann::json read = nlohmann::json::parse(*sidecar, nullptr, false);
  return read.is_object() && read.contains("digest") && read["digest"] == digest;
}

Status WriteSidecar(const BatchJob& job, const std::string& digest) {
  nlohmann::json sidecar = {{"digest", digest}, {"arguments", job.arguments}};
  nlohmann::json inputs = nlohmann::json::array();
  for (const std::filesystem::path& input : job.inputs) inputs.push_back(input.string());
  sidecar["inputs"] = inputs;
  const std::string text = sidecar.dump() + "\n";
  OutputFile file(SidecarOf(job.output));
  // Commit is reached only when opening and writing both succeeded, and a failure at any of the
  // three steps is reported with the file's own error.
  if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Commit()) return Failure::Failed(file.Error());
  return {};
}

}  // namespace vesparo::render
