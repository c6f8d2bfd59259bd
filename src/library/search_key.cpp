/*
 * Lowercases before replacing, so that a capital Ё is folded too.
 */
#include "library/search_key.h"

QString searchKey(const QString& text) {
    QString key = text.toLower();
    key.replace(u'ё', u'е');
    return key;
}
