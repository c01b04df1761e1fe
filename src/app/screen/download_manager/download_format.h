#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of a download row. Numbers inside Persian text are left-to-right isolates
// (BidiText::isolated) so that they read left to right.
class DownloadFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "درحال دانلود ..." and the others, by DownloadTaskStatus index.
    Q_INVOKABLE static QString statusText(int status);
    // What stands in the way of a task (DownloadTaskProblem as its index); "" for none.
    Q_INVOKABLE static QString problemText(int problem);
    // percent% (received از total); the total falls back to the size label, then "؟".
    Q_INVOKABLE static QString progressText(int status, int percent, qint64 received, qint64 total,
                                            const QString &sizeLabel);
    // "0MB", "512/0KB", "5/0MB", "1/5GB": one decimal, the point written "/".
    Q_INVOKABLE static QString sizeText(qint64 bytes);
    Q_INVOKABLE static QString speedText(double bytesPerSecond);
    // The speed line's parts; empty unless the task is active with a speed or an estimate.
    Q_INVOKABLE static QString speedLabel(int status, double bytesPerSecond);
    Q_INVOKABLE static QString remainingLabel(int status, qint64 remainingSeconds);
    Q_INVOKABLE static QString timeText(double seconds);
    // Speed and remaining time joined by " · " when both are there.
    Q_INVOKABLE static QString rateLine(int status, double bytesPerSecond, qint64 remainingSeconds);

    static QString decimal(double value);
};
