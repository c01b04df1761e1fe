#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The named colours of the application, for C++ callers (ARGB, all opaque).
namespace AppColors {
inline constexpr QRgb blueColor = 0xFF29B6F6;
inline constexpr QRgb yellowColor = 0xFFF5C518;
inline constexpr QRgb desktopBgColor = 0xFF0B0B0D;
inline constexpr QRgb desktopInkColor = 0xFFF0F0F4;
inline constexpr QRgb desktopMutedColor = 0xFF666666;
inline constexpr QRgb redColor = 0xFFF45050;
inline constexpr QRgb failedColor = 0xFFF44336;
inline constexpr QRgb accentColor = 0xFFEDC043;
inline constexpr QRgb desktopAccentDarkColor = 0xFF12516E;
inline constexpr QRgb appSurface3Color = 0xFF2D2519;
inline constexpr QRgb desktopSidebarBorderColor = 0xFF1B1B22;
inline constexpr QRgb desktopHeaderBorderColor = 0xFF181820;
inline constexpr QRgb secondaryColor = 0xFF191919;
inline constexpr QRgb backgroundColor = 0xFF141218;
inline constexpr QRgb bgDarkColor = 0xFF323232;
inline constexpr QRgb purpleGrey80 = 0xFFCCC2DC;
// The main window and the bootstrap pages.
inline constexpr QRgb windowColor = 0xFF121216;
} // namespace AppColors

// themeData: the one dark theme and its named colours, as the QML singleton "Theme".
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Named colours
    Q_PROPERTY(QColor blueColor MEMBER m_blue CONSTANT)
    Q_PROPERTY(QColor yellowColor MEMBER m_yellow CONSTANT)
    Q_PROPERTY(QColor desktopBgColor MEMBER m_desktopBg CONSTANT)
    Q_PROPERTY(QColor desktopInkColor MEMBER m_desktopInk CONSTANT)
    Q_PROPERTY(QColor desktopMutedColor MEMBER m_desktopMuted CONSTANT)
    Q_PROPERTY(QColor redColor MEMBER m_red CONSTANT)
    Q_PROPERTY(QColor failedColor MEMBER m_failed CONSTANT)
    Q_PROPERTY(QColor accentColor MEMBER m_accent CONSTANT)
    Q_PROPERTY(QColor desktopAccentDarkColor MEMBER m_desktopAccentDark CONSTANT)
    Q_PROPERTY(QColor appSurface3Color MEMBER m_appSurface3 CONSTANT)
    Q_PROPERTY(QColor desktopSidebarBorderColor MEMBER m_sidebarBorder CONSTANT)
    Q_PROPERTY(QColor desktopHeaderBorderColor MEMBER m_headerBorder CONSTANT)
    Q_PROPERTY(QColor secondaryColor MEMBER m_secondary CONSTANT)
    Q_PROPERTY(QColor backgroundColor MEMBER m_background CONSTANT)
    Q_PROPERTY(QColor bgDarkColor MEMBER m_bgDark CONSTANT)
    Q_PROPERTY(QColor purpleGrey80 MEMBER m_purpleGrey80 CONSTANT)
    Q_PROPERTY(QColor windowColor MEMBER m_window CONSTANT)

    // Colour scheme (dark)
    Q_PROPERTY(QColor primary MEMBER m_blue CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER m_black CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER m_purpleGrey80 CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER m_black CONSTANT)
    Q_PROPERTY(QColor error MEMBER m_error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER m_black CONSTANT)
    Q_PROPERTY(QColor surface MEMBER m_background CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER m_white CONSTANT)
    Q_PROPERTY(QColor schemeBackground MEMBER m_schemeBackground CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER m_white CONSTANT)
    Q_PROPERTY(QColor systemBarColor MEMBER m_bgDark CONSTANT)

    // Text
    Q_PROPERTY(QString fontFamily MEMBER m_dana CONSTANT)
    Q_PROPERTY(QString danaFamily MEMBER m_dana CONSTANT)
    Q_PROPERTY(QString vazirFamily MEMBER m_vazir CONSTANT)
    Q_PROPERTY(int titleLarge MEMBER m_titleLarge CONSTANT)
    Q_PROPERTY(int titleMedium MEMBER m_titleMedium CONSTANT)
    Q_PROPERTY(int titleSmall MEMBER m_titleSmall CONSTANT)
    Q_PROPERTY(int bodyLarge MEMBER m_bodyLarge CONSTANT)
    Q_PROPERTY(int bodyMedium MEMBER m_bodyMedium CONSTANT)
    Q_PROPERTY(int bodySmall MEMBER m_bodySmall CONSTANT)

    // Tooltips
    Q_PROPERTY(int tooltipDelay MEMBER m_tooltipDelay CONSTANT)
    Q_PROPERTY(int tooltipPaddingHorizontal MEMBER m_tooltipPadH CONSTANT)
    Q_PROPERTY(int tooltipPaddingVertical MEMBER m_tooltipPadV CONSTANT)
    Q_PROPERTY(QColor tooltipColor MEMBER m_tooltip CONSTANT)
    Q_PROPERTY(int tooltipRadius MEMBER m_tooltipRadius CONSTANT)
    Q_PROPERTY(int tooltipTextSize MEMBER m_tooltipTextSize CONSTANT)

    // Theme change animation (the look never changes, kept for the transitions that use it)
    Q_PROPERTY(int themeAnimationDuration MEMBER m_themeAnimation CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);
    static Theme *create(QQmlEngine *, QJSEngine *);

private:
    QColor m_blue{QColor::fromRgba(AppColors::blueColor)};
    QColor m_yellow{QColor::fromRgba(AppColors::yellowColor)};
    QColor m_desktopBg{QColor::fromRgba(AppColors::desktopBgColor)};
    QColor m_desktopInk{QColor::fromRgba(AppColors::desktopInkColor)};
    QColor m_desktopMuted{QColor::fromRgba(AppColors::desktopMutedColor)};
    QColor m_red{QColor::fromRgba(AppColors::redColor)};
    QColor m_failed{QColor::fromRgba(AppColors::failedColor)};
    QColor m_accent{QColor::fromRgba(AppColors::accentColor)};
    QColor m_desktopAccentDark{QColor::fromRgba(AppColors::desktopAccentDarkColor)};
    QColor m_appSurface3{QColor::fromRgba(AppColors::appSurface3Color)};
    QColor m_sidebarBorder{QColor::fromRgba(AppColors::desktopSidebarBorderColor)};
    QColor m_headerBorder{QColor::fromRgba(AppColors::desktopHeaderBorderColor)};
    QColor m_secondary{QColor::fromRgba(AppColors::secondaryColor)};
    QColor m_background{QColor::fromRgba(AppColors::backgroundColor)};
    QColor m_bgDark{QColor::fromRgba(AppColors::bgDarkColor)};
    QColor m_purpleGrey80{QColor::fromRgba(AppColors::purpleGrey80)};
    QColor m_window{QColor::fromRgba(AppColors::windowColor)};
    QColor m_black{QColor::fromRgba(0xFF000000)};
    QColor m_white{QColor::fromRgba(0xFFFFFFFF)};
    QColor m_error{QColor::fromRgba(0xFFCF6679)};
    QColor m_schemeBackground{QColor::fromRgba(0xFF121212)};
    QColor m_tooltip{QColor::fromRgba(0xFF2B2B2B)};
    QString m_dana{QStringLiteral("dana")};
    QString m_vazir{QStringLiteral("vazir")};
    int m_titleLarge = 32;
    int m_titleMedium = 24;
    int m_titleSmall = 16;
    int m_bodyLarge = 14;
    int m_bodyMedium = 14;
    int m_bodySmall = 12;
    int m_tooltipDelay = 400;
    int m_tooltipPadH = 10;
    int m_tooltipPadV = 6;
    int m_tooltipRadius = 4;
    int m_tooltipTextSize = 12;
    int m_themeAnimation = 200;
};
