// Writes the manual page: its template with the payout, odds and return tables
// printed from the program's own payout table, so the page cannot drift from the game.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "game/odds.h"
#include "game/payout_table.h"
#include "game/stakes.h"

namespace pickadoro {
namespace {

std::string WithThousands(long long value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// N of "1 in N": two decimals while N is small enough for them to matter.
std::string Odds(double probability) {
  double n = 1 / probability;
  if (n >= 1000) return WithThousands(std::llround(n));
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", n);
  return text;
}

std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", 100 * fraction);
  return text;
}

// Room for a table of this many rows and its three heading lines. In a manual page read on a
// terminal (one long page) this grows the page to hold it; without it, the row that crosses
// where a page would end is followed by a blank line.
void NeedLines(std::ostream& out, int rows) { out << ".ne " << rows + 3 << "v\n"; }

void PayoutTable(std::ostream& out) {
  int rows = 0;
  for (int spots = 1; spots <= kMaxSpots; ++spots) rows += spots - FewestPayingCatch(spots) + 1;
  out << ".PP\n";
  NeedLines(out, rows);
  out << ".TS\ncenter;\nc c c c\nc c c c\nr r r n.\n"
      << "Spots\tCatch\tPays\tOdds\n\\^\t\\^\t\\^\t1 in\n_\n";
  for (int spots = 1; spots <= kMaxSpots; ++spots) {
    for (int caught = FewestPayingCatch(spots); caught <= spots; ++caught) {
      if (caught == FewestPayingCatch(spots)) out << spots;
      out << '\t' << caught << '\t' << WithThousands(Multiplier(spots, caught)) << '\t'
          << Odds(CatchProbability(spots, caught)) << '\n';
    }
  }
  out << ".TE\n";
}

void OddsAndReturn(std::ostream& out) {
  out << ".PP\n";
  NeedLines(out, kMaxSpots);
  // One column of returns for each stake, under one heading that spans them.
  std::string spans, centred, numbers, stakes;
  for (std::size_t i = 0; i < kStakes.size(); ++i) {
    spans += i == 0 ? " c" : " s";
    centred += " c";
    numbers += " n";
    stakes += "\t$" + std::to_string(kStakes[i]);
  }
  out << ".TS\ncenter;\nc c" << spans << "\nc c" << centred << "\nr n" << numbers << ".\n"
      << "Spots\tAny win,\tReturn at a stake of\n\\^\t1 in" << stakes << "\n_\n";
  for (int spots = 1; spots <= kMaxSpots; ++spots) {
    double any_win = 0;
    for (int caught = FewestPayingCatch(spots); caught <= spots; ++caught) {
      any_win += CatchProbability(spots, caught);
    }
    out << spots << '\t' << Odds(any_win);
    for (int stake : kStakes) out << '\t' << Percent(ReturnToPlayer(spots, stake));
    out << '\n';
  }
  out << ".TE\n";
}

// The stakes written as a list, each by the function: "1, 5 or 10", "$1.00, $5.00 and $10.00".
template <typename Write>
std::string StakeList(std::string_view last, Write write) {
  std::string list;
  for (std::size_t i = 0; i < kStakes.size(); ++i) {
    if (i > 0) list += i + 1 == kStakes.size() ? last : ", ";
    list += write(kStakes[i]);
  }
  return list;
}

std::string Replace(std::string text, std::string_view key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    text.replace(at, key.size(), value);
    at += value.size();
  }
  return text;
}

// A line of the template with its fields filled in: the version and the stakes.
std::string FilledIn(std::string line, const std::string& version) {
  line = Replace(line, "@VERSION@", version);
  line = Replace(line, "@STAKE_DOLLARS@",
                 StakeList(" or ", [](int stake) { return std::to_string(stake); }));
  return Replace(line, "@STAKES@", StakeList(" and ", StakeText));
}

}  // namespace
}  // namespace pickadoro

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_man_page TEMPLATE OUTPUT VERSION\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::ostringstream page;
  std::string line;
  while (std::getline(in, line)) {
    if (line == "@PAYOUT_TABLE@") {
      pickadoro::PayoutTable(page);
    } else if (line == "@ODDS_AND_RETURN@") {
      pickadoro::OddsAndReturn(page);
    } else {
      page << pickadoro::FilledIn(line, argv[3]) << '\n';
    }
  }
  if (!in.eof()) {
    std::cerr << "make_man_page: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::ofstream out(argv[2]);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "make_man_page: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
