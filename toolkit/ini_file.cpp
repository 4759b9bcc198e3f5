#include "toolkit/ini_file.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "toolkit/ini_encoding.h"
#include "toolkit/ini_text.h"
#include "toolkit/types.h"

namespace tk {

// The text of one version of the file with its index, which is made at the
// first read: a write does not pay for it.
class IniFile::Snapshot {
 public:
  Snapshot(std::string text, const FileInfo& info) : text_(std::move(text)), info_(info) {}
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  const FileInfo& info() const { return info_; }

  std::optional<std::string> find(std::string_view section, std::string_view key) const {
    if (!index_ && !indexFailed_) {
      try {
        index_ = std::make_unique<ini_text::Index>(text_);
      } catch (const std::exception&) {
        indexFailed_ = true;  // too little memory for the index: every read scans the text
      }
    }
    if (!index_) return ini_text::find(text_, section, key);
    std::optional<std::string_view> value = index_->find(section, key);
    return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
  }

 private:
  const std::string text_;  // the index points into it
  const FileInfo info_;
  mutable std::unique_ptr<ini_text::Index> index_;
  mutable bool indexFailed_ = false;
};

namespace {

std::string FullPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.string();
}

}  // namespace

IniFile::IniFile(std::string path, FileSystem fileSystem) : path_(std::move(path)), fs_(fileSystem) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  std::optional<FileInfo> now = fs_.InfoOf(path_);
  if (!now) {
    snapshot_.reset();
    return std::string(def);
  }
  if (!snapshot_ || !snapshot_->info().SameVersion(*now)) {
    snapshot_.reset();
    FileContent content = fs_.ReadWhole(path_, kMaxFileSize);
    if (content.status != ReadStatus::Ok) return std::string(def);
    // A UTF-16 file is read as the platform reads it; every other one as it is.
    const ini_encoding::Encoding encoding = ini_encoding::Of(content.bytes);
    std::string text = encoding == ini_encoding::Encoding::Bytes ? std::move(content.bytes)
                                                                 : ini_encoding::Decode(content.bytes, encoding).text;
    snapshot_ = std::make_shared<const Snapshot>(std::move(text), content.info);
  }
  std::optional<std::string> value = snapshot_->find(section, key);
  return value ? std::move(*value) : std::string(def);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const IniEntry entry{std::string(section), std::string(key), std::string(value)};
  writeStrings(std::span<const IniEntry>(&entry, 1));
}

void IniFile::writeStrings(std::span<const IniEntry> entries) {
  bool ok = true;
  for (const IniEntry& e : entries) ok = ok && ini_text::writable(e.section, e.key, e.value);
  if (!ok || !Rewrite(entries)) throw Error("nach " + FullPath(path_) + " kann nicht geschrieben werden");
}

bool IniFile::Rewrite(std::span<const IniEntry> entries) {
  const std::string target = fs_.ResolveLink(path_);
  // Held from the read to the replacement, so that no other writer's entries
  // are lost between them.
  FileSystem::WriteLock lock = fs_.LockForWriting(target);
  if (!lock) return false;
  // Only a lock holder makes temporaries, so those found now were left by a
  // killed writer. Without a lock another writer may be using its own.
  if (lock.exclusive) fs_.RemoveSaveTemporaries(target);
  // Read afresh: another process may have written since the last read.
  FileContent old = fs_.ReadWhole(target, kMaxFileSize);
  if (old.status == ReadStatus::TooLarge || old.status == ReadStatus::Failed) return false;
  const bool existed = old.status == ReadStatus::Ok;
  // A file made read-only stays unwritable, although its folder would let
  // the rename replace it.
  if (existed && !fs_.CanWrite(target)) return false;

  // A UTF-16 file is edited as text and written back in its own encoding;
  // one that would not come back byte for byte (half a code unit at its end)
  // is refused and kept.
  const ini_encoding::Encoding encoding = ini_encoding::Of(old.bytes);
  std::string text;
  if (encoding == ini_encoding::Encoding::Bytes) {
    text = std::move(old.bytes);
  } else {
    ini_encoding::Decoded decoded = ini_encoding::Decode(old.bytes, encoding);
    if (!decoded.exact) return false;
    text = std::move(decoded.text);
  }
  for (const IniEntry& e : entries) text = ini_text::set(text, e.section, e.key, e.value);
  std::optional<std::string> encoded;
  if (encoding != ini_encoding::Encoding::Bytes) {
    encoded = ini_encoding::Encode(text, encoding);
    if (!encoded) return false;  // a name or value that is no UTF-8
  }

  FileSystem::Temporary temp = fs_.CreateTemporary(target);
  if (!temp.file) return false;
  bool ok = fs_.WriteAll(temp.file, encoded ? *encoded : text) &&
            (!existed || fs_.KeepOwnerAndMode(temp.file, old.info)) && fs_.Sync(temp.file) && fs_.Name(temp, target);
  ok = temp.file.Close() && ok;
  ok = ok && fs_.Replace(temp.name, target);
  if (!ok) {
    if (!temp.name.empty()) fs_.Remove(temp.name);  // our own, made above
    return false;
  }
  // What was written is what the next read would parse; still under the lock,
  // so the file is this version.
  std::optional<FileInfo> now = fs_.InfoOf(target);
  snapshot_ = now ? std::make_shared<const Snapshot>(std::move(text), *now) : nullptr;
  return true;
}

}  // namespace tk
