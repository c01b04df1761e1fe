#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

// A catalogue entry as lists, cards and rows show it. QML reads it as the value type "post".
struct Post
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString faTitle MEMBER faTitle)
    Q_PROPERTY(QString thumbnail MEMBER thumbnail)
    Q_PROPERTY(QString bgThumbnail MEMBER bgThumbnail)
    Q_PROPERTY(QString imdbRate MEMBER imdbRate)
    Q_PROPERTY(bool hasDubbed MEMBER hasDubbed)
    Q_PROPERTY(QList<int> genresId MEMBER genresId)
    Q_PROPERTY(QList<int> years MEMBER years)
    Q_PROPERTY(QString summary MEMBER summary)

public:
    int id = 0;
    QString title;
    QString faTitle; // the Persian name
    QString thumbnail;
    QString bgThumbnail;
    QString imdbRate; // as shown, e.g. "7.5"
    bool hasDubbed = false;
    QList<int> genresId;
    QList<int> years;
    QString summary;

    static Post fromJson(const nlohmann::json &json);
    // As fromJson, but "imdb_rate" must be a JSON string (the home sections send it so).
    static Post fromJsonStrictRate(const nlohmann::json &json);

    nlohmann::ordered_json toJson() const;

    // The first release year, "0" when none is known.
    QString releaseYear() const;

    bool operator==(const Post &) const = default;
};

Q_DECLARE_METATYPE(Post)
