#include "l10n/placement_messages.h"

namespace msg {

L10N_MESSAGE(placeDialogTitle, "Author and series", "Autor und Reihe", "Автор и серия",
             "作者和系列")
L10N_MESSAGE(placeFileFmt, "File: {title}", "Datei: {title}", "Файл: {title}", "文件：{title}")
L10N_MESSAGE(placeAuthorLabel, "Author", "Autor", "Автор", "作者")
L10N_MESSAGE(placeAuthorHint, "Last name First name", "Nachname Vorname", "Фамилия Имя", "姓 名")
L10N_MESSAGE(placeAuthorFolders, "Author folders", "Autorenordner", "Папки авторов", "作者文件夹")
L10N_MESSAGE(placeSeriesLabel, "Series", "Reihe", "Серия", "系列")
L10N_MESSAGE(placeSeriesHint, "Series name, if there is one", "Name der Reihe, falls es eine gibt",
             "Название серии, если она есть", "系列名称（如果有）")
L10N_MESSAGE(placeNoSeries, "No series", "Keine Reihe", "Без серии", "无系列")
L10N_MESSAGE(placeNumberLabel, "Number in series", "Nummer in der Reihe", "Номер в серии",
             "系列中的序号")
L10N_MESSAGE(placeCancel, "Cancel", "Abbrechen", "Отмена", "取消")
L10N_MESSAGE(placeSkip, "Skip", "Überspringen", "Пропустить", "跳过")
L10N_MESSAGE(placeApplyRest, "Apply to the rest", "Auf die übrigen anwenden",
             "Применить к остальным", "应用到其余的书")
L10N_MESSAGE(placeAdd, "Add", "Hinzufügen", "Добавить", "添加")
L10N_MESSAGE(placeAuthorMissing, "Enter an author or pick a folder from the list",
             "Geben Sie einen Autor ein oder wählen Sie einen Ordner aus der Liste",
             "Укажите автора или выберите папку из списка", "请输入作者，或从列表中选择一个文件夹")

L10N_MESSAGE(placementTitle, "Where I'll put them", "Wohin ich sie lege", "Куда я их положу",
             "我会把它们放在哪里")
L10N_MESSAGE(placementBlockedFmt,
             "Books: {count}. I couldn't find the author for {blocking} — enter it and I'll sort "
             "them.",
             "Bücher: {count}. Bei {blocking} habe ich keinen Autor gefunden — geben Sie ihn ein, "
             "dann sortiere ich sie ein.",
             "Книг: {count}. Для {blocking} я не нашёл автора — укажите его, и я разложу их.",
             "书籍：{count} 本。其中 {blocking} 本我没有找到作者——请填写，我来整理。")
L10N_MESSAGE(placementSameAsFmt, "same as “{title}”", "wie „{title}“", "как у «{title}»",
             "与“{title}”相同")
L10N_MESSAGE(placementSkipped, "Skipped — won't be added to the library. Tap to bring it back.",
             "Übersprungen — kommt nicht in die Bibliothek. Tippen Sie, um es zurückzuholen.",
             "Пропущена — в библиотеку не попадёт. Нажмите, чтобы вернуть.",
             "已跳过——不会加入书库。点按即可恢复。")
L10N_MESSAGE(placementNoAuthor, "No author", "Kein Autor", "Без автора", "无作者")
L10N_MESSAGE(placementNoSeries, "no series", "keine Reihe", "без серии", "无系列")
// No-break spaces keep the number with its words.
L10N_MESSAGE(placementSeriesNumberFmt, "{series} · #{number}", "{series} · Nr.\u00A0{number}",
             "{series} · №{number}", "{series} · 第\u00A0{number}\u00A0册")
L10N_MESSAGE(placementCopyNote,
             "The same book as above — I won't copy it twice. Skip the first one to add this one.",
             "Dasselbe Buch wie oben — ich kopiere es nicht zweimal. Überspringen Sie das erste, "
             "um dieses hinzuzufügen.",
             "Та же книга, что и выше, — дважды копировать её не буду. Пропустите первую, чтобы "
             "добавить эту.",
             "与上面是同一本书——我不会复制两次。跳过第一本，就会添加这一本。")
L10N_MESSAGE(placementNeedsInput, "needs input", "Eingabe nötig", "нужно указать", "需要填写")
L10N_MESSAGE(placementNoSeriesFound, "no series found — you can enter one",
             "keine Reihe gefunden — Sie können eine eingeben", "серию не нашёл — можете указать",
             "没有找到系列——您可以填写")
L10N_MESSAGE(placementSimilarSeries, "The author already has a similar series",
             "Der Autor hat schon eine ähnliche Reihe", "У автора уже есть похожая серия",
             "该作者已有相似的系列")
L10N_MESSAGE(placementPutIntoFmt, "Put into “{name}”", "In „{name}“ legen", "Положить в «{name}»",
             "放入“{name}”")
L10N_MESSAGE(placementFillMissing, "Fill in what's missing", "Fehlendes ausfüllen",
             "Заполнить недостающее", "补全缺少的信息")
L10N_MESSAGE(placementSort, "Sort", "Einsortieren", "Разложить", "整理")
L10N_MESSAGE(placementReadInfoFmt, "Read from the file: author — {author}, series — {series}",
             "Aus der Datei gelesen: Autor — {author}, Reihe — {series}",
             "Прочитал из файла: автор — {author}, серия — {series}",
             "从文件中读到：作者——{author}，系列——{series}")
L10N_MESSAGE(placementAuthorNotFound, "not found", "nicht gefunden", "не найден", "未找到")
L10N_MESSAGE(placementSeriesNotFound, "not found", "nicht gefunden", "не найдена", "未找到")

}  // namespace msg
