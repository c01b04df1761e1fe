#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Asks a list model for its next page as the user nears the end of a Flickable (a GridView or a
// ListView); the model hands the request to its bloc.
//
//     GridView { id: grid; model: bloc.items; ... }
//     LoadMoreTrigger { flickable: grid; model: bloc.items; kind: LoadMoreTrigger.NearEnd }
//
// NearEnd: only while the model says more may load now (canFetchMore), when the position is within
// 400 of the end or nothing scrolls; checked on every scroll, after the first frame and after every
// frame in which the row count changed, so pages keep coming until the view is filled.
// OnScroll: on every scroll that comes within 240 of the end, whatever the state (the bloc refuses
// what is not due); a first page that does not fill the view leaves nothing to scroll.
class LoadMoreTrigger : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)

public:
    enum Kind { NearEnd, OnScroll };
    Q_ENUM(Kind)

    static constexpr qreal kNearEndDistance = 400;
    static constexpr qreal kOnScrollDistance = 240;

    explicit LoadMoreTrigger(QObject *parent = nullptr);

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);
    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    // Runs the check of the kind now.
    Q_INVOKABLE void check();

Q_SIGNALS:
    void flickableChanged();
    void modelChanged();
    void kindChanged();

private Q_SLOTS:
    void onScrolled();

private:
    void checkAfterNextFrame();

    QPointer<QQuickItem> m_flickable;
    QPointer<QAbstractItemModel> m_model;
    Kind m_kind = NearEnd;
    QList<QMetaObject::Connection> m_flickableConnections;
    QList<QMetaObject::Connection> m_modelConnections;
};
