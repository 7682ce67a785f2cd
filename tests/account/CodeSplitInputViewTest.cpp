/*
 * Types, pastes and deletes digits in the code input and checks the text it keeps, the number of
 * change reports, the focus and the cursor's place. Each test gets a visible window with a
 * four-digit input 315 wide, and Reports counts the calls to the delegate.
 */
#include "account/PQCodeSplitInputView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/Ui.h"

#include <gtest/gtest.h>

using namespace vesmar::test;

namespace {

struct Reports : PQCodeSplitInputViewDelegate {
    int count = 0;
    void codeSplitInputViewTextChanged(PQCodeSplitInputView *) override { ++count; }
};

class CodeSplitInputViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        input = new PQCodeSplitInputView(&window);
        input->setGeometry(30, 100, 315, 47);
        input->setLength(4);
        input->setShowCursor(true);
        input->setDelegate(&reports);
        input->show();
        pumpEvents();
    }
    platform::Window window;
    PQCodeSplitInputView *input = nullptr;
    Reports reports;
};

TEST_F(CodeSplitInputViewTest, FourthDigitReportsOnceAndAFifthIsCutAndClosesTheKeyboard)
{
    ASSERT_TRUE(input->becomeResponder());
    typeText(input->textField(), "123");
    EXPECT_EQ(reports.count, 3);
    typeText(input->textField(), "4");
    EXPECT_EQ(reports.count, 4);
    EXPECT_TRUE(input->textField()->hasFocus());
    // The fifth key is cut from the text but still reported, so the count goes from 4 to 5 while
    // "1234" stays.
    QTest::keyClicks(input->textField(), "5");
    EXPECT_EQ(input->text(), "1234");
    EXPECT_EQ(input->textField()->text(), "1234");
    EXPECT_FALSE(input->textField()->hasFocus());
    EXPECT_EQ(reports.count, 5);
}

TEST_F(CodeSplitInputViewTest, PastedSixDigitsKeepTheFirstFourWithOneReport)
{
    ASSERT_TRUE(input->becomeResponder());
    // One insert is one edit, hence a single report for six characters, where typing reports each
    // key.
    input->textField()->insert("987654");
    EXPECT_EQ(input->text(), "9876");
    EXPECT_FALSE(input->textField()->hasFocus());
    EXPECT_EQ(reports.count, 1);
}

TEST_F(CodeSplitInputViewTest, DeleteMovesTheCursorBackAndClearSendsNoReport)
{
    typeText(input->textField(), "12");
    // Taken before the delete, to measure how far the cursor moves back.
    const int atTwo = input->cursorIV()->geometry().center().x();
    QTest::keyClick(input->textField(), Qt::Key_Backspace);
    EXPECT_EQ(input->text(), "1");
    // Two digits and one delete make three reports; clearInput() below must leave the count there.
    EXPECT_EQ(reports.count, 3);
    // The distance from one box to the next: a box and the gap after it.
    const double pitch = input->boxWidth() + input->bottomLineMargin();
    EXPECT_NEAR(atTwo - input->cursorIV()->geometry().center().x(), pitch, 1.0);
    input->clearInput();
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(reports.count, 3);
    input->setText("5555"); // stored only
    EXPECT_EQ(input->text(), "");
}

TEST_F(CodeSplitInputViewTest, BoxesShareTheWidthLessTheGaps)
{
    input->setBottomLineMargin(17);
    // Four boxes have three gaps: (315 - 51) / 4 = 66, so the third box starts at (66 + 17) x 2 =
    // 166.
    EXPECT_EQ(input->boxWidth(), std::floor((315 - 17 * 3) / 4.0));
    EXPECT_EQ(input->boxX(2), (input->boxWidth() + 17) * 2);
}

} // namespace
