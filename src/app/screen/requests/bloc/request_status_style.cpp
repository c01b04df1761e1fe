/*
 * Maps a request's status text to its pill's label and three colours by looking for words in the
 * trimmed text.
 */
#include "screen/requests/bloc/request_status_style.h"

namespace {

// The colour from rgb, made opaque and then given this alpha; for example 0x1A is 26 of 255.
QColor withAlpha(QRgb rgb, int alpha)
{
    QColor colour = QColor::fromRgb(rgb);
    colour.setAlpha(alpha);
    return colour;
}

} // namespace

RequestStatusStyle RequestStatusStyle::fromStatus(const QString &status)
{
    const QString text = status.trimmed();
    // First match wins: a status that names a refusal is one, whatever else it says.
    if (text.contains(QString::fromUtf8("رد")))
        return {QString::fromUtf8("رد شده"), QColor(0xF87171), withAlpha(0xEF4444, 0x1A), withAlpha(0xF87171, 0x40)};
    if (text.contains(QString::fromUtf8("تایید")))
        return {QString::fromUtf8("تایید شده"), QColor(0x4ADE80), withAlpha(0x22C55E, 0x1A), withAlpha(0x4ADE80, 0x40)};
    // An empty status falls back to a fixed waiting label. The blue fill and border get alphas 31
    // and 64 (0.12·255 = 30.6 and 0.25·255 = 63.75, rounded).
    return {text.isEmpty() ? QString::fromUtf8("در انتظار بررسی") : text, QColor(0x38BDF8),
            withAlpha(0x38BDF8, qRound(0.12 * 255)), withAlpha(0x38BDF8, qRound(0.25 * 255))};
}
