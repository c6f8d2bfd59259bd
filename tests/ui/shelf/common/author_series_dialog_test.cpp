/*
 * Runs the author-and-series dialog through mouse and key events and checks both what it shows and
 * what it hands back. A test opens the dialog with runDialog on the root widget, calls settle(),
 * then reaches the dialog as the top layer of the host and its parts by object name. The outcome
 * arrives in the DialogRun: closed tells that the dialog ended, and result stays empty after a
 * cancel but holds an action and a decision otherwise. The loaders are passed in as functions, so
 * a test can serve fixed lists, finish loads by hand in an order it chooses, or make them fail.
 */
#include "ui/shelf/common/author_series_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "test_support.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/text_field.h"
#include "ui/shelf/shelf_test_support.h"
#include "ui/shell/app_theme.h"

using namespace shelf_test;

namespace {

// Keeps the order of the given chips, so a comparison with a list checks their order as well as
// their names.
QStringList texts(const QList<Chip*>& chips) {
    QStringList result;
    for (Chip* chip : chips) result.append(chip->text());
    return result;
}

// Holds the window and the overlay host the dialogs open in. The helpers look the dialog up anew
// on each call, so they give null instead of a stale pointer once it has closed.
class AuthorSeriesDialogTest : public ::testing::Test {
protected:
    AuthorSeriesDialogTest() {
        AppTheme::registerFonts();
        AppTheme::light().apply(*qApp);
        // The height of 700 is used again in the panel limit of the first test, so the two must
        // change together.
        root.resize(800, 700);
        root.show();
    }

    // Null means either that no layer is open or that the top layer is of another type;
    // qobject_cast passes a null pointer through.
    AuthorSeriesDialog* dialog() const {
        return qobject_cast<AuthorSeriesDialog*>(host.topLayer());
    }
    // Searches the whole object tree below the dialog for a child with this object name and this
    // type. A name that exists on a widget of another type gives null too, as does a dialog that
    // is not open.
    template <typename T = QWidget>
    T* find(const char* key) const {
        AuthorSeriesDialog* d = dialog();
        return d ? d->findChild<T*>(QString::fromLatin1(key)) : nullptr;
    }
    // Reaches the line edit itself, which takes the keys and holds the text. The error, label and
    // hint are asked of authorField() and seriesField() of the dialog instead.
    QLineEdit* field(const char* key) const { return find<QLineEdit>(key); }
    // Clicks the middle of the named widget and settles, so the caller can check the effect at
    // once. A missing widget records a failure and leaves only this helper: an ASSERT returns from
    // the function it stands in, so the calling test goes on.
    void click(const char* key) const {
        QWidget* w = find(key);
        ASSERT_NE(w, nullptr) << key;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }

    // root must stay declared before host: members are built in this order and destroyed in
    // reverse, so the host is gone before the widget it was given.
    QWidget root;
    OverlayHost host{&root};
};

TEST_F(AuthorSeriesDialogTest, DoesNotCloseOnAnOutsideTapAndCancelGivesNoResult) {
    FixedLoaders loaders;
    // The second argument asks for the "Apply to the rest" button, and the decision is what the
    // fields start with.
    DialogRun run =
        runDialog(&root, false, QStringLiteral("book.fb2"), decision(QStringLiteral("A B")),
                  loaders.authorsLoader(), loaders.seriesLoader());
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_LE(dialog()->panel()->width(), 560);
    // With the root 700 high the limit is 700 * 0.92 = 644.
    EXPECT_LE(dialog()->panel()->height(), qRound(700 * 0.92));
    // The point is in the dialog's own coordinates, near its top left corner, where the tap falls
    // beside the panel.
    QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    EXPECT_FALSE(*run.closed);
    EXPECT_NE(dialog(), nullptr);
    click("place-cancel");
    EXPECT_TRUE(*run.closed);
    // An empty result is what tells a cancel from a skip, which closes the dialog with a result.
    EXPECT_FALSE(run.result->has_value());
    EXPECT_EQ(host.topLayer(), nullptr);

    // Escape is the back action: it cancels too.
    DialogRun second = runDialog(&root, false, QStringLiteral("book.fb2"), decision(QString()),
                                 loaders.authorsLoader(), loaders.seriesLoader());
    settle();
    // The key is sent to the author field and not to the dialog, so Escape has to work while the
    // user is typing.
    QTest::keyClick(field("author-field"), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(*second.closed);
    EXPECT_FALSE(second.result->has_value());
}

TEST_F(AuthorSeriesDialogTest, ShowsTheButtonsItIsAskedFor) {
    struct Row {
        bool allowSkip;
        bool offerApplyRest;
        // With no label the confirming button reads "Add"; the last row passes its own.
        std::optional<QString> confirmLabel;
        QStringList buttons;  // in order
    };
    const Row rows[] = {
        {true,
         true,
         std::nullopt,
         {QStringLiteral("Cancel"), QStringLiteral("Skip"), QStringLiteral("Apply to the rest"),
          QStringLiteral("Add")}},
        {true,
         false,
         std::nullopt,
         {QStringLiteral("Cancel"), QStringLiteral("Skip"), QStringLiteral("Add")}},
        // A stored book being moved.
        {false, false, QStringLiteral("Move"), {QStringLiteral("Cancel"), QStringLiteral("Move")}},
    };
    for (const Row& r : rows) {
        FixedLoaders loaders;
        AuthorSeriesDialogOptions options;
        options.allowSkip = r.allowSkip;
        options.confirmLabel = r.confirmLabel;
        runDialog(&root, r.offerApplyRest, QStringLiteral("Война и мир"),
                  decision(QStringLiteral("A B")), loaders.authorsLoader(), loaders.seriesLoader(),
                  options);
        settle();
        ASSERT_NE(dialog(), nullptr);
        QStringList shown;
        // findChildren walks the object tree, so the order compared is that of the tree and not
        // one measured from positions on screen. Hidden buttons are left out.
        for (QPushButton* b : dialog()->findChildren<QPushButton*>())
            if (b->isVisibleTo(dialog())) shown.append(b->text());
        EXPECT_EQ(shown, r.buttons);
        // The lookup finds hidden widgets too, so null here means that the button was not made at
        // all.
        EXPECT_EQ(find<QWidget>("place-skip") != nullptr, r.allowSkip);
        EXPECT_EQ(find<QWidget>("place-apply-rest") != nullptr, r.offerApplyRest);
        // Closes this row's dialog, so that dialog() finds the one of the next row.
        click("place-cancel");
    }
}

// Follows one author from loosely typed text to the stored name. The stored spelling is what the
// series are loaded by and what the decision carries in the end.
TEST_F(AuthorSeriesDialogTest, ReversedOddlySpacedAuthorResolvesToTheStoredOneWithItsSeries) {
    FixedLoaders loaders;
    loaders.authors = {QStringLiteral("Herbert Frank"), QStringLiteral("Толстой Лев")};
    loaders.series[QStringLiteral("Толстой Лев")] = {QStringLiteral("Война и мир"),
                                                     QStringLiteral("Эпопея")};
    AuthorSeriesDialogOptions options;
    options.readInfo = QStringLiteral("Read from the file: author — not found, series — not found");
    DialogRun run = runDialog(&root, false, QStringLiteral("book.txt"), decision(QString()),
                              loaders.authorsLoader(), loaders.seriesLoader(), options);
    settle();
    ASSERT_NE(dialog(), nullptr);
    // With a blank author field nothing is filtered out, and the chips keep the order in which the
    // loader gave them.
    EXPECT_EQ(texts(dialog()->authorChips()), loaders.authors);
    EXPECT_TRUE(dialog()->seriesChips().isEmpty());
    EXPECT_TRUE(dialog()->noSeriesChip()->isChecked());
    // A number has no meaning without a series, so its field is off while the "no series" chip is
    // selected.
    EXPECT_FALSE(dialog()->numberField()->isEnabled());

    // The text differs from the stored name in three ways: spaces around and between the words,
    // letter case, and word order. It still has to match "Толстой Лев" and not "Herbert Frank".
    typeText(field("author-field"), QStringLiteral("  лев    ТОЛСТОЙ "));
    settle();
    // The loader is asked for the stored name and not for the typed text, under which it has no
    // series.
    EXPECT_EQ(loaders.seriesCalls->last(), QStringLiteral("Толстой Лев"));
    // The chips filter by the typed text; a reversed name matches no chip.
    EXPECT_TRUE(dialog()->authorChips().isEmpty());
    EXPECT_EQ(texts(dialog()->seriesChips()),
              (QStringList{QStringLiteral("Война и мир"), QStringLiteral("Эпопея")}));

    // The chips are fetched again for each use, because a change of the text changes which of them
    // are listed.
    QTest::mouseClick(dialog()->seriesChips()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(field("series-field")->text(), QStringLiteral("Эпопея"));
    EXPECT_FALSE(dialog()->noSeriesChip()->isChecked());
    // The chips now filter by the picked name; its chip is the selected one.
    ASSERT_EQ(texts(dialog()->seriesChips()), QStringList{QStringLiteral("Эпопея")});
    EXPECT_TRUE(dialog()->seriesChips()[0]->isChecked());
    EXPECT_TRUE(dialog()->numberField()->isEnabled());
    // A decimal comma is accepted: "2,5" comes back as 2.5 in the decision below.
    typeText(field("number-field"), QStringLiteral("2,5"));
    click("place-confirm");
    ASSERT_TRUE(*run.closed);
    ASSERT_TRUE(run.result->has_value());
    EXPECT_EQ((*run.result)->action, PlaceAction::confirm);
    // The author is "Толстой Лев" as stored, although the field was given "  лев    ТОЛСТОЙ ".
    EXPECT_EQ((*run.result)->decision,
              decision(QStringLiteral("Толстой Лев"), QStringLiteral("Эпопея"), 2.5));
}

// Goes from a given series to none and on to a typed one, checking at each step that the chip, the
// series text and the number field agree.
TEST_F(AuthorSeriesDialogTest, NoSeriesChipAndTypedSeries) {
    FixedLoaders loaders;
    // The loaders hold no authors here, so "A B" matches nothing stored and has to come back just
    // as given.
    DialogRun run = runDialog(&root, true, QStringLiteral("b.fb2"),
                              decision(QStringLiteral("A B"), QStringLiteral("Dune"), 3.0),
                              loaders.authorsLoader(), loaders.seriesLoader());
    settle();
    EXPECT_EQ(field("series-field")->text(), QStringLiteral("Dune"));
    // A whole index is shown without a decimal part: 3.0 becomes "3".
    EXPECT_EQ(field("number-field")->text(), QStringLiteral("3"));
    EXPECT_FALSE(dialog()->noSeriesChip()->isChecked());
    // Choosing "no series" empties both fields and turns the number field off, so the old index 3
    // cannot stay with a series typed later.
    click("no-series-chip");
    EXPECT_TRUE(dialog()->noSeriesChip()->isChecked());
    EXPECT_EQ(field("series-field")->text(), QString());
    EXPECT_EQ(field("number-field")->text(), QString());
    EXPECT_FALSE(field("number-field")->isEnabled());
    click("no-series-chip");  // selecting it again keeps it selected
    EXPECT_TRUE(dialog()->noSeriesChip()->isChecked());
    // Typing a series name is what releases the chip; a second click on the chip does not.
    typeText(field("series-field"), QStringLiteral("Foundation"));
    settle();
    EXPECT_FALSE(dialog()->noSeriesChip()->isChecked());
    EXPECT_TRUE(field("number-field")->isEnabled());
    typeText(field("number-field"), QStringLiteral("abc"));
    click("place-apply-rest");
    ASSERT_TRUE(run.result->has_value());
    // Only the action differs from a plain confirm; the decision has the same form.
    EXPECT_EQ((*run.result)->action, PlaceAction::applyRest);
    // Letters give no number.
    EXPECT_EQ((*run.result)->decision,
              decision(QStringLiteral("A B"), QStringLiteral("Foundation")));
}

TEST_F(AuthorSeriesDialogTest, MissingAuthorKeepsTheDialogOpenAndSkipClosesIt) {
    FixedLoaders loaders;
    loaders.authors = {QStringLiteral("Herbert Frank")};
    // An author made of spaces alone counts as missing.
    DialogRun run = runDialog(&root, true, QStringLiteral("b.fb2"), decision(QStringLiteral("   ")),
                              loaders.authorsLoader(), loaders.seriesLoader());
    settle();
    // The pointer can be kept across the clicks below because the dialog is expected to stay open
    // until the author is filled in.
    auto* authorField = dialog()->authorField();
    click("place-confirm");
    EXPECT_FALSE(*run.closed);
    EXPECT_EQ(authorField->error(),
              QStringLiteral("Enter an author or pick a folder from the list"));
    // Applying to the rest needs an author just as confirming does, so it is refused as well.
    click("place-apply-rest");
    EXPECT_FALSE(*run.closed);
    // A blank author filters nothing out; its chip clears the error.
    ASSERT_EQ(dialog()->authorChips().size(), 1);
    QTest::mouseClick(dialog()->authorChips()[0], Qt::LeftButton);
    settle();
    EXPECT_EQ(authorField->error(), QString());
    EXPECT_EQ(field("author-field")->text(), QStringLiteral("Herbert Frank"));
    click("place-confirm");
    ASSERT_TRUE(*run.closed);
    EXPECT_EQ((*run.result)->decision.author, QStringLiteral("Herbert Frank"));

    DialogRun skip = runDialog(&root, false, QStringLiteral("b.fb2"), decision(QString()),
                               loaders.authorsLoader(), loaders.seriesLoader());
    settle();
    // Skipping needs no author: the field is blank here too, yet the dialog closes and gives a
    // result.
    click("place-skip");
    ASSERT_TRUE(*skip.closed);
    ASSERT_TRUE(skip.result->has_value());
    EXPECT_EQ((*skip.result)->action, PlaceAction::skip);
}

// Checks the limits on the number of chips: 14 authors are loaded and 10 shown, 15 series are
// loaded and 12 shown.
TEST_F(AuthorSeriesDialogTest, AuthorChipFillsTheFieldAndLoadsItsSeries) {
    FixedLoaders loaders;
    for (int i = 0; i < 14; ++i) loaders.authors.append(QStringLiteral("Author %1").arg(i));
    QStringList many;
    for (int i = 0; i < 15; ++i) many.append(QStringLiteral("Saga %1").arg(i));
    loaders.series[QStringLiteral("Author 3")] = many;
    runDialog(&root, false, QStringLiteral("b.fb2"), decision(QString()), loaders.authorsLoader(),
              loaders.seriesLoader());
    settle();
    EXPECT_EQ(dialog()->authorChips().size(), 10);
    // The chips keep the loader's order, which starts at 0, so index 3 is "Author 3".
    QTest::mouseClick(dialog()->authorChips()[3], Qt::LeftButton);
    settle();
    EXPECT_EQ(field("author-field")->text(), QStringLiteral("Author 3"));
    EXPECT_EQ(loaders.seriesCalls->last(), QStringLiteral("Author 3"));
    // The filter now works on the picked name. "Author 13" does not contain "Author 3", so one
    // chip is left.
    EXPECT_EQ(texts(dialog()->authorChips()), QStringList{QStringLiteral("Author 3")});
    EXPECT_EQ(dialog()->seriesChips().size(), 12);
    // Letter case is ignored. The first twelve series end at "Saga 11", so finding "Saga 12" to
    // "Saga 14" as well shows that the filter runs over the full list before the limit of 12 cuts
    // it.
    typeText(field("series-field"), QStringLiteral("SAGA 1"));
    settle();
    // "saga 1", "saga 10" .. "saga 14"
    EXPECT_EQ(dialog()->seriesChips().size(), 6);
    click("place-cancel");
}

// Each change of the author can start a new series load while an older one is still running. The
// answers are completed here in the wrong order, and only the one for the current author may reach
// the chips.
TEST_F(AuthorSeriesDialogTest, SeriesLoadOvertakenByANewerOneIsDropped) {
    FixedLoaders loaders;
    // Keeps each request as a pair of the author asked for and a handle that the test completes
    // when it wants to.
    PendingSeries pending;
    runDialog(&root, false, QStringLiteral("b.fb2"), decision(QStringLiteral("First")),
              loaders.authorsLoader(), pending.loader());
    settle();
    ASSERT_EQ(pending.calls->size(), 1);
    // typeText adds to what the field holds, so the second load is asked for "FirstX" and not for
    // "X".
    typeText(field("author-field"), QStringLiteral("X"));  // "FirstX"
    settle();
    ASSERT_EQ(pending.calls->size(), 2);
    EXPECT_EQ(pending.calls->at(1).first, QStringLiteral("FirstX"));
    pending.calls->at(1).second.complete({QStringLiteral("New series")});
    settle();
    // The answer for "First" comes last. If it were taken, the chips would offer series of an
    // author who is no longer in the field.
    pending.calls->at(0).second.complete({QStringLiteral("Old series")});
    settle();
    EXPECT_EQ(texts(dialog()->seriesChips()), QStringList{QStringLiteral("New series")});
    click("place-cancel");
}

TEST_F(AuthorSeriesDialogTest, LoadsFinishingAfterCloseAndFailingLoadersAreHarmless) {
    PendingSeries pending;
    DialogRun run = runDialog(
        &root, false, QStringLiteral("b.fb2"), decision(QStringLiteral("A")),
        [] { return ready({}); }, pending.loader());
    settle();
    click("place-cancel");
    ASSERT_TRUE(*run.closed);
    // The series load outlives its dialog. Its answer must find nothing to update and must not
    // bring a layer back.
    pending.calls->at(0).second.complete({QStringLiteral("Late")});
    settle();
    EXPECT_EQ(host.topLayer(), nullptr);

    // Both loaders fail here. The dialog has to open without chips and still accept a typed
    // author.
    DialogRun failed = runDialog(
        &root, false, QStringLiteral("b.fb2"), decision(QString()), [] { return failing(); },
        [](QString) { return failing(); });
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->authorChips().isEmpty());
    typeText(field("author-field"), QStringLiteral("Someone"));
    settle();
    EXPECT_TRUE(dialog()->seriesChips().isEmpty());
    click("place-confirm");
    ASSERT_TRUE(failed.result->has_value());
    // The typed name comes back unchanged, since there is no stored name to match it with.
    EXPECT_EQ((*failed.result)->decision, decision(QStringLiteral("Someone")));
}

TEST_F(AuthorSeriesDialogTest, ActionKeyMovesOnToTheNextField) {
    FixedLoaders loaders;
    // The series "S" keeps the number field enabled. Without a series Return on the series field
    // would confirm and not move on.
    runDialog(&root, false, QStringLiteral("b.fb2"),
              decision(QStringLiteral("A B"), QStringLiteral("S")), loaders.authorsLoader(),
              loaders.seriesLoader());
    settle();
    // The window's focus child, which holds also while the offscreen window is not active.
    EXPECT_EQ(root.focusWidget(), field("author-field"));  // the dialog's first field
    QTest::keyClick(field("author-field"), Qt::Key_Return);
    EXPECT_EQ(root.focusWidget(), field("series-field"));
    QTest::keyClick(field("series-field"), Qt::Key_Return);
    EXPECT_EQ(root.focusWidget(), field("number-field"));
    EXPECT_NE(dialog(), nullptr);  // the action key never closes it
    click("place-cancel");
}

// Checks the order of the keyboard stops, and that the last enabled field is the one where Return
// confirms. Which field that is depends on whether there is a series.
TEST_F(AuthorSeriesDialogTest, TabWalksTheFieldsAndReturnOnTheLastOneConfirms) {
    QApplication::setActiveWindow(&root);
    struct Row {
        const char* name;
        std::optional<QString> series;
        // Where Tab goes from the author field on, in order.
        QStringList stops;
        // The index expected in the decision: 1 comes from the digit typed below, and no value is
        // expected where the number field is off.
        std::optional<double> index;
    };
    const Row rows[] = {
        {"with a series",
         QStringLiteral("Saga"),
         {QStringLiteral("series-field"), QStringLiteral("number-field"),
          QStringLiteral("place-cancel")},
         1},
        // The number field is off without a series: Return on the series field confirms.
        {"without a series",
         std::nullopt,
         {QStringLiteral("series-field"), QStringLiteral("place-cancel")},
         std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FixedLoaders loaders;
        loaders.authors = {QStringLiteral("A B"), QStringLiteral("C D")};
        loaders.series.insert(QStringLiteral("A B"), {QStringLiteral("Saga")});
        DialogRun run = runDialog(&root, false, QStringLiteral("b.fb2"),
                                  decision(QStringLiteral("A B"), r.series),
                                  loaders.authorsLoader(), loaders.seriesLoader());
        settle();
        // There must be chips on show, or Tab passing over them would prove nothing.
        ASSERT_FALSE(dialog()->authorChips().isEmpty());
        ASSERT_EQ(root.focusWidget(), field("author-field"));
        // The chips are for the pointer: Tab goes from field to field, then to the buttons.
        for (const QString& stop : r.stops) {
            // The key goes to whichever widget has the focus now, so each step starts where the
            // one before it ended.
            QTest::keyClick(root.focusWidget(), Qt::Key_Tab);
            ASSERT_NE(root.focusWidget(), nullptr);
            EXPECT_EQ(root.focusWidget()->objectName(), stop);
        }
        // Back to the last field, where a typed digit lands and Return confirms.
        QTest::keyClick(root.focusWidget(), Qt::Key_Backtab);
        QWidget* last = root.focusWidget();
        ASSERT_TRUE(last == field("number-field") || last == field("series-field"));
        // Only the row with a series has a number field to type into; the other one confirms from
        // the series field.
        if (last == field("number-field")) QTest::keyClicks(last, QStringLiteral("1"));
        QTest::keyClick(last, Qt::Key_Return);
        settle();
        ASSERT_TRUE(*run.closed);
        ASSERT_TRUE(run.result->has_value());
        EXPECT_EQ((*run.result)->action, PlaceAction::confirm);
        EXPECT_EQ((*run.result)->decision, decision(QStringLiteral("A B"), r.series, r.index));
    }
}

TEST_F(AuthorSeriesDialogTest, TheDialogKeepsItsHeightWhileTheChipsGo) {
    FixedLoaders loaders;
    for (int i = 0; i < 10; ++i) loaders.authors.append(QStringLiteral("Author number %1").arg(i));
    runDialog(&root, true, QStringLiteral("b.fb2"), decision(QString()), loaders.authorsLoader(),
              loaders.seriesLoader());
    settle();
    // Ten chips are as many as the dialog shows for authors, so the list is at its fullest before
    // it is emptied.
    ASSERT_EQ(dialog()->authorChips().size(), 10);
    const QRect before = dialog()->panel()->geometry();
    QPushButton* confirm = find<QPushButton>("place-confirm");
    ASSERT_NE(confirm, nullptr);
    // Measured in the coordinates of root, so a shift of the panel would show as well as a shift
    // of the button inside it.
    const QPoint button = confirm->mapTo(&root, confirm->rect().center());
    // Typing a name no folder has leaves no chip; the card and its buttons stay put.
    QTest::keyClicks(field("author-field"), QStringLiteral("Zz"));
    settle();
    EXPECT_TRUE(dialog()->authorChips().isEmpty());
    // The whole rectangle is compared, so neither the size nor the position of the panel may
    // follow the chips.
    EXPECT_EQ(dialog()->panel()->geometry(), before);
    EXPECT_EQ(confirm->mapTo(&root, confirm->rect().center()), button);
    click("place-cancel");
}

TEST_F(AuthorSeriesDialogTest, ShowsTheFileAndWhatWasReadInTheInterfaceLanguage) {
    // The language is set before the dialog is made, so its texts are built in Russian from the
    // start.
    testing_support::useLanguage(Language::ru);
    FixedLoaders loaders;
    AuthorSeriesDialogOptions options;
    options.readInfo = QStringLiteral("Прочитал из файла: автор — не найден, серия — не найдена");
    runDialog(&root, true, QStringLiteral("book.txt"), decision(QString()), loaders.authorsLoader(),
              loaders.seriesLoader(), options);
    settle();
    ASSERT_NE(dialog(), nullptr);
    QStringList labels;
    // The labels are gathered by type and compared by their whole text, so the test does not
    // depend on their names or places.
    for (auto* label : dialog()->findChildren<ElidedLabel*>()) labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Автор и серия")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Файл: book.txt")));
    // This line is shown as the caller passed it, so the caller supplies it in the right language.
    EXPECT_TRUE(labels.contains(*options.readInfo));
    EXPECT_EQ(dialog()->authorField()->label(), QStringLiteral("Автор"));
    EXPECT_EQ(dialog()->seriesField()->hint(), QStringLiteral("Название серии, если она есть"));
    EXPECT_EQ(find<QPushButton>("place-confirm")->text(), QStringLiteral("Добавить"));
    click("place-cancel");
}

}  // namespace
