#pragma once

#include "data/local/post_type.h"
#include "data/remote/model/user/dashboard.h"
#include "data/remote/model/videos/post.h"
#include "data/remote/model/videos/taxonomy.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The rules of the shared widgets (title cards, the archive filter bar, the device-limit dialog) as
// plain functions, so that the widgets only draw what these say.
namespace WidgetRules {

// Title cards.
QString cardTitle(const Post &post);
QString genreLine(const QList<int> &genreIds, const QList<Genre> &genres);
bool releaseYearShown(const Post &post);
bool hasHoverLayer(const Post &post);
double watchProgress(double percentage);
QString remainingText(const QString &remainingTime);

// Filter bar.
// A drop-down's entry; QML reads it as `filterEntry`.
struct FilterEntry
{
    Q_GADGET
    QML_VALUE_TYPE(filterEntry)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(int value MEMBER value)
public:
    QString label;
    QString key;   // order key
    int value = 0; // genre id, rating or post type index
};
QList<FilterEntry> orderEntries(); // the placeholder entry first
QList<FilterEntry> imdbEntries();
QList<FilterEntry> genreEntries(const QList<Genre> &genres);
QString orderLabel(const QString &orderBy);
QString imdbLabel(int imdb);
QString genreValueLabel(int genreId, const QList<Genre> &genres);
// A title-kind chip; QML reads it as `typeChip`, its kind as the PostType's int (-1 for all kinds).
struct TypeChip
{
    Q_GADGET
    QML_VALUE_TYPE(typeChip)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int type READ typeValue)
public:
    QString label;
    std::optional<PostType> type;
    int typeValue() const { return type ? int(*type) : -1; }
};
QList<TypeChip> typeChips();

// Device-limit dialog.
enum class DeviceIcon { Television, Browser, Laptop };
DeviceIcon iconForDevice(const Device &device);
QString deviceName(const Device &device);

} // namespace WidgetRules
