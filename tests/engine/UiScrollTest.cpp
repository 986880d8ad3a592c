#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestStage.h"
#include "engine/ui/ScrollView.h"

using namespace ml;
using ml::test::UiStage;

namespace {

using Strings = std::vector<std::string>;

// A 400 × 400 viewport centred at (360, 640) (it spans y 440..840) over a 400 × 1200 list
// whose top starts at the viewport's top. Row i sits 100 + 200 i below the list's top.
struct ListStage : UiStage {
    // `onPanel`: the view sits on a full-screen panel whose backdrop catches touches, so the gaps
    // between its rows show the panel.
    explicit ListStage(bool onPanel = false) {
        GameObject* panel = nullptr;
        if (onPanel) {
            panel = &rectObject("Panel", {360, 640}, {720, 1280});
            panel->addComponent<Image>().raycast = true;
        }
        GameObject& view = panel ? rectObject("View", {0, 0}, {400, 400}, panel) : rectObject("View", {360, 640}, {400, 400});
        scroll = &view.addComponent<ScrollView>();
        content = &rectObject("Content", {0, -200}, {400, 1200}, &view);
        content->rect()->pivot = {0.5f, 0};
        scroll->content = content;
        for (int i = 0; i < 6; ++i) button("Row" + std::to_string(i), {0, 100.0f + 200 * i}, {300, 80}, content);
    }
    float contentTop() const { return content->worldMatrix().apply({0, 0}).y; }

    ScrollView* scroll = nullptr;
    GameObject* content = nullptr;
};

TEST(UiScrollTest, WheelScrollsTheViewUnderThePointerWithinItsLimits) {
    ListStage stage;
    stage.tap({500, 800});  // an empty spot of the view: the pointer is there now
    stage.input.wheel(-2);
    stage.frame();
    EXPECT_FLOAT_EQ(stage.contentTop(), 440 - 2 * stage.scroll->wheelStep);
    stage.input.wheel(10);
    stage.frame();
    EXPECT_FLOAT_EQ(stage.contentTop(), 440) << "the top of the list stops at the top of the view";
    stage.input.wheel(-100);
    stage.frame();
    EXPECT_FLOAT_EQ(stage.contentTop(), 840 - 1200) << "the bottom stops at the bottom of the view";

    stage.tap({100, 100});  // outside the view
    stage.input.wheel(3);
    stage.frame();
    EXPECT_FLOAT_EQ(stage.contentTop(), 840 - 1200);
    EXPECT_TRUE(stage.log.empty());
}

TEST(UiScrollTest, TheWheelActsWhereTheMouseHoversWithoutPressingAnything) {
    ListStage stage;
    stage.tap({100, 100});  // outside the view: the pointer was last seen there
    stage.input.pointerMoved(stage.pixel({500, 800}));
    stage.frame();
    EXPECT_EQ(stage.input.touchCount(), 0) << "hovering is no touch";
    stage.input.wheel(-2);
    stage.frame();
    EXPECT_FLOAT_EQ(stage.contentTop(), 440 - 2 * stage.scroll->wheelStep);

    stage.input.pointerMoved(stage.pixel({100, 100}));
    stage.input.wheel(-1);
    stage.frame();
    EXPECT_FLOAT_EQ(stage.contentTop(), 440 - 2 * stage.scroll->wheelStep) << "the mouse has left the view";
    EXPECT_TRUE(stage.log.empty());
}

// Between two rows a press lands on the panel behind the view; it still belongs to the view.
TEST(UiScrollTest, TheGapsBetweenRowsScrollTheViewOverAPanel) {
    ListStage stage(true);
    const Vec2 gap{360, 640};  // between Row0 (y 540 ± 40) and Row1 (y 740 ± 40)
    stage.down(gap);
    stage.move({360, 600});
    stage.up({360, 600});
    EXPECT_FLOAT_EQ(stage.contentTop(), 400) << "dragged from a gap";

    stage.input.pointerMoved(stage.pixel(gap));
    stage.input.wheel(-1);
    stage.frame();
    EXPECT_FLOAT_EQ(stage.contentTop(), 400 - stage.scroll->wheelStep) << "the wheel over a gap";

    stage.down({360, 1100});  // the panel below the view
    stage.move({360, 700});
    stage.up({360, 700});
    EXPECT_FLOAT_EQ(stage.contentTop(), 400 - stage.scroll->wheelStep) << "the panel outside the view does not scroll it";
    EXPECT_TRUE(stage.log.empty());
}

TEST(UiScrollTest, ContentShorterThanTheViewStaysAtTheTop) {
    ListStage stage;
    stage.content->rect()->size.y = 300;
    stage.content->transform.localPosition.y = -150;
    stage.scroll->scrollBy(-500);
    EXPECT_FLOAT_EQ(stage.contentTop(), 440);
}

TEST(UiScrollTest, DraggingPastATapScrollsAndCancelsThePress) {
    ListStage stage;
    Button& row0 = *stage.scene.find("View/Content/Row0")->getComponent<Button>();
    stage.down({360, 540});
    stage.move({360, 535});
    EXPECT_TRUE(row0.pressed()) << "a small wobble is still a tap";
    EXPECT_FLOAT_EQ(stage.contentTop(), 440);
    stage.move({360, 500});
    EXPECT_FALSE(row0.pressed());
    EXPECT_FLOAT_EQ(stage.contentTop(), 400) << "the list keeps under the finger from the press on";
    stage.move({360, 450});
    stage.up({360, 450});
    EXPECT_FLOAT_EQ(stage.contentTop(), 350);
    EXPECT_TRUE(stage.log.empty()) << "a drag clicks nothing";

    stage.down({360, 450});
    stage.move({365, 445});
    stage.up({365, 445});
    EXPECT_EQ(stage.log, Strings{"click:Row0"});
}

TEST(UiScrollTest, RowsOutsideTheViewCannotBePressed) {
    ListStage stage;
    stage.tap({360, 940});  // Row2's place, below the view
    EXPECT_TRUE(stage.log.empty());
    stage.scroll->scrollBy(-300);
    stage.tap({360, 640});
    EXPECT_EQ(stage.log, Strings{"click:Row2"});
}

TEST(UiScrollTest, DragThatStartsOutsideTheViewDoesNotScroll) {
    ListStage stage;
    stage.button("Outside", {360, 1100});
    stage.down({360, 1100});
    stage.move({360, 600});
    stage.up({360, 600});
    EXPECT_FLOAT_EQ(stage.contentTop(), 440);
    EXPECT_TRUE(stage.log.empty());
}

}  // namespace
