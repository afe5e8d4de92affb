// The console services: the screen model with its text rules, keys, tunes, clock and randomness.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/music.h"
#include "console/palette.h"
#include "console/pc_keys.h"
#include "console/platform.h"
#include "console/random.h"
#include "console/screen_buffer.h"
#include "console/screen_note.h"

namespace pickadoro {

enum class LineEnd { kNo, kYes };

inline constexpr std::string_view kErrorTone = "O3l20af";

class Console {
 public:
  explicit Console(Platform& platform);

  // --- screen model ---
  // Either may be kKeep.
  void SetColors(ColorSetting foreground, ColorSetting background);
  // By palette number, as the cells hold them: a foreground is clamped to 0-31, a
  // background to 0-15; kKeep (-1) keeps either.
  void SetColors(int foreground, int background);
  void MoveCursor(int row, int col);  // either may be kKeep
  // Writes from the cursor in the current colours. Code 13 acts as a line end;
  // every other code shows its code page 437 glyph.
  void WriteText(std::string_view text, LineEnd end = LineEnd::kNo);
  // The number format: sign position, digits, one trailing blank; then as WriteText.
  void WriteNumber(double value, LineEnd end = LineEnd::kNo);
  // The cursor's row; past a row's end the next row (the viewport's bottom row if
  // already there), without scrolling.
  int CursorRow() const;
  // Blanks the viewport's rows in the current colours; cursor to column 1 of its top row.
  void ClearScreen();
  // Cursor to (top, 1); nothing cleared.
  void SetViewport(int top, int bottom);

  // --- keyboard ---
  // Never waits for a key: "" when none is ready. Before an empty answer the
  // screen is shown and the platform may idle (present on wait).
  std::string PollKey();
  // For a loop that watches the clock: nothing it watches changes before this
  // moment (Elapsed() seconds), so the next empty poll may sleep until a key or
  // that moment instead of one clock step. Counts as a look at the clock; holds
  // for the next poll only.
  void WakeAt(double elapsed);

  // --- tone generator ---
  // Returns once every note and pause of this tune but the last has been played
  // (a one-note tune at once, even behind a note that still sounds); the last
  // sounds on. Tunes queue behind what is still sounding.
  void PlayTune(std::string_view music);
  // The error tone for a refused key. While an earlier error tone still sounds or
  // waits in the queue, a refused key is silent and costs no time, so that a held
  // or pasted run of refused keys never piles up tones and delays.
  void PlayErrorTone();

  // --- clock ---
  float TimeOfDay();       // seconds since midnight, in hundredths
  std::string DateText();  // "MM-DD-YYYY"
  std::string TimeText();  // "HH:MM:SS", rounded to the nearest second
  double Elapsed();        // monotonic seconds, for waits that must survive midnight

  // --- random generator ---
  void Reseed(double number) { random_.Reseed(number); }
  double RandomFraction() { return random_.Fraction(); }

  // --- files ---
  // The platform's text file of that name, or the problem in its way. The name,
  // and where the file was found or looked for, are kept for the report of a
  // file failure.
  OpenedFile OpenFile(std::string_view name);
  // A text file that cannot be opened or is read past its end: the message on
  // a new line at the cursor, "Hit any key to return to system" on the next,
  // one key, then the program ends with a failure status. Its report (for
  // standard error, after the screen is gone) names the file last opened, the
  // message, and where the file was looked for when it was not found.
  [[noreturn]] void FileFailure(std::string_view message);

  // --- the end ---
  // Cuts a sounding tune and ends the program with the status.
  [[noreturn]] void Exit(int status);

  // --- what the screen means ---
  // The note handed to the platform with each present. A change to it is presented at the
  // next wait like a change to the cells.
  ScreenNote& EditNote() {
    note_changed_ = true;
    return note_;
  }
  const ScreenNote& note() const { return note_; }
  // The screen that shows now and what it waits for; a screen that waits for keys is a new
  // question.
  void Ask(ScreenKind screen, WaitsFor waits);

  // --- inspection (tests, presenters) ---
  const ScreenBuffer& screen() const { return screen_; }
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }  // 81 when past the row's end
  int viewport_top() const { return top_; }
  int viewport_bottom() const { return bottom_; }

 private:
  void PutCode(unsigned char code);
  void NewLine();
  void ScrollViewport();
  void Present();
  // Shows the screen, cuts what sounds, and throws ProgramExit with the status and report.
  [[noreturn]] void EndProgram(int status, std::string report);
  void NoteClockRead() { clock_read_ = true; }

  Platform& platform_;
  ScreenBuffer screen_;
  bool dirty_ = true;
  ScreenNote note_;
  bool note_changed_ = false;
  int fg_ = 7;
  int bg_ = 0;
  int row_ = 1;
  int col_ = 1;
  int top_ = 1;
  int bottom_ = 24;
  bool clock_read_ = false;
  std::optional<double> wake_at_;
  MusicState music_;
  double tunes_end_ = 0;       // when the last queued note has run its full length
  double error_tone_end_ = 0;  // when the last error tone played has run its full length
  Random random_;
  std::string file_name_;
  std::string file_path_;
  std::vector<std::string> file_folders_;
};

}  // namespace pickadoro
