#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class BlocBase;
class ReportCubit;
Q_MOC_INCLUDE("screen/post_details/bloc/report_cubit.h")

// Makes the blocs of the title page's overlays, which the page declares in QML. Each bloc is a
// child of the overlay that shows it and is closed when the overlay closes: what it still waits
// for ends there, and a request already sent still goes.
class PostDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The report dialog's cubit for the title (the locator's AppRepository and TempDb); it starts
    // loading the categories at once.
    Q_INVOKABLE ReportCubit *reportCubit(QObject *dialog, qint64 postId);

    // Makes `bloc` a child of `overlay` and closes it on the overlay's `closed()` signal.
    static void attach(BlocBase *bloc, QObject *overlay);
};

// Closes an overlay's own bloc when the overlay closes.
class DialogBlocCloser : public QObject
{
    Q_OBJECT

public:
    DialogBlocCloser(BlocBase *bloc, QObject *parent);

public Q_SLOTS:
    void dialogClosed();

private:
    QPointer<BlocBase> m_bloc;
};
