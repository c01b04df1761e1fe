/*
 * Holds the application's fixed look as constants. The AppColors table gives C++ code opaque ARGB
 * values, and Theme wraps those same values, along with many more colours, type sizes, spacings
 * and radii, as read-only properties of a QML singleton. Each property is CONSTANT and reads a
 * member initialised in place, so QML reads it once with no change signal, and the values are
 * fixed when the engine builds the instance through create(). Several properties read one shared
 * member, so a single edit can move a named colour, a scheme role and an alias together. Nothing
 * is computed: data flows from constant to member to property.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Forward declarations are enough here because create() only takes pointers to these types; the
// source file includes the QML engine header where it needs the full type.
class QQmlEngine;
// create() receives this engine and never uses it, which is why only the forward declaration is
// needed.
class QJSEngine;

// The named colours of the application, for C++ callers (ARGB, all opaque).
namespace AppColors {
// Each value is a QRgb laid out as 0xAARRGGBB, and every entry here starts with FF, so all are
// fully opaque. Theme builds its matching members from these constants, so changing one changes
// the colour for C++ callers and for QML alike.
inline constexpr QRgb blueColor = 0xFF29B6F6;
inline constexpr QRgb yellowColor = 0xFFF5C518;
inline constexpr QRgb desktopBgColor = 0xFF0B0B0D;
inline constexpr QRgb desktopInkColor = 0xFFF0F0F4;
inline constexpr QRgb desktopMutedColor = 0xFF666666;
inline constexpr QRgb redColor = 0xFFF45050;
inline constexpr QRgb failedColor = 0xFFF44336;
// accentColor and yellowColor are separate entries with different values, so changing one does not
// move the other.
inline constexpr QRgb accentColor = 0xFFEDC043;
inline constexpr QRgb desktopAccentDarkColor = 0xFF12516E;
inline constexpr QRgb appSurface3Color = 0xFF2D2519;
inline constexpr QRgb desktopSidebarBorderColor = 0xFF1B1B22;
inline constexpr QRgb desktopHeaderBorderColor = 0xFF181820;
// This value backs the QML property secondaryColor. The scheme role named secondary reads
// purpleGrey80 instead, so editing this entry leaves that role unchanged.
inline constexpr QRgb secondaryColor = 0xFF191919;
inline constexpr QRgb backgroundColor = 0xFF141218;
inline constexpr QRgb bgDarkColor = 0xFF323232;
// purpleGrey80 feeds two QML properties, the named purpleGrey80 and the scheme role secondary, so
// changing it recolours both.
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

    // Type sizes, in pixels: one per size the views use.
    Q_PROPERTY(int fontSize9 MEMBER m_fontSize9 CONSTANT)
    Q_PROPERTY(int fontSize11 MEMBER m_fontSize11 CONSTANT)
    Q_PROPERTY(int fontSize12 MEMBER m_fontSize12 CONSTANT)
    Q_PROPERTY(int fontSize13 MEMBER m_fontSize13 CONSTANT)
    Q_PROPERTY(int fontSize14 MEMBER m_fontSize14 CONSTANT)
    Q_PROPERTY(int fontSize15 MEMBER m_fontSize15 CONSTANT)
    Q_PROPERTY(int fontSize16 MEMBER m_fontSize16 CONSTANT)
    Q_PROPERTY(int fontSize17 MEMBER m_fontSize17 CONSTANT)
    Q_PROPERTY(int fontSize18 MEMBER m_fontSize18 CONSTANT)
    Q_PROPERTY(int fontSize19 MEMBER m_fontSize19 CONSTANT)
    Q_PROPERTY(int fontSize20 MEMBER m_fontSize20 CONSTANT)
    Q_PROPERTY(int fontSize22 MEMBER m_fontSize22 CONSTANT)
    Q_PROPERTY(int fontSize24 MEMBER m_fontSize24 CONSTANT)
    Q_PROPERTY(int fontSize26 MEMBER m_fontSize26 CONSTANT)
    Q_PROPERTY(int fontSize28 MEMBER m_fontSize28 CONSTANT)
    Q_PROPERTY(int fontSize34 MEMBER m_fontSize34 CONSTANT)
    Q_PROPERTY(int fontSize40 MEMBER m_fontSize40 CONSTANT)
    Q_PROPERTY(int fontSize44 MEMBER m_fontSize44 CONSTANT)

    // Spacing: margins, paddings and gaps between items, in pixels.
    Q_PROPERTY(int space1 MEMBER m_space1 CONSTANT)
    Q_PROPERTY(int space2 MEMBER m_space2 CONSTANT)
    Q_PROPERTY(int space3 MEMBER m_space3 CONSTANT)
    Q_PROPERTY(int space4 MEMBER m_space4 CONSTANT)
    Q_PROPERTY(int space6 MEMBER m_space6 CONSTANT)
    Q_PROPERTY(int space8 MEMBER m_space8 CONSTANT)
    Q_PROPERTY(int space10 MEMBER m_space10 CONSTANT)
    Q_PROPERTY(int space12 MEMBER m_space12 CONSTANT)
    Q_PROPERTY(int space14 MEMBER m_space14 CONSTANT)
    Q_PROPERTY(int space16 MEMBER m_space16 CONSTANT)
    Q_PROPERTY(int space18 MEMBER m_space18 CONSTANT)
    Q_PROPERTY(int space20 MEMBER m_space20 CONSTANT)
    Q_PROPERTY(int space22 MEMBER m_space22 CONSTANT)
    Q_PROPERTY(int space24 MEMBER m_space24 CONSTANT)
    Q_PROPERTY(int space28 MEMBER m_space28 CONSTANT)
    Q_PROPERTY(int space32 MEMBER m_space32 CONSTANT)
    Q_PROPERTY(int space34 MEMBER m_space34 CONSTANT)
    Q_PROPERTY(int space40 MEMBER m_space40 CONSTANT)
    Q_PROPERTY(int space48 MEMBER m_space48 CONSTANT)
    Q_PROPERTY(int space52 MEMBER m_space52 CONSTANT)
    Q_PROPERTY(int space60 MEMBER m_space60 CONSTANT)
    Q_PROPERTY(int space64 MEMBER m_space64 CONSTANT)
    Q_PROPERTY(int space70 MEMBER m_space70 CONSTANT)
    Q_PROPERTY(int space72 MEMBER m_space72 CONSTANT)
    Q_PROPERTY(int space80 MEMBER m_space80 CONSTANT)

    // Corner radii.
    Q_PROPERTY(qreal radius1_5 MEMBER m_radius1_5 CONSTANT)
    Q_PROPERTY(qreal radius2 MEMBER m_radius2 CONSTANT)
    Q_PROPERTY(qreal radius2_5 MEMBER m_radius2_5 CONSTANT)
    Q_PROPERTY(qreal radius3 MEMBER m_radius3 CONSTANT)
    Q_PROPERTY(qreal radius4 MEMBER m_radius4 CONSTANT)
    Q_PROPERTY(qreal radius5 MEMBER m_radius5 CONSTANT)
    Q_PROPERTY(qreal radius6 MEMBER m_radius6 CONSTANT)
    Q_PROPERTY(qreal radius7 MEMBER m_radius7 CONSTANT)
    Q_PROPERTY(qreal radius8 MEMBER m_radius8 CONSTANT)
    Q_PROPERTY(qreal radius8_5 MEMBER m_radius8_5 CONSTANT)
    Q_PROPERTY(qreal radius9 MEMBER m_radius9 CONSTANT)
    Q_PROPERTY(qreal radius10 MEMBER m_radius10 CONSTANT)
    Q_PROPERTY(qreal radius11 MEMBER m_radius11 CONSTANT)
    Q_PROPERTY(qreal radius12 MEMBER m_radius12 CONSTANT)
    Q_PROPERTY(qreal radius13 MEMBER m_radius13 CONSTANT)
    Q_PROPERTY(qreal radius14 MEMBER m_radius14 CONSTANT)
    Q_PROPERTY(qreal radius15 MEMBER m_radius15 CONSTANT)
    Q_PROPERTY(qreal radius16 MEMBER m_radius16 CONSTANT)
    Q_PROPERTY(qreal radius17 MEMBER m_radius17 CONSTANT)
    Q_PROPERTY(qreal radius18 MEMBER m_radius18 CONSTANT)
    Q_PROPERTY(qreal radius19 MEMBER m_radius19 CONSTANT)
    Q_PROPERTY(qreal radius20 MEMBER m_radius20 CONSTANT)
    Q_PROPERTY(qreal radius21 MEMBER m_radius21 CONSTANT)
    Q_PROPERTY(qreal radius22 MEMBER m_radius22 CONSTANT)
    Q_PROPERTY(qreal radius24 MEMBER m_radius24 CONSTANT)
    Q_PROPERTY(qreal radius25 MEMBER m_radius25 CONSTANT)
    Q_PROPERTY(qreal radius28 MEMBER m_radius28 CONSTANT)
    Q_PROPERTY(qreal radius30 MEMBER m_radius30 CONSTANT)
    Q_PROPERTY(qreal radius32 MEMBER m_radius32 CONSTANT)
    Q_PROPERTY(qreal radius34 MEMBER m_radius34 CONSTANT)
    Q_PROPERTY(qreal radius60 MEMBER m_radius60 CONSTANT)

    // Blur radii of the veils under dialogs.
    Q_PROPERTY(qreal blurRadius14 MEMBER m_blurRadius14 CONSTANT)
    Q_PROPERTY(qreal blurRadius40 MEMBER m_blurRadius40 CONSTANT)

    // Colours named by their role in the views.
    Q_PROPERTY(QColor dangerColor MEMBER m_dangerColor CONSTANT) // failed transfers, destructive marks
    Q_PROPERTY(QColor dialogColor MEMBER m_dialogColor CONSTANT) // small dialogs and alerts
    Q_PROPERTY(QColor fieldColor MEMBER m_fieldColor CONSTANT) // input fields on the account pages
    Q_PROPERTY(QColor inputColor MEMBER m_inputColor CONSTANT) // search fields and drop-downs
    Q_PROPERTY(QColor labelColor MEMBER m_labelColor CONSTANT) // muted labels of the sign-in pages
    Q_PROPERTY(QColor outlineColor MEMBER m_outlineColor CONSTANT) // dividers and field edges of the sign-in pages
    Q_PROPERTY(QColor pageColor MEMBER m_pageColor CONSTANT) // the account, sign-in, notification and request pages
    Q_PROPERTY(QColor panelColor MEMBER m_panelColor CONSTANT) // cards of the account pages
    Q_PROPERTY(QColor successColor MEMBER m_successColor CONSTANT) // done, active and support marks
    Q_PROPERTY(QColor warningColor MEMBER m_warningColor CONSTANT) // paused transfers
    Q_PROPERTY(QColor white MEMBER m_white CONSTANT) // opaque white

    // White and black at a given opacity (the number is the percentage).
    Q_PROPERTY(QColor white4 MEMBER m_white4 CONSTANT)
    Q_PROPERTY(QColor white5 MEMBER m_white5 CONSTANT)
    Q_PROPERTY(QColor white6 MEMBER m_white6 CONSTANT)
    Q_PROPERTY(QColor white7 MEMBER m_white7 CONSTANT)
    Q_PROPERTY(QColor white8 MEMBER m_white8 CONSTANT)
    Q_PROPERTY(QColor white10 MEMBER m_white10 CONSTANT)
    Q_PROPERTY(QColor white12 MEMBER m_white12 CONSTANT)
    Q_PROPERTY(QColor white15 MEMBER m_white15 CONSTANT)
    Q_PROPERTY(QColor white18 MEMBER m_white18 CONSTANT)
    Q_PROPERTY(QColor white20 MEMBER m_white20 CONSTANT)
    Q_PROPERTY(QColor white25 MEMBER m_white25 CONSTANT)
    Q_PROPERTY(QColor white30 MEMBER m_white30 CONSTANT)
    Q_PROPERTY(QColor white40 MEMBER m_white40 CONSTANT)
    Q_PROPERTY(QColor white45 MEMBER m_white45 CONSTANT)
    Q_PROPERTY(QColor white50 MEMBER m_white50 CONSTANT)
    Q_PROPERTY(QColor white60 MEMBER m_white60 CONSTANT)
    Q_PROPERTY(QColor white70 MEMBER m_white70 CONSTANT)
    Q_PROPERTY(QColor white80 MEMBER m_white80 CONSTANT)
    Q_PROPERTY(QColor white85 MEMBER m_white85 CONSTANT)
    Q_PROPERTY(QColor white90 MEMBER m_white90 CONSTANT)
    Q_PROPERTY(QColor black40 MEMBER m_black40 CONSTANT)
    Q_PROPERTY(QColor black50 MEMBER m_black50 CONSTANT)
    Q_PROPERTY(QColor black55 MEMBER m_black55 CONSTANT)
    Q_PROPERTY(QColor black70 MEMBER m_black70 CONSTANT)
    Q_PROPERTY(QColor black80 MEMBER m_black80 CONSTANT)
    Q_PROPERTY(QColor black90 MEMBER m_black90 CONSTANT)
    Q_PROPERTY(QColor white35 MEMBER m_white35 CONSTANT)
    Q_PROPERTY(QColor color141418 MEMBER m_color141418 CONSTANT)
    Q_PROPERTY(QColor color1C1C20 MEMBER m_color1C1C20 CONSTANT)
    Q_PROPERTY(QColor color22222C MEMBER m_color22222C CONSTANT)
    Q_PROPERTY(QColor color26262C MEMBER m_color26262C CONSTANT)
    Q_PROPERTY(QColor colorE6141418 MEMBER m_colorE6141418 CONSTANT)
    Q_PROPERTY(QColor colorE6202024 MEMBER m_colorE6202024 CONSTANT)
    Q_PROPERTY(QColor colorF01C1C20 MEMBER m_colorF01C1C20 CONSTANT)
    Q_PROPERTY(QColor black60 MEMBER m_black60 CONSTANT)
    Q_PROPERTY(QColor black85 MEMBER m_black85 CONSTANT)

    // Colours used in one or two places, named by their value (ARGB when translucent).
    Q_PROPERTY(QColor color00111115 MEMBER m_color00111115 CONSTANT)
    Q_PROPERTY(QColor color075985 MEMBER m_color075985 CONSTANT)
    Q_PROPERTY(QColor color0EA5E9 MEMBER m_color0EA5E9 CONSTANT)
    Q_PROPERTY(QColor color101014 MEMBER m_color101014 CONSTANT)
    Q_PROPERTY(QColor color101015 MEMBER m_color101015 CONSTANT)
    Q_PROPERTY(QColor color101016 MEMBER m_color101016 CONSTANT)
    Q_PROPERTY(QColor color10B981 MEMBER m_color10B981 CONSTANT)
    Q_PROPERTY(QColor color111115 MEMBER m_color111115 CONSTANT)
    Q_PROPERTY(QColor color121217 MEMBER m_color121217 CONSTANT)
    Q_PROPERTY(QColor color121218 MEMBER m_color121218 CONSTANT)
    Q_PROPERTY(QColor color14299BF6 MEMBER m_color14299BF6 CONSTANT)
    Q_PROPERTY(QColor color15151B MEMBER m_color15151B CONSTANT)
    Q_PROPERTY(QColor color15151C MEMBER m_color15151C CONSTANT)
    Q_PROPERTY(QColor color15151F MEMBER m_color15151F CONSTANT)
    Q_PROPERTY(QColor color16161B MEMBER m_color16161B CONSTANT)
    Q_PROPERTY(QColor color16161F MEMBER m_color16161F CONSTANT)
    Q_PROPERTY(QColor color17171C MEMBER m_color17171C CONSTANT)
    Q_PROPERTY(QColor color181829 MEMBER m_color181829 CONSTANT)
    Q_PROPERTY(QColor color1A1A20 MEMBER m_color1A1A20 CONSTANT)
    Q_PROPERTY(QColor color1A1A24 MEMBER m_color1A1A24 CONSTANT)
    Q_PROPERTY(QColor color1A1A26 MEMBER m_color1A1A26 CONSTANT)
    Q_PROPERTY(QColor color1A1A2C MEMBER m_color1A1A2C CONSTANT)
    Q_PROPERTY(QColor color1A22C55E MEMBER m_color1A22C55E CONSTANT)
    Q_PROPERTY(QColor color1A29B6F6 MEMBER m_color1A29B6F6 CONSTANT)
    Q_PROPERTY(QColor color1A4ADE80 MEMBER m_color1A4ADE80 CONSTANT)
    Q_PROPERTY(QColor color1AF87171 MEMBER m_color1AF87171 CONSTANT)
    Q_PROPERTY(QColor color1C1C22 MEMBER m_color1C1C22 CONSTANT)
    Q_PROPERTY(QColor color1C1C24 MEMBER m_color1C1C24 CONSTANT)
    Q_PROPERTY(QColor color1C1C2E MEMBER m_color1C1C2E CONSTANT)
    Q_PROPERTY(QColor color1E1E26 MEMBER m_color1E1E26 CONSTANT)
    Q_PROPERTY(QColor color1E1E2C MEMBER m_color1E1E2C CONSTANT)
    Q_PROPERTY(QColor color1E2A33 MEMBER m_color1E2A33 CONSTANT)
    Q_PROPERTY(QColor color1FEF4444 MEMBER m_color1FEF4444 CONSTANT)
    Q_PROPERTY(QColor color1FF45050 MEMBER m_color1FF45050 CONSTANT)
    Q_PROPERTY(QColor color202024 MEMBER m_color202024 CONSTANT)
    Q_PROPERTY(QColor color202028 MEMBER m_color202028 CONSTANT)
    Q_PROPERTY(QColor color22222E MEMBER m_color22222E CONSTANT)
    Q_PROPERTY(QColor color22223A MEMBER m_color22223A CONSTANT)
    Q_PROPERTY(QColor color23232C MEMBER m_color23232C CONSTANT)
    Q_PROPERTY(QColor color23232E MEMBER m_color23232E CONSTANT)
    Q_PROPERTY(QColor color24242B MEMBER m_color24242B CONSTANT)
    Q_PROPERTY(QColor color26262E MEMBER m_color26262E CONSTANT)
    Q_PROPERTY(QColor color2629B6F6 MEMBER m_color2629B6F6 CONSTANT)
    Q_PROPERTY(QColor color26EF4444 MEMBER m_color26EF4444 CONSTANT)
    Q_PROPERTY(QColor color2929B6F6 MEMBER m_color2929B6F6 CONSTANT)
    Q_PROPERTY(QColor color2A2A32 MEMBER m_color2A2A32 CONSTANT)
    Q_PROPERTY(QColor color2A2A33 MEMBER m_color2A2A33 CONSTANT)
    Q_PROPERTY(QColor color2E2E2E MEMBER m_color2E2E2E CONSTANT)
    Q_PROPERTY(QColor color2F80ED MEMBER m_color2F80ED CONSTANT)
    Q_PROPERTY(QColor color330EA5E9 MEMBER m_color330EA5E9 CONSTANT)
    Q_PROPERTY(QColor color33121216 MEMBER m_color33121216 CONSTANT)
    Q_PROPERTY(QColor color33299BF6 MEMBER m_color33299BF6 CONSTANT)
    Q_PROPERTY(QColor color3329B6F6 MEMBER m_color3329B6F6 CONSTANT)
    Q_PROPERTY(QColor color33EAB308 MEMBER m_color33EAB308 CONSTANT)
    Q_PROPERTY(QColor color33EF4444 MEMBER m_color33EF4444 CONSTANT)
    Q_PROPERTY(QColor color33F45050 MEMBER m_color33F45050 CONSTANT)
    Q_PROPERTY(QColor color3A3A45 MEMBER m_color3A3A45 CONSTANT)
    Q_PROPERTY(QColor color40121216 MEMBER m_color40121216 CONSTANT)
    Q_PROPERTY(QColor color404ADE80 MEMBER m_color404ADE80 CONSTANT)
    Q_PROPERTY(QColor color59EF4444 MEMBER m_color59EF4444 CONSTANT)
    Q_PROPERTY(QColor color5FD37A MEMBER m_color5FD37A CONSTANT)
    Q_PROPERTY(QColor color6A6A78 MEMBER m_color6A6A78 CONSTANT)
    Q_PROPERTY(QColor color7DD3FC MEMBER m_color7DD3FC CONSTANT)
    Q_PROPERTY(QColor color80121216 MEMBER m_color80121216 CONSTANT)
    Q_PROPERTY(QColor color8029B6F6 MEMBER m_color8029B6F6 CONSTANT)
    Q_PROPERTY(QColor color99101015 MEMBER m_color99101015 CONSTANT)
    Q_PROPERTY(QColor color9E9EA8 MEMBER m_color9E9EA8 CONSTANT)
    Q_PROPERTY(QColor colorB3121216 MEMBER m_colorB3121216 CONSTANT)
    Q_PROPERTY(QColor colorB8B8C4 MEMBER m_colorB8B8C4 CONSTANT)
    Q_PROPERTY(QColor colorBF131321 MEMBER m_colorBF131321 CONSTANT)
    Q_PROPERTY(QColor colorCC0D0D0D MEMBER m_colorCC0D0D0D CONSTANT)
    Q_PROPERTY(QColor colorDDE3EA MEMBER m_colorDDE3EA CONSTANT)
    Q_PROPERTY(QColor colorE6121216 MEMBER m_colorE6121216 CONSTANT)
    Q_PROPERTY(QColor colorE61A1A22 MEMBER m_colorE61A1A22 CONSTANT)
    Q_PROPERTY(QColor colorF2101015 MEMBER m_colorF2101015 CONSTANT)
    Q_PROPERTY(QColor colorF2181820 MEMBER m_colorF2181820 CONSTANT)
    Q_PROPERTY(QColor colorF5EFE6 MEMBER m_colorF5EFE6 CONSTANT)
    Q_PROPERTY(QColor colorF87171 MEMBER m_colorF87171 CONSTANT)
    Q_PROPERTY(QColor colorFFC107 MEMBER m_colorFFC107 CONSTANT)

    // Theme change animation (the look never changes, kept for the transitions that use it)
    Q_PROPERTY(int themeAnimationDuration MEMBER m_themeAnimation CONSTANT)

public:
    // The parent defaults to null. create() relies on that default so that the instance has no
    // QObject parent and the QML engine that asked for it owns it.
    explicit Theme(QObject *parent = nullptr);
    // Because of QML_SINGLETON, the QML engine calls this factory to build the one instance it
    // uses per engine. Both parameters are ignored, since every value is a fixed in-class
    // initialiser.
    static Theme *create(QQmlEngine *, QJSEngine *);

private:
    // Built from the AppColors constants rather than from repeated literals, so the C++ table and
    // the QML properties cannot drift apart. The same member also backs the primary scheme role.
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
    // Shared by backgroundColor and the scheme role surface. schemeBackground is a separate member
    // with its own value, so the two "background" names do not give the same colour.
    QColor m_background{QColor::fromRgba(AppColors::backgroundColor)};
    // Read by both bgDarkColor and systemBarColor, so changing it moves both.
    QColor m_bgDark{QColor::fromRgba(AppColors::bgDarkColor)};
    QColor m_purpleGrey80{QColor::fromRgba(AppColors::purpleGrey80)};
    QColor m_window{QColor::fromRgba(AppColors::windowColor)};
    // The single black read by onPrimary, onSecondary and onError. Editing it changes the text
    // colour on all three roles at once.
    QColor m_black{QColor::fromRgba(0xFF000000)};
    // The single white read by onSurface, onBackground and white. All three stay equal unless a
    // new member is split off.
    QColor m_white{QColor::fromRgba(0xFFFFFFFF)};
    // Only the scheme role error reads this. dangerColor, failedColor and redColor are separate
    // members, each with its own value.
    QColor m_error{QColor::fromRgba(0xFFCF6679)};
    QColor m_schemeBackground{QColor::fromRgba(0xFF121212)};
    // The background of tooltips. It sits beside the other tooltip settings, which are plain
    // integers.
    QColor m_tooltip{QColor::fromRgba(0xFF2B2B2B)};
    // A family name, not a file path. Both fontFamily and danaFamily read it, so renaming the
    // family here changes the default text face for every view that uses either property.
    QString m_dana{QStringLiteral("dana")};
    // The family name exposed as vazirFamily. Which face actually draws it depends on how the
    // application's fonts are registered, not on this string.
    QString m_vazir{QStringLiteral("vazir")};
    int m_titleLarge = 32;
    int m_titleMedium = 24;
    int m_titleSmall = 16;
    // bodyLarge and bodyMedium both hold 14, so the two styles differ only if one of these members
    // is changed.
    int m_bodyLarge = 14;
    int m_bodyMedium = 14;
    int m_bodySmall = 12;
    // The delay exposed as tooltipDelay. The views that read it decide its unit.
    int m_tooltipDelay = 400;
    int m_tooltipPadH = 10;
    int m_tooltipPadV = 6;
    int m_tooltipRadius = 4;
    int m_tooltipTextSize = 12;
    // Exposed as themeAnimationDuration. It is a constant like everything else, so transitions
    // that read it always get the same duration.
    int m_themeAnimation = 200;

    // Each type size holds exactly the number in its name, for example fontSize9 is 9 pixels.
    // Views pick a size by name, so giving one a different value would make its name misleading;
    // add a new name and member instead.
    int m_fontSize9 = 9;
    int m_fontSize11 = 11;
    int m_fontSize12 = 12;
    int m_fontSize13 = 13;
    int m_fontSize14 = 14;
    int m_fontSize15 = 15;
    int m_fontSize16 = 16;
    int m_fontSize17 = 17;
    int m_fontSize18 = 18;
    int m_fontSize19 = 19;
    int m_fontSize20 = 20;
    int m_fontSize22 = 22;
    int m_fontSize24 = 24;
    int m_fontSize26 = 26;
    int m_fontSize28 = 28;
    int m_fontSize34 = 34;
    int m_fontSize40 = 40;
    int m_fontSize44 = 44;

    // The spacing steps are not continuous (for example there is no space5 or space7), so a view
    // needing another gap must add a property and member pair. Each value equals the number in its
    // name.
    int m_space1 = 1;
    int m_space2 = 2;
    int m_space3 = 3;
    int m_space4 = 4;
    int m_space6 = 6;
    int m_space8 = 8;
    int m_space10 = 10;
    int m_space12 = 12;
    int m_space14 = 14;
    int m_space16 = 16;
    int m_space18 = 18;
    int m_space20 = 20;
    int m_space22 = 22;
    int m_space24 = 24;
    int m_space28 = 28;
    int m_space32 = 32;
    int m_space34 = 34;
    int m_space40 = 40;
    int m_space48 = 48;
    int m_space52 = 52;
    int m_space60 = 60;
    int m_space64 = 64;
    int m_space70 = 70;
    int m_space72 = 72;
    int m_space80 = 80;

    // Radii are qreal so half-pixel values can exist. An underscore in the name stands for the
    // decimal point: radius1_5 is 1.5 and radius8_5 is 8.5.
    qreal m_radius1_5 = 1.5;
    qreal m_radius2 = 2;
    qreal m_radius2_5 = 2.5;
    qreal m_radius3 = 3;
    qreal m_radius4 = 4;
    qreal m_radius5 = 5;
    qreal m_radius6 = 6;
    qreal m_radius7 = 7;
    qreal m_radius8 = 8;
    qreal m_radius8_5 = 8.5;
    qreal m_radius9 = 9;
    qreal m_radius10 = 10;
    qreal m_radius11 = 11;
    qreal m_radius12 = 12;
    qreal m_radius13 = 13;
    qreal m_radius14 = 14;
    qreal m_radius15 = 15;
    qreal m_radius16 = 16;
    qreal m_radius17 = 17;
    qreal m_radius18 = 18;
    qreal m_radius19 = 19;
    qreal m_radius20 = 20;
    qreal m_radius21 = 21;
    qreal m_radius22 = 22;
    qreal m_radius24 = 24;
    qreal m_radius25 = 25;
    qreal m_radius28 = 28;
    qreal m_radius30 = 30;
    qreal m_radius32 = 32;
    qreal m_radius34 = 34;
    qreal m_radius60 = 60;

    // Only two blur strengths exist. Each equals the number in its name, like the radii above.
    qreal m_blurRadius14 = 14;
    qreal m_blurRadius40 = 40;

    // Every role colour starts with alpha FF, so all are opaque. A translucent version of one must
    // be its own member, as color1FEF4444 is for this red.
    QColor m_dangerColor{QColor::fromRgba(0xFFEF4444)};
    QColor m_dialogColor{QColor::fromRgba(0xFF1E1E22)};
    QColor m_fieldColor{QColor::fromRgba(0xFF0F0F1A)};
    QColor m_inputColor{QColor::fromRgba(0xFF1E1E24)};
    QColor m_labelColor{QColor::fromRgba(0xFFB0B0BA)};
    QColor m_outlineColor{QColor::fromRgba(0xFF2A2A36)};
    QColor m_pageColor{QColor::fromRgba(0xFF0C0C14)};
    QColor m_panelColor{QColor::fromRgba(0xFF131321)};
    // successColor's RGB part, 4ADE80, is reused at lower alpha by color1A4ADE80 (0x1A = 26, about
    // 10%) and color404ADE80 (0x40 = 64, about 25%). Those literals do not follow a change made
    // here.
    QColor m_successColor{QColor::fromRgba(0xFF4ADE80)};
    QColor m_warningColor{QColor::fromRgba(0xFFFACC15)};

    // The top byte is alpha, and the name gives it as a rounded percentage of 255. Here 0x0A = 10
    // and 10/255 ≈ 3.9%, hence white4. To add a step, compute round(p × 255) in hex, for example
    // 50% → 127.5 → 0x80.
    QColor m_white4{QColor::fromRgba(0x0AFFFFFF)};
    QColor m_white5{QColor::fromRgba(0x0DFFFFFF)};
    QColor m_white6{QColor::fromRgba(0x0FFFFFFF)};
    QColor m_white7{QColor::fromRgba(0x12FFFFFF)};
    QColor m_white8{QColor::fromRgba(0x14FFFFFF)};
    QColor m_white10{QColor::fromRgba(0x1AFFFFFF)};
    QColor m_white12{QColor::fromRgba(0x1FFFFFFF)};
    QColor m_white15{QColor::fromRgba(0x26FFFFFF)};
    QColor m_white18{QColor::fromRgba(0x2EFFFFFF)};
    QColor m_white20{QColor::fromRgba(0x33FFFFFF)};
    // 0x40 = 64, and 64/255 ≈ 25.1%, so the name rounds down to white25.
    QColor m_white25{QColor::fromRgba(0x40FFFFFF)};
    QColor m_white30{QColor::fromRgba(0x4DFFFFFF)};
    QColor m_white40{QColor::fromRgba(0x66FFFFFF)};
    QColor m_white45{QColor::fromRgba(0x73FFFFFF)};
    // 0x80 = 128, and 128/255 ≈ 50.2%, shown as white50.
    QColor m_white50{QColor::fromRgba(0x80FFFFFF)};
    QColor m_white60{QColor::fromRgba(0x99FFFFFF)};
    QColor m_white70{QColor::fromRgba(0xB3FFFFFF)};
    QColor m_white80{QColor::fromRgba(0xCCFFFFFF)};
    QColor m_white85{QColor::fromRgba(0xD9FFFFFF)};
    QColor m_white90{QColor::fromRgba(0xE6FFFFFF)};
    // The black steps follow the same rule as the whites: 0x66 = 102, and 102/255 = 40%.
    QColor m_black40{QColor::fromRgba(0x66000000)};
    QColor m_black50{QColor::fromRgba(0x80000000)};
    QColor m_black55{QColor::fromRgba(0x8C000000)};
    QColor m_black70{QColor::fromRgba(0xB3000000)};
    QColor m_black80{QColor::fromRgba(0xCC000000)};
    QColor m_black90{QColor::fromRgba(0xE6000000)};
    // 0x59 = 89, and 89/255 ≈ 34.9%, which rounds to white35 even though it sits apart from the
    // other whites.
    QColor m_white35{QColor::fromRgba(0x59FFFFFF)};
    // Six hex digits in a name mean the colour is opaque: the member's alpha byte is FF and the
    // digits are its RGB.
    QColor m_color141418{QColor::fromRgba(0xFF141418)};
    QColor m_color1C1C20{QColor::fromRgba(0xFF1C1C20)};
    QColor m_color22222C{QColor::fromRgba(0xFF22222C)};
    QColor m_color26262C{QColor::fromRgba(0xFF26262C)};
    // Eight hex digits in a name mean alpha comes first. Here 0xE6 = 230, about 90%, over RGB
    // 141418, which is also color141418's opaque value.
    QColor m_colorE6141418{QColor::fromRgba(0xE6141418)};
    QColor m_colorE6202024{QColor::fromRgba(0xE6202024)};
    // 0xF0 = 240, about 94% opaque, over the same RGB as color1C1C20.
    QColor m_colorF01C1C20{QColor::fromRgba(0xF01C1C20)};
    // 0x99 = 153, and 153/255 = 60%, matching the name.
    QColor m_black60{QColor::fromRgba(0x99000000)};
    QColor m_black85{QColor::fromRgba(0xD9000000)};

    // Names here repeat the value, so changing a colour means renaming its property, its member
    // and every view that reads it. An alpha byte of 00 makes this colour fully transparent.
    QColor m_color00111115{QColor::fromRgba(0x00111115)};
    QColor m_color075985{QColor::fromRgba(0xFF075985)};
    QColor m_color0EA5E9{QColor::fromRgba(0xFF0EA5E9)};
    QColor m_color101014{QColor::fromRgba(0xFF101014)};
    QColor m_color101015{QColor::fromRgba(0xFF101015)};
    QColor m_color101016{QColor::fromRgba(0xFF101016)};
    QColor m_color10B981{QColor::fromRgba(0xFF10B981)};
    QColor m_color111115{QColor::fromRgba(0xFF111115)};
    QColor m_color121217{QColor::fromRgba(0xFF121217)};
    QColor m_color121218{QColor::fromRgba(0xFF121218)};
    // Alpha 0x14 = 20, about 7.8%. Its RGB, 299BF6, differs from blueColor's 29B6F6 in the green
    // and blue digits, so the two are not the same hue.
    QColor m_color14299BF6{QColor::fromRgba(0x14299BF6)};
    QColor m_color15151B{QColor::fromRgba(0xFF15151B)};
    QColor m_color15151C{QColor::fromRgba(0xFF15151C)};
    QColor m_color15151F{QColor::fromRgba(0xFF15151F)};
    QColor m_color16161B{QColor::fromRgba(0xFF16161B)};
    QColor m_color16161F{QColor::fromRgba(0xFF16161F)};
    QColor m_color17171C{QColor::fromRgba(0xFF17171C)};
    QColor m_color181829{QColor::fromRgba(0xFF181829)};
    QColor m_color1A1A20{QColor::fromRgba(0xFF1A1A20)};
    QColor m_color1A1A24{QColor::fromRgba(0xFF1A1A24)};
    QColor m_color1A1A26{QColor::fromRgba(0xFF1A1A26)};
    QColor m_color1A1A2C{QColor::fromRgba(0xFF1A1A2C)};
    // The alpha 0x1A = 26, about 10%, recurs in the next three members over other hues.
    QColor m_color1A22C55E{QColor::fromRgba(0x1A22C55E)};
    // This is blueColor's RGB, 29B6F6, at about 10% alpha. It is a separate literal and will not
    // follow a change to blueColor.
    QColor m_color1A29B6F6{QColor::fromRgba(0x1A29B6F6)};
    QColor m_color1A4ADE80{QColor::fromRgba(0x1A4ADE80)};
    QColor m_color1AF87171{QColor::fromRgba(0x1AF87171)};
    QColor m_color1C1C22{QColor::fromRgba(0xFF1C1C22)};
    QColor m_color1C1C24{QColor::fromRgba(0xFF1C1C24)};
    QColor m_color1C1C2E{QColor::fromRgba(0xFF1C1C2E)};
    QColor m_color1E1E26{QColor::fromRgba(0xFF1E1E26)};
    QColor m_color1E1E2C{QColor::fromRgba(0xFF1E1E2C)};
    QColor m_color1E2A33{QColor::fromRgba(0xFF1E2A33)};
    // dangerColor's RGB, EF4444, at alpha 0x1F = 31, about 12%. Stronger versions follow at 0x26,
    // 0x33 and 0x59.
    QColor m_color1FEF4444{QColor::fromRgba(0x1FEF4444)};
    // redColor's RGB, F45050, at about 12% alpha. color33F45050 is the same hue at 0x33 = 51,
    // about 20%.
    QColor m_color1FF45050{QColor::fromRgba(0x1FF45050)};
    QColor m_color202024{QColor::fromRgba(0xFF202024)};
    QColor m_color202028{QColor::fromRgba(0xFF202028)};
    QColor m_color22222E{QColor::fromRgba(0xFF22222E)};
    QColor m_color22223A{QColor::fromRgba(0xFF22223A)};
    QColor m_color23232C{QColor::fromRgba(0xFF23232C)};
    QColor m_color23232E{QColor::fromRgba(0xFF23232E)};
    QColor m_color24242B{QColor::fromRgba(0xFF24242B)};
    QColor m_color26262E{QColor::fromRgba(0xFF26262E)};
    // The blue wash steps over 29B6F6 use alphas 0x1A, 0x26, 0x29, 0x33 and 0x80, about 10%, 15%,
    // 16%, 20% and 50%.
    QColor m_color2629B6F6{QColor::fromRgba(0x2629B6F6)};
    QColor m_color26EF4444{QColor::fromRgba(0x26EF4444)};
    QColor m_color2929B6F6{QColor::fromRgba(0x2929B6F6)};
    QColor m_color2A2A32{QColor::fromRgba(0xFF2A2A32)};
    QColor m_color2A2A33{QColor::fromRgba(0xFF2A2A33)};
    QColor m_color2E2E2E{QColor::fromRgba(0xFF2E2E2E)};
    QColor m_color2F80ED{QColor::fromRgba(0xFF2F80ED)};
    QColor m_color330EA5E9{QColor::fromRgba(0x330EA5E9)};
    QColor m_color33121216{QColor::fromRgba(0x33121216)};
    QColor m_color33299BF6{QColor::fromRgba(0x33299BF6)};
    QColor m_color3329B6F6{QColor::fromRgba(0x3329B6F6)};
    // Alpha 0x33 (about 20%) over EAB308. That yellow is not warningColor's FACC15, so it does not
    // change with that role.
    QColor m_color33EAB308{QColor::fromRgba(0x33EAB308)};
    QColor m_color33EF4444{QColor::fromRgba(0x33EF4444)};
    QColor m_color33F45050{QColor::fromRgba(0x33F45050)};
    QColor m_color3A3A45{QColor::fromRgba(0xFF3A3A45)};
    // windowColor's RGB, 121216, at alpha 0x40, about 25%. The same base appears at 0x33, 0x80,
    // 0xB3 and 0xE6 for darker veils.
    QColor m_color40121216{QColor::fromRgba(0x40121216)};
    QColor m_color404ADE80{QColor::fromRgba(0x404ADE80)};
    QColor m_color59EF4444{QColor::fromRgba(0x59EF4444)};
    QColor m_color5FD37A{QColor::fromRgba(0xFF5FD37A)};
    QColor m_color6A6A78{QColor::fromRgba(0xFF6A6A78)};
    QColor m_color7DD3FC{QColor::fromRgba(0xFF7DD3FC)};
    QColor m_color80121216{QColor::fromRgba(0x80121216)};
    QColor m_color8029B6F6{QColor::fromRgba(0x8029B6F6)};
    QColor m_color99101015{QColor::fromRgba(0x99101015)};
    QColor m_color9E9EA8{QColor::fromRgba(0xFF9E9EA8)};
    QColor m_colorB3121216{QColor::fromRgba(0xB3121216)};
    QColor m_colorB8B8C4{QColor::fromRgba(0xFFB8B8C4)};
    // panelColor's RGB, 131321, at alpha 0xBF = 191, about 75%.
    QColor m_colorBF131321{QColor::fromRgba(0xBF131321)};
    // Alpha 0xCC = 204, about 80%, over a near-black grey that no other member uses.
    QColor m_colorCC0D0D0D{QColor::fromRgba(0xCC0D0D0D)};
    QColor m_colorDDE3EA{QColor::fromRgba(0xFFDDE3EA)};
    QColor m_colorE6121216{QColor::fromRgba(0xE6121216)};
    QColor m_colorE61A1A22{QColor::fromRgba(0xE61A1A22)};
    // Alpha 0xF2 = 242, about 95%, over RGB 101015, which is also the value of the opaque
    // color101015.
    QColor m_colorF2101015{QColor::fromRgba(0xF2101015)};
    QColor m_colorF2181820{QColor::fromRgba(0xF2181820)};
    QColor m_colorF5EFE6{QColor::fromRgba(0xFFF5EFE6)};
    // The opaque form of the red that color1AF87171 lays over at about 10% alpha. The two are
    // separate literals, so each must be edited on its own.
    QColor m_colorF87171{QColor::fromRgba(0xFFF87171)};
    // The last member. Any new property must add its member here, with a MEMBER line above,
    // because CONSTANT properties are read straight from members and have no getter.
    QColor m_colorFFC107{QColor::fromRgba(0xFFFFC107)};
};
