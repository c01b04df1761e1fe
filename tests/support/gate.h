#pragma once

#include <QObject>

// Something a coroutine under test waits for (`co_await qCoro(&gate, &Gate::opened)`) until the test
// calls open().
class Gate : public QObject
{
    Q_OBJECT

public:
    void open() { Q_EMIT opened(); }

Q_SIGNALS:
    void opened();
};
