// Puzzles answered by typing a number or a word into an input field and submitting it, with its
// button or the Return key. The expected answer sits in the Properties of the input field's own
// object.
#pragma once

#include "puzzles/Frame.h"

namespace ml {
class Registry;
}

namespace mindlark {

enum class Comparison {
    WholeNumber,    // the text, as a number, equals IntegerValue; not a number: no feedback at all
    ExactWord,      // the text in capitals equals StringValue
    ContainedWord,  // StringValue occurs in the text in capitals
};

struct TypedAnswerRow {
    FrameRow frame;
    Comparison comparison = Comparison::WholeNumber;
    bool upperCaseFirst = true;  // a number is read as typed or after upper-casing: the same for digits
};

class TypedAnswerPuzzle : public PuzzleFrame {
public:
    explicit TypedAnswerPuzzle(const TypedAnswerRow& row) : PuzzleFrame(row.frame), comparison_(row.comparison), upperCaseFirst_(row.upperCaseFirst) {}

    void CheckText(ml::InputField* inputField);

    // Return in an answer field submits it, as its OK button does, unless the template binds
    // the field's submit itself.
    void start() override;

private:
    Comparison comparison_;
    bool upperCaseFirst_;
};

// Registers puzzle `number` of this family under its controller name.
void registerTypedAnswerPuzzle(ml::Registry& registry, int number);

}  // namespace mindlark
