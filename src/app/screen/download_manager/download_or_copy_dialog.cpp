/*
 * Opens the download-or-copy QML dialog as a popup over `context`, with `context` passed as its
 * backdrop, and suspends until the dialog answers. The integer answer becomes the action, and no
 * answer gives none.
 */
#include "screen/download_manager/download_or_copy_dialog.h"

#include "core/widgets/popup_answer.h"

#include <QQuickItem>

QCoro::Task<std::optional<DownloadOrCopyAction>> showDownloadOrCopyDialog(QQuickItem *context)
{
    // Named first: g++ 12 mishandles string literals inside an awaited call's arguments.
    const QString file = QStringLiteral("screen/download_manager/widgets/DownloadOrCopyDialog.qml");
    QVariantMap properties;
    properties.insert(QStringLiteral("backdrop"), QVariant::fromValue(context));
    // The signal and slot signatures are in the string form that Qt's SIGNAL and SLOT macros
    // produce, which is the form openPopupForAnswer is handed.
    const QByteArray answerSignal(SIGNAL(answered(int)));
    const QByteArray answerSlot(SLOT(answeredInt(int)));
    const std::optional<QVariant> answer =
        co_await openPopupForAnswer(context, file, properties, answerSignal, answerSlot);
    // A dismissed dialog gives no action, never a default one.
    if (!answer)
        co_return std::nullopt;
    co_return DownloadOrCopy::fromDialogResult(answer->toInt());
}
