/*
 * Lists the texts of the reading settings together with their wordings. The entries follow the
 * parts of the settings: the sheet itself and its reset dialog, the font and text, margins and
 * page turning, the screen, the page background with its contrast warning, and the color picker.
 * Each entry starts with the id and then gives the English, German, Russian and Chinese wording.
 * The languages are told apart by position alone, so a swapped pair would still compile and show
 * the wrong language. Placeholders such as {ratio} and {hex} are spelled the same in all four
 * wordings.
 */
#include "l10n/reader_settings_messages.h"

namespace msg {

L10N_MESSAGE(settingsTitle, "Reading settings", "Leseeinstellungen", "Настройки чтения", "阅读设置")
L10N_MESSAGE(settingsCloseBarrier, "Close settings", "Einstellungen schließen", "Закрыть настройки",
             "关闭设置")
L10N_MESSAGE(settingsTabText, "Text", "Text", "Текст", "文字")
L10N_MESSAGE(settingsTabBackground, "Background", "Hintergrund", "Фон", "背景")
L10N_MESSAGE(settingsTabPage, "Page", "Seite", "Страница", "页面")
L10N_MESSAGE(settingsTabScreen, "Screen", "Bildschirm", "Экран", "屏幕")
L10N_MESSAGE(settingsReset, "Reset to defaults", "Auf Standard zurücksetzen", "Сбросить настройки",
             "恢复默认设置")
L10N_MESSAGE(settingsResetTitle, "Reset reading settings?", "Leseeinstellungen zurücksetzen?",
             "Сбросить настройки чтения?", "要重置阅读设置吗？")
L10N_MESSAGE(
    settingsResetText,
    "Font, size, background, margins and everything else will go back to defaults. "
    "The book and your reading position won't be affected.",
    "Schrift, Größe, Hintergrund, Ränder und alles andere kehren zu den "
    "Standardwerten zurück. Das Buch und Ihre Leseposition bleiben, wie sie sind.",
    "Шрифт, размер, фон, поля и всё остальное вернутся к значениям по умолчанию. "
    "Книга и место, где Вы читаете, не изменятся.",
    "字体、字号、背景、边距以及其他所有设置都将恢复为默认值。书籍和您的阅读位置不会受到影响。")
L10N_MESSAGE(settingsResetKeep, "Keep as is", "So lassen", "Оставить как есть", "保持不变")
L10N_MESSAGE(settingsResetConfirm, "Reset", "Zurücksetzen", "Сбросить", "重置")

L10N_MESSAGE(settingsFont, "Font", "Schrift", "Шрифт", "字体")
L10N_MESSAGE(settingsFontSample, "Aa The quick brown fox jumps over the lazy dog",
             "Aa Franz jagt im Taxi quer durch Bayern", "Аа Съешь ещё этих мягких булок",
             "文字 天地玄黄，宇宙洪荒")
L10N_MESSAGE(settingsSize, "Size", "Größe", "Размер", "字号")
L10N_MESSAGE(settingsSmaller, "Smaller", "Kleiner", "Меньше", "缩小")
L10N_MESSAGE(settingsLarger, "Larger", "Größer", "Больше", "放大")
L10N_MESSAGE(settingsWeight, "Weight", "Schriftstärke", "Насыщенность", "字重")
L10N_MESSAGE(settingsWeightRegular, "Regular", "Normal", "Обычный", "常规")
L10N_MESSAGE(settingsWeightSemibold, "Semibold", "Halbfett", "Полужирный", "半粗")
L10N_MESSAGE(settingsLineSpacing, "Line spacing", "Zeilenabstand", "Межстрочный интервал", "行距")
L10N_MESSAGE(settingsAlignment, "Alignment", "Ausrichtung", "Выравнивание", "对齐")
L10N_MESSAGE(settingsAlignJustified, "Justified", "Blocksatz", "По ширине", "两端对齐")
L10N_MESSAGE(settingsAlignLeft, "Left aligned", "Linksbündig", "По левому краю", "左对齐")
L10N_MESSAGE(settingsHyphenation, "Hyphenation", "Silbentrennung", "Переносы", "断字")

L10N_MESSAGE(settingsMargins, "Margins", "Ränder", "Поля", "边距")
L10N_MESSAGE(settingsMarginSides, "Sides", "Seitlich", "По бокам", "左右")
L10N_MESSAGE(settingsMarginTopBottom, "Top and bottom", "Oben und unten", "Сверху и снизу", "上下")
L10N_MESSAGE(settingsParagraphs, "Paragraphs", "Absätze", "Абзацы", "段落")
L10N_MESSAGE(settingsIndent, "First line indent", "Einzug der ersten Zeile", "Отступ первой строки",
             "首行缩进")
L10N_MESSAGE(settingsParagraphSpacing, "Space between paragraphs", "Abstand zwischen Absätzen",
             "Расстояние между абзацами", "段间距")
L10N_MESSAGE(settingsPageTurning, "Page turning", "Umblättern", "Листание", "翻页")
L10N_MESSAGE(settingsReadingMode, "Reading mode", "Lesemodus", "Режим чтения", "阅读模式")
L10N_MESSAGE(settingsModePages, "Pages", "Seiten", "Страницы", "分页")
L10N_MESSAGE(settingsModeScroll, "Scroll", "Scrollen", "Прокрутка", "滚动")
L10N_MESSAGE(settingsAnimation, "Page turn animation", "Animation beim Umblättern",
             "Анимация перелистывания", "翻页动画")
L10N_MESSAGE(settingsAnimationSlide, "Slide", "Schieben", "Сдвиг", "滑动")
L10N_MESSAGE(settingsAnimationNone, "No animation", "Keine Animation", "Без анимации", "无动画")
L10N_MESSAGE(settingsTwoPages, "Two pages side by side", "Zwei Seiten nebeneinander",
             "Две страницы рядом", "双页并排")
L10N_MESSAGE(settingsTwoPagesSubtitle, "Like an open book", "Wie ein aufgeschlagenes Buch",
             "Как в раскрытой книге", "像一本打开的书")

L10N_MESSAGE(settingsFullscreen, "Full screen", "Vollbild", "Полноэкранный режим", "全屏")
L10N_MESSAGE(settingsFullscreenSubtitle, "Window fills the screen, like F11; exit with Esc",
             "Das Fenster füllt den Bildschirm wie mit F11; verlassen mit Esc",
             "Окно занимает весь экран, как по F11; выход\u00A0—\u00A0Esc",
             "窗口铺满屏幕，与 F11 相同；按 Esc 退出")
L10N_MESSAGE(settingsKeepScreenOn, "Keep screen on", "Bildschirm eingeschaltet lassen",
             "Не выключать экран", "保持屏幕常亮")
L10N_MESSAGE(settingsKeepScreenOnSubtitle, "While the book is open",
             "Solange das Buch geöffnet ist", "Пока открыта книга", "在书打开期间")
L10N_MESSAGE(settingsDimming, "Dimming", "Abdunkeln", "Затемнение", "调暗")

L10N_MESSAGE(settingsPageBackground, "Page background", "Seitenhintergrund", "Фон страницы",
             "页面背景")
L10N_MESSAGE(settingsThemeSample, "Aa", "Aa", "Аа", "文字")
L10N_MESSAGE(settingsCustomColor, "Custom color", "Eigene Farbe", "Свой цвет", "自定义颜色")
L10N_MESSAGE(settingsBackgroundColor, "Background color", "Hintergrundfarbe", "Цвет фона",
             "背景颜色")
L10N_MESSAGE(settingsTextColor, "Text color", "Textfarbe", "Цвет текста", "文字颜色")
L10N_MESSAGE(settingsContrastFmt,
             "The text almost blends into the background: contrast {ratio} to 1. For "
             "comfortable reading you need at least 4.5. Try a lighter or darker shade.",
             "Der Text verschwimmt fast mit dem Hintergrund: Kontrast {ratio} zu 1. Für "
             "angenehmes Lesen braucht es mindestens 4,5. Versuchen Sie einen helleren oder "
             "dunkleren Ton.",
             "Текст почти сливается с фоном: контраст {ratio} к 1. Для комфортного чтения "
             "нужно не меньше 4,5. Попробуйте оттенок светлее или темнее.",
             "文字几乎和背景融为一体：对比度为 {ratio} 比 1。舒适阅读至少需要 4.5。"
             "请试试更浅或更深的颜色。")
L10N_MESSAGE(settingsDayNightButton, "“Day / night” button", "Schaltfläche „Tag / Nacht“",
             "Кнопка «День / ночь»", "“日 / 夜”按钮")
L10N_MESSAGE(settingsDayNightHint, "Backgrounds it switches between.",
             "Die Hintergründe, zwischen denen sie wechselt.",
             "Фоны, между которыми она переключает.", "它在这两个背景之间切换。")

L10N_MESSAGE(settingsSwatchFmt, "Color #{hex}", "Farbe #{hex}", "Цвет #{hex}", "颜色 #{hex}")
L10N_MESSAGE(settingsHue, "Hue", "Farbton", "Оттенок", "色相")
L10N_MESSAGE(settingsSaturation, "Saturation", "Sättigung", "Насыщенность", "饱和度")
L10N_MESSAGE(settingsBrightness, "Brightness", "Helligkeit", "Яркость", "亮度")

}  // namespace msg
