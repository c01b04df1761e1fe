#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

#include <optional>

// A content request of the user.
struct Request
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString postId MEMBER postId)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString createdAt MEMBER createdAt)
    Q_PROPERTY(bool hasLinkedPost READ hasLinkedPost)
    Q_PROPERTY(bool isSubmitted READ isSubmitted)
public:
    int id = 0;
    QString title;
    QString postId; // the requested title once it exists
    QString status;
    QString message;
    QString createdAt;

    static Request fromJson(const nlohmann::json &json);

    // The linked title's id; none when postId is not an integer or is below 1.
    std::optional<int> linkedPostId() const;
    bool isSubmitted() const;
    bool hasLinkedPost() const { return linkedPostId().has_value(); }

    bool operator==(const Request &) const = default;
};
