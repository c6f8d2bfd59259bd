// The PDF library behind PdfEngine: MuPDF. Every document has a MuPDF context of its own,
// made and used on the thread that loads it (its PDF lane), so no context is shared between
// threads and MuPDF needs no locks. A context allocates from a budget of its own: a hostile
// file that asks for more fails like a damaged one instead of taking the machine's memory.
//
// MuPDF reports failures by longjmp out of fz_try blocks; the code inside them touches C data
// only, and C++ objects are made after a block has ended.
#include "pdf_engine/pdf_engine_mupdf.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "formats/pdf/pdf_engine.h"
#include "formats/picture/svg_renderer.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace {

// What one document's context may allocate; its store of decoded fonts and pictures keeps
// within a part of it.
constexpr std::size_t kContextBudget = std::size_t(1) << 30;
constexpr std::size_t kStoreBudget = std::size_t(256) << 20;
// An SVG document: its bytes are bounded by the caller, its drawing here.
constexpr std::size_t kSvgBudget = std::size_t(512) << 20;
constexpr std::size_t kSvgStoreBudget = std::size_t(32) << 20;
// Outlines deeper than this are cut there (the file's outline check refuses far less deep).
constexpr int kMaxOutlineDepth = 256;

// Each block carries its size before it, aligned as malloc aligns.
struct alignas(std::max_align_t) BlockHead {
    std::size_t size;
};

struct Budget {
    std::size_t used = 0;
    std::size_t limit = 0;
};

void* _allocate(void* user, std::size_t size) {
    auto* budget = static_cast<Budget*>(user);
    if (size > budget->limit - budget->used) return nullptr;
    auto* head = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + size));
    if (!head) return nullptr;
    head->size = size;
    budget->used += size;
    return head + 1;
}

void _free(void* user, void* block) {
    if (!block) return;
    auto* budget = static_cast<Budget*>(user);
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    budget->used -= head->size;
    std::free(head);
}

void* _reallocate(void* user, void* block, std::size_t size) {
    if (!block) return _allocate(user, size);
    auto* budget = static_cast<Budget*>(user);
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    const std::size_t old = head->size;
    if (size > old && size - old > budget->limit - budget->used) return nullptr;
    auto* grown = static_cast<BlockHead*>(std::realloc(head, sizeof(BlockHead) + size));
    if (!grown) return nullptr;
    grown->size = size;
    budget->used = budget->used - old + size;
    return grown + 1;
}

void _quiet(void*, const char*) {}

// One MuPDF context with its budget, for one thread.
class Context {
public:
    Context(std::size_t budget, std::size_t store) {
        m_budget.limit = budget;
        m_alloc = fz_alloc_context{&m_budget, _allocate, _reallocate, _free};
        m_ctx = fz_new_context(&m_alloc, nullptr, store);
        if (m_ctx) {
            // Its warnings and errors are the engine's answers, not lines for the log.
            fz_set_warning_callback(m_ctx, _quiet, nullptr);
            fz_set_error_callback(m_ctx, _quiet, nullptr);
        }
    }
    ~Context() {
        if (m_ctx) fz_drop_context(m_ctx);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    fz_context* get() const { return m_ctx; }

private:
    Budget m_budget;
    fz_alloc_context m_alloc{};
    fz_context* m_ctx = nullptr;
};

// Copies a pixmap of premultiplied RGBA into a picture of its own.
QImage _toImage(fz_context* ctx, fz_pixmap* pixmap) {
    const int width = fz_pixmap_width(ctx, pixmap);
    const int height = fz_pixmap_height(ctx, pixmap);
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return image;
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), samples + y * stride, std::size_t(width) * 4);
    return image;
}

// Draws `draw` (a page or a display list) scaled from `bounds` to `pixels` onto a transparent
// pixmap; null when MuPDF failed.
template <typename Draw>
fz_pixmap* _drawn(fz_context* ctx, fz_rect bounds, QSize pixels, Draw draw) {
    const float sx = float(pixels.width()) / (bounds.x1 - bounds.x0);
    const float sy = float(pixels.height()) / (bounds.y1 - bounds.y0);
    const fz_matrix ctm = fz_concat(fz_translate(-bounds.x0, -bounds.y0), fz_scale(sx, sy));
    const fz_irect box{0, 0, pixels.width(), pixels.height()};
    fz_pixmap* volatile pixmap = nullptr;
    fz_device* volatile device = nullptr;
    fz_var(pixmap);
    fz_var(device);
    fz_try(ctx) {
        pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
        fz_clear_pixmap(ctx, pixmap);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        draw(device, ctm);
        fz_close_device(ctx, device);
    }
    fz_always(ctx) { fz_drop_device(ctx, device); }
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, pixmap);
        pixmap = nullptr;
    }
    return pixmap;
}

bool _usable(fz_rect r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) &&
           std::isfinite(r.y1) && r.x1 > r.x0 && r.y1 > r.y0;
}

class MupdfDocument final : public PdfEngineDocument {
public:
    MupdfDocument() : m_context(kContextBudget, kStoreBudget) {}
    ~MupdfDocument() override {
        if (fz_context* ctx = m_context.get()) {
            pdf_drop_document(ctx, m_document);
            fz_drop_stream(ctx, m_stream);
        }
    }

    void loadFile(const QString& path) {
        if (!QFileInfo(path).isFile()) {
            m_error = PdfEngineError::fileNotFound;
            return;
        }
#if defined(_WIN32)
        // MuPDF opens a file by its name in UTF-8 there.
        m_path = path.toUtf8();
#else
        m_path = QFile::encodeName(path);
#endif
        open([this](fz_context* ctx) { return fz_open_file(ctx, m_path.constData()); });
    }

    void loadBytes(QByteArray bytes) {
        m_bytes = std::move(bytes);
        open([this](fz_context* ctx) {
            return fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(m_bytes.constData()),
                                  std::size_t(m_bytes.size()));
        });
    }

    bool ready() const override { return m_ready; }
    PdfEngineError error() const override { return m_error; }
    int pageCount() const override { return m_pages; }

    QSizeF pagePointSize(int page) const override {
        const fz_rect bounds = pageBounds(page);
        if (!_usable(bounds)) return {};
        return QSizeF(bounds.x1 - bounds.x0, bounds.y1 - bounds.y0);
    }

    QImage render(int page, QSize pixels, bool annotations) override {
        if (!m_ready || page < 0 || page >= m_pages || pixels.isEmpty()) return {};
        fz_context* ctx = m_context.get();
        fz_page* volatile loaded = nullptr;
        fz_var(loaded);
        fz_rect bounds{};
        fz_try(ctx) {
            loaded = fz_load_page(ctx, &m_document->super, page);
            bounds = fz_bound_page(ctx, loaded);
        }
        fz_catch(ctx) {
            fz_drop_page(ctx, loaded);
            return {};
        }
        fz_pixmap* pixmap = nullptr;
        if (_usable(bounds)) {
            pixmap = _drawn(ctx, bounds, pixels, [&](fz_device* device, fz_matrix ctm) {
                if (annotations)
                    fz_run_page(ctx, loaded, device, ctm, nullptr);
                else
                    fz_run_page_contents(ctx, loaded, device, ctm, nullptr);
            });
        }
        fz_drop_page(ctx, loaded);
        if (!pixmap) return {};
        QImage image = _toImage(ctx, pixmap);
        fz_drop_pixmap(ctx, pixmap);
        return image;
    }

    QList<PdfOutlineNode> outline() const override {
        QList<PdfOutlineNode> nodes;
        if (!m_ready) return nodes;
        fz_context* ctx = m_context.get();
        fz_outline* volatile tree = nullptr;
        fz_var(tree);
        fz_try(ctx) { tree = pdf_load_outline(ctx, m_document); }
        fz_catch(ctx) { return nodes; }
        walk(tree, 0, nodes);
        fz_drop_outline(ctx, tree);
        return nodes;
    }

private:
    template <typename Opener>
    void open(Opener opener) {
        fz_context* ctx = m_context.get();
        m_error = PdfEngineError::other;
        if (!ctx) return;
        if (!openIn(ctx, opener)) {
            m_pages = 0;
            m_error = PdfEngineError::invalidFileFormat;
            return;
        }
        if (m_locked) {
            m_error = PdfEngineError::incorrectPassword;
            return;
        }
        m_error = PdfEngineError::none;
        m_ready = true;
    }

    // MuPDF's part of opening; what it finds goes into members, false when it failed.
    template <typename Opener>
    bool openIn(fz_context* ctx, Opener& opener) {
        fz_try(ctx) {
            m_stream = opener(ctx);
            m_document = pdf_open_document_with_stream(ctx, m_stream);
            // A document locked by an owner password alone opens with the empty one.
            if (pdf_needs_password(ctx, m_document) &&
                !pdf_authenticate_password(ctx, m_document, ""))
                m_locked = true;
            else
                m_pages = pdf_count_pages(ctx, m_document);
            // A document whose first page is not there is damaged, as QtPdf finds it.
            if (m_pages > 0 && !pdf_is_dict(ctx, pdf_lookup_page_obj(ctx, m_document, 0)))
                fz_throw(ctx, FZ_ERROR_GENERIC, "no first page");
        }
        fz_catch(ctx) { return false; }
        return true;
    }

    fz_rect pageBounds(int page) const {
        if (!m_ready || page < 0 || page >= m_pages) return {};
        fz_context* ctx = m_context.get();
        // Volatile: set inside the try, whose longjmp may leave a register copy stale.
        volatile float box[4] = {0, 0, 0, 0};
        // The page object's boxes and rotation only: its contents and annotations are not read.
        fz_try(ctx) {
            pdf_obj* object = pdf_lookup_page_obj(ctx, m_document, page);
            fz_rect mediabox;
            fz_matrix ctm;
            pdf_page_obj_transform(ctx, object, &mediabox, &ctm);
            const fz_rect bounds = fz_transform_rect(mediabox, ctm);
            box[0] = bounds.x0;
            box[1] = bounds.y0;
            box[2] = bounds.x1;
            box[3] = bounds.y1;
        }
        fz_catch(ctx) { return fz_rect{}; }
        return fz_rect{box[0], box[1], box[2], box[3]};
    }

    void walk(fz_outline* first, int depth, QList<PdfOutlineNode>& into) const {
        if (depth >= kMaxOutlineDepth) return;
        for (fz_outline* item = first; item; item = item->next) {
            PdfOutlineNode node;
            node.title = QString::fromUtf8(item->title ? item->title : "");
            // Without a link the entry has no destination (its location is then page 0).
            const int page = item->uri && item->page.page >= 0 ? pageOf(item->page) : -1;
            if (page >= 0 && page < m_pages) node.page = page + 1;
            walk(item->down, depth + 1, node.children);
            into.append(std::move(node));
        }
    }

    // The page index of an outline destination; -1 when MuPDF cannot tell.
    int pageOf(fz_location location) const {
        fz_context* ctx = m_context.get();
        int page = -1;
        fz_var(page);
        fz_try(ctx) { page = fz_page_number_from_location(ctx, &m_document->super, location); }
        fz_catch(ctx) { page = -1; }
        return page;
    }

    Context m_context;
    QByteArray m_bytes;
    QByteArray m_path;
    fz_stream* m_stream = nullptr;
    pdf_document* m_document = nullptr;
    int m_pages = 0;
    bool m_locked = false;
    bool m_ready = false;
    PdfEngineError m_error = PdfEngineError::other;
};

// One SVG document read into a display list, with the size it gives itself.
struct SvgList {
    fz_display_list* list = nullptr;
    float width = 0;
    float height = 0;
};

SvgList _readSvg(fz_context* ctx, const QByteArray& svg) {
    SvgList read;
    fz_buffer* volatile buffer = nullptr;
    fz_var(buffer);
    fz_try(ctx) {
        buffer = fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(svg.constData()), std::size_t(svg.size()));
        // No base and no archive: the document reads nothing outside itself.
        read.list =
            fz_new_display_list_from_svg(ctx, buffer, nullptr, nullptr, &read.width, &read.height);
    }
    fz_always(ctx) { fz_drop_buffer(ctx, buffer); }
    fz_catch(ctx) { read.list = nullptr; }
    return read;
}

class MupdfEngine final : public PdfEngine {
public:
    std::unique_ptr<PdfEngineDocument> load(const QString& path,
                                            std::chrono::milliseconds /*limit*/) override {
        // MuPDF loads within the call: the lane's own limit bounds it.
        auto document = std::make_unique<MupdfDocument>();
        document->loadFile(path);
        return document;
    }

    std::unique_ptr<PdfEngineDocument> load(QIODevice* device,
                                            std::chrono::milliseconds /*limit*/) override {
        auto document = std::make_unique<MupdfDocument>();
        document->loadBytes(device ? device->readAll() : QByteArray());
        return document;
    }

    // Contexts are made per document: nothing to start.
    void start() override {}
};

// MuPDF's SVG interpreter; a context of its own for each call, so any thread may call.
class MupdfSvgRenderer final : public SvgRenderer {
public:
    QSizeF size(const QByteArray& svg) override {
        Context context(kSvgBudget, kSvgStoreBudget);
        fz_context* ctx = context.get();
        if (!ctx) return {};
        const SvgList read = _readSvg(ctx, svg);
        if (!read.list) return {};
        fz_drop_display_list(ctx, read.list);
        if (!std::isfinite(read.width) || !std::isfinite(read.height) || read.width <= 0 ||
            read.height <= 0)
            return {};
        return QSizeF(read.width, read.height);
    }

    QImage render(const QByteArray& svg, QSize pixels) override {
        if (pixels.isEmpty()) return {};
        Context context(kSvgBudget, kSvgStoreBudget);
        fz_context* ctx = context.get();
        if (!ctx) return {};
        const SvgList read = _readSvg(ctx, svg);
        if (!read.list) return {};
        fz_pixmap* pixmap = nullptr;
        // The document's own box, as its width and height (or viewBox) give it.
        const fz_rect box{0, 0, read.width, read.height};
        if (_usable(box)) {
            pixmap = _drawn(ctx, box, pixels, [&](fz_device* device, fz_matrix ctm) {
                fz_run_display_list(ctx, read.list, device, ctm, fz_infinite_rect, nullptr);
            });
        }
        fz_drop_display_list(ctx, read.list);
        if (!pixmap) return {};
        QImage image = _toImage(ctx, pixmap);
        fz_drop_pixmap(ctx, pixmap);
        return image;
    }
};

}  // namespace

PdfEngine* mupdfPdfEngine() {
    static MupdfEngine engine;
    return &engine;
}

SvgRenderer* mupdfSvgRenderer() {
    static MupdfSvgRenderer renderer;
    return &renderer;
}
