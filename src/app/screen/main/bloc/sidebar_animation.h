#pragma once

#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// The sidebar's expansion: a controller value running linearly between 0 and 1 over 320 ms in
// either direction, seen through an ease-out-cubic curve (t) that drives all the geometry.
class SidebarAnimation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(double value READ value NOTIFY changed)
    Q_PROPERTY(double t READ t NOTIFY changed)
    Q_PROPERTY(double contentX READ contentX NOTIFY changed)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth NOTIFY changed)
    Q_PROPERTY(double labelOpacity READ labelOpacity NOTIFY changed)
    Q_PROPERTY(double logoMarkOpacity READ logoMarkOpacity NOTIFY changed)
    Q_PROPERTY(double openLogoOpacity READ openLogoOpacity NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY changed)
    Q_PROPERTY(double horizontalPadding READ horizontalPadding NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit SidebarAnimation(QObject *parent = nullptr);

    bool hovered() const { return m_hovered; }
    // Enter runs forwards from the current value, leave in reverse; a change reverses a running run.
    void setHovered(bool hovered);

    double value() const { return m_value; }
    double t() const;
    double contentX() const;
    double sidebarWidth() const;
    double labelOpacity() const;
    double logoMarkOpacity() const;
    double openLogoOpacity() const;
    double cornerRadius() const;
    double horizontalPadding() const;
    bool running() const { return m_animation.state() == QAbstractAnimation::Running; }

    // Puts the controller at a value without animating (tests, and a frame made already open).
    void jumpTo(double value);
    // Time left for the current run, in ms.
    int remainingMs() const;

Q_SIGNALS:
    void hoveredChanged();
    void changed();
    void runningChanged();

private:
    void setValue(double value);

    QVariantAnimation m_animation;
    double m_value = 0.0;
    bool m_hovered = false;
};
