#include "db/engine_p.h"

#include "db/sqlquote.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>
#include <cmath>
#include <limits>

namespace db::detail {

QString ident(Engine engine, const QString &name)
{
    checkedName(name);
    const QString n = engine == Engine::PostgreSQL ? name.toLower() : name;
    return QLatin1Char('"') + n + QLatin1Char('"');
}

namespace {

// "yyyy-MM-dd HH:mm:ss" built from its parts: a bound date is written for every statement that
// takes one, and the format string costs more than the statement. Years outside 1..9999 go
// through the format.
QString storedText(QDate date, QTime time)
{
    const int y = date.year();
    if (y < 1 || y > 9999 || !time.isValid())
        return QString();
    QString s(19, Qt::Uninitialized);
    QChar *p = s.data();
    const auto two = [&p](int n) {
        *p++ = QLatin1Char(char('0' + n / 10));
        *p++ = QLatin1Char(char('0' + n % 10));
    };
    two(y / 100);
    two(y % 100);
    *p++ = QLatin1Char('-');
    two(date.month());
    *p++ = QLatin1Char('-');
    two(date.day());
    *p++ = QLatin1Char(' ');
    two(time.hour());
    *p++ = QLatin1Char(':');
    two(time.minute());
    *p++ = QLatin1Char(':');
    two(time.second());
    return s;
}

} // namespace

QString dateText(const QDateTime &dateTime)
{
    if (dateTime.isValid()) {
        const QString s = storedText(dateTime.date(), dateTime.time());
        if (!s.isNull())
            return s;
    }
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime localDateTime(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time);
    // Bounded: emptied when full. One per thread, as the values are made on any thread.
    constexpr qsizetype MaxKept = 8192;
    thread_local QHash<qint64, QDateTime> kept;
    const qint64 key = date.toJulianDay() * 86400000 + time.msecsSinceStartOfDay();
    auto it = kept.constFind(key);
    if (it != kept.constEnd())
        return it.value();
    if (kept.size() >= MaxKept)
        kept.clear();
    const QDateTime made(date, time);
    kept.insert(key, made);
    return made;
}

static bool digits(QStringView text, qsizetype pos, int count, int *out)
{
    if (pos + count > text.size())
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(pos + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    *out = v;
    return true;
}

bool splitDateText(QStringView text, QDate *date, QTime *time)
{
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!digits(text, 0, 4, &y) || text.size() < 10 || text.at(4) != QLatin1Char('-') ||
        !digits(text, 5, 2, &mo) || text.at(7) != QLatin1Char('-') || !digits(text, 8, 2, &d))
        return false;
    if (text.size() > 10) {
        const QChar sep = text.at(10);
        if ((sep != QLatin1Char(' ') && sep != QLatin1Char('T')) || !digits(text, 11, 2, &h) ||
            text.size() < 16 || text.at(13) != QLatin1Char(':') || !digits(text, 14, 2, &mi))
            return false;
        qsizetype end = 16;
        if (text.size() > 16) {
            if (text.at(16) != QLatin1Char(':') || !digits(text, 17, 2, &s))
                return false;
            end = 19;
            if (text.size() > 19 && text.at(19) == QLatin1Char('.')) {
                end = 20;
                while (end < text.size() && text.at(end).isDigit())
                    ++end;
            }
        }
        if (end != text.size())
            return false;
    }
    *date = QDate(y, mo, d);
    *time = QTime(h, mi, s);
    return date->isValid() && time->isValid();
}

QDateTime parseDateText(QStringView text)
{
    QDate date;
    QTime time;
    if (!splitDateText(text, &date, &time))
        return {};
    return localDateTime(date, time);
}

static bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QVariant toParam(Engine engine, const QVariant &value)
{
    if (isNullValue(value))
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
        if (engine == Engine::SQLite)
            return QVariant(value.toBool() ? 1 : 0);
        return value;
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        if (d.isValid()) {
            const QString s = storedText(d, QTime(0, 0));
            if (!s.isNull())
                return s;
        }
        return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    }
    case QMetaType::QDateTime:
        return dateText(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QString:
        // A null QString would be bound as Null; only QVariant() is Null here.
        if (value.toString().isNull())
            return QString(QLatin1String(""));
        return value;
    case QMetaType::QChar:
        return value.toString();
    default:
        return value;
    }
}

static bool textToBool(const QString &text, bool *value)
{
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("t"),   QStringLiteral("yes"),
                                    QStringLiteral("vrai"), QStringLiteral("oui"), QStringLiteral("1"),
                                    QStringLiteral("-1")};
    static const QStringList no = {QStringLiteral("false"), QStringLiteral("f"),   QStringLiteral("no"),
                                   QStringLiteral("faux"),  QStringLiteral("non"), QStringLiteral("0")};
    const QString t = text.trimmed().toLower();
    if (yes.contains(t)) {
        *value = true;
        return true;
    }
    if (no.contains(t)) {
        *value = false;
        return true;
    }
    return false;
}

static bool isIntegralType(FieldType type)
{
    return type == FieldType::Byte || type == FieldType::Integer || type == FieldType::Long ||
           type == FieldType::Counter;
}

static bool isFloatType(FieldType type)
{
    return type == FieldType::Single || type == FieldType::Double || type == FieldType::Currency;
}

QVariant fromEngine(FieldType type, const QVariant &raw)
{
    const int id = raw.typeId();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (id == QMetaType::QString)
            return raw;
        if (id == QMetaType::QDateTime)
            return dateText(raw.toDateTime());
        return raw.toString();
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
        if (id == QMetaType::LongLong)
            return raw;
        if (id == QMetaType::Double)
            return qlonglong(qRound64(raw.toDouble()));
        return raw.toLongLong();
    case FieldType::Single:
        return double(float(raw.toDouble()));
    case FieldType::Double:
    case FieldType::Currency:
        if (id == QMetaType::Double)
            return raw;
        return raw.toDouble();
    case FieldType::Boolean:
        if (id == QMetaType::Bool)
            return raw;
        if (id == QMetaType::QString) {
            bool b = false;
            if (textToBool(raw.toString(), &b))
                return b;
        }
        return raw.toLongLong() != 0;
    case FieldType::Date: {
        QDateTime dt;
        if (id == QMetaType::QDateTime)
            dt = raw.toDateTime();
        else if (id == QMetaType::QDate)
            dt = localDateTime(raw.toDate(), QTime(0, 0));
        else
            dt = parseDateText(raw.toString());
        if (!dt.isValid())
            return raw.toString();
        const QTime t = dt.time();
        if (t.msec() != 0)
            dt.setTime(QTime(t.hour(), t.minute(), t.second()));
        return dt;
    }
    }
    return raw;
}

QVariant fromEngineDeferred(FieldType type, const QVariant &raw)
{
    if (type == FieldType::Date && raw.typeId() == QMetaType::QString) {
        QDate date;
        QTime time;
        const QString text = raw.toString();
        if (splitDateText(text, &date, &time) && time.msec() == 0)
            return raw;
    }
    return fromEngine(type, raw);
}

QVariant normalizeRaw(const QVariant &raw)
{
    switch (raw.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return raw.toLongLong();
    case QMetaType::Float:
        return raw.toDouble();
    default:
        return raw;
    }
}

FieldType fieldTypeOfMeta(int metaTypeId)
{
    switch (metaTypeId) {
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return FieldType::Long;
    case QMetaType::Float:
    case QMetaType::Double:
        return FieldType::Double;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::Date;
    default:
        return FieldType::Memo;
    }
}

[[noreturn]] static void mismatch(const QString &fieldName, const QVariant &value, FieldType type)
{
    throw DbError(ErrTypeMismatch, QStringLiteral("Field %1: '%2' is not a valid %3 value")
                                       .arg(fieldName, value.toString(), fieldTypeName(type)));
}

static double textToDouble(const QString &text, bool *ok)
{
    double d = text.toDouble(ok);
    if (!*ok && text.contains(QLatin1Char(',')))
        d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(ok);
    return d;
}

QVariant coerce(FieldType type, const QVariant &value, const QString &fieldName)
{
    if (isNullValue(value))
        return QVariant();
    const int id = value.typeId();
    // A value already as the field keeps it comes back as it is, without a conversion: a text
    // for a text, a finite double for a double or a currency.
    if (id == QMetaType::QString && (type == FieldType::Text || type == FieldType::Memo) &&
        !static_cast<const QString *>(value.constData())->isNull())
        return value;
    if (id == QMetaType::Double && (type == FieldType::Double || type == FieldType::Currency) &&
        std::isfinite(*static_cast<const double *>(value.constData())))
        return value;
    if (type == FieldType::Text || type == FieldType::Memo) {
        if (id == QMetaType::QDateTime)
            return dateText(value.toDateTime());
        if (id == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        QString s = value.toString();
        if (s.isNull())
            s = QLatin1String("");
        return s;
    }
    const QString text = id == QMetaType::QString ? value.toString().trimmed() : QString();
    if (id == QMetaType::QString && text.isEmpty())
        return QVariant();

    if (isIntegralType(type)) {
        qint64 n = 0;
        bool ok = true;
        if (id == QMetaType::Bool) {
            n = value.toBool() ? 1 : 0;
        } else if (id == QMetaType::QString) {
            n = text.toLongLong(&ok);
            if (!ok) {
                const double d = textToDouble(text, &ok);
                ok = ok && std::isfinite(d) && std::fabs(d) < 9e18;
                n = ok ? qRound64(d) : 0;
            }
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            const double d = value.toDouble();
            ok = std::isfinite(d) && std::fabs(d) < 9e18;
            n = ok ? qRound64(d) : 0;
        } else if (value.canConvert<qlonglong>()) {
            n = value.toLongLong(&ok);
        } else {
            ok = false;
        }
        qint64 low = std::numeric_limits<qint32>::min(), high = std::numeric_limits<qint32>::max();
        if (type == FieldType::Byte) {
            low = 0;
            high = 255;
        } else if (type == FieldType::Integer) {
            low = -32768;
            high = 32767;
        }
        if (!ok || n < low || n > high)
            mismatch(fieldName, value, type);
        return qlonglong(n);
    }
    if (isFloatType(type)) {
        double d = 0;
        bool ok = true;
        if (id == QMetaType::Bool)
            d = value.toBool() ? 1 : 0;
        else if (id == QMetaType::QString)
            d = textToDouble(text, &ok);
        else if (value.canConvert<double>())
            d = value.toDouble(&ok);
        else
            ok = false;
        if (!ok || !std::isfinite(d))
            mismatch(fieldName, value, type);
        if (type == FieldType::Single)
            d = double(float(d));
        return d;
    }
    if (type == FieldType::Boolean) {
        if (id == QMetaType::Bool)
            return value;
        bool b = false;
        if (id == QMetaType::QString) {
            if (!textToBool(text, &b))
                mismatch(fieldName, value, type);
            return b;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            mismatch(fieldName, value, type);
        return d != 0;
    }
    // Date
    QDateTime dt;
    if (id == QMetaType::QDateTime)
        dt = value.toDateTime();
    else if (id == QMetaType::QDate)
        dt = localDateTime(value.toDate(), QTime(0, 0));
    else if (id == QMetaType::QString)
        dt = parseDateText(text);
    if (!dt.isValid())
        mismatch(fieldName, value, type);
    const QTime t = dt.time();
    if (t.msec() != 0)
        dt.setTime(QTime(t.hour(), t.minute(), t.second()));
    return dt;
}

static QString sqliteTypeName(const ColumnDef &column)
{
    switch (column.type) {
    case FieldType::Text:
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(column.size > 0 ? column.size : 255);
    case FieldType::Memo:
        return QStringLiteral("TEXT COLLATE NOCASE");
    case FieldType::Byte:
        return QStringLiteral("TINYINT");
    case FieldType::Integer:
        return QStringLiteral("SMALLINT");
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    case FieldType::Counter:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Single:
        return QStringLiteral("FLOAT");
    case FieldType::Double:
        return QStringLiteral("DOUBLE");
    // Not NUMERIC affinity: that would store 12.0 as the integer 12 and divide it as one.
    case FieldType::Currency:
        return QStringLiteral("CURRENCY REAL");
    case FieldType::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldType::Date:
        return QStringLiteral("DATETIME");
    }
    return QString();
}

static QString pgTypeName(const ColumnDef &column)
{
    switch (column.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return QStringLiteral("citext");
    case FieldType::Byte:
    case FieldType::Integer:
        return QStringLiteral("smallint");
    case FieldType::Long:
        return QStringLiteral("integer");
    case FieldType::Counter:
        return QStringLiteral("serial");
    case FieldType::Single:
        return QStringLiteral("real");
    case FieldType::Double:
    case FieldType::Currency:
        return QStringLiteral("double precision");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Date:
        return QStringLiteral("timestamp(0)");
    }
    return QString();
}

QString defaultLiteral(Engine engine, const ColumnDef &column)
{
    if (isNullValue(column.defaultValue) || column.type == FieldType::Counter)
        return QString();
    const QVariant v = coerce(column.type, column.defaultValue, column.name);
    if (!v.isValid())
        return QString();
    switch (column.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return sqlQuote(v.toString());
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
        return QString::number(v.toLongLong());
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
        return QString::number(v.toDouble(), 'g', 17);
    case FieldType::Boolean:
        if (engine == Engine::SQLite)
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Date:
        return sqlQuote(dateText(v.toDateTime()));
    }
    return QString();
}

QString columnSql(Engine engine, const ColumnDef &column, bool primaryKeyColumn)
{
    if (column.type == FieldType::Counter && !primaryKeyColumn)
        throw DbError(ErrBadName,
                      QStringLiteral("Counter field %1 must be the table's single-column primary key")
                          .arg(column.name));
    QString sql = ident(engine, column.name) + QLatin1Char(' ') +
                  (engine == Engine::SQLite ? sqliteTypeName(column) : pgTypeName(column));
    const bool counter = column.type == FieldType::Counter;
    if (!counter && (column.required || primaryKeyColumn))
        sql += QLatin1String(" NOT NULL");
    const QString def = defaultLiteral(engine, column);
    if (!def.isEmpty())
        sql += QLatin1String(" DEFAULT ") + def;
    return sql;
}

QVariant parseDefault(FieldType type, const QString &expression)
{
    QString e = expression.trimmed();
    if (e.isEmpty() || e.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ||
        e.startsWith(QLatin1String("nextval("), Qt::CaseInsensitive))
        return QVariant();
    while (e.startsWith(QLatin1Char('(')) && e.endsWith(QLatin1Char(')')))
        e = e.mid(1, e.size() - 2).trimmed();
    QString text;
    if (e.startsWith(QLatin1Char('\''))) {
        for (qsizetype i = 1; i < e.size(); ++i) {
            if (e.at(i) == QLatin1Char('\'')) {
                if (i + 1 < e.size() && e.at(i + 1) == QLatin1Char('\'')) {
                    text += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                break;
            }
            text += e.at(i);
        }
    } else {
        const qsizetype cast = e.indexOf(QLatin1String("::"));
        text = (cast >= 0 ? e.left(cast) : e).trimmed();
        while (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
            text = text.mid(1, text.size() - 2).trimmed();
    }
    if (type == FieldType::Text || type == FieldType::Memo)
        return text;
    try {
        return coerce(type, text, QString());
    } catch (const DbError &) {
        return text; // an expression such as CURRENT_TIMESTAMP: given back as written
    }
}

bool constantDefault(FieldType type, const QString &expression)
{
    // Bracketed, and on PostgreSQL cast to the column's type.
    static const QRegularExpression shape(
        QStringLiteral("^\\(*\\s*(.*?)\\s*\\)*(::[A-Za-z ]+(\\([0-9, ]*\\))?)?$"));
    static const QRegularExpression quoted(QStringLiteral("^'([^']|'')*'$"));
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?([eE][+-]?[0-9]+)?$"));
    const QRegularExpressionMatch m = shape.match(expression.trimmed());
    const QString e = m.hasMatch() ? m.captured(1) : expression.trimmed();
    if (e.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return true;
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return quoted.match(e).hasMatch();
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return whole.match(e).hasMatch();
    case FieldType::Double:
    case FieldType::Currency:
        return number.match(e).hasMatch();
    case FieldType::Boolean:
        return e == QLatin1String("0") || e == QLatin1String("1") ||
               e.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
               e.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
    default:
        return false; // dates, single precision: read back as the engine keeps them
    }
}

FieldType sqliteType(const QString &declared, int *size)
{
    *size = 0;
    const QString t = declared.simplified().toUpper();
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    const QString base = (paren >= 0 ? t.left(paren) : t).trimmed();
    if (paren >= 0)
        *size = t.mid(paren + 1)
                    .section(QLatin1Char(')'), 0, 0)
                    .section(QLatin1Char(','), 0, 0)
                    .trimmed()
                    .toInt();
    if (base == QLatin1String("TINYINT"))
        return FieldType::Byte;
    if (base == QLatin1String("SMALLINT"))
        return FieldType::Integer;
    if (base == QLatin1String("FLOAT"))
        return FieldType::Single;
    if (base == QLatin1String("CURRENCY REAL") || base == QLatin1String("CURRENCY") ||
        base == QLatin1String("MONEY"))
        return FieldType::Currency;
    if (base == QLatin1String("BOOLEAN") || base == QLatin1String("BIT") || base == QLatin1String("BOOL"))
        return FieldType::Boolean;
    if (base.contains(QLatin1String("INT")))
        return FieldType::Long;
    if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("CLOB")) ||
        base.contains(QLatin1String("TEXT")) || base.isEmpty()) {
        if (*size > 0 && !base.contains(QLatin1String("TEXT")))
            return FieldType::Text;
        *size = 0;
        return FieldType::Memo;
    }
    *size = 0;
    if (base.contains(QLatin1String("DATE")) || base.contains(QLatin1String("TIME")))
        return FieldType::Date;
    return FieldType::Double;
}

QString pgColumnComment(const ColumnDef &column)
{
    QString type = fieldTypeName(column.type);
    if (column.type == FieldType::Text)
        type += QStringLiteral("(%1)").arg(column.size > 0 ? column.size : 255);
    return type + QLatin1Char(';') + column.name;
}

bool parsePgColumnComment(const QString &comment, FieldType *type, int *size, QString *name)
{
    const qsizetype semi = comment.indexOf(QLatin1Char(';'));
    if (semi < 0)
        return false;
    QString spec = comment.left(semi).trimmed();
    *name = comment.mid(semi + 1).trimmed();
    *size = 0;
    const qsizetype paren = spec.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        *size = spec.mid(paren + 1).section(QLatin1Char(')'), 0, 0).toInt();
        spec = spec.left(paren);
    }
    for (int t = int(FieldType::Text); t <= int(FieldType::Date); ++t) {
        if (fieldTypeName(FieldType(t)).compare(spec, Qt::CaseInsensitive) == 0) {
            *type = FieldType(t);
            return true;
        }
    }
    return false;
}

FieldType pgType(const QString &formattedType, const QString &defaultExpr, int *size)
{
    *size = 0;
    const QString t = formattedType.trimmed().toLower();
    if (t.startsWith(QLatin1String("character varying(")) || t.startsWith(QLatin1String("character("))) {
        *size = t.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).toInt();
        return FieldType::Text;
    }
    if (t == QLatin1String("smallint"))
        return FieldType::Integer;
    if (t == QLatin1String("integer") || t == QLatin1String("bigint"))
        return defaultExpr.startsWith(QLatin1String("nextval("), Qt::CaseInsensitive) ? FieldType::Counter
                                                                                      : FieldType::Long;
    if (t == QLatin1String("real"))
        return FieldType::Single;
    if (t == QLatin1String("double precision") || t.startsWith(QLatin1String("numeric")))
        return FieldType::Double;
    if (t == QLatin1String("boolean"))
        return FieldType::Boolean;
    if (t.startsWith(QLatin1String("timestamp")) || t == QLatin1String("date"))
        return FieldType::Date;
    return FieldType::Memo;
}

static QString cleanPgText(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    // The driver appends "(SQLSTATE)" on its own line.
    const qsizetype last = text.lastIndexOf(QLatin1Char('\n'));
    if (last >= 0 && text.mid(last + 1).startsWith(QLatin1Char('(')))
        text = text.left(last);
    return text.simplified();
}

bool isBusy(Engine engine, const QSqlError &error)
{
    return engine == Engine::SQLite && (error.nativeErrorCode().toInt() & 0xff) == 5;
}

namespace {

// What the engine's text of a refused constraint names: the table (when it says) and the fields,
// or the name of the constraint.
struct Refusal {
    QString table;
    QStringList fields;
    QString constraint;
};

// SQLite: "UNIQUE constraint failed: T.A, T.B", "NOT NULL constraint failed: T.A".
Refusal sqliteRefusal(const QString &text)
{
    Refusal r;
    const qsizetype at = text.indexOf(QLatin1String("failed: "));
    if (at < 0)
        return r;
    for (const QString &part : text.mid(at + 8).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        r.table = dot > 0 ? name.left(dot) : r.table;
        r.fields.append(name.mid(dot + 1));
    }
    return r;
}

// PostgreSQL: 'duplicate key value violates unique constraint "t_pkey"' with, when the driver
// passes it, 'Key (a, b)=(...) already exists'; 'null value in column "a" of relation "t"'.
Refusal pgRefusal(const QString &text)
{
    Refusal r;
    static const QRegularExpression key(QStringLiteral("Key \\(([^)]*)\\)="));
    static const QRegularExpression constraint(QStringLiteral("constraint \"([^\"]+)\""));
    static const QRegularExpression column(
        QStringLiteral("column \"([^\"]+)\"(?: of relation \"([^\"]+)\")?"));
    if (const QRegularExpressionMatch m = key.match(text); m.hasMatch())
        for (const QString &f : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            r.fields.append(f.trimmed().remove(QLatin1Char('"')));
    if (const QRegularExpressionMatch m = constraint.match(text); m.hasMatch()) {
        r.constraint = m.captured(1);
        if (r.constraint.endsWith(QLatin1String("_pkey")))
            r.table = r.constraint.chopped(5);
    }
    if (const QRegularExpressionMatch m = column.match(text); m.hasMatch() && r.fields.isEmpty()) {
        r.fields.append(m.captured(1));
        r.table = m.captured(2);
    }
    return r;
}

Refusal refusalOf(Engine engine, const QString &text)
{
    return engine == Engine::SQLite ? sqliteRefusal(text) : pgRefusal(text);
}

// The kind of refusal, before its text is made.
int kindOf(Engine engine, const QSqlError &error, QString *text)
{
    const QString native = error.nativeErrorCode();
    *text = error.databaseText().trimmed();
    if (text->isEmpty())
        *text = error.driverText();
    if (engine == Engine::SQLite) {
        const int code = native.toInt();
        const int primary = code & 0xff;
        if (code == 2067 || code == 1555)
            return ErrDuplicateKey;
        if (code == 1299)
            return ErrRequired;
        if (primary == 5 || primary == 6)
            return ErrLocked;
        if (primary == 8)
            return ErrReadOnly;
        if (primary == 14 || primary == 26)
            return ErrCannotOpen;
        return ErrSql;
    }
    *text = cleanPgText(*text);
    if (native == QLatin1String("23505"))
        return ErrDuplicateKey;
    if (native == QLatin1String("23502"))
        return ErrRequired;
    if (native == QLatin1String("22001"))
        return ErrTooLong;
    if (native == QLatin1String("55P03") || native == QLatin1String("40P01") ||
        native == QLatin1String("40001"))
        return ErrLocked;
    if (native == QLatin1String("25006"))
        return ErrReadOnly;
    if (native.startsWith(QLatin1String("08")))
        return ErrCannotOpen;
    return ErrSql;
}

DbError frenchError(int kind, const QString &text, const QString &table, const QStringList &fields)
{
    switch (kind) {
    case ErrDuplicateKey:
        return DbError(kind, duplicateText(table, fields));
    case ErrRequired:
        return DbError(kind, requiredText(table, fields.value(0)));
    case ErrTooLong:
        return DbError(kind, tooLongText(table, fields.value(0), 0));
    case ErrLocked:
        return DbError(kind, lockedText());
    default:
        return DbError(kind, text);
    }
}

} // namespace

DbError errorOf(Engine engine, const QSqlError &error)
{
    QString text;
    const int kind = kindOf(engine, error, &text);
    const Refusal r = refusalOf(engine, text);
    return frenchError(kind, text, r.table, r.fields);
}

DbError writeErrorOf(Engine engine, const QSqlError &error, const TableDef &table)
{
    QString text;
    const int kind = kindOf(engine, error, &text);
    const Refusal r = refusalOf(engine, text);
    QStringList fields = r.fields;
    if (kind == ErrDuplicateKey && fields.isEmpty() && !r.constraint.isEmpty()) {
        // PostgreSQL names the index: the primary key or TABLE_INDEX.
        if (r.constraint.compare(table.name + QStringLiteral("_pkey"), Qt::CaseInsensitive) == 0)
            fields = table.primaryKey;
        for (const IndexDef &index : table.indexes)
            if (r.constraint.compare(table.name + QLatin1Char('_') + index.name, Qt::CaseInsensitive) == 0)
                fields = index.columns;
    }
    for (QString &f : fields)
        if (const ColumnDef *c = table.column(f))
            f = c->name;
    return frenchError(kind, text, table.name, fields);
}

} // namespace db::detail
