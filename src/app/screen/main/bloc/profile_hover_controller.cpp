/*
 * Keeps the avatar panel's shown state. The grace delay is a 0-to-1 QVariantAnimation lasting
 * kHoverHideMs, and its finishing hides the panel. keepOpen cancels a pending hide, scheduleHide
 * restarts it, and hide closes the panel at once.
 */
#include "screen/main/bloc/profile_hover_controller.h"

#include "screen/main/bloc/main_layout_logic.h"

ProfileHoverController::ProfileHoverController(QObject *parent) : QObject(parent)
{
    m_delay.setStartValue(0.0);
    m_delay.setEndValue(1.0);
    m_delay.setDuration(MainLayoutLogic::kHoverHideMs);
    connect(&m_delay, &QAbstractAnimation::finished, this, [this] {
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
    m_delay.stop(); // restarts a pending one
    m_delay.start();
    Q_EMIT hidePendingChanged();
}

void ProfileHoverController::hide()
{
    cancelTimer();
    setShown(false);
}

void ProfileHoverController::cancelTimer()
{
    // Returns early when no hide is pending, so hidePendingChanged fires only on a real change.
    if (!hidePending())
        return;
    m_delay.stop();
    Q_EMIT hidePendingChanged();
}

void ProfileHoverController::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT panelShownChanged();
}
