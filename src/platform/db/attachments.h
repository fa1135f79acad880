#pragma once

// The other module databases one piece of work reaches from a single connection, so that one
// transaction spans them all.

#include <QList>
#include <QString>
#include <optional>

namespace db {

class Database;

// Makes other databases reachable from statements of `base` for the life of this object: SQLite
// attaches their files to the base's connection, PostgreSQL names their schemas of the same
// server database. Each gets its prefix, the text to put before its table names ("alias." or
// "schema."). Made before the transaction begins and dropped after it ends (SQLite attaches and
// detaches outside transactions only): every database attached is detached again, last first,
// however the work ends (commit, rollback or exception).
//
// Two databases can share a transaction only on one engine and, on PostgreSQL, in one server
// database; any other pair is refused with DbError(ErrCannotShare) and a French text saying so.
class Attachments
{
public:
    explicit Attachments(Database &base);
    ~Attachments();
    Attachments(const Attachments &) = delete;
    Attachments &operator=(const Attachments &) = delete;

    Database &base() const { return m_base; }

    // The prefix of `other`'s tables in statements of the base: empty for the base itself, the
    // same prefix again for a database attached already, else `other` attached under `alias` (a
    // plain name, checked). Throws DbError(ErrCannotShare) when the two cannot share a
    // transaction, and the engine's DbError when the attach itself fails.
    QString attach(const Database &other, const QString &alias);
    // The same for work that goes on without the other database: nothing when the two cannot
    // share a transaction (nothing attached then).
    std::optional<QString> tryAttach(const Database &other, const QString &alias);

    // Detaches every database attached, last first, now rather than at the end of this object's
    // life. A detach that fails (the base's connection still in a transaction) is left to the
    // closing of the connection; the others go on.
    void release();
    // Forgets the databases attached without detaching them, for a base closed meanwhile (its
    // connection dropped them); this object must then not reach the base again.
    void forget() { m_attached.clear(); }

    // Whether `a` and `b` can share a transaction: the same engine and, on PostgreSQL, the same
    // server and server database.
    static bool canShare(const Database &a, const Database &b);
    // The French text of the refusal of `a` and `b`.
    static QString refusalText(const Database &a, const Database &b);

private:
    struct Attached {
        const Database *database;
        QString alias;
        QString prefix;
    };
    Database &m_base;
    QList<Attached> m_attached;
};

} // namespace db
