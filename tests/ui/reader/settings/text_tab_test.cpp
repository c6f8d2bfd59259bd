/*
 * Drives the text tab with real clicks, keys and drags and checks both what the rows show and what
 * reaches the settings store. A fixture loads the store with the initial settings; asking it for
 * the tab opens the panel, which has to happen before a control can be looked up or clicked. A
 * control's change goes through the fake reader into the store, and the tab then shows the stored
 * result. Stored values may lie outside what a control offers: opening the tab shows them at the
 * nearest choice, and only a user's action writes a new value.
 */
#include "ui/reader/settings/text_tab.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

#include "reader/layout/text_style.h"
#include "settings/reading_fonts.h"
#include "settings/reading_theme.h"
#include "settings_test_support.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/step_slider.h"
#include "ui/common/kit/toggle_switch.h"

namespace {

using settings_test::PanelFixture;

// The size is captured by value because the change runs after this function has returned.
SettingsChange fontSize(double size) {
    return [size](const ReaderSettings& s) { return s.copyWith({.fontSize = size}); };
}

// A button adds or subtracts 1 from the stored size and then clamps to 10..40. So 45 gives 46 or
// 44, both written as 40, and 3 gives 4, written as 10. From 40 the plus button gives 41, clamped
// back to 40, which equals the stored size and is not written.
TEST(TextTabTest, TheButtonsStepFromTheStoredSize) {
    struct Case {
        double stored;
        const char* key;
        double written;  // -1: nothing is written
        const char* shown;
    };
    const Case cases[] = {
        {18, "size-plus", 19, "18 pt"},
        {18, "size-minus", 17, "18 pt"},
        // From the stored value, not the shown one.
        {18.4, "size-plus", 19.4, "18 pt"},
        {18.5, "size-minus", 17.5, "19 pt"},
        // Past the range: shown at its end, either button writes the end.
        {45, "size-plus", 40, "40 pt"},
        {45, "size-minus", 40, "40 pt"},
        {3, "size-plus", 10, "10 pt"},
        // At the ends the clamped result equals the stored size.
        {40, "size-plus", -1, "40 pt"},
        {10, "size-minus", -1, "10 pt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << ' ' << c.key);
        PanelFixture f({1280, 900}, fontSize(c.stored));
        TextTab* tab = f.on(ReaderSettingsPanel::textTab).text();
        EXPECT_EQ(tab->sizeText(), QString::fromUtf8(c.shown));
        // The slider gets the clamped size unrounded, 18.4 for example, while the text beside it
        // reads 18 pt.
        EXPECT_EQ(tab->sizeSlider()->value(), std::clamp(c.stored, 10.0, 40.0));
        // The spy and the write count start once the panel is open, so that setting up the fixture
        // is not mistaken for an effect of the click.
        QSignalSpy changes(f.store.get(), &SettingsStore::changed);
        const int writes = f.preferences.writeCount();
        f.click(QString::fromLatin1(c.key));
        if (c.written < 0) {
            EXPECT_EQ(changes.count(), 0);
            EXPECT_EQ(f.preferences.writeCount(), writes);
        } else {
            EXPECT_EQ(changes.count(), 1);
            EXPECT_DOUBLE_EQ(f.settings().fontSize(), c.written);
            EXPECT_EQ(f.preferences.writeCount(), writes + 1);
        }
    }
}

// The pointer moves in steps of 3.3 pixels, so it mostly stops between whole sizes and the slider
// has to snap. Several moves can fall on one size; the strictly rising list shows that such
// repeats write nothing.
TEST(TextTabTest, DraggingTheSizeSliderWritesWholeSizesOnlyEachAtOnce) {
    PanelFixture f;
    TextTab* tab = f.on(ReaderSettingsPanel::textTab).text();
    StepSlider* slider = tab->sizeSlider();
    QList<double> written;
    QObject::connect(f.store.get(), &SettingsStore::changed,
                     [&](const ReaderSettings& s) { written.append(s.fontSize()); });
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(slider->positionOf(18)), y));
    for (double x = slider->positionOf(18); x <= slider->positionOf(31); x += 3.3)
        QTest::mouseMove(slider, QPoint(int(x), y));
    // The value indicator shows the whole size while dragging.
    EXPECT_FALSE(slider->shownValueLabel().isEmpty());
    // The label is compared in mid-drag, before the release: the store must already hold the size
    // under the pointer.
    EXPECT_EQ(slider->shownValueLabel(), QString::number(int(f.settings().fontSize())));
    // The loop can stop up to 3.3 pixels short of 31, so the release is placed at 31 itself.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(slider->positionOf(31)), y));
    // Going from 18 to 31 passes 13 new sizes; the bound of ten tolerates a few being jumped over
    // between two moves.
    ASSERT_GE(written.size(), 10);
    for (double size : written) EXPECT_EQ(size, std::round(size));
    // Every step is written, in order.
    for (qsizetype i = 1; i < written.size(); ++i) EXPECT_GT(written[i], written[i - 1]);
    EXPECT_EQ(written.last(), 31);
    EXPECT_EQ(tab->sizeText(), QStringLiteral("31 pt"));
}

TEST(TextTabTest, WeightShowsRegularBelow600AndWritesTheChosenWeight) {
    struct Case {
        QFont::Weight stored;
        const char* chosen;
    };
    // Medium (500) and DemiBold (600) lie on either side of the border, and Black shows that
    // everything heavier shares the bold button.
    for (const Case& c : {Case{QFont::Normal, "weight-400"}, Case{QFont::Medium, "weight-400"},
                          Case{QFont::DemiBold, "weight-700"}, Case{QFont::Black, "weight-700"}}) {
        SCOPED_TRACE(c.stored);
        PanelFixture f({1280, 900},
                       [&](const ReaderSettings& s) { return s.copyWith({.weight = c.stored}); });
        f.on(ReaderSettingsPanel::textTab);
        EXPECT_TRUE(f.checked(QString::fromLatin1(c.chosen)));
        // With Medium stored, this button is already the chosen one, yet the click must still
        // write Normal. Skipping clicks on the chosen button would leave 500 in the store.
        f.click(QStringLiteral("weight-400"));
        EXPECT_EQ(f.settings().weight(), QFont::Normal);
        f.click(QStringLiteral("weight-700"));
        EXPECT_EQ(f.settings().weight(), QFont::Bold);
    }
}

TEST(TextTabTest, ASemiboldOf650IsShownAsSemibold) {
    // 650 is no weight the settings store; its JSON reading keeps the fallback, so the row is
    // given a weight of that value directly.
    PanelFixture f;
    TextTab* tab = f.on(ReaderSettingsPanel::textTab).text();
    tab->setSettings(f.settings().copyWith({.weight = static_cast<QFont::Weight>(650)}));
    EXPECT_TRUE(f.checked(QStringLiteral("weight-700")));
    EXPECT_FALSE(f.checked(QStringLiteral("weight-400")));
    // The same tab is updated a second time, so the choice also has to move back from the bold
    // button.
    tab->setSettings(f.settings().copyWith({.weight = static_cast<QFont::Weight>(500)}));
    EXPECT_TRUE(f.checked(QStringLiteral("weight-400")));
}

// Two buttons stand for six alignments. The other five all appear as justify, including start,
// even though start looks like left in left-to-right text.
TEST(TextTabTest, AlignmentShowsLeftOnlyForLeft) {
    for (TextAlign align : {TextAlign::left, TextAlign::right, TextAlign::center,
                            TextAlign::justify, TextAlign::start, TextAlign::end}) {
        PanelFixture f({1280, 900},
                       [&](const ReaderSettings& s) { return s.copyWith({.align = align}); });
        f.on(ReaderSettingsPanel::textTab);
        const bool left = align == TextAlign::left;
        EXPECT_EQ(f.checked(QStringLiteral("align-left")), left)
            << textAlignName(align).toStdString();
        EXPECT_EQ(f.checked(QStringLiteral("align-justify")), !left);
    }
    // Center is stored but justify appears chosen. Each click then writes exactly the alignment of
    // its button, so center does not survive the first one.
    PanelFixture f({1280, 900}, [](const ReaderSettings& s) {
        return s.copyWith({.align = TextAlign::center});
    });
    f.on(ReaderSettingsPanel::textTab);
    f.click(QStringLiteral("align-left"));
    EXPECT_EQ(f.settings().align(), TextAlign::left);
    f.click(QStringLiteral("align-justify"));
    EXPECT_EQ(f.settings().align(), TextAlign::justify);
}

TEST(TextTabTest, LineSpacingShowsTwoDecimalsAndWritesExactSteps) {
    struct Case {
        double stored;
        const char* text;
        double slider;
    };
    // 1.43 falls between two steps of 0.05 and is shown as it is, without snapping. Values outside
    // 1.0 to 2.2 appear at the nearer end: 3.0 reads 2.20 and 0.5 reads 1.00.
    for (const Case& c : {Case{1.4, "1.40", 1.4}, Case{1.43, "1.43", 1.43}, Case{3.0, "2.20", 2.2},
                          Case{0.5, "1.00", 1.0}}) {
        PanelFixture f({1280, 900}, [&](const ReaderSettings& s) {
            return s.copyWith({.lineHeight = c.stored});
        });
        f.on(ReaderSettingsPanel::textTab);
        auto* slider = f.find<StepSlider>(QStringLiteral("line-height-slider"));
        ASSERT_TRUE(slider);
        // The row is reached through the slider's parent, so this depends on the slider being a
        // direct child of its SliderRow.
        auto* row = qobject_cast<SliderRow*>(slider->parentWidget());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->valueText(), QString::fromUtf8(c.text));
        EXPECT_EQ(slider->value(), c.slider);
        // Assistive tools get the same formatted text that the row displays.
        EXPECT_EQ(slider->accessibleDescription(), QString::fromUtf8(c.text));
    }
    // Nine steps up from 1 land exactly on 1.45.
    PanelFixture f({1280, 900},
                   [](const ReaderSettings& s) { return s.copyWith({.lineHeight = 1.0}); });
    f.on(ReaderSettingsPanel::textTab);
    auto* slider = f.find<StepSlider>(QStringLiteral("line-height-slider"));
    slider->setFocus();
    // Adding 0.05 over and over can gather binary error. The exact comparison below therefore
    // needs each step to be rounded to two decimals before it is written.
    for (int i = 0; i < 9; ++i) QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(f.settings().lineHeight(), 1.45);
}

// The stored family is not among those offered, so at first no tile is chosen; the tab does not
// fall back to marking the nearest or the first.
TEST(TextTabTest, AFontTileIsChosenOnlyForItsExactFamily) {
    PanelFixture f({1280, 900}, [](const ReaderSettings& s) {
        return s.copyWith({.fontFamily = QStringLiteral("Comic Sans MS")});
    });
    TextTab* tab = f.on(ReaderSettingsPanel::textTab).text();
    // The offered families that give a face of their own on this system, Georgia always.
    const QStringList offered = distinctFontFamilies(systemFontFamilies(), resolvedFontFace);
    // The offered list depends on the fonts of the machine. At least two are needed so that the
    // last one differs from Georgia and can be told apart from it when clicked.
    ASSERT_GE(offered.size(), 2);
    EXPECT_EQ(offered.first(), QStringLiteral("Georgia"));
    ASSERT_EQ(tab->fontTiles().size(), offered.size());
    for (QAbstractButton* tile : tab->fontTiles()) EXPECT_FALSE(tile->isChecked());
    const QString other = offered.last();
    const QString key = QStringLiteral("font-") + other;
    f.click(key);
    EXPECT_EQ(f.settings().fontFamily(), other);
    for (QAbstractButton* tile : tab->fontTiles())
        EXPECT_EQ(tile->isChecked(), tile->objectName() == key);
    // A tap on the chosen tile keeps it chosen (and writes nothing new).
    f.click(key);
    EXPECT_TRUE(f.checked(key));
    // Letter case counts.
    f.set([](const ReaderSettings& s) {
        return s.copyWith({.fontFamily = QStringLiteral("georgia")});
    });
    EXPECT_FALSE(f.checked(QStringLiteral("font-Georgia")));
    // The tiles are the offered families in order, each under its own name.
    for (int i = 0; i < offered.size(); ++i)
        EXPECT_EQ(tab->fontTiles()[i]->accessibleName(), offered[i]);
}

// Every tile draws its family in the font the page lays it out with, and no two tiles show the
// same face; a stored family whose face another shows keeps its tile.
TEST(TextTabTest, EveryFontTileShowsTheFaceThePageUses) {
    PanelFixture f({1280, 900});
    TextTab* tab = f.on(ReaderSettingsPanel::textTab).text();
    QStringList faces;
    for (QAbstractButton* tile : tab->fontTiles()) {
        // Drops the five characters of "font-" from the object name, leaving the family.
        const QString family = tile->objectName().mid(5);
        TextStyle page;
        page.fontFamily = family;
        page.fontSize = 14;
        // QFontInfo reports the font actually used rather than the one asked for, which is what
        // reveals two families falling back to one face. The page's font is resolved against the
        // layout device, as the face may depend on it.
        const QString pageFace = QFontInfo(QFont(page.font(1), textLayoutDevice())).family();
        EXPECT_EQ(QFontInfo(tile->font()).family(), pageFace) << family.toStdString();
        EXPECT_FALSE(faces.contains(pageFace)) << family.toStdString();
        faces.append(pageFace);
    }

    // Every family kept: a fake system where three families share faces.
    const auto faceOf = [](const QString& family) {
        if (family == u"Constantia") return QStringLiteral("DejaVu Serif");
        if (family == u"Verdana" || family == u"Tahoma") return QStringLiteral("DejaVu Sans");
        if (family == u"Georgia") return QStringLiteral("dejavu serif");  // case-blind
        if (family == u"Segoe UI") return QStringLiteral("DejaVu Sans");
        return family;
    };
    const QStringList eleven = systemFontFamilies();
    // The first family with a face wins and order is kept. Constantia goes because Georgia already
    // has its face, and Verdana and Tahoma go because Segoe UI has theirs: eleven families become
    // eight.
    EXPECT_EQ(distinctFontFamilies(eleven, faceOf),
              QStringList({"Georgia", "Cambria", "Times New Roman", "Palatino Linotype", "Segoe UI",
                           "Arial", "Calibri", "Consolas"}));
    // Naming Tahoma as the family to keep brings it back at its usual place, between Arial and
    // Calibri. Segoe UI stays although they share a face, and Verdana is still dropped.
    EXPECT_EQ(distinctFontFamilies(eleven, faceOf, QStringLiteral("Tahoma")),
              QStringList({"Georgia", "Cambria", "Times New Roman", "Palatino Linotype", "Segoe UI",
                           "Arial", "Tahoma", "Calibri", "Consolas"}));
    // When each family has a face of its own, nothing is removed.
    EXPECT_EQ(distinctFontFamilies(eleven, [](const QString& f) { return f; }), eleven);
}

// Left alignment must neither disable the row nor add an explaining subtitle. The switch starts
// on, since the fixture changes only the alignment here.
TEST(TextTabTest, HyphenationStaysUsableWithLeftAlignment) {
    PanelFixture f({1280, 900},
                   [](const ReaderSettings& s) { return s.copyWith({.align = TextAlign::left}); });
    f.on(ReaderSettingsPanel::textTab);
    auto* row = f.find<SwitchRow>(QStringLiteral("hyphenation-switch"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isEnabled());
    EXPECT_TRUE(row->value());
    EXPECT_TRUE(row->subtitle().isEmpty());
    // A tap on the switch itself, not the row.
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    // One click must flip the setting once. If the switch and the row around it both acted on it,
    // the value would flip twice and still be on.
    EXPECT_FALSE(f.settings().hyphenation());
    EXPECT_FALSE(row->value());
    // This click lands on the middle of the row rather than on the switch, and has to work just as
    // well.
    f.click(QStringLiteral("hyphenation-switch"));
    EXPECT_TRUE(f.settings().hyphenation());
}

}  // namespace
