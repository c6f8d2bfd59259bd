#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

#include "base/scheduler.h"

class PictureCache;
class ReaderBottomPanel;
class ReaderScreenState;
class ReaderTapHint;
class ReaderTopPanel;
class ReadingArea;

// What the menu's controls do that the state cannot do by itself: leave the screen, go to
// the shelf, open the panels.
struct ReaderMenuActions {
    std::function<void()> back;
    std::function<void()> home;
    std::function<void()> contents;
    std::function<void()> bookmarks;
    std::function<void()> search;
    std::function<void()> settings;
};

// The black veil over the page and the status bar that dims them; presses pass through it.
class ReaderDimLayer : public QWidget {
    Q_OBJECT
public:
    explicit ReaderDimLayer(QWidget* parent = nullptr);
    // Black at the dim setting clamped to 0 ... 1, times 0.8.
    void setDim(double dim);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color{0, 0, 0, 0};
};

// The reading page of the reader screen, its layers from the bottom: the theme's background
// colour, its texture tiled at its own size, its page picture stretched into the sheet, the
// reading area (inside the sheet's padding, or the screen less the side panel), the dimming,
// the menu's two panels while the menu is open (not dimmed), and the tap hint while it is due
// and the menu is closed. It holds the keyboard focus of the reader ("reader"); keys go to the
// reader's input, and those it leaves go on to the screen.
class ReaderLayers : public QWidget {
    Q_OBJECT
public:
    ReaderLayers(ReaderScreenState& state, ReaderMenuActions actions, QWidget* readerContext,
                 QWidget* parent = nullptr, Scheduler* scheduler = nullptr,
                 PictureCache* pictures = nullptr);
    ~ReaderLayers() override;

    // Takes the state over: theme, sheet, area, dimming, menu and hint.
    void refresh();

    ReadingArea* readingArea() const { return m_area; }
    ReaderDimLayer* dimLayer() const { return m_dim; }
    ReaderTopPanel* topPanel() const { return m_top; }
    ReaderBottomPanel* bottomPanel() const { return m_bottom; }
    // Null while the hint is not shown.
    ReaderTapHint* tapHint() const { return m_hint; }

    // Paints the layers under the reading area (tests and benchmarks).
    void paintBackground(QPainter& painter, const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place();
    void _refreshMenu();
    void _refreshHint();
    const QPixmap& _pagePicture(const QString& path, QSize size);

    ReaderScreenState& m_state;
    ReaderMenuActions m_actions;
    QWidget* m_readerContext;
    ReadingArea* m_area;
    ReaderDimLayer* m_dim;
    QWidget* m_topShadow;
    QWidget* m_bottomShadow;
    ReaderTopPanel* m_top;
    ReaderBottomPanel* m_bottom;
    ReaderTapHint* m_hint = nullptr;
    QColor m_background;
    QString m_texturePath;
    QPixmap m_texture;
    QString m_pagePath;
    QRectF m_sheetRect;
    // The page picture scaled to the sheet, made again only for another size.
    QPixmap m_scaledPage;
    QString m_scaledPath;
};
