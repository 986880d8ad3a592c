// What a panel offers for the hint stock: one group of its content while the stock is short of
// `Needed` (for instance a video to watch), another once it is enough (use the hint, skip). The
// game manager shows the right one every time the stock changes, so a panel that is open when a
// video pays out stops saying there are no hints.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace mindlark {

class StockOffer : public ml::Component {
public:
    int Needed = 1;
    ml::Ref<ml::GameObject> Short, Enough;

    void show(int stock);
};

}  // namespace mindlark
