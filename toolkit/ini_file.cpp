#include "toolkit/ini_file.h"

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/ini_encoding.h"
#include "toolkit/ini_text.h"
#include "toolkit/types.h"

namespace tk {

// The text of one version of the file with its index, which parses only as
// far as the reads need: a load reads the file and looks up its entries
// without copying a line, and a save of this version starts from it.
class IniFile::Snapshot {
 public:
  Snapshot(std::string text, const FileInfo& info, bool asRead)
      : text_(std::move(text)), info_(info), asRead_(asRead), index_(text_) {}
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  const FileInfo& info() const { return info_; }
  const std::string& text() const { return text_; }
  const ini_text::Index& index() const { return index_; }
  // Whether the text is the file's bytes as they are (not decoded from UTF-16).
  bool asRead() const { return asRead_; }

  std::optional<std::string> find(std::string_view section, std::string_view key) const {
    if (!indexFailed_) {
      try {
        std::optional<std::string_view> value = index_.find(section, key);
        return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
      } catch (const std::bad_alloc&) {
        indexFailed_ = true;  // too little memory for the index: every read scans the text
      }
    }
    return ini_text::find(text_, section, key);
  }

 private:
  const std::string text_;  // the index points into it
  const FileInfo info_;
  const bool asRead_;
  ini_text::Index index_;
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
    Result<FileContent> read = fs_.ReadWhole(path_, kMaxFileSize);
    if (!read || !read->exists) return std::string(def);
    FileContent& content = read.value();
    // A UTF-16 file is read as the platform reads it; every other one as it is.
    const ini_encoding::Encoding encoding = ini_encoding::Of(content.bytes);
    std::string text = encoding == ini_encoding::Encoding::Bytes ? std::move(content.bytes)
                                                                 : ini_encoding::Decode(content.bytes, encoding).text;
    snapshot_ =
        std::make_shared<const Snapshot>(std::move(text), content.info, encoding == ini_encoding::Encoding::Bytes);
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
  // The cause stays behind the message the platform's INI file gives.
  if (!ok || !Rewrite(entries)) throw Error("nach " + FullPath(path_) + " kann nicht geschrieben werden");
}

Result<void> IniFile::Rewrite(std::span<const IniEntry> entries) {
  const std::string target = fs_.ResolveLink(path_);
  // Held from the read to the replacement, so that no other writer's entries
  // are lost between them.
  Result<FileSystem::WriteLock> lock = fs_.LockForWriting(target);
  if (!lock) return lock.error();
  ini_encoding::Encoding encoding = ini_encoding::Encoding::Bytes;
  // Only a lock holder makes temporaries, so those found now were left by a
  // killed writer. Without a lock another writer may be using its own.
  if (lock->exclusive) fs_.RemoveSaveTemporaries(target);
  // The file as it is now: the version last read when it has not changed
  // since (no other writer has replaced it: a replacement is a new file), or
  // read afresh.
  std::shared_ptr<const Snapshot> base = snapshot_;
  std::optional<FileInfo> now = fs_.InfoOf(target);
  FileInfo oldInfo;
  bool existed = false;
  if (base && base->asRead() && now && base->info().SameVersion(*now)) {
    existed = true;
    oldInfo = base->info();
  } else {
    base.reset();
    Result<FileContent> read = fs_.ReadWhole(target, kMaxFileSize);
    if (!read) return read.error();
    FileContent& old = read.value();
    existed = old.exists;
    oldInfo = old.info;
    // A UTF-16 file is edited as text and written back in its own encoding;
    // one that would not come back byte for byte (half a code unit at its
    // end) is refused and kept.
    encoding = ini_encoding::Of(old.bytes);
    std::string text;
    if (encoding == ini_encoding::Encoding::Bytes) {
      text = std::move(old.bytes);
    } else {
      ini_encoding::Decoded decoded = ini_encoding::Decode(old.bytes, encoding);
      if (!decoded.exact) return Error(target + " ends in half a UTF-16 character");
      text = std::move(decoded.text);
    }
    base = std::make_shared<const Snapshot>(std::move(text), old.info, encoding == ini_encoding::Encoding::Bytes);
  }
  // A file made read-only stays unwritable, although its folder would let
  // the rename replace it.
  if (existed && !fs_.CanWrite(target)) return Error(target + " may not be written");

  std::vector<ini_text::Change> changes;
  changes.reserve(entries.size());
  for (const IniEntry& e : entries) changes.push_back({e.section, e.key, e.value});
  std::string text;
  try {
    text = ini_text::setAll(base->text(), base->index(), changes);
  } catch (const std::bad_alloc&) {
    // Too little memory for the lookups: one entry after the other.
    text = base->text();
    for (const IniEntry& e : entries) text = ini_text::set(text, e.section, e.key, e.value);
  }
  std::optional<std::string> encoded;
  if (encoding != ini_encoding::Encoding::Bytes) {
    encoded = ini_encoding::Encode(text, encoding);
    if (!encoded) return Error("a name or value for " + target + " is no UTF-8");
  }

  Result<FileSystem::Temporary> made = fs_.CreateTemporary(target);
  if (!made) return made.error();
  FileSystem::Temporary& temp = made.value();
  Result<void> done = fs_.WriteAll(temp.file, encoded ? *encoded : text);
  if (done && existed) done = fs_.KeepOwnerAndMode(temp.file, oldInfo);
  if (done) done = fs_.Sync(temp.file);
  if (done) done = fs_.Name(temp, target);
  if (!temp.file.Close() && done) done = Error("the temporary beside " + target + " cannot be closed");
  if (done) done = fs_.Replace(temp.name, target);
  if (!done) {
    if (!temp.name.empty()) fs_.Remove(temp.name);  // our own, made above
    return done;
  }
  // What was written is what the next read would parse; still under the lock,
  // so the file is this version.
  now = fs_.InfoOf(target);
  snapshot_ = now ? std::make_shared<const Snapshot>(std::move(text), *now, !encoded) : nullptr;
  return {};
}

}  // namespace tk
