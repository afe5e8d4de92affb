// The item reader of the win chart file.
#include "console/text_file.h"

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
    // A pipe that another program writes the text into counts as well.
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) return path;
  }
  return std::nullopt;
}

TextFile::OpenResult TextFile::Open(const std::filesystem::path& path) {
  Close();
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) return OpenResult::kNotReadable;
  // The file is read in blocks of our own; a second buffer would only double them.
  std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  ended_ = false;
  return OpenResult::kOpened;
}

void TextFile::Close() {
  file_.reset();
  block_size_ = block_pos_ = 0;
  have_next_ = false;
  last_byte_ = kEnd;
  ended_ = true;
  failed_ = false;
}

int TextFile::NextByte() {
  if (block_pos_ == block_size_) {
    if (!file_) return kEnd;
    block_size_ = std::fread(block_.data(), 1, block_.size(), file_.get());
    block_pos_ = 0;
    if (block_size_ == 0) {
      failed_ = std::ferror(file_.get()) != 0;
      file_.reset();
      return kEnd;
    }
  }
  return block_[block_pos_++];
}

int TextFile::Peek() {
  while (!have_next_) {
    if (ended_) return kEnd;
    int byte = NextByte();
    if (byte == kEnd || byte == kEndOfFileCode) {
      ended_ = true;
      file_.reset();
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
