/*
 * Fills in, animates and answers one dialog. SetDialogBoxDetails writes the texts, hides the parts
 * this dialog does not use and starts the entrance. A press then goes through the listeners wired
 * in awake to a handler that picks its action by the object's name, and CloseDialog starts the
 * exit and schedules the object's destruction. The name written at the start is therefore the key
 * that later decides what the buttons do.
 */
#include "services/DialogBox.h"

#include "base/PrefKeys.h"
#include "base/SavedValues.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/render/Letterbox.h"
#include "engine/render/Texture.h"
#include "services/AdsManager.h"
#include "services/StorePage.h"

namespace mindlark {

namespace {

constexpr float kPopIn = 0.5f;
constexpr float kSlideOut = 0.5f;
constexpr double kGoneAfter = 0.3;

void setLabel(ml::Button* button, const std::string& label) {
    if (!button) return;
    if (auto* text = button->gameObject().getComponentInChildren<ml::Text>(true)) text->text = label;
}

void centreHorizontally(ml::GameObject& object) { object.setAnchoredPosition({0, object.anchoredPosition().y}); }

void hide(ml::Component* part) {
    if (part) part->gameObject().setActive(false);
}

}  // namespace

// Wired once, as the dialog is made: it is never switched off and on again.
void DialogBox::awake() {
    // The listeners hold a Ref instead of a bare this and test it at every press, so that a press
    // arriving after the dialog has gone does nothing.
    auto self = ml::Ref<DialogBox>(this);
    if (positiveButton)
        positiveButton->listeners.push_back([self] {
            if (self) self->OnPressingPositiveButton();
        });
    if (negativeButton)
        negativeButton->listeners.push_back([self] {
            if (self) self->OnPressingNegativeButton();
        });
}

void DialogBox::SetDialogBoxDetails(const std::string& _dialogName, const std::string& _heading,
                                    const std::string& _description, const std::string& _positiveButtonName,
                                    const std::string& _negativeButtonName,
                                    std::shared_ptr<ml::Texture> _displayImage) {
    gameObject().name = _dialogName;
    if (heading) heading->text = _heading;
    if (description) description->text = _description;
    setLabel(positiveButton.get(), _positiveButtonName);
    setLabel(negativeButton.get(), _negativeButtonName);

    if (showDisplayImage && _displayImage && displayImage) {
        // The size is read before the picture is handed over, since _displayImage may be empty
        // after the move.
        const float w = static_cast<float>(_displayImage->width()), h = static_cast<float>(_displayImage->height());
        displayImage->setPicture(std::move(_displayImage));
        ml::GameObject& picture = displayImage->gameObject();
        (picture.rect() ? *picture.rect() : picture.addRect()).size = {w, h};
    } else {
        // Without a picture the description takes the middle: x becomes 0 and y is kept, so (120,
        // 40) turns into (0, 40).
        if (description) centreHorizontally(description->gameObject());
        hide(displayImage.get());
    }

    // An empty negative label asks for a one-button dialog, whose remaining button moves to the
    // centre.
    if (_negativeButtonName.empty()) {
        hide(negativeButton.get());
        if (positiveButton) centreHorizontally(positiveButton->gameObject());
    }
    // Hides both buttons whatever labels were given, which is also why dismiss finds nothing to
    // press on such a dialog.
    if (autoDestruct) {
        hide(positiveButton.get());
        hide(negativeButton.get());
    }

    if (dialog) {
        // The panel starts at no size, so that it is not seen at full size before the entrance
        // begins.
        dialog->transform.localScale = {0, 0, 0};
        scene().tweens().scale(*dialog, {1, 1, 0}, kPopIn).setEase(ml::Ease::OutBack);
    }
    if (autoDestruct) {
        scene().schedule(*this, destructTime, [this] { CloseDialog(); });
    }
}

void DialogBox::OnPressingPositiveButton() {
    const std::string& name = dialogName();
    if (name == "RateUs") {
        if (ml::UrlOpener* urls = scene().services().urls) urls->open(storePageAddress());
        if (AdsManager::Instance) {
            AdsManager::Instance->SetEvent("RateUs Yes Presssed");
            saveString(*this, prefs::kRateUsPressed, "true");
        }
        CloseDialog();
    } else if (name == "AddHints" || name == "VideoNotAvailable") {
        CloseDialog();
    }
}

void DialogBox::OnPressingNegativeButton() {
    const std::string& name = dialogName();
    if (name == "RateUs") {
        CloseDialog();
        if (AdsManager::Instance) AdsManager::Instance->SetEvent("RateUs No Presssed");
    } else if (name == "VideoNotAvailable" || name == "Consent") {
        CloseDialog();
    }
}

bool DialogBox::dismiss() {
    // CloseDialog sets closing_ at once while the object lives on for 0.3 s, so a second Escape in
    // that time is refused here.
    if (closing_ || !gameObject().activeInHierarchy()) return false;
    if (showing(negativeButton.get())) {
        OnPressingNegativeButton();
    } else if (showing(positiveButton.get())) {
        OnPressingPositiveButton();
    } else {
        return false;
    }
    return true;
}

void DialogBox::CloseDialog() {
    closing_ = true;
    if (dialog) {
        // Puts the panel at a known starting point, so that the slide covers exactly one screen
        // height.
        dialog->setAnchoredPosition({0, 0});
        // Up is towards smaller y on this screen.
        scene().tweens().moveAnchored(*dialog, {0, -ml::kLogicalScreen.y}, kSlideOut).setEase(ml::Ease::OutBack);
    }
    // Removes the whole object and not just the panel, and so also works for a template without a
    // panel.
    scene().destroyAfter(gameObject(), kGoneAfter);
}

std::string DialogBox::storePageAddress() const {
    return mindlark::storePageAddress("https", storeHost, scene().services().appIdentifier);
}

}  // namespace mindlark
