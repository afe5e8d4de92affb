// Fuzzes the terminal's key decoder with any bytes arriving in any pieces at any pace: every key
// is a PC key, what is held stays small, the deadline tells the truth, and how the bytes of one
// moment are cut into reads changes no key.
#include <curses.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc_keys.h"
#include "fuzz_platform.h"
#include "terminal/key_decoder.h"

namespace {

using namespace pickadoro;

// The most a decoder may hold: its limit for a sequence with no end in sight.
constexpr std::size_t kMostHeld = 64;

// The key table for an xterm-like terminal's entry (with keys that have no PC key and the start
// of a mouse report), built as the terminal platform builds it.
std::vector<KeyBinding> Table() {
  std::vector<KeyBinding> entry = {
      {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},    {"\x1bOC", KEY_RIGHT},
      {"\x1bOD", KEY_LEFT},    {"\x1bOH", KEY_HOME},    {"\x1bOF", KEY_END},
      {"\x1bOE", KEY_B2},      {"\x1bOM", KEY_ENTER},   {"\x1b[2~", KEY_IC},
      {"\x1b[3~", KEY_DC},     {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},
      {"\x1b[Z", KEY_BTAB},    {"\x7f", KEY_BACKSPACE}, {"\x1b[M", KEY_MOUSE},
      {"\x1b[I", kNoPcKey},  // a focus report
      {"\x1b[1;5A", kNoPcKey},
  };
  // F1-F12 plain, then with Shift, Ctrl, Ctrl-Shift and Alt, numbered as xterm numbers them.
  static constexpr std::string_view kFinals[] = {"P",   "Q",   "R",   "S",   "15~", "17~",
                                                 "18~", "19~", "20~", "21~", "23~", "24~"};
  static constexpr int kModifiers[] = {1, 2, 5, 6, 3};
  for (int band = 0; band < 5; ++band) {
    for (int n = 0; n < 12; ++n) {
      const std::string_view final = kFinals[n];
      const bool lettered = final.size() == 1;
      std::string sequence;
      if (band == 0) {
        sequence = std::string(lettered ? "\x1bO" : "\x1b[") + std::string(final);
      } else {
        const std::string m = std::to_string(kModifiers[band]);
        sequence = lettered ? "\x1b[1;" + m + std::string(final)
                            : "\x1b[" + std::string(final.substr(0, 2)) + ";" + m + "~";
      }
      entry.push_back({sequence, KEY_F(band * 12 + n + 1)});
    }
  }
  return KeyTable(entry);
}

bool IsPcKey(std::string_view key) {
  if (key.size() == 1) return true;
  return std::any_of(keys::kPcKeys.begin(), keys::kPcKeys.end(),
                     [&](const keys::PcKey& pc) { return pc.text == key; });
}

// A decoder with the keys it has handed out, checked after every call.
class Checked {
 public:
  explicit Checked(const KeyDecoder& fresh) : decoder_(fresh) {}

  // A read gives one byte at least.
  void Feed(std::string_view bytes, double now) {
    if (bytes.empty()) return;
    Saw(now);
    decoder_.Feed(bytes, now);
    Check();
  }
  // The next key, or every key, whole at `now`.
  void Take(double now, bool all = true) {
    Saw(now);
    do {
      std::string key = decoder_.Next(now);
      Check();
      if (key.empty()) break;
      PICKADORO_FUZZ_CHECK(IsPcKey(key));
      keys_.push_back(std::move(key));
    } while (all);
  }
  // The keys whole now, then those whole at the deadline: nothing is left held.
  void TakeAll() {
    Take(last_);
    if (std::optional<double> deadline = decoder_.Deadline()) Take(*deadline);
    PICKADORO_FUZZ_CHECK(decoder_.held() == 0 && decoder_.ready() == 0);
  }
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  void Saw(double now) {
    PICKADORO_FUZZ_CHECK(now >= last_);
    last_ = now;
  }
  void Check() const {
    PICKADORO_FUZZ_CHECK(decoder_.held() <= kMostHeld);
    const std::optional<double> deadline = decoder_.Deadline();
    PICKADORO_FUZZ_CHECK(deadline.has_value() == (decoder_.held() > 0));
    if (deadline) PICKADORO_FUZZ_CHECK(*deadline >= last_);
  }

  KeyDecoder decoder_;
  std::vector<std::string> keys_;
  double last_ = 0;
};

}  // namespace

// The input: a byte choosing the charset and the timeout, then steps. A step's byte gives the
// gap before it (a share of the timeout, most often none) and how many bytes follow it to be fed
// as one read; with no bytes, the step asks for the next key, as the terminal's program asks for
// one key at a time, and leaves the others waiting.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr double kTimeouts[] = {0.025, 0.2, 1.0};
  static constexpr double kGaps[] = {0, 0, 0, 0.3, 0.999, 1, 1.5, 40};
  const std::uint8_t config = data[0];
  Charset charset = Charset::kUtf8;
  if (config % 3 != 0) {
    charset = Charset::kLocale;
    // The C locale, or a UTF-8 one where the system has it.
    if (config % 3 == 1 || std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
      std::setlocale(LC_CTYPE, "C");
    }
  }
  const double timeout = kTimeouts[config / 3 % 3];
  // Copied from one made for each charset and timeout: sorting the table takes longer than a run.
  static const std::vector<KeyBinding> table = Table();
  static std::optional<KeyDecoder> made[2][std::size(kTimeouts)];
  std::optional<KeyDecoder>& fresh = made[charset == Charset::kUtf8][config / 3 % 3];
  if (!fresh) fresh.emplace(table, charset, timeout);

  // The reads as the input cuts them; each moment's bytes as one read, their keys taken when
  // time moves on; one byte a read, every key taken after each.
  Checked reads(*fresh);
  Checked moments(*fresh);
  Checked bytewise(*fresh);
  std::string moment;
  double now = 12345.5;  // a monotonic clock some hours after boot
  for (std::size_t at = 1; at < size;) {
    const std::uint8_t step = data[at++];
    const double gap = kGaps[step >> 5] * timeout;
    const std::size_t length = std::min<std::size_t>(step & 0x1f, size - at);
    if (gap > 0) {
      moments.Feed(moment, now);
      moments.Take(now);
      moment.clear();
      now += gap;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + at, length);
    at += length;
    if (bytes.empty()) reads.Take(now, false);
    reads.Feed(bytes, now);
    moment.append(bytes);
    for (char byte : bytes) {
      bytewise.Feed({&byte, 1}, now);
      bytewise.Take(now);
    }
  }
  moments.Feed(moment, now);
  for (Checked* run : {&reads, &moments, &bytewise}) run->TakeAll();
  for (Checked* run : {&reads, &moments, &bytewise}) {
    for (auto& k : run->keys()) {
      for (unsigned char c : k) fprintf(stderr, "%02x", c);
      fprintf(stderr, " ");
    }
    fprintf(stderr, "\n");
  }
  // Time and the moments keys are asked for decide the keys, not how the bytes came in reads.
  PICKADORO_FUZZ_CHECK(reads.keys() == moments.keys());
  PICKADORO_FUZZ_CHECK(bytewise.keys() == moments.keys());
  return 0;
}
