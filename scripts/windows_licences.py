#!/usr/bin/env python3
"""The licences of the Windows folder: OUT/LICENSES/ with every text that the libraries in the
folder require, one file per text, and OUT/NOTICE.txt naming each library, its version, its
licence, its copyright and its files. The texts come from the Debian source packages the
libraries were built from, as scripts/windows_deps.sh and windows_pdf_deps.sh fetched and checked
them into SOURCES (their tarballs are read, nothing is unpacked), from Debian's copyright files
of the host packages whose files the folder carries (the compiler's run time, the Russian
hyphenation patterns; /usr/share/doc/<package>/copyright is the source package's
debian/copyright) and from the project's own font licences. Every copyright line of the notice
is checked against the package's own texts.

The source packages come from the prefixes' build records (BUILD_TXT: name=version lines, and
"fonts-urw-base35 VERSION" of the PDF prefix); a package of this list that is missing there,
or whose files are missing, fails the script. Its last lines, after "sources:", are the folders
of SOURCES that the folder was built from, for the source bundle.
Usage: windows_licences.py [--no-pdf] OUT SOURCES PROJECT BUILD_TXT...
  (--no-pdf: a folder built without the PDF library, so without MuPDF and what it needs)
"""
import json
import os
import re
import subprocess
import sys
import tarfile

# Qt's bundled code that the Windows build compiles in (by the Id of its qt_attribution.json):
# Core, Gui (FreeType, HarfBuzz, PDF writer, Markdown), Network (the public suffix list),
# the image plugins. Left out: Android, macOS, X11, Wasm, Vulkan, OpenGL (off), D-Bus, Test,
# forkfd (Unix), pixman (ARM NEON only).
QT_BUNDLED = [
    "zlib", "libpng", "libjpeg", "freetype", "freetype-zlib", "freetype-bdf", "freetype-pcf",
    "grayraster", "harfbuzz-ng", "pcre2", "pcre2-sljit", "doubleconversion", "md4c", "tinycbor",
    "easing", "blake2", "md4", "md5", "sha1", "sha3_endian", "sha3_keccak", "rfc6234", "siphash",
    "unicode-character-database", "unicode-cldr", "icc-sRGB-color-profile", "aglfn",
    "smooth-scaling-algorithm", "xserverhelper", "webgradients", "libpsl", "psl",
]


def package(name, library, licence, copyright, files, what="", credit=""):
    return {"name": name, "library": library, "licence": licence, "copyright": copyright,
            "files": files, "what": what, "credit": credit}


# What the folder holds, by source package: the library's name, its licence, its copyright
# lines (as the package states them), the licence files (paths in the source tree; "debian/"
# ones come from the Debian tarball) and a credit its licence asks for.
# The PDF library's packages (scripts/windows_pdf_deps.sh).
PDF_PACKAGES = {"mupdf", "jbig2dec", "openjpeg2", "libjpeg-turbo", "freetype", "harfbuzz",
                "fonts-urw-base35"}

PACKAGES = [
    package("qt6-base", "Qt", "GNU LGPL 3 (LGPL-3.0-only)",
            ["2016-2022 The Qt Company Ltd."],
            ["LICENSES/LGPL-3.0-only.txt", "LICENSES/GPL-3.0-only.txt", "debian/copyright"],
            "Core, Gui, Widgets, Concurrent, Network, the windows platform plugin, the GIF, ICO "
            "and JPEG image plugins"),
    package("qt6-imageformats", "Qt Image Formats", "GNU LGPL 3 (LGPL-3.0-only)",
            ["2016-2021 The Qt Company Ltd."],
            ["LICENSES/LGPL-3.0-only.txt", "debian/copyright"], "the WebP image plugin"),
    package("qcoro", "QCoro", "MIT", ["Copyright (c) 2022 Daniel Vrátil <dvratil@kde.org>"],
            ["LICENSE", "debian/copyright"]),
    package("sqlite3", "SQLite", "public domain",
            ["The author disclaims copyright to this source code."],
            ["LICENSE.md", "debian/copyright"]),
    package("libzip", "libzip", "BSD 3-clause",
            ["Copyright (C) 1999-2020 Dieter Baron and Thomas Klausner"],
            ["LICENSE", "debian/copyright"]),
    package("zlib", "zlib", "zlib licence", ["(C) 1995-2022 Jean-loup Gailly and Mark Adler"],
            ["LICENSE", "debian/copyright"]),
    package("pugixml", "pugixml", "MIT", ["Copyright (c) 2006-2022 Arseny Kapoulkine"],
            ["LICENSE.md", "debian/copyright"]),
    package("nlohmann-json3", "JSON for Modern C++ (nlohmann-json)", "MIT",
            ["Copyright (c) 2013-2022 Niels Lohmann"], ["LICENSE.MIT", "debian/copyright"],
            "headers, compiled into the program"),
    package("mupdf", "MuPDF", "GNU AGPL 3 or later",
            ["MuPDF is Copyright (c) 2006-2022 Artifex Software, Inc."],
            ["COPYING", "README", "debian/copyright"], "linked into the program"),
    package("jbig2dec", "jbig2dec", "GNU AGPL 3 or later", ["2001-2020, Artifex Software, Inc."],
            ["LICENSE", "COPYING", "debian/copyright"], "linked into the program"),
    package("openjpeg2", "OpenJPEG", "BSD 2-clause",
            ["Copyright (c) 2002-2014, Universite catholique de Louvain (UCL), Belgium",
             "Copyright (c) 2002-2014, Professor Benoit Macq"],
            ["LICENSE", "debian/copyright"], "linked into the program"),
    package("libjpeg-turbo", "libjpeg-turbo", "IJG licence, BSD 3-clause and zlib licences",
            ["Copyright (C)2009-2023 D. R. Commander"],
            ["LICENSE.md", "README.ijg", "debian/copyright"],
            "linked into the program"),
    package("freetype", "FreeType", "FreeType License (FTL)",
            ["1996-2022 David Turner, Robert Wilhelm and Werner Lemberg"],
            ["LICENSE.TXT", "docs/FTL.TXT", "debian/copyright"], "linked into the program",
            "Portions of this software are copyright © 2022 The FreeType Project "
            "(www.freetype.org). All rights reserved."),
    package("harfbuzz", "HarfBuzz", "MIT (\"Old MIT\")",
            ["Copyright © 2010,2011,2012,2013,2014,2015,2016,2017,2018,2019,2020 Google, Inc."],
            ["COPYING", "debian/copyright"], "linked into the program"),
    package("fonts-urw-base35", "URW base 35 fonts", "GNU AGPL 3 with a font exception",
            ["2015 URW Software", "2013, 2014 (URW)++ Design & Development"],
            ["COPYING", "LICENSE", "debian/copyright"],
            "MuPDF's built-in PDF fonts, compiled into the program"),
]

# Debian's copyright files of host packages whose files the folder carries, with the texts they
# name from /usr/share/common-licenses.
HOST_PACKAGES = [
    {"package": "gcc-mingw-w64-x86-64-posix-runtime",
     "library": "The compiler's run time: libstdc++ and libgcc (GCC)",
     "licence": "GNU GPL 3 with the GCC Runtime Library Exception 3.1",
     "copyright": ["GCC is Copyright (C) 1986, 1987, 1988, 1989, 1990, 1991, 1992, 1993, 1994, "
                   "1995, 1996, 1997, 1998, 1999, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, "
                   "2008, 2009, 2010, 2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019 Free "
                   "Software Foundation, Inc."],
     "what": "libstdc++-6.dll, libgcc_s_seh-1.dll", "common": ["GPL-3"]},
    {"package": "mingw-w64-x86-64-dev", "library": "winpthreads (mingw-w64)",
     "licence": "MIT and BSD-style licences",
     "copyright": ["2011-2016 mingw-w64 project"],
     "what": "libwinpthread-1.dll", "common": []},
    {"package": "hyphen-ru", "library": "Russian hyphenation patterns (ruhyphal)",
     "licence": "LaTeX Project Public License 1.2 or later",
     "copyright": ["1999-2003 Alexander I. Lebedev <swan@scon155.phys.msu.su>"],
     "what": "compiled into the program, unmodified", "common": []},
]

# The project's own fonts (compiled into the program).
PROJECT_FONTS = [
    ("Onest", "assets/fonts/OFL-Onest.txt"),
    ("Commissioner", "assets/fonts/OFL-Commissioner.txt"),
]


def fail(message):
    print(f"windows_licences: {message}", file=sys.stderr)
    sys.exit(1)


def flat(text):
    """For comparing copyright lines: case, blanks and line ends aside."""
    return re.sub(r"\s+", " ", text).strip().lower()


def read_records(paths):
    """name -> version (epoch dropped) from the prefixes' build records."""
    versions = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                m = re.fullmatch(r"([a-z0-9][a-z0-9.+-]*)=([^ ]+)", line)
                if not m:
                    m = re.fullmatch(r"(fonts-urw-base35) ([^ ]+)", line)
                if m:
                    versions[m.group(1)] = m.group(2).split(":", 1)[-1]
    return versions


def tarballs(folder):
    return sorted(os.path.join(folder, f) for f in os.listdir(folder)
                  if re.search(r"\.tar\.(xz|gz|bz2)$", f))


# Files of a source tree worth keeping on the one pass through its tarballs: what may be a
# licence, and Qt's attribution records.
KEPT = re.compile(r"(LICEN[CS]E|COPYING|COPYRIGHT|PATENTS|README|qt_attribution\.json)", re.I)


def read_tree(folder, wanted):
    """The wanted files of a source package and the small ones that KEPT names: path in the
    source tree -> bytes.
    The Debian tarball holds debian/..., the upstream ones a top folder each; each tarball is
    read once."""
    found = {}
    for path in tarballs(folder):
        debian = ".debian.tar." in path
        with tarfile.open(path) as tar:
            for member in tar:
                if not member.isfile() or member.size > 1 << 20:
                    continue
                name = member.name[2:] if member.name.startswith("./") else member.name
                if not debian:
                    name = name.split("/", 1)[1] if "/" in name else name
                if (name in wanted or KEPT.search(os.path.basename(name))) and name not in found:
                    found[name] = tar.extractfile(member).read()
    return found


def qt_attributions(tree):
    """Qt's bundled code that the build compiles in, from its qt_attribution.json records: each
    entry with its licence files (paths in the tree) and its copyright."""
    entries = {}
    for name, data in tree.items():
        if not name.endswith("qt_attribution.json"):
            continue
        records = json.loads(data.decode("utf-8"), strict=False)
        for entry in records if isinstance(records, list) else [records]:
            entry["dir"] = os.path.dirname(name)
            entries[entry.get("Id")] = entry
    chosen = []
    for ident in QT_BUNDLED:
        entry = entries.get(ident)
        if not entry:
            fail(f"Qt's source has no attribution {ident}")
        files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile")
                                               else [])
        # Its record names a copyright file only; the licences lie beside it.
        if ident == "libjpeg":
            files = ["LICENSE", "ijg-license.txt", "zlib-license.txt"]
        entry["files"] = [os.path.normpath(os.path.join(entry["dir"], f)) for f in files]
        for path in entry["files"]:
            if path not in tree:
                fail(f"Qt's {ident} names {path}, which its source lacks")
        if entry.get("CopyrightFile"):
            path = os.path.normpath(os.path.join(entry["dir"], entry["CopyrightFile"]))
            entry["Copyright"] = tree[path].decode("utf-8")
        chosen.append(entry)
    return chosen


def file_name(prefix, path):
    """LICENSES/ file name of a text: the package and its path in one name, as a .txt file."""
    path = re.sub(r"^src/", "", path)
    path = re.sub(r"\.(txt|md)$", "", path, flags=re.I)
    return f"{prefix}-{path.replace('/', '-')}.txt"


def main():
    args = sys.argv[1:]
    with_pdf = not (args and args[0] == "--no-pdf")
    if not with_pdf:
        args = args[1:]
    if len(args) < 4:
        fail("usage: windows_licences.py [--no-pdf] OUT SOURCES PROJECT BUILD_TXT...")
    out, sources, project = args[:3]
    versions = read_records(args[3:])
    licences = os.path.join(out, "LICENSES")
    os.makedirs(licences, exist_ok=True)

    def write(name, data):
        with open(os.path.join(licences, name), "wb") as f:
            f.write(data)
        return f"LICENSES/{name}"

    notice = []
    bundle = []
    for p in PACKAGES:
        name = p["name"]
        if name in PDF_PACKAGES and not with_pdf:
            continue
        if name not in versions:
            fail(f"the prefixes' records name no {name}: its source is unknown")
        folder = os.path.join(sources, f"{name}-{versions[name]}")
        if not os.path.isfile(os.path.join(folder, ".verified")):
            fail(f"no fetched and checked source package of {name} {versions[name]} in {folder}")
        bundle.append(folder)
        tree = read_tree(folder, set(p["files"]))
        found = {f: tree[f] for f in p["files"] if f in tree}
        missing = [f for f in p["files"] if f not in found]
        if missing:
            fail(f"{name} {versions[name]} lacks {', '.join(missing)}")
        own = flat(b"\n".join(found.values()).decode("utf-8", "replace"))
        for line in p["copyright"]:
            if flat(line) not in own:
                fail(f"{name}'s texts do not say \"{line}\"")
        # A credit is asked for with the year left open.
        if p["credit"] and flat(re.sub(r"\d{4}", "<year>", p["credit"])) not in own:
            fail(f"{name}'s texts ask for no credit \"{p['credit']}\"")
        written = [write(file_name(name, f), found[f]) for f in p["files"]]
        upstream = re.sub(r"[+.~](dfsg|ds)\d*$", "", versions[name].rsplit("-", 1)[0])
        lines = [f"{p['library']} {upstream}" + (f": {p['what']}" if p["what"] else ""),
                 f"  Debian source package: {name} {versions[name]}",
                 f"  Licence: {p['licence']}", f"  Copyright: {'; '.join(p['copyright'])}"]
        if p["credit"]:
            lines.append(f"  {p['credit']}")
        lines.append(f"  Texts: {', '.join(written)}")
        if name == "qt6-base":
            lines.append("  Code it bundles:")
            for e in qt_attributions(tree):
                files = [write(file_name(name, f), tree[f]) for f in e["files"]]
                holder = " / ".join(l.strip() for l in e.get("Copyright", "").splitlines() if
                                    l.strip())
                version = f" {e['Version']}" if e.get("Version") and len(e["Version"]) < 20 else ""
                usage = re.sub(r"\s+", " ", e["QtUsage"].split(". ")[0]).strip().rstrip(".")
                lines.append(f"    {e['Name']}{version} ({usage})")
                lines.append(f"      Licence: {e.get('LicenseId') or 'public domain'}")
                if holder:
                    lines.append(f"      Copyright: {holder}")
                if files:
                    lines.append(f"      Texts: {', '.join(files)}")
        if name == "qt6-imageformats":
            webp = ["src/3rdparty/libwebp/COPYING", "src/3rdparty/libwebp/PATENTS"]
            if any(f not in tree for f in webp):
                fail("qt6-imageformats lacks libwebp's COPYING or PATENTS")
            files = [write(file_name(name, f), tree[f]) for f in webp]
            lines += ["  Code it bundles:", "    libwebp 1.2.4 (the WebP plugin)",
                      "      Licence: BSD 3-clause",
                      "      Copyright: Copyright (c) 2010, Google Inc. All rights reserved.",
                      f"      Texts: {', '.join(files)}"]
        notice.append("\n".join(lines))

    for h in HOST_PACKAGES:
        path = f"/usr/share/doc/{h['package']}/copyright"
        if not os.path.isfile(path):
            fail(f"no {path}: is {h['package']} installed?")
        with open(path, "rb") as f:
            data = f.read()
        for line in h["copyright"]:
            if flat(line) not in flat(data.decode("utf-8", "replace")):
                fail(f"{path} does not say \"{line}\"")
        version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", h["package"]],
                                 capture_output=True, text=True, check=True).stdout
        written = [write(f"{h['package']}-copyright.txt", data)]
        for c in h["common"]:
            with open(f"/usr/share/common-licenses/{c}", "rb") as f:
                written.append(write(f"{c}.txt", f.read()))
        notice.append("\n".join([f"{h['library']}: {h['what']}",
                                 f"  Debian package: {h['package']} {version}",
                                 f"  Licence: {h['licence']}",
                                 f"  Copyright: {'; '.join(h['copyright'])}",
                                 f"  Texts: {', '.join(written)}"]))

    fonts = []
    for family, path in PROJECT_FONTS:
        with open(os.path.join(project, path), "rb") as f:
            data = f.read()
        first = next(l for l in data.decode("utf-8").splitlines() if l.startswith("Copyright"))
        fonts.append(f"  {family}: SIL Open Font License 1.1; {first.strip()}; "
                     f"{write(os.path.basename(path), data)}")
    notice.append("The program's own fonts, compiled into it:\n" + "\n".join(fonts))

    copyleft = ("MuPDF, jbig2dec and the URW fonts (GNU AGPL 3) and Qt (GNU LGPL 3) require"
                if with_pdf else "Qt (GNU LGPL 3) requires")
    head = ("[Lunoka]Reader for Windows: the libraries and data in this folder beside the "
            "program's own code,\nwith their licences. Each library was built from the Debian "
            "source package named with it;\nthe licence texts in LICENSES/ are those of that "
            "package.\n\n"
            "The source of this build: LunokaReader-source.tar.xz, which comes with this folder,\n"
            "holds the program's own source at the commit built and every source package below as "
            f"it was\nfetched and checked. {copyleft}\nthat whoever passes this folder on offers "
            "that source with it.\n")
    with open(os.path.join(out, "NOTICE.txt"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write(head + "\n" + "\n\n".join(notice) + "\n")
    print("sources:")
    for folder in bundle:
        print(folder)


if __name__ == "__main__":
    main()
