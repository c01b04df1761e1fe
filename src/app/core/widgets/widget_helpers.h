#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

// Address of a picture under "assets/img/", compiled into the library (qrc:/assets/img/...); empty
// for a name that is not one of them.
QUrl zelmoraImageUrl(const QString &name);

// A picture address from the service as an image may be given it: only an absolute web address
// (http, https). A relative address (the service's "/media/...") or any other gives an empty text, so
// that the view shows its stand-in (the initial, a person) with no warning.
QString zelmoraRemoteImage(const QString &address);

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
    Q_INVOKABLE QString remoteImage(const QString &address) const { return zelmoraRemoteImage(address); }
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
