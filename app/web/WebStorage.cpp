#include "app/web/WebStorage.h"

#include <emscripten.h>

#include <utility>

#include "engine/platform/Log.h"
#include "engine/storage/Preferences.h"

namespace mindlark {

WebStorage::WebStorage(ml::Preferences& prefs, ml::Log& log) : log_(log) {
    prefs.setWriteObserver([this](std::string_view key, std::string_view value) {
        pending_.push_back("written " + std::string(key) + "=" + std::string(value));
        requestSync();
    });
}

// One write-back at a time: what is written meanwhile goes with the next.
void WebStorage::requestSync() {
    if (syncing_ || pending_.empty()) return;
    syncing_ = true;
    inFlight_ = std::exchange(pending_, {});
    EM_ASM({ Module.mindlarkStorage.save(); });
}

void WebStorage::synced(bool ok, const std::string& error) {
    syncing_ = false;
    if (ok) {
        for (const std::string& note : inFlight_) log_.note(note);
    } else {
        log_.line("preferences: the browser did not keep the saved progress: " + error);
        // Tried again with the next write: they are still only in memory.
        pending_.insert(pending_.begin(), inFlight_.begin(), inFlight_.end());
    }
    inFlight_.clear();
    if (ok) requestSync();
}

}  // namespace mindlark
