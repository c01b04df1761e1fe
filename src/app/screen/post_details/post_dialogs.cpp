/*
 * Creates overlay blocs and ties each one to its overlay. The overlay becomes the bloc's parent,
 * and a closer object, also a child of the overlay, relays the overlay's closed() signal to the
 * bloc's close().
 */
#include "screen/post_details/post_dialogs.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "screen/post_details/bloc/report_cubit.h"
#include "utils/locator.h"

ReportCubit *PostDialogs::reportCubit(QObject *dialog, qint64 postId)
{
    auto *cubit = new ReportCubit(locator().getShared<AppRepository>(), locator().getShared<TempDb>(), postId);
    attach(cubit, dialog);
    return cubit;
}

void PostDialogs::attach(BlocBase *bloc, QObject *overlay)
{
    if (!overlay)
        return;
    bloc->setParent(overlay);
    // An overlay without a closed() signal only gets the parent link.
    if (overlay->metaObject()->indexOfSignal("closed()") >= 0)
        QObject::connect(overlay, SIGNAL(closed()), new DialogBlocCloser(bloc, overlay), SLOT(dialogClosed()));
}

DialogBlocCloser::DialogBlocCloser(BlocBase *bloc, QObject *parent) : QObject(parent), m_bloc(bloc) {}

void DialogBlocCloser::dialogClosed()
{
    if (m_bloc)
        m_bloc->close();
}
