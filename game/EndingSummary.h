// The ending's title and message, chosen by whether every puzzle was solved (a skipped one was
// not) and filled in as the ending shows: "{solved}" becomes the number solved and "{count}" the
// number of puzzles.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"

namespace mindlark {

class EndingSummary : public ml::Component {
public:
    ml::Ref<ml::Text> Title, Message;
    std::string AllSolvedTitle, AllSolvedMessage;
    std::string SomeSolvedTitle, SomeSolvedMessage;

protected:
    void onEnable() override;
};

}  // namespace mindlark
