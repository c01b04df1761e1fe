/*
 * Drives the sidebar's progress. m_value runs linearly on a QVariantAnimation, and each change
 * emits one changed signal. Every derived property eases m_value through easeOutCubic and hands
 * the result to MainLayoutLogic. Hover picks the direction; jumpTo sets the value directly.
 */
#include "screen/main/bloc/sidebar_animation.h"

#include "screen/main/bloc/main_layout_logic.h"

#include <QSignalBlocker>

#include <cmath>

using namespace MainLayoutLogic;

SidebarAnimation::SidebarAnimation(QObject *parent) : QObject(parent)
{
    // Linear, because the curve is applied in t(); easing the animation as well would apply two
    // curves.
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setValue(v.toDouble()); });
    connect(&m_animation, &QVariantAnimation::stateChanged, this, &SidebarAnimation::runningChanged);
}

void SidebarAnimation::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
    m_animation.stop();
    const double target = hovered ? 1.0 : 0.0;
    // Continue from where the controller stands; the speed stays one full run per 320 ms.
    const int duration = int(std::lround(kAnimationMs * std::abs(target - m_value)));
    // Example: leaving at m_value 0.25 gives 320 × 0.25 = 80 ms back to 0. A target already
    // reached gives 0, and the value is set without a run.
    if (duration <= 0) {
        setValue(target);
        return;
    }
    {
        // Setting the key values re-emits a value for the old time: not a step of the run.
        const QSignalBlocker blocker(&m_animation);
        m_animation.setStartValue(m_value);
        m_animation.setEndValue(target);
        m_animation.setDuration(duration);
    }
    m_animation.start();
}

void SidebarAnimation::jumpTo(double value)
{
    m_animation.stop();
    setValue(clamp01(value));
}

int SidebarAnimation::remainingMs() const
{
    if (!running())
        return 0;
    // Duration minus elapsed time: a run from 0.5 to 1 lasts 160 ms, so 60 ms in, 100 remain.
    return m_animation.duration() - m_animation.currentTime();
}

void SidebarAnimation::setValue(double value)
{
    // Exact comparison, so repeating the same value emits nothing and observers see only real
    // steps.
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT changed();
}

double SidebarAnimation::t() const
{
    return easeOutCubic(m_value);
}

double SidebarAnimation::contentX() const
{
    // A frame width of 0 is enough, because contentX and sidebarWidth do not depend on it. At t 1,
    // contentX is -186 and sidebarWidth is 266.
    return geometry(0, t()).contentX;
}

double SidebarAnimation::sidebarWidth() const
{
    return geometry(0, t()).sidebarWidth;
}

double SidebarAnimation::labelOpacity() const
{
    return MainLayoutLogic::labelOpacity(t());
}

double SidebarAnimation::logoMarkOpacity() const
{
    return MainLayoutLogic::logoMarkOpacity(t());
}

double SidebarAnimation::openLogoOpacity() const
{
    return MainLayoutLogic::openLogoOpacity(t());
}

double SidebarAnimation::cornerRadius() const
{
    return sidebarCornerRadius(t());
}

double SidebarAnimation::horizontalPadding() const
{
    return sidebarHorizontalPadding(t());
}
