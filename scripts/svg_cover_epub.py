#!/usr/bin/env python3
"""Writes a small EPUB 3 whose cover is an SVG picture, for the Windows program's run under wine.

The cover (`cover.svg`, the manifest's cover image and the first page) is a dark blue page
with an orange disc and a green band, so a screenshot shows at a glance whether it was drawn.
Usage: scripts/svg_cover_epub.py OUT.epub
"""
import sys
import zipfile

TITLE = "The Lighthouse Keeper"
AUTHOR = "Mira Ostrova"

COVER = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="600" height="900" viewBox="0 0 600 900">
  <rect x="0" y="0" width="600" height="900" fill="#1b2a6b"/>
  <circle cx="300" cy="330" r="190" fill="#f28c28"/>
  <rect x="0" y="640" width="600" height="120" fill="#2e9e5b"/>
  <text x="300" y="840" font-family="sans-serif" font-size="56" fill="#ffffff"
        text-anchor="middle">SVG</text>
</svg>
"""

CONTAINER = """<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles>
    <rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/>
  </rootfiles>
</container>
"""

OPF = f"""<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="id">urn:uuid:5f0c7d1e-2a51-4c8e-9a43-0d6f1b2c3e4f</dc:identifier>
    <dc:title>{TITLE}</dc:title>
    <dc:creator>{AUTHOR}</dc:creator>
    <dc:language>en</dc:language>
    <meta property="dcterms:modified">2024-01-01T00:00:00Z</meta>
    <meta name="cover" content="cover-image"/>
  </metadata>
  <manifest>
    <item id="cover-image" href="cover.svg" media-type="image/svg+xml" properties="cover-image"/>
    <item id="cover" href="cover.xhtml" media-type="application/xhtml+xml"/>
    <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
    <item id="chapter" href="chapter.xhtml" media-type="application/xhtml+xml"/>
  </manifest>
  <spine>
    <itemref idref="cover"/>
    <itemref idref="chapter"/>
  </spine>
</package>
"""

COVER_PAGE = f"""<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<head><title>{TITLE}</title></head>
<body epub:type="cover"><img src="cover.svg" alt="{TITLE}"/></body>
</html>
"""

NAV = f"""<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<head><title>{TITLE}</title></head>
<body><nav epub:type="toc"><ol>
  <li><a href="cover.xhtml">Cover</a></li>
  <li><a href="chapter.xhtml">The Light</a></li>
</ol></nav></body>
</html>
"""

PARAGRAPH = ("Every evening the keeper climbed the hundred and twelve steps, trimmed the wick "
             "and watched the lamp throw its slow circle over the grey water. ")

CHAPTER = f"""<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml">
<head><title>The Light</title></head>
<body><h1>The Light</h1>
{"".join(f"<p>{PARAGRAPH * 3}</p>" for _ in range(12))}
</body>
</html>
"""


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: svg_cover_epub.py OUT.epub")
    with zipfile.ZipFile(sys.argv[1], "w") as book:
        # The mimetype first and stored, as EPUB wants it.
        book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip",
                      compress_type=zipfile.ZIP_STORED)
        for name, text in (("META-INF/container.xml", CONTAINER), ("OEBPS/content.opf", OPF),
                           ("OEBPS/cover.svg", COVER), ("OEBPS/cover.xhtml", COVER_PAGE),
                           ("OEBPS/nav.xhtml", NAV), ("OEBPS/chapter.xhtml", CHAPTER)):
            book.writestr(name, text, compress_type=zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    main()
