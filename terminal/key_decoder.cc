// Key decoding: the terminal's bytes to keys, ncurses characters and KEY_ codes to PC key texts.
#include "terminal/key_decoder.h"

#include <curses.h>

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <string_view>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace pickadoro {
namespace {

using keys::Named;

// The name of a function key, F1-F12 and their shifted (F13-F24), control
// (F25-F36) and alt (F49-F60) forms as xterm-like terminals number them; "" when none.
std::string FunctionKeyName(int n) {
  struct Band {
    int first;  // ncurses number of the band's F1
    std::string_view modifier;
  };
  static constexpr Band kBands[] = {{1, ""}, {13, "Shift"}, {25, "Ctrl"}, {49, "Alt"}};
  for (const Band& band : kBands) {
    int i = n - band.first;
    if (i >= 0 && i < 12) return std::string(band.modifier) + "F" + std::to_string(i + 1);
  }
  return "";
}

std::string DecodeKeyCode(std::uint32_t value) {
  switch (value) {
    case KEY_ENTER:
      return std::string(Named("Enter"));
    case KEY_BACKSPACE:
      return std::string(Named("Backspace"));
    case KEY_UP:
      return std::string(Named("Up"));
    case KEY_DOWN:
      return std::string(Named("Down"));
    case KEY_LEFT:
      return std::string(Named("Left"));
    case KEY_RIGHT:
      return std::string(Named("Right"));
    case KEY_HOME:
    case KEY_A1:
      return std::string(Named("Home"));
    case KEY_END:
    case KEY_C1:
      return std::string(Named("End"));
    case KEY_PPAGE:
    case KEY_A3:
      return std::string(Named("PgUp"));
    case KEY_NPAGE:
    case KEY_C3:
      return std::string(Named("PgDn"));
    case KEY_B2:
      return std::string(Named("Keypad5"));
    case KEY_IC:
      return std::string(Named("Ins"));
    case KEY_DC:
      return std::string(Named("Del"));
    case KEY_BTAB:
      return std::string(Named("ShiftTab"));
    default:
      break;
  }
  if (value >= static_cast<std::uint32_t>(KEY_F(1)) &&
      value <= static_cast<std::uint32_t>(KEY_F(60))) {
    return std::string(keys::TextOf(FunctionKeyName(static_cast<int>(value) - KEY_F0)));
  }
  return "";  // KEY_RESIZE, KEY_MOUSE and everything else
}

std::string DecodeCharacter(std::uint32_t value) {
  switch (value) {
    case 0:
      return std::string(Named("CtrlAt"));
    case '\n':
    case '\r':
      return std::string(Named("Enter"));
    case 8:
    case 127:
      return std::string(Named("Backspace"));
    default:
      break;
  }
  if (value < 128) return std::string(1, static_cast<char>(value));
  // A typed letter beyond ASCII is its code page 437 code, when it has one.
  for (int code = 128; code < 256; ++code) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(code)) == value) {
      return std::string(1, static_cast<char>(code));
    }
  }
  return "";
}

// One key sequence from its pieces.
std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (std::string_view piece : pieces) joined += piece;
  return joined;
}

}  // namespace

std::vector<KeyBinding> ExtraKeyBindings() {
  using Scope = KeyBinding::Scope;
  constexpr std::string_view kSs3 = "\x1bO";
  constexpr std::string_view kCsi = "\x1b[";
  std::vector<KeyBinding> bindings;
  // The keypad in application mode. Its keys send ESC O and a letter whatever
  // NumLock says; with NumLock off a terminal sends the cursor keys instead
  // (below). Terminal entries name a few of these letters as the corners of a
  // cursor block (ka1, kb2, ...), but the keys that send them are digits. No PC
  // keypad has a comma key: the terminals that send ESC O l for a key on it
  // (the Linux console) send it for "+".
  static constexpr struct {
    char letter;
    char key;
  } kKeypad[] = {{'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'},  {'u', '5'},
                 {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'M', '\r'}, {'j', '*'},
                 {'k', '+'}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'l', '+'}};
  for (const auto& key : kKeypad) {
    bindings.push_back({Join({kSs3, {&key.letter, 1}}), static_cast<unsigned char>(key.key)});
  }
  // The Linux console sends these for "/", "*" and "-" where xterm-like
  // terminals have F2 to F4; their entries keep that.
  static constexpr struct {
    char letter;
    char key;
  } kLinuxKeypad[] = {{'Q', '/'}, {'R', '*'}, {'S', '-'}};
  for (const auto& key : kLinuxKeypad) {
    bindings.push_back({Join({kSs3, {&key.letter, 1}}), key.key, Scope::kWhereUnused});
  }

  // Cursor and editing keys: the final letter of ESC [ x / ESC O x, or the number of ESC [ n ~.
  static constexpr struct {
    char letter;
    int code;
  } kLettered[] = {{'A', KEY_UP},   {'B', KEY_DOWN}, {'C', KEY_RIGHT}, {'D', KEY_LEFT},
                   {'H', KEY_HOME}, {'F', KEY_END},  {'E', KEY_B2}};
  static constexpr struct {
    char number;
    int code;
  } kNumbered[] = {{'1', KEY_HOME},  {'2', KEY_IC},    {'3', KEY_DC},   {'4', KEY_END},
                   {'5', KEY_PPAGE}, {'6', KEY_NPAGE}, {'7', KEY_HOME}, {'8', KEY_END}};
  for (const auto& key : kLettered) {
    bindings.push_back({Join({kCsi, {&key.letter, 1}}), key.code});
    bindings.push_back({Join({kSs3, {&key.letter, 1}}), key.code});
  }
  // The Linux console's keypad 5 with NumLock off.
  bindings.push_back({Join({kCsi, "G"}), KEY_B2});
  for (const auto& key : kNumbered) {
    bindings.push_back({Join({kCsi, {&key.number, 1}, "~"}), key.code});
  }
  // Modifiers 2 to 16: 1 + the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8.
  for (int modifier = 2; modifier <= 16; ++modifier) {
    const std::string m = std::to_string(modifier);
    for (const auto& key : kLettered) {
      bindings.push_back({Join({kCsi, "1;", m, {&key.letter, 1}}), key.code});
      // Older terminals put the modifier straight after ESC O.
      if (modifier <= 8) bindings.push_back({Join({kSs3, m, {&key.letter, 1}}), key.code});
    }
    for (const auto& key : kNumbered) {
      bindings.push_back({Join({kCsi, {&key.number, 1}, ";", m, "~"}), key.code});
    }
  }
  return bindings;
}

std::string DecodeKey(InputKind kind, std::uint32_t value) {
  return kind == InputKind::kKeyCode ? DecodeKeyCode(value) : DecodeCharacter(value);
}

int KeyCodeOfCapability(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    int code;
  } kKeys[] = {
      {"kent", KEY_ENTER}, {"kbs", KEY_BACKSPACE}, {"kcuu1", KEY_UP},   {"kcud1", KEY_DOWN},
      {"kcub1", KEY_LEFT}, {"kcuf1", KEY_RIGHT},   {"khome", KEY_HOME}, {"ka1", KEY_A1},
      {"kend", KEY_END},   {"kc1", KEY_C1},        {"kpp", KEY_PPAGE},  {"ka3", KEY_A3},
      {"knp", KEY_NPAGE},  {"kc3", KEY_C3},        {"kb2", KEY_B2},     {"kich1", KEY_IC},
      {"kdch1", KEY_DC},   {"kcbt", KEY_BTAB},     {"kmous", KEY_MOUSE}};
  for (const auto& key : kKeys) {
    if (key.name == name) return key.code;
  }
  // kf0 to kf63.
  if (name.size() > 2 && name.size() <= 4 && name.substr(0, 2) == "kf") {
    int n = 0;
    for (char c : name.substr(2)) {
      if (c < '0' || c > '9') return kNoPcKey;
      n = n * 10 + (c - '0');
    }
    if (n <= 63 && !(name.size() == 4 && name[2] == '0')) return KEY_F(n);
  }
  return kNoPcKey;
}

std::vector<KeyBinding> KeyTable(const std::vector<KeyBinding>& entry) {
  std::vector<KeyBinding> table;
  for (const KeyBinding& b : ExtraKeyBindings()) {
    if (b.scope == KeyBinding::Scope::kAlways) table.push_back(b);
  }
  table.insert(table.end(), entry.begin(), entry.end());
  for (const KeyBinding& b : ExtraKeyBindings()) {
    if (b.scope == KeyBinding::Scope::kWhereUnused) table.push_back(b);
  }
  return table;
}

double KeySequenceTimeout(const char* escdelay) {
  constexpr int kUnsetMs = 25;  // a lone Esc reaches the program well within 50 ms
  constexpr int kLongestMs = 10000;
  if (escdelay == nullptr || *escdelay == '\0') return kUnsetMs / 1000.0;
  int ms = 0;
  for (const char* c = escdelay; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return kUnsetMs / 1000.0;
    ms = ms * 10 + (*c - '0');
    if (ms > kLongestMs) return kUnsetMs / 1000.0;
  }
  return ms / 1000.0;
}

namespace {

constexpr char kEsc = '\x1b';
// Longer than any key sequence; what has begun and runs on past this is a
// sequence with no end in sight, not one to hold.
constexpr std::size_t kLongestHeld = 64;

// The bytes that may stand between CSI and its final byte (parameters and
// intermediates), or between SS3 and its letter (an old terminal's modifier).
bool InsideSequence(char introducer, unsigned char byte) {
  return byte >= (introducer == 'O' ? 0x30 : 0x20) && byte <= 0x3f;
}
bool FinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }

std::string Unknown() { return std::string(Named("Unknown")); }

// The Alt key of a letter or digit of the main keyboard; "" for another character.
std::string AltKey(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    const char name[] = {'A', 'l', 't', static_cast<char>(c)};
    return std::string(keys::TextOf({name, sizeof name}));
  }
  return "";
}

}  // namespace

KeyDecoder::KeyDecoder(const std::vector<KeyBinding>& taught, Charset charset, double timeout)
    : charset_(charset), timeout_(timeout) {
  for (const KeyBinding& binding : taught) {
    // A mouse report is read whole below, with its own bytes; the entry knows only its start.
    if (binding.sequence.empty() || binding.code == KEY_MOUSE) continue;
    const auto kind = binding.code < KEY_MIN ? InputKind::kCharacter : InputKind::kKeyCode;
    taught_.emplace_back(binding.sequence,
                         DecodeKey(kind, static_cast<std::uint32_t>(binding.code)));
    longest_taught_ = std::max(longest_taught_, binding.sequence.size());
  }
  // The first binding of a sequence holds, as in curses.
  std::stable_sort(taught_.begin(), taught_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  taught_.erase(std::unique(taught_.begin(), taught_.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                taught_.end());
}

void KeyDecoder::Feed(std::string_view bytes, double now) {
  if (bytes.empty()) return;
  // A gap as long as the timeout ends what had begun: these bytes start afresh.
  if ((!pending_.empty() || skipping_ != 0 || in_run_) && now >= last_arrival_ + timeout_) {
    TakeKeys(true);
  }
  pending_.append(bytes);
  last_arrival_ = now;
  TakeKeys(false);
}

std::string KeyDecoder::Next(double now) {
  // Taken even with keys ready, so that the deadline is never past.
  if (!pending_.empty() && now >= last_arrival_ + timeout_) TakeKeys(true);
  if (ready_.empty()) return "";
  std::string key = std::move(ready_.front());
  ready_.pop_front();
  return key;
}

std::optional<double> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return last_arrival_ + timeout_;
}

void KeyDecoder::Clear() {
  pending_.clear();
  ready_.clear();
  skipping_ = 0;
  in_run_ = false;
}

void KeyDecoder::TakeKeys(bool ended) {
  std::size_t at = 0;
  if (skipping_ != 0) {
    while (at < pending_.size() &&
           InsideSequence(skipping_, static_cast<unsigned char>(pending_[at]))) {
      ++at;
    }
    if (at < pending_.size()) {
      if (FinalByte(static_cast<unsigned char>(pending_[at]))) ++at;
      skipping_ = 0;
    }
  }
  while (at < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(at);
    Scan scan = ScanKey(rest, ended);
    if (scan.length == 0) {
      if (rest.size() > kLongestHeld) {
        // Only a sequence's parameters run on like this: one key, and the rest
        // of it goes as it comes.
        ready_.push_back(Unknown());
        skipping_ = rest[1];
        in_run_ = false;
        at = pending_.size();
      }
      break;
    }
    // More of a run of bytes that do not decode is no key of its own.
    const bool goes_on = in_run_ && scan.undecodable;
    if (!scan.key.empty() && !goes_on) ready_.push_back(std::move(scan.key));
    in_run_ = scan.undecodable && scan.open;
    at += scan.length;
  }
  pending_.erase(0, at);
  // After a gap, nothing goes on.
  if (ended) {
    skipping_ = 0;
    in_run_ = false;
  }
}

KeyDecoder::Scan KeyDecoder::ScanKey(std::string_view bytes, bool ended) const {
  // The longest taught sequence the bytes begin with, unless they may yet grow into a longer one.
  auto after =
      std::lower_bound(taught_.begin(), taught_.end(), bytes,
                       [](const auto& entry, std::string_view b) { return entry.first < b; });
  if (after != taught_.end() && after->first == bytes) ++after;
  const bool may_grow = after != taught_.end() && after->first.starts_with(bytes);
  if (may_grow && !ended) return {};
  for (std::size_t length = std::min(bytes.size(), longest_taught_); length > 0; --length) {
    const std::string_view start = bytes.substr(0, length);
    auto found =
        std::lower_bound(taught_.begin(), taught_.end(), start,
                         [](const auto& entry, std::string_view b) { return entry.first < b; });
    if (found != taught_.end() && found->first == start) return {length, found->second};
  }
  if (bytes.front() == kEsc) return ScanEscape(bytes, ended);
  return ScanCharacters(bytes, ended);
}

KeyDecoder::Scan KeyDecoder::ScanEscape(std::string_view bytes, bool ended) const {
  if (bytes.size() == 1) return ended ? Scan{1, std::string(Named("Esc"))} : Scan{};
  const auto second = static_cast<unsigned char>(bytes[1]);
  // Esc twice: the first is Esc, the second may begin a sequence.
  if (second == kEsc) return {1, std::string(Named("Esc"))};
  if (second == '[' && bytes.size() > 2 && bytes[2] == 'M') {
    // A mouse report in X10's form: three bytes of button and place follow.
    if (bytes.size() >= 6) return {6, Unknown()};
    return ended ? Scan{bytes.size(), Unknown()} : Scan{};
  }
  if (second == '[' || second == 'O') {
    // CSI, its parameters and its final byte; SS3 and one letter (after a
    // modifier, in old terminals' spelling).
    std::size_t at = 2;
    while (at < bytes.size() &&
           InsideSequence(static_cast<char>(second), static_cast<unsigned char>(bytes[at]))) {
      ++at;
    }
    if (at == bytes.size() && !ended) return {};
    if (at < bytes.size() && FinalByte(static_cast<unsigned char>(bytes[at]))) {
      return {at + 1, Unknown()};
    }
    // Cut short by time or by a byte that cannot be in it; ESC O alone is Alt+O.
    if (second == 'O' && at == 2) return {2, AltKey('O')};
    return {at, Unknown()};
  }
  if (std::string alt = AltKey(second); !alt.empty()) return {2, std::move(alt)};
  // Alt with any other key, which has no PC key: one key for both.
  const std::size_t length = CharacterAt(bytes.substr(1), ended).first;
  if (length == 0) return {};
  return {1 + length, Unknown()};
}

KeyDecoder::Scan KeyDecoder::ScanCharacters(std::string_view bytes, bool ended) const {
  const auto [length, code_point] = CharacterAt(bytes, ended);
  if (length == 0) return {};
  if (code_point >= 0) {
    std::string key = DecodeKey(InputKind::kCharacter, static_cast<std::uint32_t>(code_point));
    return {length, key.empty() ? Unknown() : std::move(key)};
  }
  // Bytes that do not decode, as many as come together: one key. Unless it
  // ends at a character, the run may go on in the bytes to come.
  std::size_t at = length;
  bool open = !ended;
  while (at < bytes.size()) {
    const auto [next_length, next_code_point] = CharacterAt(bytes.substr(at), ended);
    if (next_length == 0) break;
    if (next_code_point >= 0) {
      open = false;
      break;
    }
    at += next_length;
  }
  return {at, Unknown(), true, open};
}

std::pair<std::size_t, std::int32_t> KeyDecoder::CharacterAt(std::string_view bytes,
                                                             bool ended) const {
  const auto lead = static_cast<unsigned char>(bytes.front());
  if (lead < 0x80) return {1, lead};
  constexpr std::pair<std::size_t, std::int32_t> kUndecodable{1, -1};
  constexpr std::pair<std::size_t, std::int32_t> kUnfinished{0, -1};
  if (charset_ == Charset::kLocale) {
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
    if (length == static_cast<std::size_t>(-2)) return ended ? kUndecodable : kUnfinished;
    if (length == static_cast<std::size_t>(-1) || length == 0) return kUndecodable;
    return {length, static_cast<std::int32_t>(character)};
  }
  // UTF-8, strictly: no overlong forms, no surrogates, nothing past U+10FFFF.
  std::size_t length = 0;
  std::int32_t code_point = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code_point = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code_point = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code_point = lead & 0x07;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return kUndecodable;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return ended ? kUndecodable : kUnfinished;
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xbf)) return kUndecodable;
    code_point = (code_point << 6) | (byte & 0x3f);
  }
  return {length, code_point};
}

}  // namespace pickadoro
