#include "db/attachments.h"

#include "db/database.h"
#include "db/database_p.h"
#include "db/sqlquote.h"

namespace db {

Attachments::Attachments(Database &base)
    : m_base(base)
{
}

Attachments::~Attachments()
{
    release();
}

bool Attachments::canShare(const Database &a, const Database &b)
{
    const Database::Private *x = a.d_func();
    const Database::Private *y = b.d_func();
    if (x->engine != y->engine)
        return false;
    if (x->engine == Engine::SQLite)
        return true;
    return x->host.compare(y->host, Qt::CaseInsensitive) == 0 && x->port == y->port &&
           x->serverDatabase == y->serverDatabase;
}

QString Attachments::refusalText(const Database &a, const Database &b)
{
    const auto where = [](const Database &d) {
        return d.engine() == Engine::SQLite ? QStringLiteral("le fichier %1").arg(d.path())
                                            : QStringLiteral("le schéma %1 du serveur %2")
                                                  .arg(d.fileName(), d.folder());
    };
    const QString raison = a.engine() != b.engine()
                               ? QStringLiteral("elles ne sont pas sur le même moteur de base de données")
                               : QStringLiteral("elles ne sont pas dans la même base du serveur");
    return QStringLiteral("Les bases de données %1 et %2 ne peuvent pas être modifiées dans une même "
                          "transaction : %3.")
        .arg(where(a), where(b), raison);
}

QString Attachments::attach(const Database &other, const QString &alias)
{
    if (&other == &m_base)
        return QString();
    for (const Attached &a : std::as_const(m_attached))
        if (a.database == &other)
            return a.prefix;
    checkedName(alias);
    if (!canShare(m_base, other))
        throw DbError(ErrCannotShare, refusalText(m_base, other));
    const QString prefix = m_base.attach(other, alias);
    m_attached.append({&other, alias, prefix});
    return prefix;
}

std::optional<QString> Attachments::tryAttach(const Database &other, const QString &alias)
{
    if (&other != &m_base && !canShare(m_base, other))
        return std::nullopt;
    return attach(other, alias);
}

void Attachments::release()
{
    while (!m_attached.isEmpty()) {
        const Attached a = m_attached.takeLast();
        try {
            m_base.detach(a.alias);
        } catch (const DbError &) {
            // Still in a transaction: the connection drops the file when it closes.
        }
    }
}

} // namespace db
