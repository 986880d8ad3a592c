// The notice over the game screen when progress cannot be saved: why, and what is not saved yet.
// It shows itself when the store reports a problem, once for each reason: closed by the player it
// stays closed until the reason changes. It hides itself once everything is on disk.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace mindlark {

// "Not saved yet: puzzles 6 and 7 solved, hints." from the store's unsaved keys; empty for none.
std::string describeUnsaved(const std::vector<std::string>& keys);

class SaveNotice : public ml::Component {
public:
    // ---- Settings (scene data) ----
    ml::Ref<ml::GameObject> Card;  // shown while there is something to say
    ml::Ref<ml::Text> Reason;
    ml::Ref<ml::Text> Unsaved;

    // ---- Handlers ----
    void Dismiss();

protected:
    void update() override;

private:
    // The store's status when the notice was last filled in; nothing is redone until it changes.
    unsigned long long shownVersion_ = ~0ull;
    std::string dismissedFor_;  // the reason the player closed the notice for
};

}  // namespace mindlark
