// The template loader on any text, with every engine and game type registered and the game's parts
// to place: a template parses or is refused with a message naming the file, and one that parses is
// instantiated into a scratch scene, where it is made whole or not at all.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/assets/EngineTypes.h"
#include "engine/assets/Registry.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/platform/Services.h"
#include "engine/storage/Preferences.h"
#include "game/Registration.h"

namespace {

class QuietLog : public ml::Log {
public:
    void line(std::string_view) override {}
};

// The loader's limit on how deep objects nest.
constexpr int kMaxNesting = 64;

int depthOf(const ml::TemplateNode& node) {
    int deepest = 0;
    for (const ml::TemplateNode& child : node.children) deepest = std::max(deepest, depthOf(child));
    return deepest + 1;
}

// Made once: registering every type and reading the palette per input would drown the fuzzing.
struct World {
    QuietLog log;
    ml::Registry registry;
    std::unique_ptr<ml::Assets> assets;
    std::unique_ptr<ml::Preferences> prefs;
    ml::Services services;

    World() {
        ml::registerEngineTypes(registry);
        mindlark::registerGameTypes(registry);
        assets = std::make_unique<ml::Assets>(MINDLARK_ASSETS_DIR, registry, &log);
        const auto data = std::filesystem::temp_directory_path() / ("mindlark-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        prefs = ml::Preferences::open(data, log);
        services.log = &log;
        services.assets = assets.get();
        services.prefs = prefs.get();
        services.dataFolder = data.string();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto parsed = world.assets->parse(text, "LEVELS/FUZZ.json", error);
    if (!parsed) {
        if (error.find("LEVELS/FUZZ.json") == std::string::npos) std::abort();
        return 0;
    }
    // A tree deeper than the loader allows would overflow the stack when it is made or destroyed.
    if (depthOf(parsed->root) > kMaxNesting) std::abort();
    ml::Scene scene(world.services);
    ml::GameObject& holder = scene.createObject("Holder");
    if (!world.assets->instantiate(*parsed, holder, error) && holder.childCount() != 0) std::abort();
    return 0;
}
