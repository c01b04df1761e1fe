#include "screen/post_details/post_dialogs.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "screen/post_details/bloc/report_cubit.h"
#include "utils/locator.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

QObject *showPostReportDialog(QQuickItem *context, qint64 postId)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        return nullptr;
    auto *cubit = new ReportCubit(locator().getShared<AppRepository>(), locator().getShared<TempDb>(), postId);
    QQmlEngine::setObjectOwnership(cubit, QQmlEngine::CppOwnership);
    QQmlComponent component(engine,
                            QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/post_details/widgets/PostReportDialog.qml")));
    QObject *dialog = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(context->window()->contentItem())},
         {QStringLiteral("cubit"), QVariant::fromValue(cubit)}},
        qmlContext(context));
    if (!dialog) {
        qCWarning(lcReport) << component.errorString();
        cubit->close();
        delete cubit;
        return nullptr;
    }
    dialog->setParent(context->window()->contentItem());
    cubit->setParent(dialog);
    // A report still being sent goes on; its answer reaches a closed cubit and shows nothing.
    QObject::connect(dialog, SIGNAL(closed()), new DialogBlocCloser(cubit, dialog), SLOT(dialogClosed()));
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

DialogBlocCloser::DialogBlocCloser(BlocBase *bloc, QObject *parent) : QObject(parent), m_bloc(bloc) {}

void DialogBlocCloser::dialogClosed()
{
    if (m_bloc)
        m_bloc->close();
}
