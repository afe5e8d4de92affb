// What the terminal sends, turned into the key texts the console hands to screens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pickadoro {

// What a value is: a typed character (a code point), or the ncurses KEY_ code
// of a sequence the terminal's entry names.
enum class InputKind { kCharacter, kKeyCode };

// The key text for one value: one character for an ordinary key (a code page
// 437 code), NUL and the PC scan code for an extended key (as the PC key table
// names them), "" for anything that is not a PC key (resize, mouse, codes
// without a PC equivalent).
std::string DecodeKey(InputKind kind, std::uint32_t value);

// A byte sequence a terminal sends for a key, and what it stands for.
struct KeyBinding {
  std::string sequence;
  // A KEY_ code, or below KEY_MIN the character the key types, which then
  // counts as if it had been typed.
  int code = 0;
  // Whether it replaces what the terminal's entry makes of the sequence, or is
  // taken only where the entry has no key for it.
  enum class Scope { kAlways, kWhereUnused } scope = Scope::kAlways;
};

// The keys that terminals send besides (or against) what their terminal entry
// says:
// * the numeric keypad in application mode (ESC O and a letter) as its
//   main-keyboard twins, the digits, Enter, "*", "+", "-", "." and "/";
// * the cursor and editing keys in both cursor modes (ESC [ A and ESC O A), as
//   a terminal sends them before it has taken the keypad mode asked for, and
//   the other spellings of Home and End;
// * cursor and editing keys with Shift, Alt, Ctrl or Meta (ESC [ 1 ; 5 A,
//   ESC [ 5 ; 2 ~) as the plain keys.
std::vector<KeyBinding> ExtraKeyBindings();

// The KEY_ code of a terminfo key capability (kcuu1, kf5, ...) that has a PC key, KEY_MOUSE for
// kmous, and kNoPcKey for every other (kUP5, kLFT, ...): its sequence is a key the program
// does not take.
inline constexpr int kNoPcKey = 0x7fff;
int KeyCodeOfCapability(std::string_view name);

// The table a KeyDecoder reads by, for a terminal whose entry names the given keys: the
// ExtraKeyBindings that always hold, the entry's keys, then the ExtraKeyBindings taken only
// where the entry has none (the first binding of a sequence holds).
std::vector<KeyBinding> KeyTable(const std::vector<KeyBinding>& entry);

// How long a key sequence may take to arrive whole, in seconds, from ESCDELAY's text (nullptr
// when unset): a whole number of milliseconds from 0 to 10000, anything else counting as unset,
// 25 ms.
double KeySequenceTimeout(const char* escdelay);

// How the bytes outside key sequences form characters: as UTF-8, or as the
// locale's multibyte characters (in the C locale only ASCII decodes).
enum class Charset { kUtf8, kLocale };

// Turns the bytes the terminal sends into keys, one at a time. It never reads
// or waits: it is handed the bytes and the time they came, and asked for the
// next key at a given time, so it is tested without a terminal.
// * A taught sequence is its key, or no key at all when it has no PC key
//   (Ctrl-Shift-F4, a focus report the entry names).
// * Any other whole escape sequence (CSI ... final byte, SS3 x, a mouse report
//   with X10's three bytes, paste markers, cursor reports) is one Unknown key;
//   Esc and a letter or digit at once is that Alt key.
// * A run of bytes that do not decode is one Unknown key, and the bytes after
//   it are read afresh.
// * What has begun but not ended when no byte has come for the timeout counts
//   as ended as it stands: a lone Esc is Esc, and Esc followed slowly by a key
//   is Esc, then that key.
// * The keys depend on the bytes and the gaps between them, not on how the
//   bytes that come together are cut into reads.
class KeyDecoder {
 public:
  // timeout: seconds, on the clock of the times handed in.
  KeyDecoder(const std::vector<KeyBinding>& taught, Charset charset, double timeout);

  // Bytes as read from the terminal at `now`.
  void Feed(std::string_view bytes, double now);
  // The next key whole at `now`, or "" for none yet.
  std::string Next(double now);
  // When what has begun will count as ended if no byte comes: the time Next may
  // give a key without more bytes. Nothing when no key has begun.
  std::optional<double> Deadline() const;
  // How many keys are whole and waiting for Next.
  std::size_t ready() const { return ready_.size(); }
  // How many bytes are held of a key not yet whole.
  std::size_t held() const { return pending_.size(); }
  // Forgets every byte and key held.
  void Clear();

 private:
  // A key scanned at the front of the bytes held: how many bytes it takes (0:
  // not whole yet) and its text ("" for a sequence that is no key).
  struct Scan {
    std::size_t length = 0;
    std::string key;
    // A run of bytes that do not decode; open: it reaches the end of the bytes
    // held, so the bytes that come next may go on with it.
    bool undecodable = false;
    bool open = false;
  };
  // Moves the whole keys at the front of the bytes held to the ready ones; with
  // `ended`, no more bytes belong to them and all the bytes held are taken.
  void TakeKeys(bool ended);
  Scan ScanKey(std::string_view bytes, bool ended) const;
  Scan ScanEscape(std::string_view bytes, bool ended) const;
  Scan ScanCharacters(std::string_view bytes, bool ended) const;
  // The length of the character at the front and its code point, -1 for bytes
  // that do not decode; length 0 when it may still be completed.
  std::pair<std::size_t, std::int32_t> CharacterAt(std::string_view bytes, bool ended) const;

  std::vector<std::pair<std::string, std::string>> taught_;  // sequence and key, sorted
  std::size_t longest_taught_ = 0;
  Charset charset_;
  double timeout_;
  std::string pending_;      // bytes of a key not yet whole
  double last_arrival_ = 0;  // when the last of them came
  // Inside a sequence too long to hold, its introducer ('[' or 'O'): its bytes
  // go, to its end. 0 when not.
  char skipping_ = 0;
  // The last key was an open run of bytes that do not decode: those that come
  // next without a gap are part of it.
  bool in_run_ = false;
  std::deque<std::string> ready_;
};

}  // namespace pickadoro
