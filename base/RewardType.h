// What a rewarded video grants. The game hands out only hints; the other kinds pass through.
#pragma once

#include <cstdint>

namespace mindlark {

enum class RewardType : std::int32_t { cash = 0, gold = 1, grenade = 2, hint = 3 };

}  // namespace mindlark
