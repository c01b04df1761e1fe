/*
 * A test helper that puts one handler on a SocketIoClient for each named event and appends every
 * delivery, with its name and arguments, to one list in arrival order. count, last and names only
 * read that list. jsonText and the two compare macros turn nlohmann::json into its compact dump so
 * that Qt Test can compare and print it. JSON_TRY_COMPARE retries for up to 10 seconds.
 */
#pragma once

#include "utils/socket_io_client.h"

#include <QStringList>

#include <string>
#include <utility>
#include <vector>

// Records, in order, every event that a SocketIoClient delivers to the named handlers.
struct SocketRecorder
{
    using Json = nlohmann::json;

    std::vector<std::pair<std::string, Json>> events;

    void attach(SocketIoClient &client, const std::vector<std::string> &names)
    {
        for (const std::string &name : names) {
            // name is captured by value because the loop variable is gone by the time events
            // arrive.
            client.on(QString::fromStdString(name),
                      [this, name](const Json &args) { events.emplace_back(name, args); });
        }
    }

    int count(const std::string &name) const
    {
        int n = 0;
        for (const auto &event : events)
            n += event.first == name ? 1 : 0;
        return n;
    }

    Json last(const std::string &name) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->first == name)
                return it->second;
        }
        // A null json when no event of that name was recorded, so a test can compare against it
        // without checking count first.
        return Json();
    }

    QStringList names() const
    {
        QStringList out;
        for (const auto &event : events)
            out.push_back(QString::fromStdString(event.first));
        return out;
    }
};

inline QString jsonText(const nlohmann::json &value)
{
    return QString::fromStdString(value.dump());
}

// Qt Test cannot print nlohmann::json; compare the compact texts.
#define JSON_COMPARE(actual, expected) QCOMPARE(jsonText(actual), jsonText(expected))
#define JSON_TRY_COMPARE(actual, expected)                                                         \
    QTRY_COMPARE_WITH_TIMEOUT(jsonText(actual), jsonText(expected), 10000)
