// The generic dialog, made the way the game makes it (AdsManager::ShowDialogBox over the real
// template): its layout rules, its pop-in, what each button does by the dialog's name, and how
// it slides away and is gone 0.3 s after closing began.
#include <optional>

#include "engine/render/RgbaImage.h"
#include "engine/render/Texture.h"
#include "tests/game/AdsTestScene.h"

using namespace adstest;
using mindlark::DialogBox;

namespace {

class DialogTest : public AdsScene {
protected:
    // The template's own positions, against which the layout cases tell a centred part from one
    // left in place.
    ml::Vec2 positiveHome, descriptionHome;

    void SetUp() override {
        startScreen();
        // Where the template puts the parts, before any dialog moves them.
        std::string error;
        auto t = assets->load("Dialogs/DialogBox", error);
        ASSERT_TRUE(t) << error;
        // The probe never gets any dialog details, so its parts still stand where the template has
        // them. It is destroyed and a frame is stepped before the test makes its own dialog.
        ml::GameObject* probe = assets->instantiate(*t, part("Canvas"), error);
        ASSERT_TRUE(probe) << error;
        positiveHome = probe->find("dialog/positiveButton")->anchoredPosition();
        descriptionHome = probe->find("dialog/description")->anchoredPosition();
        scene->destroy(*probe);
        step();
    }

    // Opens a dialog through the manager and finds it again by name. It throws when there is none,
    // because a function returning a reference cannot use ASSERT; GoogleTest reports the exception
    // as a failure.
    DialogBox& show(const std::string& name, const std::string& positive = "Yes", const std::string& negative = "No",
                    std::shared_ptr<ml::Texture> picture = nullptr) {
        manager().ShowDialogBox(name, "Heading", "Description", positive, negative, std::move(picture));
        DialogBox* box = dialogNamed(name);
        if (!box) throw std::runtime_error("no dialog " + name);
        return *box;
    }
    // A null component counts as not shown. Only the object's own active flag is read, not that of
    // its parents.
    static bool shown(const ml::Component* c) { return c && c->gameObject().activeSelf(); }
    static std::shared_ptr<ml::Texture> picture(int w, int h) {
        return std::make_shared<ml::Texture>(ml::Texture::fromImage(ml::RgbaImage(w, h, {1, 0.5f, 0, 1})));
    }
};

// The first five fields are what the dialog is given, the rest what is expected of it. Centred
// means x = 0; y stays at the template's value in every case.
struct LayoutCase {
    const char* what;
    std::string positive, negative;
    bool withPicture, showDisplayImage;
    bool positiveShown, negativeShown, positiveCentred, pictureShown, descriptionCentred;
};

class DialogLayout : public DialogTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DialogLayout, FollowsTheButtonsAndPictureItWasGiven) {
    const LayoutCase& c = GetParam();
    // showDisplayImage is template data; the case flips it before the details go in.
    DialogBox& box = [&]() -> DialogBox& {
        // The manager fills in the details in the same call that makes the dialog, leaving no
        // moment to change the flag, so the one case with showDisplayImage off makes its dialog by
        // hand.
        if (c.showDisplayImage) return show("Layout", c.positive, c.negative, c.withPicture ? picture(37, 23) : nullptr);
        std::string error;
        auto t = assets->load("Dialogs/DialogBox", error);
        ml::GameObject* made = assets->instantiate(*t, part("Canvas"), error);
        auto* d = made->getComponent<DialogBox>();
        d->showDisplayImage = false;
        d->SetDialogBoxDetails("Layout", "Heading", "Description", c.positive, c.negative,
                               c.withPicture ? picture(37, 23) : nullptr);
        return *d;
    }();

    EXPECT_EQ(shown(box.positiveButton.get()), c.positiveShown) << c.what;
    EXPECT_EQ(shown(box.negativeButton.get()), c.negativeShown) << c.what;
    const ml::Vec2 positive = box.positiveButton->gameObject().anchoredPosition();
    EXPECT_FLOAT_EQ(positive.x, c.positiveCentred ? 0 : positiveHome.x) << c.what;
    EXPECT_FLOAT_EQ(positive.y, positiveHome.y) << c.what;
    EXPECT_EQ(shown(box.displayImage.get()), c.pictureShown) << c.what;
    const ml::Vec2 description = box.description->gameObject().anchoredPosition();
    EXPECT_FLOAT_EQ(description.x, c.descriptionCentred ? 0 : descriptionHome.x) << c.what;
    EXPECT_FLOAT_EQ(description.y, descriptionHome.y) << c.what;
    if (c.pictureShown) {
        EXPECT_TRUE(box.displayImage->picture) << c.what;
        // Width and height differ, so a swapped pair would show up here.
        EXPECT_EQ(box.displayImage->gameObject().rect()->size, (ml::Vec2{37, 23})) << "native size: " << c.what;
    }
}

// An empty positive label hides both buttons, even when the negative one has a label. The positive
// button is centred by the negative label alone: ("", "No") leaves it at home, while ("", "")
// centres it although it is hidden. The description is centred whenever no picture is shown,
// whether none was given or the template forbids it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogLayout,
    ::testing::Values(
        LayoutCase{"two buttons, no picture", "Yes", "No", false, true, true, true, false, false, true},
        LayoutCase{"one button", "OK", "", false, true, true, false, true, false, true},
        LayoutCase{"a picture", "Yes", "No", true, true, true, true, false, true, false},
        LayoutCase{"a picture not to be shown", "Yes", "No", true, false, true, true, false, false, true},
        LayoutCase{"self-closing", "", "No", false, true, false, false, false, false, true},
        LayoutCase{"self-closing, no negative", "", "", false, true, false, false, true, false, true}));

TEST_F(DialogTest, TheHintRewardNoticeIsCentredAndOkClosesIt) {
    manager().ShowDialogBox("AddHints", "Hint..!", "You have received 1 hint", "OK", "");
    DialogBox& box = *dialogNamed("AddHints");
    EXPECT_EQ(box.heading->text, "Hint..!");
    EXPECT_EQ(box.description->text, "You have received 1 hint");
    EXPECT_EQ(box.positiveButton->gameObject().getComponentInChildren<ml::Text>()->text, "OK");
    EXPECT_EQ(box.gameObject().parent(), &part("Canvas"));
    // Pressed in the middle of the pop-in, so closing does not depend on the dialog having reached
    // full size.
    press(*box.positiveButton);
    wait(0.3 + kFrame);
    EXPECT_FALSE(find("AddHints"));
}

TEST_F(DialogTest, PopsInOverHalfASecond) {
    DialogBox& box = show("RateUs");
    EXPECT_EQ(box.dialog->transform.localScale, (ml::Vec3{0, 0, 0}));
    wait(0.25);
    // Halfway through the time a steady growth would be at 0.5; the pop-in is already past that.
    EXPECT_GT(box.dialog->transform.localScale.x, 0.5f);
    wait(0.25 + kFrame);
    // The z scale ends at 0, not 1, which does not matter to a flat dialog but does to an exact
    // comparison.
    EXPECT_EQ(box.dialog->transform.localScale, (ml::Vec3{1, 1, 0}));
}

// Empty labels make the dialog close itself after 2 s. Counted from its opening, the checks fall a
// frame before 2 s (still at rest), a frame after it (closing but present), about 2.2 s (well on
// its way up) and just past 2.3 s (gone).
TEST_F(DialogTest, ASelfClosingDialogStaysForItsTimeThenSlidesAway) {
    manager().ShowDialogBox("Saved", "Saved", "Your picture is saved", "", "");
    EXPECT_TRUE(log.contains("hello"));
    DialogBox& box = *dialogNamed("Saved");
    EXPECT_TRUE(box.autoDestruct);
    wait(2 - kFrame);
    EXPECT_TRUE(find("Saved"));
    EXPECT_FLOAT_EQ(box.dialog->anchoredPosition().y, 0);
    wait(2 * kFrame);
    ASSERT_TRUE(find("Saved"));
    wait(0.2);
    // The box reference is good only while the dialog exists, so this is its last use before the
    // dialog goes.
    EXPECT_LT(box.dialog->anchoredPosition().y, -100) << "moving up the screen";
    wait(0.1 + kFrame);
    EXPECT_FALSE(find("Saved"));
}

// An empty event means that nothing may reach analytics; accepted means that RateUsPressed is
// saved as "true".
struct PressCase {
    std::string dialog;
    bool positive;
    bool closes;
    std::optional<std::string> event;
    bool storeOpened, accepted;
};

class DialogButtons : public DialogTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DialogButtons, DoWhatTheDialogsNameSays) {
    const PressCase& c = GetParam();
    DialogBox& box = show(c.dialog);
    // Lets the pop-in finish first, so that the press is the only thing moving the dialog from
    // here on.
    wait(0.5);
    press(c.positive ? *box.positiveButton : *box.negativeButton);
    const std::string what = c.dialog + (c.positive ? " positive" : " negative");

    // The press takes effect at once: the store page, the event and the saved value are all
    // checked before any time passes.
    EXPECT_EQ(urls.opened.size(), c.storeOpened ? 1u : 0u) << what;
    if (c.event) {
        ASSERT_EQ(analytics.events.size(), 1u) << what;
        EXPECT_EQ(analytics.events[0], (ml::AnalyticsEvent{*c.event, std::nullopt})) << what;
    } else {
        EXPECT_TRUE(analytics.events.empty()) << what;
    }
    // The default "unset" tells a value that was never written from one written as something else.
    EXPECT_EQ(prefs->getString("RateUsPressed", "unset"), c.accepted ? "true" : "unset") << what;

    wait(0.3 - kFrame);
    // A frame before 0.3 s the dialog must be there whether it closes or not; two frames later
    // only those that stay open are left.
    EXPECT_TRUE(find(c.dialog)) << what;
    wait(2 * kFrame);
    EXPECT_EQ(find(c.dialog) == nullptr, c.closes) << what << ": gone 0.3 s after the press, before the slide ends";
}

// Each pair of name and button has its own answer. AddHints closes on its positive button only and
// Consent on its negative one only. Names are compared with case, so "rateus" does not act as
// RateUs, and a name without a rule, such as "Shop", leaves the dialog open.
INSTANTIATE_TEST_SUITE_P(Cases, DialogButtons,
                         ::testing::Values(PressCase{"RateUs", true, true, "RateUs Yes Presssed", true, true},
                                           PressCase{"RateUs", false, true, "RateUs No Presssed", false, false},
                                           PressCase{"AddHints", true, true, std::nullopt, false, false},
                                           PressCase{"AddHints", false, false, std::nullopt, false, false},
                                           PressCase{"VideoNotAvailable", true, true, std::nullopt, false, false},
                                           PressCase{"VideoNotAvailable", false, true, std::nullopt, false, false},
                                           PressCase{"Consent", true, false, std::nullopt, false, false},
                                           PressCase{"Consent", false, true, std::nullopt, false, false},
                                           PressCase{"rateus", true, false, std::nullopt, false, false},
                                           PressCase{"Shop", false, false, std::nullopt, false, false}));

// Escape answers a dialog as its negative button would, or its only button where the negative
// one is hidden; a dialog without buttons, or one already closing, is left to itself.
struct DismissCase {
    // dismissed is both the value dismiss() returns and whether the dialog is gone afterwards.
    std::string dialog, positive, negative;
    bool dismissed;
    std::optional<std::string> event;
};

class DialogDismiss : public DialogTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(DialogDismiss, AnswersAsTheNegativeOrOnlyButtonWould) {
    const DismissCase& c = GetParam();
    DialogBox& box = show(c.dialog, c.positive, c.negative);
    wait(0.5);
    EXPECT_EQ(box.dismiss(), c.dismissed) << c.dialog;
    // The first call has already begun the closing, so this one must return false and send no
    // second event; for a dialog without buttons both calls return false.
    EXPECT_FALSE(box.dismiss()) << c.dialog << ": once closing, a second Escape goes past it";
    EXPECT_EQ(analytics.events.size(), c.event ? 1u : 0u) << c.dialog;
    if (c.event && !analytics.events.empty()) {
        EXPECT_EQ(analytics.events[0].name, *c.event);
    }
    EXPECT_TRUE(urls.opened.empty()) << c.dialog << ": Escape never accepts";
    EXPECT_EQ(prefs->getString("RateUsPressed", "unset"), "unset") << c.dialog << ": Escape never accepts";
    wait(0.3 + kFrame);
    EXPECT_EQ(find(c.dialog) == nullptr, c.dismissed) << c.dialog;
}

// AddHints shows why the hidden button matters: its negative answer would leave it open, so with
// an empty negative label the dismissal has to go through OK. Saved is still there at the end
// because only about 0.8 s of its own 2 s have passed.
INSTANTIATE_TEST_SUITE_P(Cases, DialogDismiss,
                         ::testing::Values(DismissCase{"RateUs", "Yes", "No", true, "RateUs No Presssed"},
                                           DismissCase{"AddHints", "OK", "", true, std::nullopt},
                                           DismissCase{"VideoNotAvailable", "OK", "Close", true, std::nullopt},
                                           DismissCase{"Saved", "", "", false, std::nullopt}));

TEST_F(DialogTest, YesOpensTheStorePageOfThisApp) {
    // The odd characters show that the identifier is percent-encoded: the space becomes %20, &
    // becomes %26 and = becomes %3D. Left as they are, "&x=1" would be read as a second query
    // parameter.
    services.appIdentifier = "com.example.odd id&x=1";
    press(*show("RateUs").positiveButton);
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_EQ(urls.opened[0], "https://store.mindlark.app/store/apps/details?id=com.example.odd%20id%26x%3D1");
}

TEST_F(DialogTest, WithoutTheAdManagerYesStillOpensTheStoreButRemembersNothing) {
    DialogBox& box = show("RateUs");
    scene->destroy(manager().gameObject());
    // Instance is cleared by the destroy itself, with no frame in between, so the press below
    // already runs without a manager.
    ASSERT_FALSE(mindlark::AdsManager::Instance);
    press(*box.positiveButton);
    EXPECT_EQ(urls.opened.size(), 1u);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(prefs->getString("RateUsPressed", "unset"), "unset");
    // No time has passed since the first press, so the closing dialog still exists and its button
    // can be pressed.
    press(*box.negativeButton);  // and No goes on without it too
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(DialogTest, SeveralDialogsLiveAndCloseOnTheirOwn) {
    DialogBox& rate = show("RateUs");
    show("AddHints", "OK", "");
    press(*rate.negativeButton);
    // Longer than the 0.3 s a closing takes, so the other dialog has had time to go if the press
    // had reached it too.
    wait(0.5);
    EXPECT_FALSE(find("RateUs"));
    EXPECT_TRUE(find("AddHints"));
}

}  // namespace
