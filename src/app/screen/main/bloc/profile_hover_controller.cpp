#include "screen/main/bloc/profile_hover_controller.h"

#include "screen/main/bloc/main_layout_logic.h"

ProfileHoverController::ProfileHoverController(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(MainLayoutLogic::kHoverHideMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        Q_EMIT hidePendingChanged();
        setShown(false);
    });
}

void ProfileHoverController::keepOpen()
{
    cancelTimer();
    setShown(true);
}

void ProfileHoverController::scheduleHide()
{
    m_timer.start(); // restarts a pending one
    Q_EMIT hidePendingChanged();
}

void ProfileHoverController::hide()
{
    cancelTimer();
    setShown(false);
}

void ProfileHoverController::cancelTimer()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    Q_EMIT hidePendingChanged();
}

void ProfileHoverController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT panelShownChanged();
}
