// The catalogue of the 58 puzzles and the controllers registered for them.
#include "tests/game/PuzzleTestScene.h"

#include <map>
#include <set>

#include "puzzles/Catalogue.h"
#include "puzzles/ChoiceFamily.h"
#include "puzzles/DialFamily.h"
#include "puzzles/DragChooseFamily.h"
#include "puzzles/DragFamily.h"
#include "puzzles/Registration.h"
#include "puzzles/TypedAnswerFamily.h"

using namespace mindlark;

TEST(PuzzleCatalogue, TextsAreKeptExactlyAsWrittenTyposIncluded) {
    struct Case {
        int number;
        const char* hint;
        const char* completion;
    };
    // Each expected text is spelled out here rather than taken from the catalogue, so a well-meant
    // correction there, such as "anwer" to "answer" in puzzle 7, fails.
    for (Case c : {
             Case{5, "obviously if 1 is 5 then 5 would be one", "wasn't it a simple equation!"},
             Case{7, "the question is 'can you' so the anwer would be simple 'no'.", "happy, you read it carefully!"},
             Case{12, "well if you fold the paper then one cut is enough.", "you are getting acquainted this game!"},
             Case{23, "1-0 = 0.", "you are getting acquainted with this game!"},
             Case{40, "there are 20 nine's if you include even the ninty series.", "you counted it right!"},
             Case{47, "Envelope.", "You did it!"},
             Case{52, "There would be only one birth day on which he was born so Its 'birth day' not 'birthday'.",
                  "So Happy Birthday Zaroro!"},
             Case{57, "No hint for this puzzle.", "luckily you found pig!"},
         }) {
        const PuzzleEntry* entry = catalogueEntry(c.number);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->hint, c.hint) << c.number;
        EXPECT_EQ(entry->completion, c.completion) << c.number;
    }
}

TEST(PuzzleCatalogue, KnowsExactlyPuzzlesOneToFiftyEight) {
    EXPECT_EQ(catalogueEntry(0), nullptr);
    EXPECT_EQ(catalogueEntry(59), nullptr);
    // Comparing the entry's own number with the one asked for also catches a table shifted by one
    // row, which a mere null check would let through.
    for (int n = 1; n <= kPuzzleCount; ++n) EXPECT_EQ(catalogueEntry(n)->number, n);
}

// Every controller is registered by its own name, is made from the class of its family, and
// hands its own two texts to the game manager when it starts.
TEST(PuzzleCatalogue, EveryControllerIsRegisteredAndStartsWithItsOwnTexts) {
    // One scene and one host serve the whole loop, so a controller is created, started, checked
    // and destroyed before the next one is made.
    puzzlescene::PuzzleScene s;
    for (int n = 1; n <= kPuzzleCount; ++n) {
        const std::string name = "Puzzle" + std::to_string(n) + "Controller";
        const ml::TypeInfo* type = s.registry.type(name);
        ASSERT_NE(type, nullptr) << name << " is not registered";
        ml::GameObject& o = s.scene->createObject(name, s.holder);
        ml::Component& c = o.addComponent(type->make());
        c.setTypeName(name);
        // The texts reach the host when the controller starts, so the scene has to advance before
        // they can be compared.
        s.step();

        const PuzzleEntry& entry = *catalogueEntry(n);
        // The host still holds the previous controller's texts until this one starts. A controller
        // that hands over nothing therefore fails here, unless its neighbour has the same text.
        EXPECT_EQ(s.host.hint, entry.hint) << name;
        EXPECT_EQ(s.host.completion, entry.completion) << name;
        // c is known only as a component; the cast gives null if the registered factory made
        // something that is not a puzzle frame.
        auto* frame = dynamic_cast<PuzzleFrame*>(&c);
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(frame->row().number, n) << name;
        // Starts false so that a family without a case in the switch fails the check below instead
        // of slipping through.
        bool familyClass = false;
        switch (entry.family) {
            case Family::TypedAnswer: familyClass = dynamic_cast<TypedAnswerPuzzle*>(&c); break;
            case Family::DialOrKeypad: familyClass = dynamic_cast<DialPuzzle*>(&c); break;
            case Family::Choice:
                // This family is served by two classes, and either is accepted.
                familyClass = dynamic_cast<ChoicePuzzle*>(&c) || dynamic_cast<TapCounterPuzzle*>(&c);
                break;
            case Family::DragToTarget: familyClass = dynamic_cast<DragToTargetPuzzle*>(&c); break;
            case Family::DragAndChoose: familyClass = dynamic_cast<DragChoosePuzzle*>(&c); break;
        }
        EXPECT_TRUE(familyClass) << name << " is not made from its family's class";
        s.scene->destroy(o);
    }
    EXPECT_EQ(s.registry.type("Puzzle0Controller"), nullptr);
    EXPECT_EQ(s.registry.type("Puzzle59Controller"), nullptr);
}

// What templates may set and bind on the typed-answer and dial members, by their data names.
TEST(PuzzleCatalogue, TypedAndDialMembersDeclareTheirFieldsAndHandlers) {
    using Kind = ml::HandlerArg::Kind;
    using Handlers = std::map<std::string, std::pair<Kind, std::string>>;
    // A handler name maps to the kind and type name of the argument it takes. A template that
    // binds a handler with another argument type would no longer fit, so both parts are compared.
    const Handlers typed{{"CheckText", {Kind::Component, "InputField"}}};
    const Handlers dial{{"OnLeft", {Kind::Component, "Text"}},
                        {"OnRight", {Kind::Component, "Text"}},
                        {"OnClear", {Kind::Component, "Text"}},
                        {"CheckText", {Kind::Component, "Text"}}};
    // The keypad has its own names for entering and clearing a number, but shares CheckText with
    // the dial, with the same argument.
    const Handlers keypad{{"SelectNumber", {Kind::Component, "Text"}},
                          {"ClearNumber", {Kind::Component, "Text"}},
                          {"CheckText", {Kind::Component, "Text"}}};
    // The time puzzle's handlers take no argument, hence the kind None and no type name.
    const Handlers time{{"OnButtonClick", {Kind::None, ""}}, {"OnClear", {Kind::None, ""}}, {"CheckText", {Kind::None, ""}}};
    using Fields = std::set<std::string>;
    const Fields iap{"IndicationAppearingPlace"};
    const Fields hideAndResult{"IndicationAppearingPlace", "ObjectsToClose", "Result"};
    const Fields resultsAndIndex{"IndicationAppearingPlace", "Results", "index"};
    // Members with the same fields and the same handlers. The handler map is held by pointer so
    // that several groups can share one; the maps above outlive the array.
    struct Group {
        std::vector<int> members;
        Fields fields;
        const Handlers* handlers;
    };
    // A group is split off as soon as either part differs: 12 has the same fields as 42 and 43,
    // but 12 is bound like a dial and the other two like a keypad.
    const Group groups[] = {
        {{4, 5, 7, 11, 25, 27, 34, 45, 55}, iap, &typed},
        {{16, 24, 30, 33, 47, 50}, hideAndResult, &typed},
        {{48}, {"IndicationAppearingPlace", "ObjectsToClose", "Results"}, &typed},
        {{17, 22, 29, 31, 35, 37, 38, 40, 46, 52, 56}, iap, &dial},
        {{12}, resultsAndIndex, &dial},
        {{13}, hideAndResult, &dial},
        {{32}, {"IndicationAppearingPlace", "Results", "NeedsToChange", "RevealedText"}, &dial},
        {{36}, {"IndicationAppearingPlace", "texts", "index"}, &time},
        {{42, 43}, resultsAndIndex, &keypad},
    };
    // Registration alone is enough here: the declarations are read from the type info, and no
    // controller is made.
    ml::Registry registry;
    registerPuzzleTypes(registry);
    for (const Group& g : groups)
        for (int n : g.members) {
            const std::string name = "Puzzle" + std::to_string(n) + "Controller";
            const ml::TypeInfo* type = registry.type(name);
            ASSERT_NE(type, nullptr) << name;
            Fields fields;
            // "enabled" is left out so that the tables above need list just the puzzles' own
            // fields.
            for (auto& [field, _] : type->fields)
                if (field != "enabled") fields.insert(field);
            // Whole sets are compared, so a field too many fails just as a missing one does.
            EXPECT_EQ(fields, g.fields) << name;
            Handlers handlers;
            for (auto& [handler, info] : type->handlers) handlers[handler] = {info.arg.kind, info.arg.typeName};
            EXPECT_EQ(handlers, *g.handlers) << name;
        }
}

// A family's table must hold exactly the puzzles the catalogue gives that family, once each.
TEST(PuzzleCatalogue, AFamilyRowIsFoundOnlyWhereTheCatalogueAgrees) {
    // The smallest row that familyRow accepts here: a frame, whose number is what the lookup goes
    // by.
    struct Row {
        FrameRow frame;
    };
    const Row choice[] = {{{.number = 2}}, {{.number = 3}}, {{.number = 3}}};  // 2 and 3 are choice puzzles
    // Comparing addresses shows that the row found is the table's own element and not a copy, so a
    // reference to it stays valid as long as the table does.
    EXPECT_EQ(&familyRow<Row>(choice, Family::Choice, 2), &choice[0]);
    EXPECT_THROW(familyRow<Row>(choice, Family::Choice, 3), std::logic_error);       // twice
    EXPECT_THROW(familyRow<Row>(choice, Family::Choice, 8), std::logic_error);       // missing
    EXPECT_THROW(familyRow<Row>(choice, Family::TypedAnswer, 2), std::logic_error);  // not this family's
    // The row asked for, 2, is present once and in the right family. The call must still throw
    // because of its neighbour, number 59, so the table is checked as a whole and not just at the
    // row wanted.
    const Row beyond[] = {{{.number = 2}}, {{.number = kPuzzleCount + 1}}};
    EXPECT_THROW(familyRow<Row>(beyond, Family::Choice, 2), std::logic_error);  // not in the catalogue
}
