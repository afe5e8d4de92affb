// The item reader of the win chart file.
#include "console/text_file.h"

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

int TextFile::NextByte() {
  if (block_pos_ == block_size_) {
    block_pos_ = 0;
    block_size_ = bytes_.Read(block_);
    if (block_size_ == 0) return kEnd;
  }
  return block_[block_pos_++];
}

int TextFile::Peek() {
  while (!have_next_) {
    if (ended_) return kEnd;
    int byte = NextByte();
    if (byte == kEnd || byte == kEndOfFileCode) {
      ended_ = true;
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
