// The gallery and menu panels of the game manager: both slide sideways between just off the
// left edge (anchored x = −width) and the screen (x = 0).
#include <charconv>

#include "audio/SoundManager.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/UiInput.h"
#include "game/GalleryGrid.h"
#include "game/GalleryRegistration.h"
#include "game/GameManager.h"
#include "game/Progress.h"

namespace mindlark {

namespace {

constexpr float kSlideTime = 0.3f;

void click() { play(&SoundManager::CallBackForClick); }

float width(const ml::GameObject& panel) { return panel.rect() ? panel.rect()->size.x : 0; }

// An entry: its button, its number on the first child, its badge on the first child of the
// second child.
ml::Image* badgeOf(ml::GameObject& entry) {
    ml::GameObject* frame = entry.child(1);
    ml::GameObject* badge = frame ? frame->child(0) : nullptr;
    return badge ? badge->getComponent<ml::Image>() : nullptr;
}

void showBadge(ml::Image& badge, const Sprite& sprite) {
    if (sprite) {
        badge.setPicture(sprite.texture);
    } else {
        badge.picture.reset();
        badge.shape = ml::Shape::None;
    }
}

// A slide is a value tween on the manager's object that hands each value to `update`.
void slide(GameManager& manager, float from, float to, void (GameManager::*update)(float)) {
    manager.scene().tweens().value(manager.gameObject(), from, to, kSlideTime).onUpdate(
        [self = ml::Ref<GameManager>(manager), update](float value) {
            if (self) (self.get()->*update)(value);
        });
}

bool parseDecimal(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && !text.empty();
}

}  // namespace

void GameManager::OnGallery() {
    // A puzzle picked there would replace the solved one before its completion counts.
    if (solveClosing()) return;
    click();
    OnGalleryPanelAppear();
}

void GameManager::OnGalleryPanelClose() {
    click();
    OnGalleryPanelDisappear();
}

void GameManager::OnMenu() {
    click();
    OnMenuPanelAppear();
}

void GameManager::OnMenuPanelClose() {
    click();
    OnMenuPanelDisappear();
}

void GameManager::OnLevel() {
    ml::GameObject* pressed = ml::currentSelection(scene());
    ml::Text* number = textOnChild(pressed, 0);
    int chosen = 0;
    if (!number || !parseDecimal(number->text, chosen)) {
        scene().services().logLine("Gallery: the pressed control shows no puzzle number");
        return;
    }
    setPuzzleNumber(chosen);
    OnGalleryPanelClose();
    LoadPuzzle(false);
}

// Both slides are value tweens on this object, so a panel closed mid-slide is driven by both
// tweens until each has run out; the later one ends last, and so decides where it rests.
void GameManager::OnGalleryPanelAppear() {
    galleryShown_ = true;
    play(&SoundManager::CallBackForSlide);
    OnGalleryRefresh();
    if (GalleryPanel) slide(*this, -width(*GalleryPanel), 0, &GameManager::changePosGallery);
}

void GameManager::OnGalleryPanelDisappear() {
    galleryShown_ = false;
    play(&SoundManager::CallBackForSlide);
    if (GalleryPanel) slide(*this, 0, -width(*GalleryPanel), &GameManager::changePosGallery);
}

void GameManager::OnMenuPanelAppear() {
    menuShown_ = true;
    play(&SoundManager::CallBackForSlide);
    if (MenuPanel) slide(*this, -width(*MenuPanel), 0, &GameManager::changePosMenu);
}

void GameManager::OnMenuPanelDisappear() {
    menuShown_ = false;
    play(&SoundManager::CallBackForSlide);
    if (MenuPanel) slide(*this, 0, -width(*MenuPanel), &GameManager::changePosMenu);
}

void GameManager::changePosGallery(float newValue) {
    if (GalleryPanel) GalleryPanel->setAnchoredPosition({newValue, 0});
}

void GameManager::changePosMenu(float newValue) {
    if (MenuPanel) MenuPanel->setAnchoredPosition({newValue, 0});
}

void GameManager::OnGalleryRefresh() {
    ml::GameObject* scroll = GalleryPanel ? GalleryPanel->child(0) : nullptr;
    ml::GameObject* list = scroll ? scroll->child(0) : nullptr;
    if (!list) return;
    for (std::size_t i = 1; i <= list->childCount(); ++i) {
        ml::GameObject& entry = *list->child(i - 1);
        const int puzzle = static_cast<int>(i);
        if (ml::Text* number = textOnChild(&entry, 0)) number->text = std::to_string(puzzle);
        const PuzzleState state = puzzleState(*this, puzzle);
        if (ml::Image* badge = badgeOf(entry))
            showBadge(*badge, state == PuzzleState::Locked ? Locked : state == PuzzleState::Completed ? Completed : Underway);
        if (auto* button = entry.getComponent<ml::Button>()) button->interactable = state != PuzzleState::Locked;
    }
}

void registerGallery(ml::Registry& registry, ml::TypeBuilder<GameManager>& manager) {
    manager.field("Locked", &GameManager::Locked)
        .field("Underway", &GameManager::Underway)
        .field("Completed", &GameManager::Completed)
        .handler("OnGallery", &GameManager::OnGallery)
        .handler("OnGalleryPanelClose", &GameManager::OnGalleryPanelClose)
        .handler("OnLevel", &GameManager::OnLevel)
        .handler("OnMenu", &GameManager::OnMenu)
        .handler("OnMenuPanelClose", &GameManager::OnMenuPanelClose);
    registry.add<GalleryGrid>("GalleryGrid")
        .field("Entry", &GalleryGrid::Entry)
        .field("Count", &GalleryGrid::Count)
        .field("Columns", &GalleryGrid::Columns)
        .field("Spacing", &GalleryGrid::Spacing)
        .field("BottomPadding", &GalleryGrid::BottomPadding)
        .field("OnEntryClick", &GalleryGrid::OnEntryClick);
}

}  // namespace mindlark
