#include "l10n/app_messages.h"

namespace msg {

L10N_MESSAGE(headerTagline, "My books on phone and PC", "Meine Bücher auf Handy und PC",
             "Мои книги на телефоне и ПК", "我的书，手机和电脑上都能读")
L10N_MESSAGE(tileBookCardTooltip, "Book card", "Buchkarte", "Карточка книги", "图书卡片")

}  // namespace msg
