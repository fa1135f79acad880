#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

namespace excel {

// A workbook handed over to the desktop's spreadsheet program. The program keeps no hold on
// the spreadsheet: it keeps a copy and a digest of the file as it wrote it, and can then tell
// whether the user still has the file open (the lock file LibreOffice puts beside it,
// ".~lock.NAME#"), whether the file changed since it was written, and put it back as written.
// An empty hand-off (default-made, or after end()) holds nothing.
class Handoff
{
public:
    Handoff();
    Handoff(Handoff &&) noexcept;
    Handoff &operator=(Handoff &&) noexcept;
    ~Handoff(); // ends the hand-off

    // Keeps the copy and digest of the file as it is now, without opening it. Throws
    // ExcelError when the file cannot be read or copied.
    static Handoff keep(const QString &path);
    // keep(), then the file opened by the command (spreadsheetprogram.h); when the program
    // cannot be started nothing is kept and ExcelError is thrown.
    static Handoff start(const QString &path, const QStringList &command);

    bool isActive() const { return bool(m_copy); }
    QString path() const { return m_path; }
    QByteArray digest() const { return m_digest; } // SHA-256 of the file as written

    // The lock file of a spreadsheet program that has the file open is beside it.
    bool isOpen() const;
    // The lock file beside the file names a workstation other than this one: the file is open
    // there (a lock that names none, or this one, may be left by a program that stopped).
    bool isOpenElsewhere() const;
    // When the user says the spreadsheet program is closed: the lock file it left is renamed
    // beside the file (".~lock.NAME#.yyyyMMdd-hhmmss"), never deleted; returns its new path.
    // Throws ExcelError when it cannot be renamed.
    QString setLockAside();
    // The file differs from the one written, or is gone.
    bool isChanged() const;
    // Puts the file back as written, in one rename, so that a failure leaves the user's file
    // whole. Throws ExcelError.
    void restore();
    // Forgets the copy; the file stays as it is.
    void end();

    // ".~lock.NAME#" beside the file.
    static QString lockFileOf(const QString &path);
    // The workstation a lock file names (its third field), empty when it names none or cannot
    // be read. Only the start of the file is read.
    static QString lockHostOf(const QString &lockPath);
    // Whether a workstation name is this workstation's (letter case and domain ignored).
    static bool isThisHost(const QString &host);
    static QByteArray digestOf(const QString &path); // empty when the file cannot be read

private:
    QString m_path;
    QByteArray m_digest;
    std::unique_ptr<QTemporaryDir> m_copy;
};

} // namespace excel
