// The item reader of the win chart file.
#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace pickadoro {
namespace {

constexpr int kBlank = ' ';
constexpr int kTab = '\t';
constexpr int kLineFeed = '\n';
constexpr int kReturn = '\r';
constexpr int kQuote = '"';
constexpr int kComma = ',';
constexpr int kEndOfFileCode = 26;

}  // namespace

std::optional<std::filesystem::path> FindFile(const std::vector<std::string>& folders,
                                              std::string_view name) {
  for (const std::string& folder : folders) {
    std::filesystem::path path = std::filesystem::path(folder) / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::status(path, error))) return path;
  }
  return std::nullopt;
}

TextFile::OpenResult TextFile::Open(const std::filesystem::path& path) {
  Close();
  // Not blocking, so that a pipe put in the file's place since the search
  // cannot hold the program in open(); it is then refused below.
  int fd = -1;
  do {
    if (between_blocks_) between_blocks_();
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OpenResult::kNotReadable;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return OpenResult::kNotReadable;
  }
  fd_ = fd;
  ended_ = false;
  return OpenResult::kOpened;
}

void TextFile::CloseFile() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void TextFile::Close() {
  CloseFile();
  bytes_read_ = 0;
  block_size_ = block_pos_ = 0;
  have_next_ = false;
  last_byte_ = kEnd;
  ended_ = true;
  failed_ = false;
  too_large_ = false;
}

ssize_t TextFile::Read(void* into, std::size_t size) {
  ssize_t n = 0;
  do {
    // A signal that ends the program ends it here, before the read is retried.
    if (between_blocks_) between_blocks_();
    n = read(fd_, into, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

int TextFile::NextByte() {
  if (block_pos_ == block_size_) {
    if (fd_ < 0) return kEnd;
    block_pos_ = block_size_ = 0;
    if (bytes_read_ >= kMaxBytes) {
      // Whether the file goes on: one more byte tells.
      unsigned char byte = 0;
      const ssize_t n = Read(&byte, 1);
      too_large_ = n > 0;
      failed_ = n < 0;
      CloseFile();
      return kEnd;
    }
    const auto room =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_.size(), kMaxBytes - bytes_read_));
    const ssize_t n = Read(block_.data(), room);
    if (n <= 0) {
      failed_ = n < 0;
      CloseFile();
      return kEnd;
    }
    block_size_ = static_cast<std::size_t>(n);
    bytes_read_ += block_size_;
  }
  return block_[block_pos_++];
}

int TextFile::Peek() {
  while (!have_next_) {
    if (ended_) return kEnd;
    int byte = NextByte();
    if (byte == kEnd || byte == kEndOfFileCode) {
      ended_ = true;
      CloseFile();
      return kEnd;
    }
    if (byte == 0) continue;
    bool after_line_feed = byte == kReturn && last_byte_ == kLineFeed;
    last_byte_ = byte;
    if (after_line_feed) continue;
    next_ = byte;
    have_next_ = true;
  }
  return next_;
}

void TextFile::TakeLineEnd() {
  Take();
  if (Peek() == kLineFeed) Take();
}

bool TextFile::AtEnd() { return Peek() == kEnd; }

bool TextFile::ReadItem(std::string& item, std::size_t keep) {
  item.clear();
  while (Peek() == kBlank) Take();
  int c = Peek();
  if (c == kEnd) return false;

  if (c == kQuote) {
    Take();
    while ((c = Peek()) != kEnd && c != kQuote) {
      if (item.size() < keep) item.push_back(static_cast<char>(c));
      Take();
    }
    if (c == kQuote) Take();
    while (Peek() == kBlank) Take();
    c = Peek();
    // Any other character is left to begin the next item.
    if (c == kComma) {
      Take();
    } else if (c == kReturn) {
      TakeLineEnd();
    }
    return true;
  }

  while ((c = Peek()) == kBlank || c == kTab || c == kLineFeed) Take();
  // Trailing blanks go, but only the whole item shows which blanks trail, so
  // count the characters up to the last non-blank while keeping the first `keep`.
  std::size_t count = 0;
  std::size_t up_to_last_nonblank = 0;
  while ((c = Peek()) != kEnd && c != kComma && c != kReturn) {
    Take();
    if (c == kLineFeed) continue;
    ++count;
    if (c != kBlank) up_to_last_nonblank = count;
    if (item.size() < keep) item.push_back(static_cast<char>(c));
  }
  if (c == kComma) {
    Take();
  } else if (c == kReturn) {
    TakeLineEnd();
  }
  if (item.size() > up_to_last_nonblank) item.resize(up_to_last_nonblank);
  return true;
}

}  // namespace pickadoro
