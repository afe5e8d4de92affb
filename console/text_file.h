// Reading a text file by items: the quoted and unquoted items of the win chart file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pickadoro {

// The first folder, in order, that holds a file of that name that is not a
// directory (a regular file or a pipe).
std::optional<std::filesystem::path> FindFile(const std::vector<std::string>& folders,
                                              std::string_view name);

// A text file read in fixed-size blocks, so any file, or any item, costs the
// same memory. Below the items: code 0 is dropped wherever it stands, a
// carriage return right after a line feed is dropped, and a code 26 ends the
// file as its physical end does.
class TextFile {
 public:
  enum class OpenResult { kOpened, kNotReadable };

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

 private:
  static constexpr int kEnd = -1;

  int Peek();
  void Take() { have_next_ = false; }
  // Takes a carriage return and the line feed right after it, if any.
  void TakeLineEnd();
  int NextByte();

  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::array<unsigned char, 4096> block_{};
  std::size_t block_size_ = 0;
  std::size_t block_pos_ = 0;
  int next_ = 0;
  bool have_next_ = false;
  int last_byte_ = kEnd;  // the last byte read other than code 0
  bool ended_ = true;
  bool failed_ = false;
};

}  // namespace pickadoro
