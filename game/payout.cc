// The payout step: the round's win from the payout table.
#include "game/payout_table.h"
#include "game/stages.h"

namespace pickadoro {

void ComputePayout(GameValues& values) {
  values.win_amount = WinAmount(values.spot_count, values.catch_count, values.bet);
}

}  // namespace pickadoro
