// The terminal platform's pure pieces: key decoding, colour mapping, where the screen stands.
#include <curses.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "terminal/colors.h"
#include "terminal/key_decoder.h"
#include "terminal/output_queue.h"
#include "terminal/presenter.h"

namespace pickadoro {
namespace {

std::string Ext(int scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

TEST(DecodeKey, CharactersAndKeyCodesBecomePcKeys) {
  const struct {
    InputKind kind;
    std::uint32_t value;
    std::string key;
  } cases[] = {
      {InputKind::kCharacter, 'q', "q"},
      {InputKind::kCharacter, 'Q', "Q"},
      {InputKind::kCharacter, '8', "8"},
      {InputKind::kCharacter, '\r', "\r"},
      {InputKind::kCharacter, '\n', "\r"},
      {InputKind::kKeyCode, KEY_ENTER, "\r"},
      {InputKind::kCharacter, 27, "\x1b"},
      {InputKind::kCharacter, '\t', "\t"},
      {InputKind::kCharacter, 127, "\x08"},
      {InputKind::kCharacter, 8, "\x08"},
      {InputKind::kKeyCode, KEY_BACKSPACE, "\x08"},
      {InputKind::kCharacter, 1, "\x01"},  // Ctrl-A
      {InputKind::kCharacter, 0, Ext(3)},
      {InputKind::kCharacter, U'\u00e9', "\x82"},  // a typed letter keeps its code page 437 code
      {InputKind::kCharacter, U'\u00a0', "\xff"},
      {InputKind::kCharacter, U'\u4e00', ""},  // no code page 437 code
      {InputKind::kKeyCode, KEY_UP, Ext(72)},
      {InputKind::kKeyCode, KEY_DOWN, Ext(80)},
      {InputKind::kKeyCode, KEY_LEFT, Ext(75)},
      {InputKind::kKeyCode, KEY_RIGHT, Ext(77)},
      {InputKind::kKeyCode, KEY_HOME, Ext(71)},
      {InputKind::kKeyCode, KEY_A1, Ext(71)},
      {InputKind::kKeyCode, KEY_END, Ext(79)},
      {InputKind::kKeyCode, KEY_C1, Ext(79)},
      {InputKind::kKeyCode, KEY_PPAGE, Ext(73)},
      {InputKind::kKeyCode, KEY_NPAGE, Ext(81)},
      {InputKind::kKeyCode, KEY_IC, Ext(82)},
      {InputKind::kKeyCode, KEY_DC, Ext(83)},
      {InputKind::kKeyCode, KEY_BTAB, Ext(15)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(1)), Ext(59)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(10)), Ext(68)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(11)), Ext(133)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(12)), Ext(134)},
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(13)), Ext(84)},   // Shift-F1
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(24)), Ext(136)},  // Shift-F12
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(25)), Ext(94)},   // Ctrl-F1
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(58)), Ext(113)},  // Alt-F10
      {InputKind::kKeyCode, static_cast<std::uint32_t>(KEY_F(40)), ""},        // Ctrl-Shift-F4
      {InputKind::kKeyCode, KEY_RESIZE, ""},
      {InputKind::kKeyCode, KEY_MOUSE, ""},
      {InputKind::kKeyCode, KEY_MAX + 7, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeKey(c.kind, c.value), c.key)
        << (c.kind == InputKind::kKeyCode ? "key code " : "character ") << c.value;
  }
}

// The PC key a sequence of the bindings stands for; "none" when they have no such sequence.
std::string BoundKey(const std::vector<KeyBinding>& bindings, const std::string& sequence) {
  for (const KeyBinding& binding : bindings) {
    if (binding.sequence != sequence) continue;
    InputKind kind = binding.code < KEY_MIN ? InputKind::kCharacter : InputKind::kKeyCode;
    return DecodeKey(kind, static_cast<std::uint32_t>(binding.code));
  }
  return "none";
}

TEST(ExtraKeyBindings, KeypadAndModifiedCursorKeysBecomeTheirMainKeyboardTwins) {
  const std::vector<KeyBinding> bindings = ExtraKeyBindings();
  const struct {
    std::string sequence;
    std::string key;
  } cases[] = {
      // The keypad in application mode (xterm, tmux, screen, the Linux console).
      {"\x1bOp", "0"},
      {"\x1bOq", "1"},
      {"\x1bOr", "2"},
      {"\x1bOs", "3"},
      {"\x1bOt", "4"},
      {"\x1bOu", "5"},
      {"\x1bOv", "6"},
      {"\x1bOw", "7"},
      {"\x1bOx", "8"},
      {"\x1bOy", "9"},
      {"\x1bOM", "\r"},
      {"\x1bOj", "*"},
      {"\x1bOk", "+"},
      {"\x1bOm", "-"},
      {"\x1bOn", "."},
      {"\x1bOo", "/"},
      {"\x1bOl", "+"},
      {"\x1bOQ", "/"},
      {"\x1bOR", "*"},
      {"\x1bOS", "-"},
      // NumLock off: cursor and editing keys in both cursor modes and every spelling.
      {"\x1b[A", Ext(72)},
      {"\x1bOB", Ext(80)},
      {"\x1b[C", Ext(77)},
      {"\x1bOD", Ext(75)},
      {"\x1b[H", Ext(71)},
      {"\x1bOH", Ext(71)},
      {"\x1b[1~", Ext(71)},
      {"\x1b[7~", Ext(71)},
      {"\x1b[F", Ext(79)},
      {"\x1bOF", Ext(79)},
      {"\x1b[4~", Ext(79)},
      {"\x1b[8~", Ext(79)},
      {"\x1b[5~", Ext(73)},
      {"\x1b[6~", Ext(81)},
      {"\x1b[2~", Ext(82)},
      {"\x1b[3~", Ext(83)},
      {"\x1b[E", Ext(76)},
      {"\x1bOE", Ext(76)},
      {"\x1b[G", Ext(76)},
      // Shift 2, Alt 3, Ctrl 5 and the rest act as the plain key.
      {"\x1b[1;2A", Ext(72)},
      {"\x1b[1;3B", Ext(80)},
      {"\x1b[1;5C", Ext(77)},
      {"\x1b[1;8D", Ext(75)},
      {"\x1b[1;16A", Ext(72)},
      {"\x1b[1;5H", Ext(71)},
      {"\x1b[1;6F", Ext(79)},
      {"\x1b[5;5~", Ext(73)},
      {"\x1b[6;2~", Ext(81)},
      {"\x1b[3;3~", Ext(83)},
      {"\x1bO5A", Ext(72)},
      {"\x1bO2D", Ext(75)},
      // Not extra keys: the terminal's F1, a mouse report's start, an unmodified F-key form.
      {"\x1bOP", "none"},
      {"\x1b[M", "none"},
      {"\x1b[1;1A", "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoundKey(bindings, c.sequence), c.key) << ::testing::PrintToString(c.sequence);
  }
  // ESC O Q, R and S are F2 to F4 where the terminal's entry says so.
  for (const KeyBinding& binding : bindings) {
    bool function_key_letter = binding.sequence.size() == 3 && binding.sequence[1] == 'O' &&
                               binding.sequence[2] >= 'Q' && binding.sequence[2] <= 'S';
    EXPECT_EQ(binding.scope == KeyBinding::Scope::kWhereUnused, function_key_letter)
        << ::testing::PrintToString(binding.sequence);
  }
  // A sequence that began another would hold its key back for the timeout: none may.
  for (const KeyBinding& a : bindings) {
    for (const KeyBinding& b : bindings) {
      if (&a != &b) {
        EXPECT_NE(b.sequence.rfind(a.sequence, 0), 0u)
            << ::testing::PrintToString(a.sequence) << " begins "
            << ::testing::PrintToString(b.sequence);
      }
    }
  }
}

TEST(KeyCodeOfCapability, NamesThePcKeysAndLeavesTheRestAsNoKey) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"kcuu1", KEY_UP},    {"kcub1", KEY_LEFT},    {"khome", KEY_HOME}, {"kc1", KEY_C1},
      {"kb2", KEY_B2},      {"kbs", KEY_BACKSPACE}, {"kent", KEY_ENTER}, {"kcbt", KEY_BTAB},
      {"kmous", KEY_MOUSE}, {"kf0", KEY_F(0)},      {"kf1", KEY_F(1)},   {"kf12", KEY_F(12)},
      {"kf63", KEY_F(63)},  {"kf64", kNoPcKey},     {"kf01", kNoPcKey},  {"kf", kNoPcKey},
      {"kfx", kNoPcKey},    {"kUP5", kNoPcKey},     {"kLFT", kNoPcKey},  {"kxIN", kNoPcKey},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodeOfCapability(c.name), c.code) << c.name;
  EXPECT_EQ(DecodeKey(InputKind::kKeyCode, kNoPcKey), "");
}

TEST(KeySequenceTimeout, AWholeNumberOfMillisecondsUpToTenSecondsElse25) {
  const struct {
    const char* escdelay;
    double seconds;
  } cases[] = {
      {nullptr, 0.025}, {"", 0.025},    {"abc", 0.025}, {"-5", 0.025},    {"+5", 0.025},
      {" 5", 0.025},    {"5ms", 0.025}, {"1.5", 0.025}, {"10001", 0.025}, {"99999999999", 0.025},
      {"0", 0.0},       {"1", 0.001},   {"100", 0.1},   {"10000", 10.0},  {"007", 0.007},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(KeySequenceTimeout(c.escdelay), c.seconds)
        << (c.escdelay != nullptr ? c.escdelay : "unset");
  }
}

// The flag belongs to the open file, which the shell shares with the program: set only for the
// write, and the write never waits on a full pipe or terminal either way.
TEST(WriteWithoutWaiting, NeverWaitsAndLeavesTheDescriptorsFlagsAsTheyWere) {
  for (int flags : {0, O_NONBLOCK}) {
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, flags | O_CLOEXEC), 0);
    const int before = fcntl(pipe_fds[1], F_GETFL);
    const std::string block(std::size_t{1} << 20, 'x');  // more than any pipe holds
    const ssize_t taken = WriteWithoutWaiting(pipe_fds[1], block.data(), block.size());
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, static_cast<ssize_t>(block.size()));
    EXPECT_EQ(WriteWithoutWaiting(pipe_fds[1], "y", 1), -1);
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_EQ(fcntl(pipe_fds[1], F_GETFL), before) << (flags != 0 ? "non-blocking" : "blocking");
    close(pipe_fds[0]);
    close(pipe_fds[1]);
  }
}

TEST(StyleFor, PcColoursBlinkAndBackgroundsOnSixteenEightAndNoColourTerminals) {
  const struct {
    int fg, bg, colors;
    CursesStyle style;
  } cases[] = {
      {7, 0, 256, {COLOR_WHITE, COLOR_BLACK, false, false, false}},
      {0, 1, 256, {COLOR_BLACK, COLOR_BLUE, false, false, false}},
      {6, 15, 256, {COLOR_YELLOW, COLOR_WHITE, false, false, false}},        // brown on light grey
      {15, 13, 256, {8 + COLOR_WHITE, COLOR_MAGENTA, false, false, false}},  // 13 shows as 5
      {15, 11, 16, {8 + COLOR_WHITE, COLOR_CYAN, false, false, false}},
      {15, 11, 8, {COLOR_WHITE, COLOR_CYAN, true, false, false}},  // no bright colours: bold
      {15, 13, 8, {COLOR_WHITE, COLOR_MAGENTA, true, false, false}},
      {14, 4, 256, {8 + COLOR_YELLOW, COLOR_RED, false, false, false}},
      {16 + 12, 7, 256, {8 + COLOR_RED, COLOR_WHITE, false, true, false}},  // blinking light red
      {16 + 9, 2, 8, {COLOR_BLUE, COLOR_GREEN, true, true, false}},
      {16 + 3, 8, 256, {COLOR_CYAN, COLOR_BLACK, false, true, false}},
      // No colours at all: the highlight bars (background 13 or 5) in reverse video.
      {15, 13, 0, {COLOR_WHITE, COLOR_MAGENTA, true, false, true}},
      {0, 5, 0, {COLOR_BLACK, COLOR_MAGENTA, false, false, true}},
      {15, 11, 0, {COLOR_WHITE, COLOR_CYAN, true, false, false}},
      // The board's cells without colours: plain, marked, drawn miss, hit, and under the cursor.
      {0, 7, 0, {COLOR_BLACK, COLOR_WHITE, false, false, false, false}},
      {12, 7, 0, {COLOR_RED, COLOR_WHITE, true, false, false, true}},
      {14, 7, 0, {COLOR_YELLOW, COLOR_WHITE, true, false, false, false}},
      {16 + 12, 7, 0, {COLOR_RED, COLOR_WHITE, true, true, true, true}},
      {0, 13, 0, {COLOR_BLACK, COLOR_MAGENTA, false, false, true, false}},
      {12, 13, 0, {COLOR_RED, COLOR_MAGENTA, true, false, true, true}},
      // With colours, light red is never underlined, nor a blinking one reversed.
      {16 + 12, 7, 8, {COLOR_RED, COLOR_WHITE, true, true, false, false}},
      {12, 7, 16, {8 + COLOR_RED, COLOR_WHITE, false, false, false, false}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StyleFor(c.fg, c.bg, c.colors), c.style)
        << c.fg << " on " << c.bg << ", " << c.colors;
  }
}

TEST(PlaceScreen, CentredWhenItFitsAndFlaggedWhenNot) {
  EXPECT_EQ(PlaceScreen(25, 80), (ScreenPlace{0, 0, true}));
  EXPECT_EQ(PlaceScreen(30, 101), (ScreenPlace{2, 10, true}));
  EXPECT_FALSE(PlaceScreen(24, 80).fits);
  EXPECT_FALSE(PlaceScreen(25, 79).fits);
}

}  // namespace
}  // namespace pickadoro
