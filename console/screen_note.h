// What a screen means, beside its cells: which screen it is, what it waits for, its list, its
// board, the round's result. The screen kit fills it where it draws and waits; a platform that
// only shows cells ignores it, the page says it in words and answers taps with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pickadoro {

// Which screen shows.
enum class ScreenKind {
  kNone,             // nothing yet
  kMenu,             // the main menu
  kRules,            // the rules page
  kChart,            // the chart viewer
  kStakes,           // the stake list
  kCounts,           // the count list
  kMarking,          // the board while the numbers are marked
  kDraw,             // the board while the numbers are drawn
  kPlayAgain,        // "Play Again?" after a round
  kSameBet,          // "Same Bet?"
  kPickCount,        // the personal numbers' question: how many
  kPickRefused,      // the count typed was not one of 1 to 15
  kPersonalNumbers,  // the personal numbers, drawn one by one, then "GOOD LUCK!!"
  kQuitting,         // "You are quitting with ..."
  kBroke,            // "Sorry, you lost all your money."
  kFileError,        // a file could not be read: "Hit any key to return to system"
  kStartAgain,       // the program has ended; a key starts it again (the page only)
};

// What the screen waits for.
enum class WaitsFor {
  kNothing,  // a timed pause: keys are taken and thrown away
  kAnyKey,   // any key goes on
  kYesNo,    // Y or N answers; other keys may move (the chart strip)
  kList,     // Up and Down (8 and 2) move the highlight, Enter chooses it
  kBoard,    // the arrows move the board's cursor, Enter marks its number
  kDigits,   // keys typed as an answer
  kExitKey,  // Esc or Q leaves; Up and Down (8 and 2) scroll
};

// Rows and columns on the screen, from 1, as the console counts them.
struct ScreenNote {
  ScreenKind screen = ScreenKind::kNone;
  WaitsFor waits = WaitsFor::kNothing;
  // Changes each time a new question appears (a screen that waits for keys), so that a key
  // can be told from one aimed at the question before.
  int question = 0;

  // A list: its entries as written, top to bottom, one a row from list_row; the highlighted
  // one (from 0); the columns of its window, frame to frame.
  std::vector<std::string> entries{};
  int highlighted = 0;
  int list_row = 0;
  int list_left = 0;
  int list_right = 0;

  // The board, while it shows: the number under its cursor (0 for none), the numbers marked
  // in the order they were, the numbers drawn so far in the order they were lit (a hit where
  // it is marked too), and how many are to be marked in all.
  bool board = false;
  int cursor = 0;
  std::vector<int> marked{};
  std::vector<int> drawn{};
  int spots = 0;
  // Counts the rounds begun; a replay's marks come back without being marked one by one.
  int round = 0;
  bool replay = false;
  // Once the round is over: how many marked numbers were drawn, and the win (dollars).
  int catches = 0;
  double win = 0;

  // Chart lines shown (the viewer's page or the strip under the board) from chart_row down,
  // each from chart_col.
  std::vector<std::string> chart{};
  int chart_row = 0;
  int chart_col = 0;

  // The personal numbers shown so far, on personal_row.
  std::vector<int> numbers{};
  int personal_row = 0;

  // The clock line beside the Y/N prompts, as written; empty where none shows.
  std::string clock{};

  friend bool operator==(const ScreenNote&, const ScreenNote&) = default;
};

// The names the page knows the screens and waits by: "menu", "playAgain", "yesNo", ...
std::string_view Name(ScreenKind screen);
std::string_view Name(WaitsFor waits);

// The note as one JSON object, its texts as Unicode: {"screen": "menu", "waits": "list",
// "question": 1, "entries": [...], "highlighted": 0, "list": [row, left, right], "board": true,
// "cursor": 0, "marked": [...], "drawn": [...], "spots": 0, "round": 0, "replay": false,
// "catches": 0, "win": 0, "chart": [...], "chartAt": [row, col], "numbers": [...],
// "personalRow": 0, "clock": ""}.
std::string NoteJson(const ScreenNote& note);

}  // namespace pickadoro
