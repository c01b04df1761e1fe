#pragma once

#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// Shows and hides the avatar's hover panel: leaving the avatar or the panel hides it after a short
// grace period, so the pointer can cross the gap between them; entering either keeps it open.
class ProfileHoverController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool panelShown READ panelShown NOTIFY panelShownChanged)
    Q_PROPERTY(bool hidePending READ hidePending NOTIFY hidePendingChanged)
    Q_PROPERTY(int hideDelay READ hideDelay CONSTANT)

public:
    explicit ProfileHoverController(QObject *parent = nullptr);

    bool panelShown() const { return m_shown; }
    bool hidePending() const { return m_delay.state() == QAbstractAnimation::Running; }
    int hideDelay() const { return m_delay.duration(); }

    Q_INVOKABLE void keepOpen();
    Q_INVOKABLE void scheduleHide();
    Q_INVOKABLE void hide();

Q_SIGNALS:
    void panelShownChanged();
    void hidePendingChanged();

private:
    void cancelTimer();
    void setShown(bool shown);

    // The grace period runs on the animation clock, as the sidebar and every QML animation do (a
    // value animation: Qt times a bare pause with a timer of its own). Stops with the button.
    QVariantAnimation m_delay;
    bool m_shown = false;
};
