#include "db/sqlquote.h"

#include "db/database.h"
#include "db/dberror.h"

namespace db {

QString sqlQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

static bool isIdentifierStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}

bool isPlainName(const QString &name)
{
    bool ok = !name.isEmpty() && isIdentifierStart(name.front());
    for (qsizetype i = 1; ok && i < name.size(); ++i) {
        const QChar c = name.at(i);
        ok = isIdentifierStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }
    return ok;
}

QString checkedName(const QString &name)
{
    if (!isPlainName(name))
        throw DbError(ErrBadName, QStringLiteral("'%1' is not a valid name").arg(name));
    return name;
}

QString prefixRangeEnd(const QString &prefix, bool foldCase)
{
    QString end = prefix;
    for (QChar &ch : end) {
        if (ch.unicode() >= 0x7F)
            return QString();
        if (foldCase && ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(char16_t(ch.unicode() + 32));
    }
    if (end.isEmpty())
        return QString();
    end.back() = QChar(char16_t(end.back().unicode() + 1));
    return end;
}

QString lockClause(const Database &base)
{
    return base.engine() == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

} // namespace db
