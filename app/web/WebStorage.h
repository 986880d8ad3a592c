// The data folder in the browser lives in memory, mirrored to the browser's storage (IndexedDB)
// by the page: loaded before the game starts, written back after each saved preference and when
// the page is hidden. A preference is reported written only once the mirror holds it, as the
// desktop reports it only once it is on disk.
#pragma once

#include <string>
#include <vector>

namespace ml {
class Log;
class Preferences;
}  // namespace ml

namespace mindlark {

class WebStorage {
public:
    // Takes over the store's write reports; both must outlive this.
    WebStorage(ml::Preferences& prefs, ml::Log& log);

    // The page's answer to the last write-back: pending reports are made, or the failure said.
    void synced(bool ok, const std::string& error);

private:
    void requestSync();

    ml::Log& log_;
    std::vector<std::string> pending_;  // waiting for the write-back under way or the next one
    std::vector<std::string> inFlight_;
    bool syncing_ = false;
};

}  // namespace mindlark
