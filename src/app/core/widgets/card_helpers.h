#pragma once

#include "core/widgets/widget_rules.h"
#include "data/remote/model/user/dashboard.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/videos/post.h"

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;
class TempDb;

// The records the cards show, read in QML with their own types: "post" and "playStatus".
struct PostForeign
{
    Q_GADGET
    QML_FOREIGN(Post)
    QML_VALUE_TYPE(post)
};

struct PlayStatusForeign
{
    Q_GADGET
    QML_FOREIGN(PlayStatus)
    QML_VALUE_TYPE(playStatus)
};

// Texts and flags of the continue-watching card, the filter bar and the device-limit dialog, for QML
// (ZelmoraCards). The title card works its texts out itself (PostCardBase).
class ZelmoraCards : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible, so that QML makes it through create(), over the locator's TempDb.
    ZelmoraCards(std::shared_ptr<const TempDb> tempDb, QObject *parent);
    static ZelmoraCards *create(QQmlEngine *engine, QJSEngine *);

    // faTitle, else title.
    Q_INVOKABLE QString cardTitle(const Post &post) const;
    Q_INVOKABLE double watchProgress(double percentage) const;
    Q_INVOKABLE QString remainingText(const QString &remainingTime) const;
    // Backdrop of the continue-watching card: bgThumbnail, else thumbnail.
    Q_INVOKABLE QString backdrop(const Post &post) const;
    // The continue-watching card's rounded corners in the page colour, and its thin light border.
    Q_INVOKABLE QUrl watchingFrame(qreal width, qreal height, const QColor &corner) const;

    // Filter bar.
    Q_INVOKABLE QList<WidgetRules::TypeChip> typeChips() const;
    Q_INVOKABLE QList<WidgetRules::FilterEntry> orderEntries() const;
    Q_INVOKABLE QList<WidgetRules::FilterEntry> imdbEntries() const;
    Q_INVOKABLE QList<WidgetRules::FilterEntry> genreEntries() const;
    Q_INVOKABLE QString orderLabel(const QString &orderBy) const;
    Q_INVOKABLE QString imdbLabel(int imdb) const;
    Q_INVOKABLE QString genreValueLabel(int genreId) const;

    // Device-limit dialog.
    Q_INVOKABLE QString deviceName(const Device &device) const;
    // "tv", "globe" or "laptop".
    Q_INVOKABLE QString deviceIcon(const Device &device) const;

private:
    std::shared_ptr<const TempDb> m_tempDb;
};
