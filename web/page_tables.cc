// Prints the program's tables the page is built from or checked against, from the
// program's own sources: "code-points", the 256 code points of code page 437, one
// hexadecimal number a line (the console font keeps exactly these characters); "keys",
// the PC key table as JSON, each name with its text's bytes.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace {

void PrintCodePoints() {
  for (int code = 0; code < 256; ++code) {
    std::printf("%04X\n",
                static_cast<unsigned>(pickadoro::Cp437ToUnicode(static_cast<std::uint8_t>(code))));
  }
}

void PrintKeys() {
  std::printf("{");
  const char* comma = "";
  for (const pickadoro::keys::PcKey& key : pickadoro::keys::kPcKeys) {
    std::printf("%s\n  \"%.*s\": [", comma, static_cast<int>(key.name.size()), key.name.data());
    const char* separator = "";
    for (char byte : key.text) {
      std::printf("%s%u", separator, static_cast<unsigned>(static_cast<unsigned char>(byte)));
      separator = ", ";
    }
    std::printf("]");
    comma = ",";
  }
  std::printf("\n}\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view what = argc == 2 ? argv[1] : "";
  if (what == "code-points") {
    PrintCodePoints();
  } else if (what == "keys") {
    PrintKeys();
  } else {
    std::fprintf(stderr, "usage: page_tables code-points|keys\n");
    return 2;
  }
  return 0;
}
