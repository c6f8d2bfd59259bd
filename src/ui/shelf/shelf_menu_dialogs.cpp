/*
 * Builds the dialogs of the shelf's header menu without showing them. Each function returns a new
 * dialog without a parent, which the caller must show or delete. The user's choice comes back as
 * the dialog's answer: true for changing the folder, a language code for the language. Object
 * names are set on the dialogs and their main parts, independent of the interface language.
 */
#include "ui/shelf/shelf_menu_dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QStringList>
#include <QVBoxLayout>

#include "base/program_name.h"
#include "l10n/l10n.h"
#include "l10n/shelf_menu_messages.h"
#include "l10n/shelf_screen_messages.h"
#include "l10n/ui_common_messages.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/choice_list.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/selectable_text.h"

DialogLayer* makeLibraryFolderDialog(const QString& folder) {
    const AppLocalizations& l = L10n::current();
    auto* dialog = new DialogLayer(l.text(msg::shelfLibraryFolder));
    dialog->setObjectName(QStringLiteral("library-folder-dialog"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* path = new SelectableText(TextRole::bodyLarge);
    path->setText(QDir::toNativeSeparators(folder));
    path->setObjectName(QStringLiteral("library-folder-path"));
    column->addWidget(path);
    // The two notes differ only in object name and message, so one loop builds both, in the order
    // in which they appear below the path.
    for (const auto& [name, message] : {std::pair{"library-folder-stored", &msg::folderStoredHere},
                                        std::pair{"library-folder-no-move", &msg::folderNoMove}}) {
        auto* note = new ElidedLabel(l.text(*message), TextRole::bodySmall);
        note->setObjectName(QString::fromLatin1(name));
        column->addWidget(note);
    }
    dialog->setBody(body);
    auto* close = textButton(l.text(msg::folderClose));
    close->setObjectName(QStringLiteral("library-folder-close"));
    // The empty answer counts as false for the caller, just like a dismissal; only the change
    // button below answers true.
    dialog->addAction(close, {});
    auto* change = filledButton(l.text(msg::folderChange));
    change->setObjectName(QStringLiteral("library-folder-change"));
    dialog->addAction(change, true);
    return dialog;
}

const QStringList& languageOptionCodes() {
    // The order must match the names in makeLanguageDialog, since a row's index is used to look up
    // its code: row 2 shows the name of English and answers "en". A new language has to be added
    // at the same position in both lists.
    static const QStringList codes{QString(), QStringLiteral("de"), QStringLiteral("en"),
                                   QStringLiteral("ru"), QStringLiteral("zh")};
    return codes;
}

DialogLayer* makeLanguageDialog(const QString& current) {
    const AppLocalizations& l = L10n::current();
    auto* dialog = new DialogLayer(l.text(msg::shelfLanguage));
    dialog->setObjectName(QStringLiteral("language-dialog"));
    const QStringList& codes = languageOptionCodes();
    // Each language by the name its own catalogue gives it, the same in every interface.
    QStringList names{l.text(msg::languageSystemDefault)};
    for (Language language : {Language::de, Language::en, Language::ru, Language::zh})
        names << catalogueFor(language).text(msg::languageOwnName);
    // indexOf gives -1 for a code that is not offered, so no row matches the current setting then.
    auto* choices =
        new ChoiceList(names, int(codes.indexOf(current)), nullptr, ChoiceList::Mark::radio);
    for (int i = 0; i < choices->count(); ++i)
        choices->row(i)->setObjectName(QStringLiteral("language-") +
                                       (codes[i].isEmpty() ? QStringLiteral("system") : codes[i]));
    // Choosing a row closes the dialog at once, with no button to confirm. The dialog is the
    // context object, so the connection ends with it, and value() returns a default string instead
    // of failing on an index out of range.
    QObject::connect(choices, &ChoiceList::chosen, dialog,
                     [dialog](int index) { dialog->close(languageOptionCodes().value(index)); });
    dialog->setBody(choices);
    return dialog;
}

DialogLayer* makeAboutDialog() {
    const AppLocalizations& l = L10n::current();
    auto* dialog = new DialogLayer(QString::fromLatin1(program::kName));
    dialog->setObjectName(QStringLiteral("about-dialog"));
    // The version macro has to expand to a string literal, because QStringLiteral accepts nothing
    // else.
    dialog->setText(l.text(msg::aboutText) + QStringLiteral("\n\n") +
                    msg::aboutVersion(l, QStringLiteral(LUNOKA_VERSION)));
    auto* gotIt = filledButton(l.text(msg::gotIt));
    gotIt->setObjectName(QStringLiteral("about-got-it"));
    dialog->addAction(gotIt, {});
    return dialog;
}
