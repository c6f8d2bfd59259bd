/*
 * Presses a button that copies a text to the clipboard and then confirms it with another label and
 * icon. The text is handed over when the button is made and arrives on the clipboard unchanged;
 * isCopied turns true with the first click and stays so. The label follows the language in use,
 * both when the button is made and, once events have run, after a change.
 */
#include "ui/common/copy_details_button.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include "l10n/l10n.h"
#include "test_support.h"

namespace {

TEST(CopyDetailsButtonTest, CopiesThePlainTextAndConfirms) {
    // The line breaks and the tags must come through as they stand, so the text holds both.
    const QString details = QStringLiteral("[Lunoka]Reader 1\nCouldn't open\n<b>not html</b>");
    CopyDetailsButton button(details);
    EXPECT_EQ(button.text(), "Copy details");
    EXPECT_FALSE(button.isCopied());
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(button.iconSize(), QSize(18, 18));

    const QImage copyGlyph = button.icon().pixmap(QSize(18, 18)).toImage();
    // Other text goes in first, so that finding the details afterwards proves that this click put
    // them there.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    button.click();
    EXPECT_NE(button.icon().pixmap(QSize(18, 18)).toImage(), copyGlyph);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), details);
    EXPECT_TRUE(button.isCopied());
    EXPECT_EQ(button.text(), "Copied — you can send it to the author");

    // Pressing again copies again; the confirmation stays.
    QGuiApplication::clipboard()->setText(QStringLiteral("other"));
    button.click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), details);
    EXPECT_TRUE(button.isCopied());
    EXPECT_EQ(button.text(), "Copied — you can send it to the author");
}

TEST(CopyDetailsButtonTest, LabelsInOtherLanguages) {
    testing_support::useLanguage(Language::ru);
    CopyDetailsButton ru(QStringLiteral("x"));
    EXPECT_EQ(ru.text(), QStringLiteral("Скопировать подробности"));
    ru.click();
    EXPECT_EQ(ru.text(), QStringLiteral("Скопировано — это можно отправить автору"));
    testing_support::useLanguage(Language::zh);
    CopyDetailsButton zh(QStringLiteral("x"));
    EXPECT_EQ(zh.text(), QStringLiteral("复制详细信息"));
}

TEST(CopyDetailsButtonTest, FollowsALanguageChange) {
    CopyDetailsButton button(QStringLiteral("x"));
    ASSERT_EQ(button.text(), "Copy details");
    // The button exists already and has to replace its own label, which happens while events are
    // processed.
    L10n::use(localeOf(Language::de));
    QCoreApplication::processEvents();
    EXPECT_EQ(button.text(), "Details kopieren");
}

}  // namespace
