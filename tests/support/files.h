// Files' bytes for tests: a file read whole, and chart lines written as wc.dat is.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pickadoro::testing {

// The file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each line as a quoted item ending in CR LF, as wc.dat is written.
inline std::string QuotedLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += "\"" + line + "\"\r\n";
  return bytes;
}

}  // namespace pickadoro::testing
