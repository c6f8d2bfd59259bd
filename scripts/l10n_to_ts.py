#!/usr/bin/env python3
"""Converts the message catalogue of a commit whose src/l10n holds the wordings in C++
(L10N_MESSAGE(name, en, de, ru, zh) and the plural methods of AppLocalizations) into Qt's
id-based translation files, and writes the table of what that catalogue gave, which the
l10n test compares the new catalogue with.

    python3 scripts/l10n_to_ts.py --from 3afeb68          # writes the files
    python3 scripts/l10n_to_ts.py --from 3afeb68 --check  # compares them with the tree

It compiles a small program against that commit's src/l10n (g++ and Qt6Core through
pkg-config), which prints every wording, the plural forms and sample texts; the files are
made from what it prints.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LANGUAGES = ["de", "en", "ru", "zh"]
TS_LANGUAGE = {"de": "de", "en": "en", "ru": "ru", "zh": "zh_CN"}
TS_DIR = os.path.join(ROOT, "src", "l10n", "translations")
TABLE = os.path.join(ROOT, "tests", "l10n", "catalogue_before.json")
PLURALS = ["fmtReadDaysAgo", "fmtBooksCount", "booksAcc", "filesAcc", "placeWhereHint",
           "addReading"]
# Counts of each plural category in Qt's order of numerus forms for the language.
FORM_COUNTS = {"de": [1, 2], "en": [1, 2], "ru": [1, 2, 5], "zh": [2]}
SAMPLE_COUNTS = [0, 1, 2, 3, 4, 5, 11, 12, 14, 21, 22, 25, 101, 104, 111, 112, 1000001,
                 10000000001]

DUMP = r'''
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>
#include <vector>

#include "l10n/app_localizations.h"
#include "l10n/message.h"

namespace {
const Language kLanguages[] = {Language::de, Language::en, Language::ru, Language::zh};
const char* kNames[] = {"de", "en", "ru", "zh"};

using Values = std::vector<std::pair<QByteArray, QString>>;

QString formatWith(const AppLocalizations& l, const l10n::Message& m, const Values& v) {
    auto k = [&](size_t i) { return v[i].first.constData(); };
    switch (v.size()) {
        case 0: return l.text(m);
        case 1: return l.format(m, {{k(0), v[0].second}});
        case 2: return l.format(m, {{k(0), v[0].second}, {k(1), v[1].second}});
        case 3: return l.format(m, {{k(0), v[0].second}, {k(1), v[1].second}, {k(2), v[2].second}});
        case 4: return l.format(m, {{k(0), v[0].second}, {k(1), v[1].second}, {k(2), v[2].second},
                                    {k(3), v[3].second}});
        case 5: return l.format(m, {{k(0), v[0].second}, {k(1), v[1].second}, {k(2), v[2].second},
                                    {k(3), v[3].second}, {k(4), v[4].second}});
    }
    std::fprintf(stderr, "too many placeholders in %s\n", m.id);
    std::exit(1);
}

QString plural(const AppLocalizations& l, const QString& id, long long n) {
    if (id == "fmtReadDaysAgo") return l.fmtReadDaysAgo(n);
    if (id == "fmtBooksCount") return l.fmtBooksCount(n);
    if (id == "booksAcc") return l.booksAcc(n);
    if (id == "filesAcc") return l.filesAcc(n);
    if (id == "placeWhereHint") return l.placeWhereHint(n);
    if (id == "addReading") return l.addReading(n);
    std::fprintf(stderr, "no plural %s\n", qPrintable(id));
    std::exit(1);
}
}  // namespace

int main(int argc, char** argv) {
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
    QJsonArray messages;
    for (const l10n::Message* m : l10n::allMessages()) {
        QJsonObject o;
        o["id"] = QString::fromLatin1(m->id);
        const char* raw[] = {m->de, m->en, m->ru, m->zh};
        QJsonObject wordings;
        for (int i = 0; i < 4; ++i) wordings[kNames[i]] = QString::fromUtf8(raw[i]);
        o["wordings"] = wordings;
        Values values;
        QJsonObject sample;
        auto it = re.globalMatch(QString::fromUtf8(m->en));
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            bool seen = false;
            for (const auto& v : values) seen = seen || v.first == name.toUtf8();
            if (seen) continue;
            values.emplace_back(name.toUtf8(), QStringLiteral("<") + name + QStringLiteral(">"));
            sample[name] = values.back().second;
        }
        o["values"] = sample;
        QJsonObject texts;
        for (int i = 0; i < 4; ++i)
            texts[kNames[i]] = formatWith(catalogueFor(kLanguages[i]), *m, values);
        o["texts"] = texts;
        messages.append(o);
    }
    QJsonObject plurals;
    for (int a = 1; a < argc; ++a) {
        const QString id = QString::fromLatin1(argv[a]);
        QJsonObject byLanguage;
        for (int i = 0; i < 4; ++i) {
            const AppLocalizations& l = catalogueFor(kLanguages[i]);
            QJsonObject samples;
            for (long long n : {SAMPLES}) samples[QString::number(n)] = plural(l, id, n);
            QJsonArray forms;
            for (long long n : FORMS[i]) forms.append(plural(l, id, n));
            byLanguage[kNames[i]] = QJsonObject{{"samples", samples}, {"forms", forms}};
        }
        plurals[id] = byLanguage;
    }
    const QByteArray out =
        QJsonDocument(QJsonObject{{"messages", messages}, {"plurals", plurals}}).toJson();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
'''


def dump(ref):
    with tempfile.TemporaryDirectory() as tmp:
        archive = subprocess.run(["git", "-C", ROOT, "archive", ref, "src/l10n"], check=True,
                                 capture_output=True).stdout
        subprocess.run(["tar", "-x", "-C", tmp], input=archive, check=True)
        forms = "const std::vector<long long> FORMS[] = {%s};" % ", ".join(
            "{%s}" % ", ".join(str(n) for n in FORM_COUNTS[l]) for l in LANGUAGES)
        source = DUMP.replace("{SAMPLES}",
                              "{%s}" % ", ".join("%dLL" % n for n in SAMPLE_COUNTS))
        source = source.replace("int main(", forms + "\n\nint main(")
        with open(os.path.join(tmp, "dump.cpp"), "w", encoding="utf-8") as f:
            f.write(source)
        l10n = os.path.join(tmp, "src", "l10n")
        sources = [os.path.join(l10n, n) for n in sorted(os.listdir(l10n))
                   if n.endswith("_messages.cpp") or n in ("message.cpp", "app_localizations.cpp")]
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Core"], check=True,
                               capture_output=True, text=True).stdout.split()
        program = os.path.join(tmp, "dump")
        subprocess.run(["g++", "-std=c++20", "-fPIC", "-O0", "-I", os.path.join(tmp, "src"),
                        os.path.join(tmp, "dump.cpp")] + sources + flags + ["-o", program],
                       check=True)
        out = subprocess.run([program] + PLURALS, check=True, capture_output=True).stdout
        return json.loads(out.decode("utf-8")), message_files(l10n)


def message_files(l10n):
    """Message id -> the *_messages file that defined it, for the order of the files."""
    files = {}
    for name in sorted(os.listdir(l10n)):
        if not name.endswith("_messages.cpp"):
            continue
        with open(os.path.join(l10n, name), encoding="utf-8") as f:
            for m in re.finditer(r"L10N_MESSAGE\(\s*(\w+)\s*,", f.read()):
                files[m.group(1)] = name[: -len(".cpp")]
    return files


def protect(text):
    out = []
    for c in text:
        if c == "&":
            out.append("&amp;")
        elif c == "<":
            out.append("&lt;")
        elif c == ">":
            out.append("&gt;")
        elif c == '"':
            out.append("&quot;")
        elif c == "'":
            out.append("&apos;")
        elif ord(c) < 0x20 and c not in "\n\t":
            out.append("&#x%x;" % ord(c))
        else:
            out.append(c)
    return "".join(out)


def with_count_marker(text, count, where):
    digits = str(count)
    if text.count(digits) != 1:
        sys.exit("%s: the count %d is not found exactly once in %r" % (where, count, text))
    return text.replace(digits, "%n")


def ts_file(language, data, files):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             '<TS version="2.1" language="%s" sourcelanguage="en">' % TS_LANGUAGE[language],
             "<context>", "    <name></name>"]
    order = {}
    for m in data["messages"]:
        order.setdefault(files.get(m["id"], ""), []).append(m)
    for area in sorted(order):
        for m in order[area]:
            lines.append('    <message id="%s">' % m["id"])
            lines.append("        <extracomment>l10n/%s.h</extracomment>" % protect(area))
            lines.append("        <source>%s</source>" % protect(m["wordings"]["en"]))
            lines.append("        <translation>%s</translation>" %
                         protect(m["wordings"][language]))
            lines.append("    </message>")
    for pid in PLURALS:
        p = data["plurals"][pid]
        english = [with_count_marker(t, n, pid) for t, n in zip(p["en"]["forms"],
                                                                FORM_COUNTS["en"])]
        forms = [with_count_marker(t, n, pid) for t, n in zip(p[language]["forms"],
                                                              FORM_COUNTS[language])]
        lines.append('    <message id="%s" numerus="yes">' % pid)
        lines.append("        <extracomment>AppLocalizations::%s</extracomment>" % pid)
        lines.append("        <source>%s</source>" % protect(english[-1]))
        lines.append("        <translation>")
        for f in forms:
            lines.append("            <numerusform>%s</numerusform>" % protect(f))
        lines.append("        </translation>")
        lines.append("    </message>")
    lines += ["</context>", "</TS>", ""]
    return "\n".join(lines)


def table(data):
    texts = [{"id": m["id"], "values": m["values"], "texts": m["texts"]}
             for m in data["messages"]]
    plurals = [{"id": pid, "count": int(n),
                "texts": {l: data["plurals"][pid][l]["samples"][n] for l in LANGUAGES}}
               for pid in PLURALS for n in (str(c) for c in SAMPLE_COUNTS)]
    return json.dumps({"messages": texts, "plurals": plurals}, ensure_ascii=False,
                      indent=1, sort_keys=True) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--from", dest="ref", required=True,
                        help="the commit whose C++ catalogue is converted")
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in the tree instead of writing them")
    args = parser.parse_args()
    data, files = dump(args.ref)
    wanted = {os.path.join(TS_DIR, "lunoka_%s.ts" % l): ts_file(l, data, files)
              for l in LANGUAGES}
    wanted[TABLE] = table(data)
    differing = []
    for path, text in wanted.items():
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except FileNotFoundError:
                same = False
            if not same:
                differing.append(os.path.relpath(path, ROOT))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if differing:
        sys.exit("differ from the conversion: " + ", ".join(differing))
    print("%d messages and %d plural messages, %s" %
          (len(data["messages"]), len(PLURALS), "checked" if args.check else "written"))


if __name__ == "__main__":
    main()
