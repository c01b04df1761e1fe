#pragma once

#include "core/app_host.h"
#include "core/bootstrap.h"
#include "support/pixels.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The application's window, 1280 x 720, with a bootstrap that does nothing, for screen tests that
// open routes and take screenshots.
class AppWindow
{
public:
    AppWindow()
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(1280, 720);
        BootstrapSteps steps{[]() -> QCoro::Task<void> { co_return; }, []() -> QCoro::Task<void> { co_return; },
                             []() -> QCoro::Task<void> { co_return; }, []() -> QCoro::Task<void> { co_return; }};
        host = new AppHost(window.get(), steps);
        waitOrThrow(host->start());
        // Parallel tests share one X display, where another test's window may take the keyboard focus
        // at any moment; Qt Quick then drops the focus inside this window and keys sent to it reach no
        // item. The window keeps its focus whatever the display says.
        window->installEventFilter(&m_keepFocus);
        QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(window.get(), &focusIn);
    }

    bool ready() const { return host->bootstrap()->ready() && window->isExposed(); }

    // The first item of that name in the visual tree (Repeater rows are not QObject children of their
    // row), visible ones first.
    QQuickItem *find(const QString &name) const
    {
        QQuickItem *hidden = nullptr;
        QQuickItem *found = search(window->contentItem(), name, hidden);
        return found ? found : hidden;
    }
    // The first item of that name that is on screen (it and every parent visible), else null.
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *hidden = nullptr;
        return search(window->contentItem(), name, hidden);
    }
    QList<QQuickItem *> findAll(const QString &name) const
    {
        QList<QQuickItem *> out;
        collect(window->contentItem(), name, out);
        return out;
    }

    // The window as drawn after the next frame, saved for a look by eye.
    QImage grab(const QString &file)
    {
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->update();
        swapped.wait(5000);
        QImage image = window->grabWindow();
        image.save(screenshotPath(file));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    // Where an item is drawn, in window pixels.
    static QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // Drawn: it and every parent visible and not fully transparent.
    static bool onScreen(QQuickItem *item)
    {
        for (QQuickItem *at = item; at; at = at->parentItem()) {
            if (!at->isVisible() || at->opacity() <= 0)
                return false;
        }
        return true;
    }

    std::unique_ptr<QQuickWindow> window;
    AppHost *host = nullptr;

private:
    class KeepFocus : public QObject
    {
    public:
        bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::FocusOut; }
    };
    KeepFocus m_keepFocus;
    static QQuickItem *search(QQuickItem *root, const QString &name, QQuickItem *&hidden)
    {
        for (QQuickItem *item : root->childItems()) {
            if (item->objectName() == name) {
                if (onScreen(item))
                    return item;
                if (!hidden)
                    hidden = item;
            }
            if (QQuickItem *found = search(item, name, hidden))
                return found;
        }
        return nullptr;
    }
    static void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
    {
        for (QQuickItem *item : root->childItems()) {
            if (item->objectName() == name)
                out.append(item);
            collect(item, name, out);
        }
    }
};
