// The game's one generic dialog: a heading, a description, an optional picture and up to two
// buttons. AdsManager::ShowDialogBox makes a fresh one from its template for every dialog; it
// pops in, and once answered slides up and away and destroys itself. What its buttons do is
// chosen by the dialog's name, which is the name of its own object.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"

namespace ml {
class Texture;
}

namespace mindlark {

class DialogBox : public ml::Component {
public:
    // ---- Parts of the template ----
    ml::Ref<ml::Text> heading;
    ml::Ref<ml::Text> description;
    ml::Ref<ml::Image> displayImage;
    ml::Ref<ml::Button> positiveButton;  // labelled by the first text on it or below it
    ml::Ref<ml::Button> negativeButton;
    bool showDisplayImage = true;
    // No buttons, and the dialog closes itself after destructTime seconds.
    bool autoDestruct = false;
    int destructTime = 2;
    ml::Ref<ml::GameObject> dialog;  // the panel that pops in and slides out
    // The rate prompt's "Yes" opens https://<storeHost>/store/apps/details?id=<app identifier>.
    std::string storeHost;

    // Fills the dialog in and starts its entrance.
    void SetDialogBoxDetails(const std::string& _dialogName, const std::string& _heading,
                             const std::string& _description, const std::string& _positiveButtonName,
                             const std::string& _negativeButtonName, std::shared_ptr<ml::Texture> _displayImage);
    void OnPressingPositiveButton();
    void OnPressingNegativeButton();
    // Slides the panel up off the screen; the dialog is gone 0.3 s later, before the slide ends.
    void CloseDialog();
    // Escape on the dialog: what its negative button does, or its only button where the negative
    // one is hidden. False when it shows no button (a self-closing dialog) or is already closing.
    bool dismiss();

    std::string storePageAddress() const;

protected:
    void awake() override;

private:
    const std::string& dialogName() const { return gameObject().name; }
    static bool showing(const ml::Button* button) { return button && button->gameObject().activeInHierarchy(); }

    bool closing_ = false;
};

}  // namespace mindlark
