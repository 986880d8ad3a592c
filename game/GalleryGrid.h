// Fills the gallery: `Count` entries (one per puzzle of the catalogue unless data says otherwise)
// made from one entry template, in rows of `Columns`, under this object (the content of the
// gallery's scroll view), named GalleryEntry1, GalleryEntry2, …
// Every entry's button gets the `OnEntryClick` bindings. This object's height grows to hold all
// rows (with `Spacing` between and around entries and `BottomPadding` under the last row) and
// its top is put at its parent's top, where scrolling starts.
#pragma once

#include "engine/assets/Binding.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "puzzles/Catalogue.h"

namespace mindlark {

class GalleryGrid : public ml::Component {
public:
    ml::Prefab Entry;
    int Count = kPuzzleCount;
    int Columns = 4;
    float Spacing = 24;
    float BottomPadding = 0;
    ml::Bindings OnEntryClick;

protected:
    // Entries exist from the moment the scene does, before anything can open the gallery.
    void awake() override;

private:
    void placeTopAtParentTop();
};

}  // namespace mindlark
