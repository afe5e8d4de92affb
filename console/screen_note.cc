// The note as JSON, for a platform that hands it to a script, and for tests.
#include "console/screen_note.h"

#include <cmath>

#include "console/cp437.h"

namespace pickadoro {
namespace {

// A JSON string of code page 437 text: each code as its character.
void AddString(std::string& out, const std::string& codes) {
  out += '"';
  for (char c : codes) {
    // Where char is signed, a code of 0x80 or more would be negative, so it is made unsigned
    // before the range test and the lookup.
    const auto code = static_cast<unsigned char>(c);
    // JSON gives these two a meaning inside a string, so each goes out behind a backslash.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code >= 0x20 && code < 0x7F) {
      out += c;
    } else {
      const auto point = static_cast<unsigned>(Cp437ToUnicode(code));
      out += "\\u";
      // Four hex digits, highest first: a point of 0x2588 gives 2, 5, 8, 8 at shifts 12, 8, 4 and
      // 0.
      for (int shift = 12; shift >= 0; shift -= 4) out += "0123456789ABCDEF"[(point >> shift) & 15];
    }
  }
  out += '"';
}

// Whole numbers in decimal, by hand: the page's build keeps no formatting it does not need.
std::string Decimal(long long n) {
  if (n < 0) return "-" + Decimal(-n);
  std::string digits;
  // The body runs once before the test, so 0 gives "0" and not an empty string. Digits come lowest
  // first and each goes in front: 305 builds "5", "05", "305".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
    n /= 10;
  } while (n > 0);
  return digits;
}

void AddNumbers(std::string& out, const std::vector<int>& numbers) {
  out += '[';
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The comma goes before every element but the first, since JSON allows none after the last; an
    // empty vector gives [].
    if (i > 0) out += ',';
    out += Decimal(numbers[i]);
  }
  out += ']';
}

void AddStrings(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    AddString(out, texts[i]);
  }
  out += ']';
}

}  // namespace

std::string_view Name(ScreenKind screen) {
  switch (screen) {
    case ScreenKind::kNone:
      return "none";
    case ScreenKind::kMenu:
      return "menu";
    case ScreenKind::kRules:
      return "rules";
    case ScreenKind::kChart:
      return "chart";
    case ScreenKind::kStakes:
      return "stakes";
    case ScreenKind::kCounts:
      return "counts";
    case ScreenKind::kMarking:
      return "marking";
    case ScreenKind::kDraw:
      return "draw";
    case ScreenKind::kPlayAgain:
      return "playAgain";
    case ScreenKind::kSameBet:
      return "sameBet";
    case ScreenKind::kPickCount:
      return "pickCount";
    case ScreenKind::kPickRefused:
      return "pickRefused";
    case ScreenKind::kPersonalNumbers:
      return "personalNumbers";
    case ScreenKind::kQuitting:
      return "quitting";
    case ScreenKind::kBroke:
      return "broke";
    case ScreenKind::kFileError:
      return "fileError";
    case ScreenKind::kStartAgain:
      return "startAgain";
  }
  // Reached only by a value outside the enumerators. With no default label, a compiler can warn
  // when a new screen has no name here.
  return "none";
}

std::string_view Name(WaitsFor waits) {
  switch (waits) {
    case WaitsFor::kNothing:
      return "nothing";
    case WaitsFor::kAnyKey:
      return "anyKey";
    case WaitsFor::kYesNo:
      return "yesNo";
    case WaitsFor::kList:
      return "list";
    case WaitsFor::kBoard:
      return "board";
    case WaitsFor::kDigits:
      return "digits";
    case WaitsFor::kExitKey:
      return "exitKey";
  }
  return "nothing";
}

// Every key is written whatever the screen, so a reader finds unused fields at their empty or zero
// values. The names go in unescaped because Name returns only plain letters.
std::string NoteJson(const ScreenNote& note) {
  std::string out = "{\"screen\":\"";
  out += Name(note.screen);
  out += "\",\"waits\":\"";
  out += Name(note.waits);
  out += "\",\"question\":" + Decimal(note.question);
  out += ",\"entries\":";
  AddStrings(out, note.entries);
  out += ",\"highlighted\":" + Decimal(note.highlighted);
  out += ",\"list\":[" + Decimal(note.list_row) + "," + Decimal(note.list_left) + "," +
         Decimal(note.list_right) + "]";
  // The std::string is needed: both sides would otherwise be character pointers, which + cannot
  // join.
  out += std::string(",\"board\":") + (note.board ? "true" : "false");
  out += ",\"cursor\":" + Decimal(note.cursor);
  out += ",\"marked\":";
  AddNumbers(out, note.marked);
  out += ",\"drawn\":";
  AddNumbers(out, note.drawn);
  out += ",\"spots\":" + Decimal(note.spots);
  out += ",\"round\":" + Decimal(note.round);
  out += std::string(",\"replay\":") + (note.replay ? "true" : "false");
  out += ",\"catches\":" + Decimal(note.catches);
  // The win goes out in whole dollars, halves rounded away from zero: 2.5 becomes 3.
  out += ",\"win\":" + Decimal(std::llround(note.win));
  out += ",\"chart\":";
  AddStrings(out, note.chart);
  out += ",\"chartAt\":[" + Decimal(note.chart_row) + "," + Decimal(note.chart_col) + "]";
  out += ",\"numbers\":";
  AddNumbers(out, note.numbers);
  out += ",\"personalRow\":" + Decimal(note.personal_row);
  out += ",\"clock\":";
  AddString(out, note.clock);
  out += '}';
  return out;
}

}  // namespace pickadoro
