#include "l10n/settings_messages.h"

namespace msg {

L10N_MESSAGE(themePaper, "Paper", "Papier", "Бумага", "纸张")
L10N_MESSAGE(themeSepia, "Sepia", "Sepia", "Сепия", "复古棕")
L10N_MESSAGE(themeGray, "Gray", "Grau", "Серый", "灰色")
L10N_MESSAGE(themeMint, "Mint", "Minze", "Мята", "薄荷")
L10N_MESSAGE(themeNight, "Night", "Nacht", "Ночь", "夜间")
L10N_MESSAGE(themeBlack, "Black", "Schwarz", "Чёрный", "纯黑")
L10N_MESSAGE(themePaperGrain, "Grainy paper", "Papier mit Körnung", "Бумага с зерном", "颗粒纸")
L10N_MESSAGE(themeParchment, "Parchment", "Pergament", "Пергамент", "羊皮纸")
L10N_MESSAGE(themeParchmentSheet, "Old parchment", "Altes Pergament", "Старый пергамент",
             "旧羊皮纸")
L10N_MESSAGE(themeScroll, "Scroll", "Schriftrolle", "Свиток", "卷轴")
L10N_MESSAGE(themeWhiteWood, "Whitewashed wood", "Gekalktes Holz", "Беленое дерево", "白木")
L10N_MESSAGE(themeSpringLeaves, "Spring leaves", "Frühlingslaub", "Весенние листья", "春叶")
L10N_MESSAGE(themeCustom, "Custom", "Eigene", "Свой", "自定义")

L10N_MESSAGE(fontSerif, "Serif", "Mit Serifen", "С засечками", "衬线")
L10N_MESSAGE(fontSansSerif, "Sans serif", "Ohne Serifen", "Без засечек", "无衬线")
L10N_MESSAGE(fontMonospace, "Monospace", "Festbreite", "Моноширинный", "等宽")

}  // namespace msg
