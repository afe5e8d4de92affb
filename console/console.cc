// The console services on the in-memory screen model.
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "console/number_format.h"

namespace pickadoro {
namespace {

// Keeps a text screen in memory as coloured cells and passes keys, tunes, clock reads and files
// through one Platform. Writing only changes cells and sets a flag; the platform gets the result
// when an empty PollKey, a tune that holds the program or the program's end calls Present. Clock
// reads and WakeAt leave marks by which the next PollKey picks how to idle, and which it then
// clears. OpenFile keeps what it found for a later FileFailure, which ends, like Exit, in a thrown
// ProgramExit.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& folders) {
  std::string text;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) text += i + 1 == folders.size() ? " and " : ", ";
    text += folders[i];
  }
  return text;
}

}  // namespace

Console::Console(Platform& platform) : platform_(platform), random_(platform.Entropy()) {}

void Console::SetColors(ColorSetting foreground, ColorSetting background) {
  SetColors(foreground.number(), background.number());
}

void Console::SetColors(int foreground, int background) {
  // The test for kKeep must come before the clamp, which would turn -1 into 0, black.
  if (foreground != kKeep) fg_ = Clamp(foreground, 0, 31);
  if (background != kKeep) bg_ = Clamp(background, 0, 15);
}

void Console::MoveCursor(int row, int col) {
  // Moving the cursor ends the state past column 80.
  if (row != kKeep) row_ = Clamp(row, 1, kRows);
  if (col != kKeep) col_ = Clamp(col, 1, kColumns);
  if (col_ > kColumns) col_ = kColumns;
}

void Console::WriteText(std::string_view text, LineEnd end) {
  // Text too long for the rest of the row starts on a new one instead of being split: from column
  // 71 ten codes fit, eleven move down. At column 1 there is nothing to gain, so longer text wraps
  // in PutCode.
  if (!text.empty() && col_ != 1 && text.size() > static_cast<std::size_t>(81 - col_)) NewLine();
  for (unsigned char c : text) {
    if (c == 13) {
      NewLine();
    } else {
      PutCode(c);
    }
  }
  if (end == LineEnd::kYes) NewLine();
}

void Console::WriteNumber(double value, LineEnd end) { WriteText(NumberText(value) + " ", end); }

void Console::PutCode(unsigned char code) {
  // The wrap waits until another code is written, so filling the last column of the bottom row
  // does not scroll by itself.
  if (col_ > kColumns) NewLine();
  Cell& cell = screen_.at(row_, col_);
  Cell next{code, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  if (!(cell == next)) {
    cell = next;
    dirty_ = true;
  }
  ++col_;
}

void Console::NewLine() {
  col_ = 1;
  // Only the viewport's bottom row scrolls. Below the viewport the cursor moves down and then
  // stays on the screen's last row.
  if (row_ == bottom_) {
    ScrollViewport();
  } else if (row_ < kRows) {
    ++row_;
  }
}

void Console::ScrollViewport() {
  // Going downwards, each row is copied up before it is itself overwritten.
  for (int r = top_; r < bottom_; ++r) {
    for (int c = 1; c <= kColumns; ++c) screen_.at(r, c) = screen_.at(r + 1, c);
  }
  for (int c = 1; c <= kColumns; ++c) {
    screen_.at(bottom_, c) =
        Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  }
  dirty_ = true;
}

int Console::CursorRow() const {
  if (col_ > kColumns) return row_ == bottom_ ? bottom_ : std::min(row_ + 1, kRows);
  return row_;
}

void Console::ClearScreen() {
  for (int r = top_; r <= bottom_; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      screen_.at(r, c) = Cell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    }
  }
  dirty_ = true;
  row_ = top_;
  col_ = 1;
  // A whole screen cleared takes with it all the note says was drawn.
  if (top_ == 1 && bottom_ >= kRows - 1) {
    ScreenNote cleared;
    cleared.screen = note_.screen;
    cleared.waits = note_.waits;
    cleared.question = note_.question;
    cleared.round = note_.round;
    note_ = std::move(cleared);
    note_changed_ = true;
  }
}

void Console::SetViewport(int top, int bottom) {
  top_ = Clamp(top, 1, kRows);
  // Clamped against the top already set, so the viewport has at least one row: (10, 5) gives row
  // 10 alone.
  bottom_ = Clamp(bottom, top_, kRows);
  row_ = top_;
  col_ = 1;
}

void Console::Present() {
  if (!dirty_ && !note_changed_) return;
  platform_.Describe(note_);
  platform_.Present(screen_);
  dirty_ = false;
  note_changed_ = false;
}

void Console::Ask(ScreenKind screen, WaitsFor waits) {
  ScreenNote& note = EditNote();
  note.screen = screen;
  note.waits = waits;
  if (waits != WaitsFor::kNothing) ++note.question;
}

std::string Console::PollKey() {
  std::string key = platform_.ReadKey();
  if (key.empty()) {
    Present();
    // With no clock read since the last poll, time cannot matter to the caller and the wait may
    // last until input.
    if (!clock_read_) {
      platform_.Idle(IdleKind::kUntilInput);
    } else if (wake_at_ && *wake_at_ - platform_.Elapsed() > kClockStep) {
      // Fewer wake-ups than one a clock step: each costs more than the loop's work.
      platform_.IdleUntil(*wake_at_);
    } else {
      platform_.Idle(IdleKind::kOneClockStep);
    }
  }
  // Cleared after every poll, with or without a key, so a loop that watches the clock must read it
  // or call WakeAt again on each pass.
  clock_read_ = false;
  wake_at_.reset();
  return key;
}

void Console::WakeAt(double elapsed) {
  // Without this mark PollKey would block until input and ignore the moment.
  NoteClockRead();
  wake_at_ = elapsed;
}

void Console::PlayTune(std::string_view music) {
  std::vector<Note> notes = ParseMusic(music, music_);
  if (notes.empty()) return;
  // Queues behind earlier tunes. With those ending at 5.0, the error tone's two notes of 0.1
  // seconds start at 5.0 and 5.1, tunes_end_ becomes 5.2, and the program is held until 5.1.
  double start = std::max(platform_.Elapsed(), tunes_end_);
  double last_start = start;
  for (const Note& note : notes) {
    if (note.frequency > 0) platform_.PlayTone(start, note.frequency, note.sounding);
    last_start = start;
    start += note.length;
  }
  tunes_end_ = start;
  // Hold the program until the tune's own last note (or pause) begins; it sounds
  // on. A one-note tune has nothing before its last note, so it never holds.
  if (notes.size() > 1 && last_start > platform_.Elapsed()) {
    Present();
    platform_.SleepUntil(last_start);
  }
}

void Console::PlayErrorTone() {
  if (platform_.Elapsed() < error_tone_end_) return;
  // The octave and length this tune sets stay in music_ for later tunes that set none.
  PlayTune(kErrorTone);
  error_tone_end_ = tunes_end_;
}

float Console::TimeOfDay() {
  NoteClockRead();
  LocalTime t = platform_.Now();
  // A day has at most 8,639,999 hundredths, which a float holds exactly, so only the division
  // rounds.
  int hundredths = ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.centisecond;
  return static_cast<float>(hundredths) / 100.0f;
}

std::string Console::DateText() {
  NoteClockRead();
  LocalTime t = platform_.Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return text;
}

std::string Console::TimeText() {
  NoteClockRead();
  LocalTime t = platform_.Now();
  // Rounding the total lets the carry run through: 10:59:59.50 becomes 11:00:00.
  int seconds = (t.hour * 60 + t.minute) * 60 + t.second + (t.centisecond >= 50 ? 1 : 0);
  // The last half second of the day stays in the day.
  seconds = std::min(seconds, 24 * 3600 - 1);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

double Console::Elapsed() {
  NoteClockRead();
  return platform_.Elapsed();
}

OpenedFile Console::OpenFile(std::string_view name) {
  OpenedFile file = platform_.OpenFile(name);
  file_name_ = name;
  file_path_ = file.path;
  file_folders_ = file.folders;
  return file;
}

void Console::FileFailure(std::string_view message) {
  if (col_ != 1) NewLine();
  WriteText(message, LineEnd::kYes);
  WriteText("Hit any key to return to system", LineEnd::kYes);
  Ask(ScreenKind::kFileError, WaitsFor::kAnyKey);
  while (PollKey().empty()) {
  }
  std::string report;
  // A path means the file was found, so the report names that place; otherwise it gives the name
  // asked for and the folders searched.
  if (!file_path_.empty()) {
    report = file_path_ + ": " + std::string(message);
  } else {
    report = (file_name_.empty() ? std::string("file") : file_name_) + ": " + std::string(message);
    if (!file_folders_.empty()) report += " (looked in " + Listed(file_folders_) + ")";
  }
  EndProgram(1, std::move(report));
}

void Console::Exit(int status) { EndProgram(status, {}); }

void Console::EndProgram(int status, std::string report) {
  // What shows last asks nothing: the program has ended.
  Ask(ScreenKind::kNone, WaitsFor::kNothing);
  // Ask has just marked the note as changed, so this reaches the platform even when no cell
  // differs.
  Present();
  platform_.StopSound();
  throw ProgramExit{status, std::move(report)};
}

}  // namespace pickadoro
