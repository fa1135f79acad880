#include "reference/articles.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"
#include "reference/fcompart.h"
#include "reference/regles.h"

namespace reference {

bool stockOuvert()
{
    core::Context &c = core::ctx();
    if (c.Rs_TARTI && c.Rs_TFAM && c.Rs_TFAM_DETAIL)
        return true;
    const auto &ouvre = core::services().ouvre_stock;
    return ouvre && ouvre() && c.Rs_TARTI && c.Rs_TFAM && c.Rs_TFAM_DETAIL;
}

int Fin_Bloc_Forfait(int row, int lastRow, const std::function<bool(int)> &ligneTexte)
{
    for (int r = row + 1; r <= lastRow; ++r)
        if (ligneTexte(r))
            return r;
    return lastRow;
}

bool Cherche_Article(const QString &code)
{
    core::Context &c = core::ctx();
    if (c.Rep_Stock.isEmpty())
        return true;
    if (code.isEmpty() || !stockOuvert())
        return false;
    db::Recordset &arti = *c.Rs_TARTI;
    arti.moveFirst();
    if (arti.eof())
        return false;
    if (c.Rs_TFAM->seek(QStringLiteral("="), {code})) {
        c.Appel_CodArt = code;
        ouvrirFCOMPART();
        return false;
    }
    if (!arti.seek(QStringLiteral(">="), {code}) || arti.eof())
        arti.moveLast();
    return arti.text(QStringLiteral("TARTI_CODART")) == code;
}

namespace {

// The projected stock, the purchasing tables read through `achats` under `prefixe`.
double stockPrevu(const QString &code, db::Database *achats, const QString &prefixe)
{
    core::Context &c = core::ctx();
    if (!c.Rs_TARTI && !stockOuvert())
        return 0;
    db::Recordset &arti = *c.Rs_TARTI;
    if (!arti.seek(QStringLiteral("="), {code}))
        return 0;
    const double disponible = arti.toDouble(QStringLiteral("TARTI_QTEDISP"));
    // The purchase unit counts only when it is named, differs from the stock unit and converts.
    float coefficient = 1;
    const QVariant coef = arti.value(QStringLiteral("TARTI_UNACH_COEF"));
    const QString unAch = arti.text(QStringLiteral("TARTI_UNACH_LIB"));
    if (!coef.isNull() && !unAch.isEmpty() && unAch != arti.text(QStringLiteral("TARTI_UNST_LIB")) &&
        float(coef.toDouble()) != 0)
        coefficient = float(coef.toDouble());
    if (c.Rep_Achats.isEmpty())
        return 0;
    if (!achats)
        throw core::AppError(core::ErrInvalidUseOfNull,
                             QStringLiteral("La base du module achats n'est pas ouverte"));
    const double demande =
        achats
            ->scalar(QStringLiteral("SELECT SUM(TDEM_Qte) FROM %1TDEM WHERE TDEM_Codart = ? GROUP BY TDEM_Codart")
                         .arg(prefixe),
                     {code})
            .toDouble();
    const double commande =
        achats
            ->scalar(QStringLiteral(
                         "SELECT SUM(TCMD_DETAIL_Qte - COALESCE(TCMD_DETAIL_QteLivr, 0)) FROM %1TCMD_DETAIL "
                         "WHERE TCMD_DETAIL_CodArt = ? AND TCMD_DETAIL_Solde = ? "
                         "GROUP BY TCMD_DETAIL_CodArt")
                         .arg(prefixe),
                     {code, false})
            .toDouble();
    return Conv_Unite_Mult(demande, coefficient) + disponible + Conv_Unite_Mult(commande, coefficient);
}

} // namespace

double Calcul_Stock_Prev(const QString &code)
{
    return stockPrevu(code, core::ctx().Db_Achats.get(), QString());
}

double Calcul_Stock_Prev(const QString &code, db::Database &base, const QString &prefixe)
{
    return stockPrevu(code, &base, prefixe);
}

} // namespace reference
