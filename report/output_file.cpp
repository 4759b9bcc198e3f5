/*
 * Carries a file from create() through write() calls to commit(), which renames path + ".part"
 * onto path. The first failed write is kept in writeError_, so later writes do nothing and both
 * written() and commit() report that first cause. If commit() has not succeeded by the time the
 * object dies, the destructor deletes the part file.
 */
#include "report/output_file.h"

#include "report/utf8_system.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace report {

std::string WriteFailure(const std::string& path, int error) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "bild.png" has an empty parent path, and the messages need a folder to
  // name.
  if (folder.empty()) folder = ".";
  switch (error) {
    case ENOENT: return "den Ordner " + folder.string() + " gibt es nicht";
    case ENOTDIR: return "ein Teil des Pfads " + folder.string() + " ist kein Ordner";
    case EACCES:
    case EPERM: return "keine Schreibrechte im Ordner " + folder.string();
    case EROFS: return "der Ordner " + folder.string() + " liegt auf einem schreibgeschützten Datenträger";
    case ENOSPC: return "der Datenträger ist voll";
    case EISDIR: return "ist ein Ordner";
    default: return std::strerror(error);
  }
}

tk::Result<std::unique_ptr<OutputFile>> OutputFile::create(const std::string& path) {
  std::error_code ec;
  // EISDIR is passed by hand: the part file beside a folder could still be opened, and only the
  // final rename would fail.
  if (std::filesystem::is_directory(Utf8Path(path), ec)) return tk::Error(WriteFailure(path, EISDIR));
  std::string part = path + ".part";
#ifdef _WIN32
  std::FILE* file = _wfopen(Utf8Path(part).c_str(), L"wb");
#else
  std::FILE* file = std::fopen(part.c_str(), "wb");
#endif
  if (!file) return tk::Error("nicht schreibbar: " + WriteFailure(path, errno));
  return std::make_unique<OutputFile>(path, std::move(part), file);
}

OutputFile::OutputFile(std::string path, std::string part, std::FILE* file)
    : path_(std::move(path)), part_(std::move(part)), file_(file) {}

OutputFile::~OutputFile() {
  if (file_) std::fclose(file_);
  if (!committed_) {
    std::error_code ec;
    std::filesystem::remove(Utf8Path(part_), ec);
  }
}

bool OutputFile::write(const void* data, size_t size) {
  if (writeError_) return false;
  if (std::fwrite(data, 1, size, file_) != size) writeError_ = errno ? errno : EIO;
  return writeError_ == 0;
}

tk::Result<void> OutputFile::written() const {
  if (writeError_) return tk::Error("nicht schreibbar: " + WriteFailure(path_, writeError_));
  return {};
}

tk::Result<void> OutputFile::commit() {
  // Closing flushes what stdio still buffers, so a full disk may show only here; hence the check
  // before the rename. file_ is null afterwards, so commit() is the last call and comes once.
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0 && !writeError_) writeError_ = errno ? errno : EIO;
  if (tk::Result<void> all = written(); !all) return all;
  std::error_code ec;
  std::filesystem::rename(Utf8Path(part_), Utf8Path(path_), ec);
  if (ec) return tk::Error("nicht schreibbar: " + WriteFailure(path_, ec.value()));
  committed_ = true;
  return {};
}

}  // namespace report
