// Writes the win chart file wc.dat from the payout table: what each stake wins, the odds, the
// return.
//
//   make_win_chart <output file>
//
// Every figure is worked out in exact integer arithmetic: the chance of
// catching k of n numbers when 20 of 80 are drawn is C(n,k) C(80-n,20-k) / C(80,20).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "game/odds.h"
#include "game/payout_table.h"
#include "game/stakes.h"

namespace pickadoro {
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int kLineLength = 53;

// The number of draws that catch exactly `catches` of `spots` picked numbers.
Wide Ways(int spots, int catches) { return CatchWays(spots, catches); }

// numerator / denominator rounded to the nearest whole number, halves up.
Wide RoundedQuotient(Wide numerator, Wide denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

std::string WithCommas(Wide value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// A value given in hundredths, as "12.34".
std::string Hundredths(Wide hundredths) {
  std::string cents = std::to_string(static_cast<int>(hundredths % 100));
  if (cents.size() < 2) cents.insert(0, "0");
  return WithCommas(hundredths / 100) + "." + cents;
}

std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Centred(const std::string& text, char fill) {
  const std::size_t left = (kLineLength - text.size()) / 2;
  return std::string(left, fill) + text + std::string(kLineLength - left - text.size(), fill);
}

std::string Money(double amount) {
  return "$" + WithCommas(static_cast<Wide>(static_cast<std::uint64_t>(amount)));
}

// "1 in N": two decimals while N is small enough for them to matter.
std::string Odds(int spots, int catches) {
  const Wide all = Wide(AllDraws());
  const Wide ways = Ways(spots, catches);
  if (all < 1000 * ways) return "1 in " + Hundredths(RoundedQuotient(100 * all, ways));
  return "1 in " + WithCommas(RoundedQuotient(all, ways));
}

// What the stake pays back on average, in hundredths of a per cent.
Wide ReturnHundredthsOfPercent(int spots, int stake) {
  Wide paid = 0;
  for (int k = 0; k <= spots; ++k) {
    paid += Wide(static_cast<std::uint64_t>(WinAmount(spots, k, stake))) * Ways(spots, k);
  }
  return RoundedQuotient(10000 * paid, Wide(stake) * Wide(AllDraws()));
}

std::vector<std::string> Section(int spots) {
  const int fewest = FewestPayingCatch(spots);
  std::string catches = "CATCH " + std::to_string(fewest);
  if (fewest + 1 == spots) {
    catches += " OR " + std::to_string(spots);
  } else if (fewest < spots) {
    catches += " TO " + std::to_string(spots);
  }
  const std::string title = std::to_string(spots) + (spots == 1 ? " SPOT - " : " SPOTS - ") +
                            catches + " - TOP WIN " +
                            Money(WinAmount(spots, spots, kStakes.back()));

  std::vector<std::string> lines;
  lines.push_back(Centred(" " + title + " ", '-'));
  std::string heading = "Catch";
  for (int stake : kStakes) heading += Right("$" + std::to_string(stake) + " bet", 9);
  lines.push_back(heading + Right("Odds of the catch", 21));
  for (int k = fewest; k <= spots; ++k) {
    std::string line = Right(std::to_string(k), 3) + "  ";
    for (int stake : kStakes) line += Right(Money(WinAmount(spots, k, stake)), 9);
    lines.push_back(line + Right(Odds(spots, k), 21));
  }
  std::string back = "Return to player";
  for (int stake : kStakes) {
    back += "  $" + std::to_string(stake) + " " +
            Right(Hundredths(ReturnHundredthsOfPercent(spots, stake)), 5) + "%";
  }
  lines.push_back(Centred(back, ' '));
  return lines;
}

std::vector<std::string> Chart() {
  std::vector<std::string> lines = {
      Centred("P I C K A D O R O    W I N    C H A R T", ' '),
      Centred("20 of 80 numbers drawn - $50,000 maximum win", ' '),
  };
  for (int spots = 1; spots <= kMaxSpots; ++spots) {
    for (std::string& line : Section(spots)) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace
}  // namespace pickadoro

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_win_chart <output file>\n";
    return 2;
  }
  std::vector<std::string> lines = pickadoro::Chart();
  for (const std::string& line : lines) {
    if (line.size() != pickadoro::kLineLength || line.find('"') != std::string::npos) {
      std::cerr << "make_win_chart: bad line \"" << line << "\"\n";
      return 1;
    }
  }
  std::ofstream out(argv[1], std::ios::binary);
  for (const std::string& line : lines) out << '"' << line << "\"\r\n";
  out.close();
  if (!out) {
    std::cerr << "make_win_chart: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
