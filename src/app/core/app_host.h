#pragma once

#include "core/bootstrap.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <memory>

class QQmlEngine;
#include <QQuickItem>
#include <QQuickWindow>

// The application inside the host's main window: binds the toolkit, starts the window set-up, and puts
// the bootstrap view (then the routed application) into the window. Lives as long as the window.
class AppHost : public QObject
{
    Q_OBJECT

public:
    // platformServices: what the host registered (may be null); see platformServices().
    AppHost(QQuickWindow *window, BootstrapSteps steps, QObject *platformServices = nullptr);
    ~AppHost() override;

    // The entry routine: completes once the bootstrap view is on screen (the start sequence then runs
    // after its first frame). Throws when the window manager cannot be set up.
    QCoro::Task<void> start();

    Bootstrap *bootstrap() const { return m_bootstrap; }
    QQmlEngine *engine() const { return m_engine.get(); }
    QQuickItem *rootItem() const { return m_root; }

    // The host's registry of platform services of the running application (null before start).
    static QObject *platformServices();

private:
    void bindToolkit();
    void tearDown();

    QPointer<QQuickWindow> m_window;
    Bootstrap *m_bootstrap;
    QPointer<QObject> m_platform;
    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QQuickItem> m_root;
};
