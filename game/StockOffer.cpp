/*
 * Switches between two groups; a stock equal to Needed counts as enough.
 */
#include "game/StockOffer.h"

namespace mindlark {

void StockOffer::show(int stock) {
    const bool enough = stock >= Needed;
    if (Short) Short->setActive(!enough);
    if (Enough) Enough->setActive(enough);
}

}  // namespace mindlark
