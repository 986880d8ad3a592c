/*
 * Builds the gallery once, in awake: it sizes its own rectangle for the rows, makes and places the
 * entries inside it, then lines its top up with the parent's. The size comes first because both
 * the entry positions and the final alignment are worked out from the resulting box.
 */
#include "game/GalleryGrid.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/Widgets.h"

namespace mindlark {

void GalleryGrid::awake() {
    const ml::Services& services = scene().services();
    ml::RectTransform* area = gameObject().rect();
    if (!Entry || !services.assets || !area || Columns < 1 || Count < 0) {
        services.logLine("Gallery " + gameObject().path() +
                         ": needs an entry template, a rectangle, one column or more and a count of 0 or more");
        return;
    }
    const ml::Vec2 cell = Entry.tmpl->root.rect ? Entry.tmpl->root.rect->size : ml::Vec2{};
    // Rounds up, so a part-filled row gets its full height: 10 entries in 4 columns make (10 + 3)
    // / 4 = 3 rows. With cells 100 high and a spacing of 24 the height is 24 + 3 * 124 = 396, plus
    // the bottom padding.
    const int rows = (Count + Columns - 1) / Columns;
    area->size.y = Spacing + rows * (cell.y + Spacing) + BottomPadding;

    const ml::GameObject::Box box = gameObject().localBox();
    const float rowWidth = Columns * cell.x + (Columns - 1) * Spacing;
    for (int i = 0; i < Count; ++i) {
        std::string error;
        ml::GameObject* entry = services.assets->instantiate(*Entry.tmpl, gameObject(), error);
        if (!entry) {
            services.logLine("Gallery " + gameObject().path() + ": " + error);
            return;
        }
        entry->name = "GalleryEntry" + std::to_string(i + 1);
        const int column = i % Columns, row = i / Columns;
        const ml::Vec2 centre{box.x + (box.w - rowWidth) / 2 + column * (cell.x + Spacing) + cell.x / 2,
                              box.y + Spacing + row * (cell.y + Spacing) + cell.y / 2};
        // localPosition places the pivot, not the centre: a pivot of (0, 0) moves the position
        // back by half a cell both ways.
        const ml::Vec2 pivot = entry->rect() ? entry->rect()->pivot : ml::Vec2{0.5f, 0.5f};
        entry->transform.localPosition = {centre.x + (pivot.x - 0.5f) * cell.x, centre.y + (pivot.y - 0.5f) * cell.y, 0};
        if (auto* button = entry->getComponent<ml::Button>())
            button->onClick.insert(button->onClick.end(), OnEntryClick.begin(), OnEntryClick.end());
    }
    placeTopAtParentTop();
}

void GalleryGrid::placeTopAtParentTop() {
    const ml::GameObject* parent = gameObject().parent();
    if (!parent || !parent->rect()) return;
    gameObject().transform.localPosition.y = parent->localBox().y - gameObject().localBox().y;
}

}  // namespace mindlark
