// Reading a text file by items: the quoted and unquoted items of the win chart file.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pickadoro {

// The first folder, in order, that holds a regular file of that name (or a link
// to one). A directory, pipe, device or socket of that name is passed over: a
// pipe or a device may never end, or block the program in its first read.
std::optional<std::filesystem::path> FindFile(const std::vector<std::string>& folders,
                                              std::string_view name);

// A text file read in fixed-size blocks, so any file, or any item, costs the
// same memory. Below the items: code 0 is dropped wherever it stands, a
// carriage return right after a line feed is dropped, and a code 26 ends the
// file as its physical end does. A file that goes on past kMaxBytes (a growing
// file, a huge sparse one) ends there as too large.
class TextFile {
 public:
  enum class OpenResult { kOpened, kNotReadable };
  // Far beyond any real chart, so reading stops in a fraction of a second.
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{16} << 20;
  static constexpr std::size_t kBlockSize = 4096;

  // between_blocks runs before every read from the file, so a caller can end the
  // program in the middle of a long read (by throwing).
  explicit TextFile(std::function<void()> between_blocks = {})
      : between_blocks_(std::move(between_blocks)) {}
  ~TextFile() { Close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens only a regular file; anything else is not readable.
  OpenResult Open(const std::filesystem::path& path);
  void Close();

  // The end of the file is next (its physical end or a code 26).
  bool AtEnd();
  // Reads the next item into item (replacing it), keeping only its first
  // `keep` characters. Blanks before the item are skipped; false when the end
  // of the file comes before the item's first character (a read past the end).
  // An item that has begun ends at the end of the file.
  bool ReadItem(std::string& item, std::size_t keep);
  // A read error ended the file early.
  bool failed() const { return failed_; }
  // The file ended at kMaxBytes, not at its own end.
  bool too_large() const { return too_large_; }

 private:
  static constexpr int kEnd = -1;

  int Peek();
  void Take() { have_next_ = false; }
  // Takes a carriage return and the line feed right after it, if any.
  void TakeLineEnd();
  int NextByte();
  // read(2) from the file, retried when a signal interrupts it; between_blocks_
  // runs before every try.
  ssize_t Read(void* into, std::size_t size);
  void CloseFile();

  std::function<void()> between_blocks_;
  int fd_ = -1;
  std::uint64_t bytes_read_ = 0;
  std::array<unsigned char, kBlockSize> block_{};
  std::size_t block_size_ = 0;
  std::size_t block_pos_ = 0;
  int next_ = 0;
  bool have_next_ = false;
  int last_byte_ = kEnd;  // the last byte read other than code 0
  bool ended_ = true;
  bool failed_ = false;
  bool too_large_ = false;
};

}  // namespace pickadoro
