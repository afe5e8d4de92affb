// Reading a text file by items: the quoted and unquoted items of the win chart file.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/platform.h"

namespace pickadoro {

// A text file read from the bytes a platform hands over, one block at a time,
// so any file, or any item, costs the same memory. Below the items: code 0 is
// dropped wherever it stands, a carriage return right after a line feed is
// dropped, and a code 26 ends the file as its physical end does (nothing after
// it is asked for).
class TextFile {
 public:
  static constexpr std::size_t kBlockSize = 4096;

  // Reads from bytes, which must outlive it.
  explicit TextFile(FileBytes& bytes) : bytes_(bytes) {}
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // The end of the file is next (its physical end or a code 26).
  bool AtEnd();
  // Reads the next item into item (replacing it), keeping only its first
  // `keep` characters. Blanks before the item are skipped; false when the end
  // of the file comes before the item's first character (a read past the end).
  // An item that has begun ends at the end of the file.
  bool ReadItem(std::string& item, std::size_t keep);

 private:
  static constexpr int kEnd = -1;

  int Peek();
  void Take() { have_next_ = false; }
  // Takes a carriage return and the line feed right after it, if any.
  void TakeLineEnd();
  int NextByte();

  FileBytes& bytes_;
  std::array<unsigned char, kBlockSize> block_{};
  std::size_t block_size_ = 0;
  std::size_t block_pos_ = 0;
  int next_ = 0;
  bool have_next_ = false;
  int last_byte_ = kEnd;  // the last byte read other than code 0
  bool ended_ = false;
};

}  // namespace pickadoro
