#pragma once

#include "testsupport.h"

#include <QString>
#include <QStringList>

// A demo family folder whose path holds a blank and a comma, with a fresh run context working
// in its VOLSKAR folder, fresh settings and its own run log.
class DocFamily
{
public:
    DocFamily();
    ~DocFamily();
    DocFamily(const DocFamily &) = delete;
    DocFamily &operator=(const DocFamily &) = delete;

    QString root() const { return m_root; } // with its final "/"
    QString work() const { return m_root + "VOLSKAR/"; }
    QString data() const { return m_root + "data/"; }
    QString tmp() const { return m_tmp.path(); }

    // Lines of the run log since the last call that carry this mark ("[message] "), mark removed.
    QStringList takeLog(const QString &mark = "[message] ");

    // Writes an executable stand-in program that records its arguments,
    // and returns the file that will hold them.
    QString writeRecorder(const QString &program);

private:
    testsupport::TempDir m_tmp;
    QString m_root;
    bool m_shared = false; // the program's copy of the demo family
    qint64 m_logRead = 0;
};

// Creates a file (and its folder) holding a few bytes.
void touch(const QString &path);
// Waits (bounded) for a file written by a stand-in program and returns its NUL-separated items.
QStringList waitForRecord(const QString &file);
