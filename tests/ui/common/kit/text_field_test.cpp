/*
 * Checks a TextField's floating label, hint, error text and disabled state by moving the focus
 * between it and a plain QLineEdit in the same window. The label floats with focus or text, while
 * the hint needs the focus. The height depends on the width and on the error, so the tests ask
 * heightForWidth() again after each change.
 */
#include "ui/common/kit/text_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "ui/shell/app_theme.h"

namespace {

class TextFieldTest : public ::testing::Test {
protected:
    TextFieldTest() {
        AppTheme::registerFonts();
        window.resize(400, 200);
        field = new TextField(QStringLiteral("Author"), &window);
        field->setHint(QStringLiteral("Last name First name"));
        field->setGeometry(10, 10, 300, field->heightForWidth(300));
        // Somewhere for the focus to go when the field has to lose it.
        other = new QLineEdit(&window);
        other->setGeometry(10, 150, 100, 30);
        window.show();
        // Widgets get the keyboard focus only in the active window; without this the hasFocus()
        // check below could fail.
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    QWidget window;
    TextField* field;
    QLineEdit* other;
};

TEST_F(TextFieldTest, LabelFloatsWithFocusOrTextAndTheHintShowsOnlyThen) {
    // The field may have got the focus when the window opened, so it is taken away first.
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->isLabelFloating());
    EXPECT_EQ(field->lineEdit()->placeholderText(), QString());

    field->lineEdit()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(field->lineEdit()->hasFocus());
    EXPECT_TRUE(field->isLabelFloating());
    EXPECT_EQ(field->lineEdit()->placeholderText(), QStringLiteral("Last name First name"));

    QTest::keyClicks(field->lineEdit(), QStringLiteral("Tolstoy"));
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), QStringLiteral("Tolstoy"));
    EXPECT_TRUE(field->isLabelFloating());  // it has text
    // The label still floats, yet the hint is gone: the focus decides about the hint, not the
    // label.
    EXPECT_EQ(field->lineEdit()->placeholderText(), QString());
    field->setText(QString());
    EXPECT_FALSE(field->isLabelFloating());
}

TEST_F(TextFieldTest, ErrorGrowsTheFieldAndColoursTheBorder) {
    const int plain = field->heightForWidth(300);
    EXPECT_EQ(plain, field->sizeHint().height());
    field->setError(QStringLiteral("Enter an author or pick a folder from the list"));
    // Wide enough for the error on one line however the font engine rounds its advances.
    const int withError = field->heightForWidth(360);
    EXPECT_GT(withError, plain);
    // A narrower field wraps the error onto a second line, never more than two.
    EXPECT_GT(field->heightForWidth(140), withError);
    field->setError(QString(QStringLiteral("word ")).repeated(60));
    // Two lines of 13 at a line height of 1.45 make 37.7; with 4 and 1 more the limit is 42.7.
    // Sixty words need far more than two lines at this width, so the text has to be cut.
    EXPECT_LE(field->heightForWidth(140) - plain, 2 * 13 * 1.45 + 4 + 1);

    field->setError(QStringLiteral("Wrong"));
    // The field keeps its old height until it is resized, so it is given room for the error before
    // the picture is taken.
    field->resize(300, field->heightForWidth(300));
    const QImage img = field->grab().toImage();
    // The left border halfway down the box: the error colour.
    const QColor border = img.pixelColor(1, 9 + TextField::kBoxHeight / 2);
    // Loose limits, red from 164 to 224 and green below 128, leave room for blending at the
    // border's edge.
    EXPECT_NEAR(border.red(), 0xC2, 30);
    EXPECT_LT(border.green(), 0x80);
    field->setError(QString());
    EXPECT_EQ(field->heightForWidth(300), plain);
}

TEST_F(TextFieldTest, DisabledFieldTakesNoInput) {
    field->setEnabled(false);
    // The keys go straight to the inner line edit, so what stops them is the disabled state it
    // inherits from the field.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(field->lineEdit()->isEnabled());
}

}  // namespace
