/*
 * Reads and writes preferences through the scene of the component that asks. The store is looked
 * up on every call, so no pointer to it is kept here. Where there is none, reads give the caller's
 * fallback.
 */
#include "base/SavedValues.h"

#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/storage/Preferences.h"

namespace mindlark {

namespace {
ml::Preferences* store(const ml::Component& from) { return from.scene().services().prefs; }
}  // namespace

std::int32_t savedInt(const ml::Component& from, std::string_view key, std::int32_t fallback) {
    ml::Preferences* prefs = store(from);
    return prefs ? prefs->getInt(key, fallback) : fallback;
}

void saveInt(const ml::Component& from, std::string_view key, std::int32_t value) {
    if (ml::Preferences* prefs = store(from)) prefs->setInt(key, value);
}

std::string savedString(const ml::Component& from, std::string_view key, std::string_view fallback) {
    ml::Preferences* prefs = store(from);
    return prefs ? prefs->getString(key, fallback) : std::string(fallback);
}

void saveString(const ml::Component& from, std::string_view key, std::string_view value) {
    // Without a store the value is dropped silently, so a switch just turned off still reads as
    // its fallback.
    if (ml::Preferences* prefs = store(from)) prefs->setString(key, value);
}

}  // namespace mindlark
