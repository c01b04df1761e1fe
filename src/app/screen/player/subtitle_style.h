#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// How the player draws subtitles: the stored choice of each setting, and what it draws. The
// defaults are the preferences' own, drawn until the stored values arrive.
struct SubtitleStyle
{
    Q_GADGET
    QML_VALUE_TYPE(subtitleStyle)
    Q_PROPERTY(int textColor MEMBER textColor)
    Q_PROPERTY(int bgColor MEMBER bgColor)
    Q_PROPERTY(int font MEMBER font)
    Q_PROPERTY(int size MEMBER size)
    Q_PROPERTY(int margin MEMBER margin)
    Q_PROPERTY(QColor color READ color)
    Q_PROPERTY(QColor background READ background)
    Q_PROPERTY(QString fontFamily READ fontFamily)
    // The family of each font choice, for the settings panel's chips.
    Q_PROPERTY(QStringList fontFamilies READ fontFamilies)

public:
    int textColor = 0;
    int bgColor = 2;
    int font = 1;
    int size = 30;
    int margin = 69;

    QColor color() const;
    QColor background() const;
    QString fontFamily() const;
    QStringList fontFamilies() const;

    bool operator==(const SubtitleStyle &) const = default;
};
