/*
 * Checks text editing at two levels. The first tests call insert and backspace on a bare
 * InputField to pin down filtering and character boundaries. The others put fields on a UiStage
 * and drive them with taps, typed text and keys, one frame per action, to follow focus from field
 * to field. Bound handlers and listeners write to the stage's log, so comparing the log checks
 * which events fired, in what order, and what was selected then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestStage.h"

using namespace ml;
using ml::test::UiStage;

namespace {

using Strings = std::vector<std::string>;

TEST(UiInputFieldTest, TypingKeepsWhatTheContentTypeAndLimitAllow) {
    struct Case {
        ContentType type;
        // 0 means no limit, as the longer texts in the table show.
        int limit;
        std::vector<std::string> typed;  // one insert each
        std::string text;
    };
    // The inserts of a row build on one another. In the second integer row "1-2" gives 12, since a
    // minus counts only at the start, then "3.5" adds 35 and "x" nothing. Name capitalises the
    // first letter of each word, drops a leading space and keeps one space of a run.
    const Case cases[] = {
        {ContentType::Standard, 0, {"héllo ✓", "\n\t\x7f"}, "héllo ✓"},
        {ContentType::Standard, 0, {"a\xff" "b"}, "ab"},  // a broken byte is dropped, not drawn
        {ContentType::IntegerNumber, 0, {"-12"}, "-12"},
        {ContentType::IntegerNumber, 0, {"1-2", "3.5", "x"}, "1235"},
        {ContentType::IntegerNumber, 0, {"-", "-", "7"}, "-7"},
        {ContentType::DecimalNumber, 0, {"-1.5", ".2", "-"}, "-1.52"},
        {ContentType::DecimalNumber, 0, {".5"}, ".5"},
        {ContentType::Alphanumeric, 0, {"a b_1!", "é", "Z9"}, "ab1Z9"},
        {ContentType::Name, 0, {"john  o'neil", " "}, "John O'neil "},
        {ContentType::Name, 0, {" ann"}, "Ann"},
        {ContentType::Standard, 3, {"abcd", "e"}, "abc"},
        {ContentType::Standard, 3, {"éé", "ü", "ö"}, "ééü"},  // counted in characters, not bytes
        {ContentType::IntegerNumber, 2, {"1a", "2", "3"}, "12"},  // refused characters use none of it
    };
    for (const Case& c : cases) {
        InputField field;
        // Type and limit are set first because insert filters as the text goes in; text itself is
        // a plain member that can be assigned unfiltered.
        field.contentType = c.type;
        field.characterLimit = c.limit;
        for (const auto& t : c.typed) field.insert(t);
        EXPECT_EQ(field.text, c.text) << "typed " << ::testing::PrintToString(c.typed);
    }
}

TEST(UiInputFieldTest, BackspaceTakesOneWholeCharacter) {
    InputField field;
    // Characters of one, two and four bytes, seven in all, so removing a single byte would leave a
    // broken character behind.
    field.text = "a\xc3\xa9\xf0\x9f\x98\x80";  // a, é, 😀
    field.backspace();
    EXPECT_EQ(field.text, "a\xc3\xa9");
    field.backspace();
    EXPECT_EQ(field.text, "a");
    field.backspace();
    // One more than there are characters: on empty text it does nothing.
    field.backspace();
    EXPECT_EQ(field.text, "");
}

struct FieldStage : UiStage {
    InputField& field(const char* name, Vec2 centre) {
        auto& f = rectObject(name, centre, {300, 80}).addComponent<InputField>();
        // The handler logs the current selection after the @, which is not always the field that
        // raised the event.
        f.onSubmit = {bind("Submit")};
        f.onEndEdit = {bind("EndEdit")};
        return f;
    }
};

TEST(UiInputFieldTest, PressFocusesTypingGoesInReturnSubmitsAndKeepsEditing) {
    FieldStage stage;
    InputField& answer = stage.field("Answer", {360, 300});
    answer.contentType = ContentType::IntegerNumber;

    stage.type("5");
    EXPECT_EQ(answer.text, "") << "typing before any field is focused goes nowhere";
    stage.tap({360, 300});
    EXPECT_TRUE(answer.focused());
    EXPECT_EQ(focusedInputField(stage.scene), &answer);
    stage.type("12a");
    stage.type("4");
    stage.key(Input::Key::BackSpace);
    EXPECT_EQ(answer.text, "12");

    answer.submitListeners.push_back([&stage] { stage.log.push_back("listener"); });
    stage.key(Input::Key::Return);
    // The bound handler runs before the listeners, and there is no endEdit entry because Return
    // leaves the edit open.
    EXPECT_EQ(stage.log, (Strings{"submit@Answer", "listener"}));
    EXPECT_TRUE(answer.focused());
    answer.text.clear();  // as a wrong answer empties it
    stage.type("9");
    stage.key(Input::Key::Return);
    EXPECT_EQ(answer.text, "9") << "the next try goes in without a click";
    EXPECT_EQ(stage.log, (Strings{"submit@Answer", "listener", "submit@Answer", "listener"}));
}

TEST(UiInputFieldTest, ASubmitThatPutsTheFieldAwayEndsTheFocus) {
    FieldStage stage;
    InputField& answer = stage.field("Answer", {360, 300});
    stage.tap({360, 300});
    // The handler leaves the focus alone; clearing interactable has to be enough to end it before
    // the next text arrives.
    answer.submitListeners.push_back([&answer] { answer.interactable = false; });
    stage.key(Input::Key::Return);
    stage.type("x");
    EXPECT_FALSE(answer.focused());
    EXPECT_EQ(answer.text, "");
}

TEST(UiInputFieldTest, FocusMovesAndEndsTheEditOfTheFieldLosingIt) {
    FieldStage stage;
    InputField& first = stage.field("First", {360, 300});
    InputField& second = stage.field("Second", {360, 500});
    InputField& locked = stage.field("Locked", {360, 700});
    locked.interactable = false;

    stage.tap({360, 300});
    stage.tap({360, 300});  // pressing the focused field again keeps editing
    stage.tap({360, 500});
    EXPECT_FALSE(first.focused());
    EXPECT_TRUE(second.focused());
    stage.type("hi");
    EXPECT_EQ(first.text, "");
    EXPECT_EQ(second.text, "hi");

    stage.tap({360, 700});  // a locked field takes no focus, yet the press ends the edit
    EXPECT_FALSE(locked.focused());
    // First and Second each end one edit, but the selection has already moved to the newly pressed
    // control, so the names are those of the next one. The repeated press on First adds no entry.
    EXPECT_EQ(stage.log, (Strings{"endEdit@Second", "endEdit@Locked"}));

    stage.log.clear();
    stage.tap({360, 500});
    stage.key(Input::Key::Escape);
    EXPECT_FALSE(second.focused());
    stage.tap({360, 500});
    stage.tap({600, 1100});  // a press on nothing
    EXPECT_FALSE(second.focused());
    // Escape leaves the selection on Second, while a press on nothing clears it before the edit
    // ends, hence the dash.
    EXPECT_EQ(stage.log, (Strings{"endEdit@Second", "endEdit@-"}));
}

TEST(UiInputFieldTest, FieldThatGoesAwayLosesFocusQuietly) {
    FieldStage stage;
    InputField& f = stage.field("Answer", {360, 300});
    stage.tap({360, 300});
    f.gameObject().setActive(false);
    stage.type("x");
    // The frame spent inactive has dropped the focus, and coming back does not restore it, so "y"
    // is lost as well.
    f.gameObject().setActive(true);
    stage.type("y");
    EXPECT_EQ(f.text, "");
    EXPECT_FALSE(f.focused());
    EXPECT_TRUE(stage.log.empty());
}

}  // namespace
