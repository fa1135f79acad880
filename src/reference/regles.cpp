#include "reference/regles.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"

namespace reference {

namespace {

db::Recordset &globalSet(const std::unique_ptr<db::Recordset> &rs, const char *name)
{
    if (!rs)
        throw db::DbError(91, QStringLiteral("Variable objet ou variable de bloc With non définie (%1)")
                                  .arg(QLatin1String(name)));
    return *rs;
}

bool existe(const std::unique_ptr<db::Recordset> &set, const char *name, const QVariant &code)
{
    if (code.isNull() || code.toString().isEmpty())
        return true;
    db::Recordset &rs = globalSet(set, name);
    rs.seek(QStringLiteral("="), {code.toString()});
    return !rs.noMatch();
}

QString libelle(const QString &table, const QString &field, const QString &code)
{
    if (code.trimmed().isEmpty())
        return QString();
    db::Database *d = core::ctx().Db_Appli.get();
    if (!d)
        throw db::DbError(91,
                          QStringLiteral("Variable objet ou variable de bloc With non définie (Db_Appli)"));
    auto rs = d->openTable(table, db::OpenMode::ReadOnly);
    rs->setIndex(QStringLiteral("PrimaryKey"));
    rs->seek(QStringLiteral("="), {code});
    return rs->noMatch() ? QString() : rs->text(field);
}

double montantAuTaux(double base, double taux)
{
    // The rates are single-precision numbers in the tables: read by their own decimal text.
    return core::Arrondi(core::Decimal::simple(float(taux)).pourcent() * base, 2);
}

bool dateSupportee(const QDate &d)
{
    return d.isValid() && d.year() >= 100 && d.year() <= 9999;
}

} // namespace

double Montant_TVA(double base, const QString &code)
{
    if (base == 0)
        return 0;
    db::Recordset &rs = globalSet(core::ctx().Rs_TTVA, "Rs_TTVA");
    rs.seek(QStringLiteral("="), {code});
    if (rs.noMatch())
        return 0;
    return montantAuTaux(base, rs.toDouble(QStringLiteral("TTVA_Taux")));
}

TauxTVA::TauxTVA(db::Database &appli)
    : m_complet(true)
{
    const db::ResultRows rows = appli.readRows(QStringLiteral("SELECT TTVA_Code, TTVA_Taux FROM TTVA"));
    for (int i = 0; i < rows.size(); ++i)
        m_taux.insert(rows.value(i, 0).toString(), rows.value(i, 1).toDouble());
}

double TauxTVA::montant(double base, const QString &code)
{
    if (base == 0)
        return 0;
    auto it = m_taux.constFind(code);
    if (it == m_taux.constEnd() && m_complet)
        return 0;
    if (it == m_taux.constEnd()) {
        db::Recordset &rs = globalSet(core::ctx().Rs_TTVA, "Rs_TTVA");
        rs.seek(QStringLiteral("="), {code});
        it = m_taux.insert(code, rs.noMatch()
                                     ? std::nullopt
                                     : std::optional<double>(rs.toDouble(QStringLiteral("TTVA_Taux"))));
    }
    return it.value() ? montantAuTaux(base, *it.value()) : 0;
}

QDate Calcul_Date_Regl(const QDate &PDATE, qint16 PNBJOURS, bool PFDM, qint16 PLEJOURS)
{
    try {
        const auto check = [](const QDate &d) {
            if (!dateSupportee(d))
                throw core::AppError(6, QStringLiteral("Dépassement de capacité"));
            return d;
        };
        check(PDATE);
        QDate d = check(PDATE.addDays(PNBJOURS));
        if (PFDM) {
            d = check(d.addMonths(1)); // the last day of the next month when d's day is missing there
            d = check(d.addDays(-d.day()));
            d = check(d.addDays(PLEJOURS));
        }
        return d;
    } catch (const std::exception &) {
        core::showTrap(QStringLiteral("Proc Calcul_Date_Regl : ") + core::currentErrorInfo().description);
        return PDATE;
    }
}

double Conv_Unite_Mult(double quantite, double coefficient)
{
    if (coefficient == 0 || coefficient == 1)
        return quantite;
    return core::Arrondi(quantite * coefficient, core::ctx().Stock_NBRDEC);
}

double Conv_Unite_Div(double quantite, double coefficient)
{
    if (coefficient == 0 || coefficient == 1)
        return quantite;
    return core::Arrondi(quantite / coefficient, core::ctx().Stock_NBRDEC);
}

std::optional<QString> Incr_Num_Alpha(const QString &compteur)
{
    // Texts compare by character code: every capital letter sorts after every digit.
    if (compteur < QLatin1String("999"))
        return QString();
    if (compteur == QLatin1String("999"))
        return QStringLiteral("A00");
    const QChar lettre = compteur.at(0);
    if (lettre < u'A' || lettre > u'Z')
        return QString();
    // The leading digits of the last two characters, as a number (0 when none).
    const QString queue = compteur.mid(compteur.size() - 2 > 0 ? compteur.size() - 2 : 1);
    int n = 0;
    for (QChar c : queue) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    ++n;
    if (n < 100)
        return lettre + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    if (lettre == u'Z') {
        forms::messageBox(core::TRAD(QStringLiteral("Numérotation impossible (dépassement de tranche)")));
        return std::nullopt;
    }
    return QChar(lettre.unicode() + 1) + QStringLiteral("00");
}

bool Existe_TIMP(const QVariant &code)
{
    return existe(core::ctx().Rs_TIMP, "Rs_TIMP", code);
}

bool Existe_TTVA(const QVariant &code)
{
    return existe(core::ctx().Rs_TTVA, "Rs_TTVA", code);
}

QString Libelle_TMTR(const QString &code)
{
    return libelle(QStringLiteral("TMTR"), QStringLiteral("TMTR_Libelle"), code);
}

QString Libelle_TTRA(const QString &code)
{
    return libelle(QStringLiteral("TTRA"), QStringLiteral("TTRA_Libelle"), code);
}

} // namespace reference
