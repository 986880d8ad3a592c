// The scenario parser on any text: it parses or names the first bad line, and never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const mindlark::ParsedScenario parsed = mindlark::parseScenario(text, "fuzz.scn");
    // A failed parse always says where and what; a good one has a line for every command.
    if (!parsed.ok() && parsed.error.rfind("fuzz.scn:", 0) != 0) std::abort();
    for (const mindlark::Command& command : parsed.scenario.commands)
        if (command.line < 1) std::abort();
    return 0;
}
