#pragma once

#include "screen/profile/bloc/profile_event.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// One playback preference as the playback tab offers it: its card's texts and its presets.
struct ProfilePlaybackCard
{
    Q_GADGET
    QML_VALUE_TYPE(profilePlaybackCard)
    Q_PROPERTY(int setting READ settingIndex)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QStringList labels MEMBER labels)

public:
    ProfilePlaybackSetting setting = ProfilePlaybackSetting::videoSpeed;
    QString title;
    QString text;
    QStringList labels;
    // For settings stored as a value, the value of each label; empty for settings stored as the
    // label's position.
    QList<int> values;

    int settingIndex() const { return int(setting); }
    bool byIndex() const { return values.isEmpty(); }
};

// The presets' rules.
namespace PlaybackPrefs {
// The label at that position, else the first.
QString labelFromIndex(const QStringList &labels, int index);
// The label whose value lies nearest to v; the earlier one on a tie.
QString labelFromValue(const QStringList &labels, const QList<int> &values, int v);
// The label's value; the middle one for a label not in the list.
int valueFromLabel(const QStringList &labels, const QList<int> &values, const QString &label);
// The seven cards, in the settings' order.
const QList<ProfilePlaybackCard> &cards();
} // namespace PlaybackPrefs

// What the account page computes: QML reads it as ProfileView.
class ProfileView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<ProfilePlaybackCard> playbackCards READ playbackCards CONSTANT)

public:
    using QObject::QObject;

    QList<ProfilePlaybackCard> playbackCards() const { return PlaybackPrefs::cards(); }
    // The label a card marks for the stored value.
    Q_INVOKABLE static QString markedLabel(int setting, int stored);
    // What a tap on a card's label stores.
    Q_INVOKABLE static int chipValue(int setting, const QString &label);

    // The subscription ring: what is left, 0 to 100, from the share used.
    Q_INVOKABLE static double remainingFraction(double usedPercentage);
    // The same as a whole number, halves upward.
    Q_INVOKABLE static int remainingPercent(double usedPercentage);
    // Days, hours and minutes of the time left, each at least two digits.
    Q_INVOKABLE static QStringList countdown(qint64 seconds);
    // The ring's centre: "٪" then the whole percent left, one left-to-right run (BidiText).
    Q_INVOKABLE static QString remainingPercentText(double usedPercentage);
    // One countdown box's number, as a left-to-right run.
    Q_INVOKABLE static QString countdownText(const QString &part);
    // "<count> از 4 دستگاه فعال", each number a left-to-right run.
    Q_INVOKABLE static QString devicesText(int count);

    // The folder dialog's starting folder: the current one when it names a folder now, else none.
    Q_INVOKABLE static QUrl initialFolder(const QString &path);
    Q_INVOKABLE static QString localPath(const QUrl &url);
    Q_INVOKABLE static QUrl fileUrl(const QString &path) { return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path); }
    // The TV code as typed or pasted, without any white space.
    Q_INVOKABLE static QString withoutSpaces(const QString &text);
};
