/*
 * Turns an HTML element tree into a flat list of blocks, with anchors and headings that refer to
 * blocks by index. _walkChildren drives it: _enter acts on an element's start, _addText gathers
 * text as runs in m_pending, and _leave acts on the element's end. A flush makes blocks of the
 * pending runs, using the kinds and lists then open, so the order of flushing and of changing that
 * state matters. The context is borrowed for one addDocument call. Results of separate writers can
 * be joined with append, which shifts the indexes.
 */
#include "formats/html/html_blocks.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/html/html_tree.h"
#include "formats/text_util.h"
#include "formats/toc_builder.h"

namespace {

// What an element does to the block stream. _enter and _leave both switch on it, so a new value
// needs a case in each.
enum class Action : unsigned char {
    inlineOnly,  // children flow within the paragraph around them
    leftOut,     // the element and its content are not written
    heading,
    paragraph,
    blockquote,
    pre,
    br,
    hr,
    image,
    list,
    listItem,
    row,
    cell,
    link,
    quote,  // children between the language's quotation marks
    block,  // flush; children; flush
};

// Separate bits, so that one byte can hold several: bold code would be 1 + 16 = 17.
enum Flag : unsigned char { kNoFlag = 0, kBold = 1, kItalic = 2, kSup = 4, kSub = 8, kCode = 16 };

// The defaults also serve tags missing from the table: their children flow on as plain inline
// content.
struct TagInfo {
    Action action = Action::inlineOnly;
    unsigned char level = 0;  // heading level, or 1 for an ordered list
    unsigned char flag = kNoFlag;
};

using TagTable = std::unordered_map<std::u16string_view, TagInfo, NameHash>;

const TagTable& _tagTable() {
    // Built once, on first use. The keys are views of string literals, which live as long as the
    // program, so nothing is copied for them.
    static const TagTable table = [] {
        TagTable t;
        for (const char16_t* name :
             {u"head", u"script", u"style", u"title", u"nav", u"template", u"noscript"})
            t.emplace(name, TagInfo{Action::leftOut});
        const char16_t* headings[] = {u"h1", u"h2", u"h3", u"h4", u"h5", u"h6"};
        for (int level = 1; level <= 6; ++level)
            t.emplace(headings[level - 1],
                      TagInfo{Action::heading, static_cast<unsigned char>(level)});
        t.emplace(u"p", TagInfo{Action::paragraph});
        t.emplace(u"blockquote", TagInfo{Action::blockquote});
        t.emplace(u"pre", TagInfo{Action::pre});
        t.emplace(u"br", TagInfo{Action::br});
        t.emplace(u"hr", TagInfo{Action::hr});
        t.emplace(u"img", TagInfo{Action::image});
        t.emplace(u"image", TagInfo{Action::image});
        t.emplace(u"ul", TagInfo{Action::list, 0});
        t.emplace(u"ol", TagInfo{Action::list, 1});
        t.emplace(u"li", TagInfo{Action::listItem});
        t.emplace(u"tr", TagInfo{Action::row});
        t.emplace(u"td", TagInfo{Action::cell});
        t.emplace(u"th", TagInfo{Action::cell});
        t.emplace(u"a", TagInfo{Action::link});
        t.emplace(u"q", TagInfo{Action::quote});
        for (const char16_t* name :
             {u"div",     u"section", u"article",    u"aside", u"header", u"footer",
              u"main",    u"figure",  u"figcaption", u"table", u"thead",  u"tbody",
              u"tfoot",   u"caption", u"dl",         u"dt",    u"dd",     u"center",
              u"address", u"details", u"summary",    u"body",  u"html",   u"#root"})
            t.emplace(name, TagInfo{Action::block});
        for (const char16_t* name : {u"b", u"strong"})
            t.emplace(name, TagInfo{Action::inlineOnly, 0, kBold});
        for (const char16_t* name : {u"i", u"em", u"cite", u"dfn", u"var"})
            t.emplace(name, TagInfo{Action::inlineOnly, 0, kItalic});
        t.emplace(u"sup", TagInfo{Action::inlineOnly, 0, kSup});
        t.emplace(u"sub", TagInfo{Action::inlineOnly, 0, kSub});
        for (const char16_t* name : {u"code", u"tt", u"kbd", u"samp"})
            t.emplace(name, TagInfo{Action::inlineOnly, 0, kCode});
        return t;
    }();
    return table;
}

// True when `prop` occurs somewhere in `css` followed by a value that `accepts` takes.
template <typename Accept>
bool _hasDeclaration(const QString& css, QStringView prop, Accept accepts) {
    // A refused value doesn't end the search: in "font-weight:normal;font-weight:700" the second
    // declaration is accepted. The predicate gets all the text after the colon, so it must test
    // just the beginning.
    for (qsizetype at = css.indexOf(prop); at >= 0; at = css.indexOf(prop, at + 1)) {
        if (accepts(QStringView(css).mid(at + prop.size()))) return true;
    }
    return false;
}

bool _isBoldWeight(QStringView v) {
    if (v.startsWith(u"bold")) return true;  // bold and bolder
    // Takes 600, 700, 800 and 900; 500 and 650 are not bold.
    return v.size() >= 3 && v[0] >= u'6' && v[0] <= u'9' && v[1] == u'0' && v[2] == u'0';
}

bool _isItalicStyle(QStringView v) { return v.startsWith(u"italic") || v.startsWith(u"oblique"); }

// Space, tab, CR, LF and FF, by a bit mask over the code points 0..32.
inline bool _isCollapsible(char16_t c) { return c <= 32 && ((0x100003600ull >> c) & 1u); }

// Every run of characters for which `isRunChar` holds replaced by one space; written without
// branches on the character, as spaces and letters alternate unpredictably.
template <typename IsRunChar>
QString _collapseRuns(const QString& text, IsRunChar isRunChar) {
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype len = 0;
    bool inRun = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        const bool run = isRunChar(c);
        d[len] = run ? u' ' : c;
        // A further space of a run is written but not counted, so the next character overwrites
        // it. For "a \nb" the length goes 1, 2, 2, 3 and the result is "a b".
        len += !(run && inRun);
        inRun = run;
    }
    out.truncate(len);
    return out;
}

// Whether the text holds a tab, CR, LF or FF, or two spaces in a row: eight units at a time
// where the processor has SSE2, then two passes without branches on the characters.
bool _needsCollapse(const char16_t* s, qsizetype n) {
#if defined(__SSE2__)
    // A step reads eight units and the right neighbour of the last, nine in all.
    if (n >= 9) {
        const __m128i tab = _mm_set1_epi16('\t');
        const __m128i lf = _mm_set1_epi16('\n');
        const __m128i ff = _mm_set1_epi16('\f');
        const __m128i cr = _mm_set1_epi16('\r');
        const __m128i space = _mm_set1_epi16(' ');
        qsizetype i = 0;
        // Units i..i+7 and their right neighbours i+1..i+8.
        for (; i + 9 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
            const __m128i control =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(v, lf)),
                             _mm_or_si128(_mm_cmpeq_epi16(v, ff), _mm_cmpeq_epi16(v, cr)));
            const __m128i pair =
                _mm_and_si128(_mm_cmpeq_epi16(v, space), _mm_cmpeq_epi16(w, space));
            if (_mm_movemask_epi8(_mm_or_si128(control, pair)) != 0) return true;
        }
        // The rest starts at a unit so far seen just as a neighbour. With 20 units, steps at 0 and
        // 8 leave i at 16 and four units for the loops below.
        s += i;
        n -= i;
    }
#endif
    unsigned found = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        found |= unsigned(c == u'\t') | unsigned(c == u'\n') | unsigned(c == u'\f') |
                 unsigned(c == u'\r');
    }
    // Stops one short of the end, as each unit is compared with its neighbour; the bound i + 1 < n
    // also holds for an empty rest.
    for (qsizetype i = 0; i + 1 < n; ++i)
        found |= unsigned(s[i] == u' ') & unsigned(s[i + 1] == u' ');
    return found != 0;
}

// Every run of space, tab, CR, LF and FF as one space. Text of nothing else (the white space
// that indents markup, met between most elements) is that one space, shared.
QString _collapseMarkupSpace(const QString& text) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    // all_of is true for an empty range, so without the first test empty text would turn into a
    // space.
    if (!text.isEmpty() && std::all_of(s, s + text.size(), _isCollapsible))
        return QStringLiteral(" ");
    if (!_needsCollapse(s, text.size())) return text;
    return _collapseRuns(text, [](char16_t c) { return _isCollapsible(c); });
}

bool _endsWithSpaceOrBreak(const QString& text) {
    return text.endsWith(u' ') || text.endsWith(u'\n');
}

// A run with default style: list markers and cell separators take no bold, italic or link from the
// elements around them.
Inline _markerRun(QString text) { return Inline{std::move(text)}; }

// The quotation marks a q element gets: by its language, “ ” when the language is unknown.
enum class Quotes : unsigned char { english, german, russian };

struct QuoteMarks {
    QChar open;
    QChar close;
};

QuoteMarks _quoteMarks(Quotes quotes) {
    switch (quotes) {
        case Quotes::german:
            return {u'\u201E', u'\u201C'};
        case Quotes::russian:
            return {u'\u00AB', u'\u00BB'};
        // English leaves the switch and gets the marks returned below it.
        case Quotes::english:
            break;
    }
    return {u'\u201C', u'\u201D'};
}

bool _endsWithOpeningQuote(const QString& text) {
    if (text.isEmpty()) return false;
    const char16_t last = text.back().unicode();
    return last == u'\u201C' || last == u'\u201E' || last == u'\u00AB' || last == u'\u2018' ||
           last == u'\u201A' || last == u'\u2039' || last == u'"';
}

// By the primary subtag of a language tag ("de", "de-AT", "ru_RU"), in any letter case.
Quotes _quotesFor(const QString& language) {
    // "de-AT" and "ru_RU" stop at the first character that is no letter, giving "de" and "ru". An
    // empty tag, or a longer code such as "deu", gives the English marks.
    const QString tag = trimText(language);
    qsizetype end = 0;
    while (end < tag.size() && tag[end].isLetter()) ++end;
    const QStringView primary = QStringView(tag).left(end);
    if (primary.compare(u"de", Qt::CaseInsensitive) == 0) return Quotes::german;
    if (primary.compare(u"ru", Qt::CaseInsensitive) == 0) return Quotes::russian;
    return Quotes::english;
}

// Whether the joined text of the runs is not empty once trimmed.
bool _hasVisibleText(const QList<Inline>& runs) {
    for (const Inline& run : runs) {
        for (const QChar ch : run.text) {
            if (!isTrimSpace(ch.unicode())) return true;
        }
    }
    return false;
}

// At least one picture, and no text but white space beside the pictures.
bool onlyPictures(const QList<Inline>& runs) {
    bool picture = false;
    for (const Inline& run : runs) {
        // A picture run is recognised before its text is looked at, so what that text holds
        // doesn't count against it.
        if (run.image) {
            picture = true;
            continue;
        }
        for (const QChar ch : run.text)
            if (!isTrimSpace(ch.unicode())) return false;
    }
    return picture;
}

}  // namespace

// The style carried down the tree: the flags and link of a run (whose own text is not used) and
// the quotes of the language; flags are only ever turned on.
struct HtmlBlockWriter::Style : Inline {
    Quotes quotes = Quotes::english;

    // Works on a copy, so an element's style reaches its descendants but not its siblings.
    Style withElement(const HNode& element, const TagInfo& info) const {
        Style s = *this;
        s.bold = s.bold || (info.flag & kBold);
        s.italic = s.italic || (info.flag & kItalic);
        s.sup = s.sup || (info.flag & kSup);
        s.sub = s.sub || (info.flag & kSub);
        s.code = s.code || (info.flag & kCode);
        const QString* css = element.attr(u"style");
        if (css && !css->isEmpty()) {
            // Lower case and no spaces, so that "Font-Weight: Bold" matches the search for
            // "font-weight:" followed by "bold".
            const QString flat = css->toLower().remove(u' ');
            if (_hasDeclaration(flat, u"font-weight:", _isBoldWeight)) s.bold = true;
            if (_hasDeclaration(flat, u"font-style:", _isItalicStyle)) s.italic = true;
        }
        // lang wins over xml:lang. With neither, the quotes of the surrounding element stay.
        const QString* lang = element.attr(u"lang");
        if (!lang) lang = element.attr(u"xml:lang");
        if (lang) s.quotes = _quotesFor(*lang);
        return s;
    }

    Inline run(QString text) const {
        // Copies just the Inline part of the style: flags and link go into the run, the quotes
        // stay behind.
        Inline out = *this;
        out.text = std::move(text);
        return out;
    }
};

// One element being walked: its children are visited one by one, then `_leave` ends it.
struct HtmlBlockWriter::Frame {
    const HNode* node = nullptr;
    const HNode* next = nullptr;  // the next child to visit
    Style style;                  // the style inside the element
    TagInfo info;
    // Tells _leave whether this element added an entry to m_kinds, so that it removes no other
    // element's entry.
    bool pushedKind = false;
    bool quoteMarks = false;  // a q element: whether it got its opening mark
};

HtmlBlockWriter::HtmlBlockWriter() = default;
HtmlBlockWriter::~HtmlBlockWriter() = default;

void HtmlBlockWriter::addDocument(const HNode& root, const HtmlContext& ctx) {
    m_ctx = &ctx;
    m_pending.clear();
    m_loneMarker = false;
    m_marker = 0;
    // The bare path leads to the first block this document will write. If the path was added
    // before, its earlier place stays.
    if (!m_anchors.contains(ctx.path)) m_anchors.insert(ctx.path, int(m_blocks.size()));
    try {
        _walkChildren(root, _startStyle(ctx));
        // Text after the last block element has no end tag to flush it.
        _flushParagraph();
    } catch (...) {
        // Leave the writer usable for the next document.
        m_pending.clear();
        m_loneMarker = false;
        m_marker = 0;
        // An exception skips the _leave calls of the open elements, so what they pushed must be
        // undone here. Blocks already written stay.
        m_kinds = {ParaKind::normal};
        m_lists.clear();
        m_preDepth = 0;
        m_ctx = nullptr;
        throw;
    }
    m_ctx = nullptr;
}

void HtmlBlockWriter::addDocument(HtmlTree& tree, const HtmlContext& ctx) {
    // While this is set, _walkChildren gets text through the tree's takeText. It is cleared on
    // both ways out, so that a later call with a plain node doesn't use this tree.
    m_taking = &tree;
    try {
        addDocument(tree.root(), ctx);
    } catch (...) {
        m_taking = nullptr;
        throw;
    }
    m_taking = nullptr;
}

QList<BlockPtr> HtmlBlockWriter::convertFragment(const HNode& node, const HtmlContext& ctx) {
    // A writer of its own keeps the fragment apart from the running document: its pending text,
    // lists and kinds start fresh, and its anchors and headings are dropped with it.
    HtmlBlockWriter writer;
    writer.m_ctx = &ctx;
    writer._walkChildren(node, _startStyle(ctx));
    writer._flushParagraph();
    return writer.m_blocks;
}

void HtmlBlockWriter::append(const HtmlBlockWriter& other) {
    // Blocks are shared, so the copy of what is appended costs the lists alone.
    HtmlBlockWriter copy;
    // Finished results only: runs still pending in the other writer are not carried over.
    copy.m_blocks = other.m_blocks;
    copy.m_anchors = other.m_anchors;
    copy.m_headings = other.m_headings;
    append(std::move(copy));
}

void HtmlBlockWriter::append(HtmlBlockWriter&& other) {
    // Must be taken before the blocks are joined. With 10 blocks here, the other writer's anchor
    // at 3 becomes 13, and its headings move likewise.
    const int offset = int(m_blocks.size());
    if (m_blocks.isEmpty())
        m_blocks = std::move(other.m_blocks);
    else
        m_blocks.append(std::move(other.m_blocks));
    for (auto it = other.m_anchors.cbegin(); it != other.m_anchors.cend(); ++it) {
        // An anchor known to both writers keeps its place in this one.
        if (!m_anchors.contains(it.key())) m_anchors.insert(it.key(), it.value() + offset);
    }
    for (HtmlHeading& heading : other.m_headings) {
        heading.blockIndex += offset;
        m_headings.append(std::move(heading));
    }
    // A moved-from container has no promised content, so the other writer is emptied explicitly.
    other.m_blocks = {};
    other.m_anchors = {};
    other.m_headings = {};
}

HtmlBlockWriter::Style HtmlBlockWriter::_startStyle(const HtmlContext& ctx) {
    Style style;
    style.quotes = _quotesFor(ctx.language);
    return style;
}

// Walks with a stack of frames instead of recursion, so markup of any depth (tag soup whose
// elements are never closed nests one level per paragraph) is written in bounded stack.
void HtmlBlockWriter::_walkChildren(const HNode& node, const Style& style) {
    std::vector<Frame> frames;
    // The starting node is not entered: its own tag, attributes and id have no effect, just its
    // children count.
    frames.push_back(Frame{&node, node.firstChild(), style, TagInfo{}, false});
    while (!frames.empty()) {
        Frame& top = frames.back();
        const HNode* child = top.next;
        if (!child) {
            // Moved out before the pop, because _leave still needs the frame and pop_back destroys
            // the original.
            const Frame done = std::move(top);
            frames.pop_back();
            if (frames.size() > 0) _leave(done);  // the walked node itself has no end
            continue;
        }
        // Has to happen before the child is handled: push_back below may move the frames in
        // memory, after which `top` is no longer valid.
        top.next = child->nextSibling();
        if (child->isText()) {
            _addText(m_taking ? m_taking->takeText(*child) : child->text(), top.style);
            continue;
        }
        Frame inner;
        // False means that the child is finished: its children are not visited and _leave is not
        // called. _enter must therefore not push a kind or a list before returning false.
        if (_enter(*child, top.style, inner)) frames.push_back(std::move(inner));
    }
}

bool HtmlBlockWriter::_enter(const HNode& node, const Style& style, Frame& frame) {
    const TagTable& table = _tagTable();
    const QString& tag = node.tag();
    // Looks the tag up through a view, without building a string. The match is exact, and the
    // table's names are in lower case.
    const auto found =
        table.find(std::u16string_view(QStringView(tag).utf16(), size_t(tag.size())));
    const TagInfo info = found == table.end() ? TagInfo{} : found->second;
    // The three refusals come before _markAnchor, so an element that is left out gives no anchor,
    // and neither does anything inside it.
    if (info.action == Action::leftOut) return false;
    if (node.hasAttr(u"hidden")) return false;
    if (m_ctx->skip && m_ctx->skip(node)) return false;
    _markAnchor(node);
    frame.node = &node;
    frame.next = node.firstChild();
    frame.style = style.withElement(node, info);
    frame.info = info;
    Style& inner = frame.style;

    switch (info.action) {
        case Action::heading:
        case Action::row:
            _flushParagraph();
            break;
        case Action::paragraph:
            // In "<li><p>text</p></li>" the marker is pending at this point; keeping it lets the
            // text join it in one paragraph.
            _flushParagraph(true);
            // A substring test: any class value that contains "epigraph" counts.
            if (node.attrOr(u"class").contains(u"epigraph")) {
                m_kinds.append(ParaKind::epigraph);
                frame.pushedKind = true;
            }
            break;
        case Action::blockquote:
            _flushParagraph();
            // Pushed after the flush, so that the text before the quotation keeps its own kind.
            m_kinds.append(ParaKind::cite);
            frame.pushedKind = true;
            break;
        case Action::pre:
            _flushParagraph();
            ++m_preDepth;
            inner.code = true;
            break;
        case Action::br:
            // A break with nothing before it is dropped, so a paragraph never starts with an empty
            // line.
            if (!m_pending.isEmpty()) {
                Inline lineBreak{QStringLiteral("\n")};
                lineBreak.bold = inner.bold;
                lineBreak.italic = inner.italic;
                _append(std::move(lineBreak));
            }
            return false;
        case Action::hr:
            _flushParagraph();
            m_blocks.append(makeBreak());
            return false;
        case Action::image: {
            // The first attribute present is used, even if its value is empty; the later ones are
            // tried only when the earlier are absent.
            const QString* src = node.attr(u"src");
            if (!src) src = node.attr(u"xlink:href");
            if (!src) src = node.attr(u"href");
            std::optional<QString> key;
            if (src && m_ctx->resolveImage) key = m_ctx->resolveImage(*src);
            // A picture for the line joins the pending runs in the style around it. Any other
            // picture ends the paragraph, even when no key was found for it.
            if (key && m_ctx->inlinePicture && m_ctx->inlinePicture(*key)) {
                _append(pictureRun(*key, inner.run(QString())));
                return false;
            }
            _flushParagraph();
            if (key) m_blocks.append(makeImage(*key));
            return false;
        }
        case Action::list:
            _flushParagraph();
            // Each open list has an entry: the next number for an ordered list, none for a
            // bulleted one. A nested list counts by itself, and the outer one then goes on where
            // it stopped.
            m_lists.append(info.level ? std::optional<int>(1) : std::nullopt);
            break;
        case Action::listItem:
            _flushParagraph();
            if (!m_lists.isEmpty() && m_lists.last()) {
                const int number = *m_lists.last();
                // Appended directly and not through _append, which would clear the lone-marker
                // state at once.
                m_pending.append(_markerRun(QString::number(number) + QStringLiteral(". ")));
                m_lists.last() = number + 1;
            } else {
                m_pending.append(_markerRun(QStringLiteral("\u2022 ")));
            }
            // The length includes the dot and the space: 4 for "12. ", 2 for a bullet.
            m_marker = int(m_pending.last().text.size());
            m_loneMarker = true;
            break;
        case Action::cell:
            // The separator goes before every cell but the first in a row, as entering the row has
            // emptied the pending runs.
            if (!m_pending.isEmpty()) _append(_markerRun(QStringLiteral(" | ")));
            break;
        case Action::link: {
            const QString* href = node.attr(u"href");
            // Without a resolver or a target the element adds no link, and its text keeps the link
            // of an outer element, if there is one.
            if (href && m_ctx->resolveLink) {
                if (std::optional<QString> target = m_ctx->resolveLink(*href))
                    inner.link = std::move(target);
            }
            break;
        }
        case Action::quote:
            // A quotation the text already opens with its own mark gets no second pair.
            frame.quoteMarks = m_pending.isEmpty() || !_endsWithOpeningQuote(m_pending.last().text);
            // The opening mark goes through _addText like other text. Whether it was written is
            // kept in the frame, so that _leave closes only what was opened.
            if (frame.quoteMarks) _addText(QString(_quoteMarks(inner.quotes).open), inner);
            break;
        case Action::block:
            _flushParagraph(true);
            break;
        case Action::inlineOnly:
        case Action::leftOut:
            break;
    }
    return true;
}

void HtmlBlockWriter::_leave(const Frame& frame) {
    switch (frame.info.action) {
        case Action::heading:
            _flushHeading(frame.info.level);
            break;
        case Action::paragraph:
        case Action::blockquote:
            // The kind is removed after the flush, which reads the last kind. An empty paragraph
            // in a list item leaves the marker waiting for the next one.
            _flushParagraph(frame.info.action == Action::paragraph);
            if (frame.pushedKind) m_kinds.removeLast();
            break;
        case Action::pre:
            --m_preDepth;
            _flushParagraph();
            break;
        case Action::list:
            // Flushed while the list is still open, since the paragraph's level is the number of
            // open lists.
            _flushParagraph();
            m_lists.removeLast();
            break;
        case Action::listItem:
        case Action::row:
            _flushParagraph();
            break;
        case Action::block:
            _flushParagraph(true);
            break;
        case Action::quote:
            if (frame.quoteMarks)
                _addText(QString(_quoteMarks(frame.style.quotes).close), frame.style);
            break;
        case Action::br:
        case Action::hr:
        case Action::image:
        case Action::cell:
        case Action::link:
        case Action::inlineOnly:
        case Action::leftOut:
            break;
    }
}

void HtmlBlockWriter::_append(Inline run) {
    m_pending.append(std::move(run));
    // Something now follows the marker, so the next flush may write it.
    m_loneMarker = false;
}

void HtmlBlockWriter::_addText(const QString& text, const Style& style) {
    QString t;
    if (m_preDepth > 0) {
        // Spaces are kept here, and just the line ends are unified: CR LF first, so that it gives
        // one line feed and not two.
        t = text;
        if (t.contains(u'\r'))
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    } else {
        t = _collapseMarkupSpace(text);
        // Carries the collapsing across elements: after a pending "a ", the text " b" adds only
        // "b".
        const bool afterSpace =
            !m_pending.isEmpty() && _endsWithSpaceOrBreak(m_pending.last().text);
        if (t == u" ") {
            // Returns before _append, so the indentation between "<li>" and "<p>" leaves the
            // marker alone and waiting.
            if (m_pending.isEmpty() || afterSpace) return;
        } else if (afterSpace && t.startsWith(u' ')) {
            t.remove(0, 1);
        }
    }
    if (t.isEmpty()) return;
    _append(style.run(std::move(t)));
}

QList<Inline> HtmlBlockWriter::_takeInlines() {
    // Both are cleared for every caller, so whoever needs the marker's length must read it before
    // calling.
    m_loneMarker = false;
    m_marker = 0;
    if (m_pending.isEmpty()) return {};
    QList<Inline> runs;
    runs.reserve(m_pending.size());
    for (Inline& run : m_pending) appendRun(runs, std::move(run));
    m_pending.clear();

    if (m_preDepth > 0) {
        QString& last = runs.last().text;
        qsizetype end = last.size();
        while (end > 0 && last[end - 1] == u'\n') --end;
        last.truncate(end);
    } else {
        runs.first().text = trimStart(runs.first().text);
        runs.last().text = trimEnd(runs.last().text);
        // Spaces at the start of a line go as well: after a run that ends in a line break, the
        // next run is trimmed at its start.
        for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
            const QString& text = runs[i].text;
            if (!text.isEmpty() && text.endsWith(u'\n'))
                runs[i + 1].text = trimStart(runs[i + 1].text);
        }
    }
    // Trimming can empty a run. If all of them go, the caller gets an empty list and writes no
    // block.
    runs.removeIf([](const Inline& run) { return run.text.isEmpty(); });
    return runs;
}

void HtmlBlockWriter::_flushParagraph(bool keepLoneMarker) {
    // A list item's marker waits for the item's first paragraph instead of standing alone.
    if (keepLoneMarker && m_loneMarker) return;
    m_loneMarker = false;
    // The marker stands at the start of the runs; the item's further paragraphs have none.
    const int marker = m_marker;
    QList<Inline> runs = _takeInlines();
    if (!_hasVisibleText(runs)) return;
    // Pictures with no text beside them stand on lines of their own, centred.
    if (onlyPictures(runs)) {
        // Each picture becomes a block of its own; runs of white space between them are dropped.
        for (const Inline& run : runs)
            if (run.image) m_blocks.append(makeImage(*run.image));
        return;
    }
    ListPlace list;
    // Zero outside lists and one more for each open list, so a nested item's further paragraphs
    // have its depth too, with no marker length.
    list.level = int(m_lists.size());
    if (marker > 0) {
        list.level = std::max(list.level, 1);  // an item outside every list
        list.markerLength = marker;
    }
    m_blocks.append(makeParagraph(std::move(runs), m_kinds.last(), list));
}

void HtmlBlockWriter::_flushHeading(int level) {
    QList<Inline> runs = _takeInlines();
    if (!_hasVisibleText(runs)) return;
    // Picture runs put a special character into the joined text. It is removed from the title,
    // while the heading block keeps its pictures.
    const QString title = inlinesText(runs).remove(QChar(kInlinePictureChar));
    // Recorded before the block is appended, so the current size is the index the heading is about
    // to get.
    m_headings.append(HtmlHeading{int(m_blocks.size()), level, oneLineTitle(title)});
    m_blocks.append(makeHeading(level, std::move(runs)));
}

void HtmlBlockWriter::_markAnchor(const HNode& element) {
    const QString* id = element.attr(u"id");
    if (!id || id->isEmpty()) return;
    // The document's path is part of the key, as in "ch1.html#n1", so equal ids in different
    // documents don't clash. Within one document the first element with an id keeps it.
    const QString key = m_ctx->path + u'#' + *id;
    if (!m_anchors.contains(key)) m_anchors.insert(key, int(m_blocks.size()));
}
