/*
 * Wraps each choice in a QVariant for a QML bottom sheet, then waits through openPopupForAnswer
 * for the row the user taps.
 */
#include "screen/post_details/chooser_menus.h"

#include <QVariantList>

QCoro::Task<std::optional<QString>> showDarkMenu(QQuickItem *context, QList<ChooserMenuChoice> choices)
{
    QVariantList rows;
    for (const ChooserMenuChoice &choice : choices)
        rows.append(QVariant::fromValue(choice));
    // Named first: g++ 12 mishandles string literals inside an awaited call's arguments.
    const QString file = QStringLiteral("screen/post_details/widgets/DarkMenuSheet.qml");
    QVariantMap properties;
    properties.insert(QStringLiteral("choices"), rows);
    const QByteArray answerSignal(SIGNAL(answered(QVariant)));
    const QByteArray answerSlot(SLOT(answered(QVariant)));
    const std::optional<QVariant> chosen =
        co_await openPopupForAnswer(context, file, properties, answerSignal, answerSlot);
    // No answer (a dismissal, or no window) is passed on as none; otherwise the answer's text is
    // returned.
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->toString();
}
