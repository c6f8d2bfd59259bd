#pragma once

#include <QByteArray>
#include <QString>

// A hyphenation dictionary in the notation the Hyphenator reads: each text holds its items
// separated by single spaces.
struct HyphenationData {
    // Letters with level digits between them, "." marking a word's start or end (".аб1р").
    QString patterns;
    // Lower-case words with "-" at every allowed break ("ас-бест").
    QString exceptions;
};

// Reads a dictionary file of the hyphen format: the first line names its encoding ("KOI8-R" or
// "UTF-8"), the pattern lines follow, and a `\hyphenation{` block up to its closing "}" lists the
// exception words. "%" starts a comment; braces outside that block and lines that begin with an
// upper-case Latin keyword (LEFTHYPHENMIN and the like) carry no patterns and are skipped.
// Fails with std::invalid_argument for another encoding.
HyphenationData parseHyphenationDictionary(const QByteArray& bytes);

// Resource path of the Russian dictionary compiled into the program, and of its licence beside
// it.
inline constexpr const char* kRussianDictionaryResource = ":/hyphenation/ru/hyph_ru_RU.dic";
inline constexpr const char* kRussianCopyrightResource = ":/hyphenation/ru/copyright";

// The compiled-in Russian dictionary, parsed; empty (no breaks) when the resource is missing.
HyphenationData russianHyphenationData();
