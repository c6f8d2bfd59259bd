/*
 * Runs appendRun over one shared table of cases, each giving the runs before the call, the run to
 * append and the runs expected after it. The first test passes a whole run, once as a const object
 * and once moved. The second sends the same rows, less the appended pictures, through the forms
 * that take a text and a separate style run. A text row added to the table is thus checked in all
 * four ways.
 */
#include "core/model/inline.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// The default style is an empty std::function, which tests false and is skipped; calling it would
// throw std::bad_function_call.
Inline text(const char* t, const std::function<void(Inline&)>& style = {}) {
    Inline run{QString::fromLatin1(t)};
    if (style) style(run);
    return run;
}

void bold(Inline& run) { run.bold = true; }
void italic(Inline& run) { run.italic = true; }
void sup(Inline& run) { run.sup = true; }
void sub(Inline& run) { run.sub = true; }
void code(Inline& run) { run.code = true; }
// Two targets, so that the table can tell a shared link, which joins, from a differing one, which
// starts a new run.
void linkN1(Inline& run) { run.link = QStringLiteral("n1"); }
void linkN2(Inline& run) { run.link = QStringLiteral("n2"); }

struct AppendCase {
    const char* name;
    QList<Inline> runs;  // before the call
    Inline run;          // appended
    QList<Inline> expected;
};

// The rules every reader's runs follow: a run joins the last one when both have the same flags
// and link; a picture never joins and is never joined.
const QList<AppendCase>& appendCases() {
    // Built on the first call and shared by both tests, so they copy a row's runs before changing
    // them.
    static const QList<AppendCase> cases = {
        {"into nothing", {}, text("a"), {text("a")}},
        {"plain after plain", {text("a")}, text("b"), {text("ab")}},
        {"bold after bold", {text("a", bold)}, text("b", bold), {text("ab", bold)}},
        {"bold after plain", {text("a")}, text("b", bold), {text("a"), text("b", bold)}},
        {"italic after plain", {text("a")}, text("b", italic), {text("a"), text("b", italic)}},
        {"sup after plain", {text("a")}, text("b", sup), {text("a"), text("b", sup)}},
        {"sub after plain", {text("a")}, text("b", sub), {text("a"), text("b", sub)}},
        {"code after plain", {text("a")}, text("b", code), {text("a"), text("b", code)}},
        {"link after plain", {text("a")}, text("b", linkN1), {text("a"), text("b", linkN1)}},
        {"same link", {text("a", linkN1)}, text("b", linkN1), {text("ab", linkN1)}},
        {"other link",
         {text("a", linkN1)},
         text("b", linkN2),
         {text("a", linkN1), text("b", linkN2)}},
        {"only the last run counts",
         {text("a"), text("b", bold)},
         text("c"),
         {text("a"), text("b", bold), text("c")}},
        {"an empty run of another style stands between",
         {text("a"), text("", bold)},
         text("b"),
         {text("a"), text("", bold), text("b")}},
        {"an empty run of the same style joins", {text("a")}, text(""), {text("a")}},
        {"text after a picture",
         {pictureRun(QStringLiteral("p"))},
         text("a"),
         {pictureRun(QStringLiteral("p")), text("a")}},
        {"a picture after text",
         {text("a")},
         pictureRun(QStringLiteral("p")),
         {text("a"), pictureRun(QStringLiteral("p"))}},
        {"a picture after a picture",
         {pictureRun(QStringLiteral("p"))},
         pictureRun(QStringLiteral("q")),
         {pictureRun(QStringLiteral("p")), pictureRun(QStringLiteral("q"))}},
    };
    return cases;
}

}  // namespace

TEST(AppendRunTest, ARunJoinsTheLastOneOfTheSameStyleAndNoPicture) {
    for (const AppendCase& c : appendCases()) {
        QList<Inline> runs = c.runs;
        appendRun(runs, c.run);
        EXPECT_EQ(runs, c.expected) << c.name;

        QList<Inline> movedRuns = c.runs;
        // std::move on the const row itself would give a const rvalue, which cannot be emptied; a
        // local copy can really be moved from.
        Inline moved = c.run;
        appendRun(movedRuns, std::move(moved));
        EXPECT_EQ(movedRuns, c.expected) << c.name << " (moved)";
    }
}

// A reader's style is a run whose own text is not used: the same rules, for text and for Latin-1
// text, give the runs the style's flags and link.
TEST(AppendRunTest, TextInAStyleFollowsTheSameRules) {
    for (const AppendCase& c : appendCases()) {
        // The calls below pass text only. Text appended after a picture is still tested, as the
        // picture is then in c.runs.
        if (c.run.image) continue;
        Inline style = c.run;
        // This text would show up in the result if the style's own text were ever appended.
        style.text = QStringLiteral("not used");
        // The Latin-1 view below only points into this array, so it needs a name that outlives the
        // call.
        const QByteArray latin1 = c.run.text.toLatin1();

        QList<Inline> runs = c.runs;
        appendRun(runs, QStringView(c.run.text), style);
        EXPECT_EQ(runs, c.expected) << c.name;

        QList<Inline> latin1Runs = c.runs;
        appendRun(latin1Runs, QLatin1StringView(latin1), style);
        EXPECT_EQ(latin1Runs, c.expected) << c.name << " (Latin-1)";
    }
}
