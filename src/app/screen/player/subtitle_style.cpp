/*
 * Turns the stored subtitle choices into what the view draws: colors by index, font families
 * through the app's font config.
 */
#include "screen/player/subtitle_style.h"

#include "config/fonts.h"

QColor SubtitleStyle::color() const
{
    // Any index other than 1 or 2 draws white text.
    switch (textColor) {
    case 1:
        return QColor(0xFF, 0xEB, 0x3B);
    case 2:
        return QColor(0x21, 0x96, 0xF3);
    default:
        return QColor(Qt::white);
    }
}

QColor SubtitleStyle::background() const
{
    // Index 1 is black at alpha 128; an unknown index draws opaque black.
    switch (bgColor) {
    case 1:
        return QColor(0, 0, 0, 128);
    case 2:
        return QColor(Qt::transparent);
    default:
        return QColor(Qt::black);
    }
}

QString SubtitleStyle::fontFamily() const
{
    return AppFonts::subtitleFamily(font);
}

QStringList SubtitleStyle::fontFamilies() const
{
    return {AppFonts::subtitleFamily(0), AppFonts::subtitleFamily(1), AppFonts::subtitleFamily(2)};
}
