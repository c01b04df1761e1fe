#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

// Address of a picture under "assets/img/": compiled into the library when the assets are built
// in, else the installed copy, else the source tree's (development builds).
QUrl zelmoraImageUrl(const QString &name);

// Opens LoadingDialog over the window of `context`: modal, not closed by a click outside. The
// caller closes it when its work ends; it deletes itself once closed. Null without a window.
QObject *showLoadingDialog(QQuickItem *context);

// QML: ZelmoraAssets.image("arrow_left.svg").
class ZelmoraAssets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QUrl image(const QString &name) const { return zelmoraImageUrl(name); }
};

// QML: ZelmoraDialogs.showLoadingDialog(item).
class ZelmoraDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QObject *showLoadingDialog(QQuickItem *context) { return ::showLoadingDialog(context); }
};

// QML: ZelmoraFormat.toPersianDigits(12) gives "۱۲".
class ZelmoraFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString toPersianDigits(const QVariant &value) const;
};
