#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)
class BlocBase;

// Opens the report dialog over the window of `context` with a new ReportCubit (the locator's
// AppRepository and TempDb, the title's id); the cubit is closed when the dialog goes. Returns the dialog, or
// null without a window.
QObject *showPostReportDialog(QQuickItem *context, qint64 postId);

// QML: PostDialogs.showPostReportDialog(item, postId).
class PostDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QObject *showPostReportDialog(QQuickItem *context, qint64 postId)
    {
        return ::showPostReportDialog(context, postId);
    }
};

// Closes a dialog's own bloc when the dialog closes.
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
