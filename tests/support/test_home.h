#pragma once

#include <QTemporaryDir>

// Points every standard location of the process at a fresh temporary folder, so a test never
// reads or writes a real user's files. Create one before the code under test touches any path.
class TestHome
{
public:
    TestHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
