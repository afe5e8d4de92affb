// The terminal's bytes to keys, without a terminal: sequences, characters, bytes
// that do not decode, and the timeout that tells Esc from Alt.
#include <curses.h>
#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "terminal/key_decoder.h"

namespace pickadoro {
namespace {

constexpr double kTimeout = 0.025;

std::string K(std::string_view name) {
  std::string_view text = keys::TextOf(name);
  EXPECT_FALSE(text.empty()) << "no key named " << name;
  return std::string(text);
}

// The key table for an xterm-like entry, built as the terminal platform builds it.
std::vector<KeyBinding> Table() {
  const std::vector<KeyBinding> entry = {
      {"\x1bOA", KEY_UP},       {"\x1bOP", KEY_F(1)},
      {"\x1bOQ", KEY_F(2)},     {"\x1b[15;2~", KEY_F(17)},  // Shift-F5
      {"\x1b[1;6S", KEY_F(40)},                             // Ctrl-Shift-F4: no PC key
      {"\x1b[I", kNoPcKey},                                 // a focus report the entry names
      {"\x1b[M", KEY_MOUSE},                                // only the start of a mouse report
      {"\x1bOM", KEY_ENTER},    {"\x7f", KEY_BACKSPACE},
  };
  return KeyTable(entry);
}

// Bytes as one read hands them over, and when (seconds).
struct Chunk {
  std::string bytes;
  double at = 0;
};

// Every key the decoder gives for the chunks, asking after each, then once the
// timeout has long passed.
std::vector<std::string> Decode(const std::vector<Chunk>& chunks, Charset charset) {
  KeyDecoder decoder(Table(), charset, kTimeout);
  std::vector<std::string> keys;
  auto take = [&](double now) {
    for (std::string key = decoder.Next(now); !key.empty(); key = decoder.Next(now)) {
      keys.push_back(key);
    }
  };
  double now = 0;
  for (const Chunk& chunk : chunks) {
    now = chunk.at;
    decoder.Feed(chunk.bytes, now);
    take(now);
  }
  take(now + 1);
  EXPECT_FALSE(decoder.Deadline().has_value());
  return keys;
}

TEST(KeyDecoder, EveryKeyIsWholeAndNeverSwallowsTheNext) {
  const std::string down = "\x1b[B";
  const std::string long_parameters(1000, '2');
  const std::string long_modifier(70, '1');
  const struct {
    const char* what;
    std::vector<Chunk> typed;
    std::vector<std::string> keys;
    Charset charset = Charset::kUtf8;
  } cases[] = {
      {"characters", {{"qQ8\r\n\t\x01"}}, {"q", "Q", "8", K("Enter"), K("Enter"), "\t", "\x01"}},
      {"Backspace and Ctrl-@",
       {{"\x7f\x08" + std::string(1, '\0')}},
       {K("Backspace"), K("Backspace"), K("CtrlAt")}},
      {"a letter beyond ASCII keeps its code page 437 code", {{"\xc3\xa9q"}}, {"\x82", "q"}},
      {"a character with no code page 437 code", {{"\xe4\xb8\x80q"}}, {K("Unknown"), "q"}},
      // Sequences the entry or the extra bindings name.
      {"cursor keys in both modes",
       {{"\x1bOA\x1b[B\x1b[D\x1bOC"}},
       {K("Up"), K("Down"), K("Left"), K("Right")}},
      {"the keypad in application mode", {{"\x1bOr\x1bOx\x1bOM"}}, {"2", "8", K("Enter")}},
      {"a modified cursor key", {{"\x1b[1;5C\x1b[5;2~"}}, {K("Right"), K("PgUp")}},
      {"function keys", {{"\x1bOP\x1bOQ\x1b[15;2~"}}, {K("F1"), K("F2"), K("ShiftF5")}},
      {"a key the entry names without a PC key goes", {{"\x1b[1;6Sa\x1b[Ib"}}, {"a", "b"}},
      {"a sequence in pieces, each soon after the last",
       {{"\x1b", 0}, {"[", 0.010}, {"1;", 0.020}, {"5A", 0.030}},
       {K("Up")}},
      // Esc: alone, Alt, or followed slowly.
      {"a lone Esc", {{"\x1b"}}, {K("Esc")}},
      {"Esc and a letter at once: its Alt key, either case",
       {{"\x1bq\x1bQ\x1bz"}},
       {K("AltQ"), K("AltQ"), K("AltZ")}},
      {"Esc and a digit at once",
       {{"\x1b"
         "1\x1b"
         "0"}},
       {K("Alt1"), K("Alt0")}},
      {"Esc and a letter soon after", {{"\x1b", 0}, {"q", 0.020}}, {K("AltQ")}},
      {"Esc and a letter slowly", {{"\x1b", 0}, {"q", 0.030}}, {K("Esc"), "q"}},
      {"Esc, then a cursor key slowly", {{"\x1b", 0}, {down, 0.5}}, {K("Esc"), K("Down")}},
      {"Esc at once before a cursor key", {{"\x1b" + down}}, {K("Esc"), K("Down")}},
      {"Esc and O with nothing after: Alt+O", {{"\x1bO"}, {"q", 0.1}}, {K("AltO"), "q"}},
      {"Esc and another key: one refused key",
       {{"\x1b-\x1b\r\x1b\xc3\xa9q"}},
       {K("Unknown"), K("Unknown"), K("Unknown"), "q"}},
      // Sequences nobody named: one refused key each.
      {"a modified function key", {{"\x1b[15;5~" + down}}, {K("Unknown"), K("Down")}},
      {"paste markers",
       {{"\x1b[200~2\x1b[201~" + down}},
       {K("Unknown"), "2", K("Unknown"), K("Down")}},
      {"a cursor report", {{"\x1b[12;40R" + down}}, {K("Unknown"), K("Down")}},
      {"a focus report the entry does not name", {{"\x1b[O" + down}}, {K("Unknown"), K("Down")}},
      {"SS3 and a letter", {{"\x1bOz" + down}}, {K("Unknown"), K("Down")}},
      {"an X10 mouse report", {{"\x1b[M#q\"" + down}}, {K("Unknown"), K("Down")}},
      {"an X10 mouse report in pieces",
       {{"\x1b[M", 0}, {"#q", 0.01}, {"\"q", 0.02}},
       {K("Unknown"), "q"}},
      {"an SGR mouse report",
       {{"\x1b[<0;10;5M\x1b[<0;10;5m" + down}},
       {K("Unknown"), K("Unknown"), K("Down")}},
      {"a sequence cut short by a control byte",
       {{"\x1b[1\x01" + down}},
       {K("Unknown"), "\x01", K("Down")}},
      {"a sequence cut short by time", {{"\x1b[1;", 0}, {"5A", 0.5}}, {K("Unknown"), "5", "A"}},
      {"a sequence with no end in sight, in one read",
       {{"\x1b[" + long_parameters + "~" + down}},
       {K("Unknown"), K("Down")}},
      {"a sequence with no end in sight, in reads",
       {{"\x1b[" + long_parameters, 0}, {long_parameters, 0.01}, {"~" + down, 0.02}},
       {K("Unknown"), K("Down")}},
      {"an old terminal's modified key with no end in sight, then a space",
       {{"\x1bO" + long_modifier, 0}, {" q", 0.01}},
       {K("Unknown"), " ", "q"}},
      // Bytes that do not decode: one refused key for a run of them.
      {"ff", {{"\xff" + down}}, {K("Unknown"), K("Down")}},
      {"ff ff ff, then q", {{"\xff\xff\xffq"}}, {K("Unknown"), "q"}},
      {"ff ff ff in reads, each soon after the last",
       {{"\xff", 0}, {"\xff\xc3", 0.01}, {"\xffq", 0.02}},
       {K("Unknown"), "q"}},
      {"ff, then ff slowly", {{"\xff", 0}, {"\xff", 0.5}}, {K("Unknown"), K("Unknown")}},
      {"a lead byte and no more", {{"\xc3q"}}, {K("Unknown"), "q"}},
      {"a lead byte, its continuation soon after", {{"\xc3", 0}, {"\xa9", 0.01}}, {"\x82"}},
      {"a lead byte, then nothing", {{"\xc3", 0}, {"q", 0.5}}, {K("Unknown"), "q"}},
      {"an overlong slash and a surrogate",
       {{"\xc0\xaf\xed\xa0\x80" + down}},
       {K("Unknown"), K("Down")}},
      {"C locale: é", {{"\xc3\xa9" + down}}, {K("Unknown"), K("Down")}, Charset::kLocale},
      {"C locale: ff", {{"\xff" + down}}, {K("Unknown"), K("Down")}, Charset::kLocale},
      {"C locale: ASCII", {{"q\x1bq"}}, {"q", K("AltQ")}, Charset::kLocale},
  };
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.typed, c.charset), c.keys) << c.what;
  }
}

TEST(KeyDecoder, WhatHasBegunEndsAtItsDeadlineAndNotBefore) {
  KeyDecoder decoder(Table(), Charset::kUtf8, kTimeout);
  EXPECT_FALSE(decoder.Deadline().has_value());
  decoder.Feed("q\x1b", 2.0);
  EXPECT_EQ(decoder.ready(), 1u);
  EXPECT_EQ(decoder.Next(2.0), "q");
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_DOUBLE_EQ(*decoder.Deadline(), 2.0 + kTimeout);
  EXPECT_EQ(decoder.Next(2.0 + kTimeout * 0.9), "");
  // A byte that comes in time puts the deadline off.
  decoder.Feed("[", 2.02);
  EXPECT_DOUBLE_EQ(*decoder.Deadline(), 2.02 + kTimeout);
  EXPECT_EQ(decoder.Next(2.02 + kTimeout), K("Unknown"));
  EXPECT_FALSE(decoder.Deadline().has_value());
  // Asked for a key long after, with another waiting: what had begun is whole
  // too, so the deadline is never left in the past.
  decoder.Feed("qq\x1b", 2.5);
  EXPECT_EQ(decoder.Next(2.6), "q");
  EXPECT_FALSE(decoder.Deadline().has_value());
  EXPECT_EQ(decoder.Next(2.6), "q");
  EXPECT_EQ(decoder.Next(2.6), K("Esc"));
  // Forgotten on Clear: nothing begun carries over.
  decoder.Feed("\x1b", 3.0);
  decoder.Clear();
  decoder.Feed("q", 3.001);
  EXPECT_EQ(decoder.Next(3.001), "q");
}

TEST(PcKeys, EveryNameAndEveryTextIsItsOwn) {
  std::set<std::string_view> names;
  std::set<std::string_view> texts;
  for (const keys::PcKey& key : keys::kPcKeys) {
    EXPECT_TRUE(names.insert(key.name).second) << key.name;
    EXPECT_TRUE(texts.insert(key.text).second) << key.name;
    // One character, or NUL and a scan code.
    EXPECT_TRUE(key.text.size() == 1 || (key.text.size() == 2 && key.text[0] == '\0')) << key.name;
  }
}

}  // namespace
}  // namespace pickadoro
