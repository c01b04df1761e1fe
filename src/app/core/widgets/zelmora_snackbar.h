#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

// Both classes are registered with the QML module "Zelmora" when the library loads.

// What a bar reports; the bar's mark and icon tell the kinds apart. Error is the default: a caller
// that names no kind gets the warning look.
namespace SnackbarKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(SnackbarKind)
enum Kind { Error, Success, Info };
Q_ENUM_NS(Kind)
} // namespace SnackbarKinds
using SnackbarKind = SnackbarKinds::Kind;

// One snack-bar messenger: shows one bar at a time, later bars wait in line behind it. The QML
// host (ZelmoraSnackbarHost) owns one and draws its current message: the application's styled bar,
// or the toolkit's plain one for the callers that ask for it.
class SnackbarMessenger : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString message READ message NOTIFY currentChanged)
    Q_PROPERTY(bool showing READ isShowing NOTIFY currentChanged)
    Q_PROPERTY(bool plain READ isPlain NOTIFY currentChanged)
    Q_PROPERTY(SnackbarKinds::Kind kind READ kind NOTIFY currentChanged)
    // How long the bar on screen stays.
    Q_PROPERTY(int currentDisplayMs READ currentDisplayMs NOTIFY currentChanged)
    Q_PROPERTY(int queued READ queuedCount NOTIFY currentChanged)
    Q_PROPERTY(int displayMs READ displayMs WRITE setDisplayMs NOTIFY displayMsChanged)
    // The application's one messenger sets this; it then answers zelmoraScaffoldMessengerKey.
    Q_PROPERTY(bool global READ isGlobal WRITE setGlobal NOTIFY globalChanged)

public:
    explicit SnackbarMessenger(QObject *parent = nullptr);
    ~SnackbarMessenger() override;

    QString message() const { return m_current.message; }
    bool isShowing() const { return m_showing; }
    bool isPlain() const { return m_current.plain; }
    SnackbarKind kind() const { return m_current.kind; }
    int currentDisplayMs() const { return m_showing ? m_timer.interval() : 0; }
    int queuedCount() const { return int(m_queue.size()); }
    int displayMs() const { return m_displayMs; }
    void setDisplayMs(int ms);
    bool isGlobal() const;
    void setGlobal(bool global);

    // Adds a bar; it shows now when none is on screen, else after the ones before it.
    Q_INVOKABLE void showSnackBar(const QString &message, SnackbarKinds::Kind kind = SnackbarKinds::Error);
    // Adds a plain bar (the text as given, no mark or icon) that stays for `displayMs`.
    Q_INVOKABLE void showPlainSnackBar(const QString &message, int displayMs);
    // Takes the bar on screen away; the next waiting one, if any, shows.
    Q_INVOKABLE void hideCurrentSnackBar();

Q_SIGNALS:
    void currentChanged();
    void displayMsChanged();
    void globalChanged();

private:
    struct Bar
    {
        QString message;
        bool plain = false;
        SnackbarKind kind = SnackbarKinds::Error;
        int displayMs = 0; // 0: the messenger's display time
    };

    void enqueue(Bar bar);
    void showNext();

    QList<Bar> m_queue;
    Bar m_current;
    bool m_showing = false;
    int m_displayMs = 4000;
    QTimer m_timer;
};

// The global key of the application's single messenger; empty until the root view attaches one.
class ScaffoldMessengerKey
{
public:
    SnackbarMessenger *currentState() const { return m_messenger.data(); }
    void attach(SnackbarMessenger *messenger) { m_messenger = messenger; }
    void detach(SnackbarMessenger *messenger)
    {
        if (m_messenger == messenger)
            m_messenger.clear();
    }

private:
    QPointer<SnackbarMessenger> m_messenger;
};

ScaffoldMessengerKey &zelmoraScaffoldMessengerKey();

// The nearest messenger above `context` (an item inside a ZelmoraSnackbarHost), or null.
SnackbarMessenger *nearestSnackbarMessenger(QObject *context);

// Shows the application's bar through the messenger nearest to `context`; a bar already on screen
// stays and the new one follows it. Nothing happens when no messenger is above the view.
void showZelmoraSnackbar(QObject *context, const QString &message, SnackbarKind kind = SnackbarKinds::Error);
// Shows the bar through the global messenger, replacing the one on screen. Dropped silently when
// the root view has not attached its messenger yet.
void showZelmoraSnackbarMessage(const QString &message, SnackbarKind kind = SnackbarKinds::Error);

// The helpers for QML: ZelmoraSnackbar.show(item, text) and ZelmoraSnackbar.showMessage(text), each
// with an optional kind (SnackbarKind.Success, SnackbarKind.Info), and the plain bar
// ZelmoraSnackbar.showPlain(item, text, displayMs).
class ZelmoraSnackbar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE void show(QObject *context, const QString &message,
                          SnackbarKinds::Kind kind = SnackbarKinds::Error)
    {
        showZelmoraSnackbar(context, message, kind);
    }
    Q_INVOKABLE void showMessage(const QString &message, SnackbarKinds::Kind kind = SnackbarKinds::Error)
    {
        showZelmoraSnackbarMessage(message, kind);
    }
    // The toolkit's plain bar, for `displayMs`, through the messenger nearest to `context`.
    Q_INVOKABLE void showPlain(QObject *context, const QString &message, int displayMs)
    {
        if (SnackbarMessenger *messenger = nearestSnackbarMessenger(context))
            messenger->showPlainSnackBar(message, displayMs);
    }
};
