#include "bom/demandesachat.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "reference/articles.h"
#include "reference/prix.h"
#include "reference/regles.h"

#include <cmath>

namespace bom {

namespace {

const QString Origine = QStringLiteral("C");

bool entier(double q)
{
    return q == std::floor(q);
}

double demiHaut(double q)
{
    return std::floor(q + 0.5);
}

} // namespace

DemandesAchat::DemandesAchat() = default;
DemandesAchat::~DemandesAchat() = default;

void DemandesAchat::Demande_achat(const QString &codart, const AffaireDemande &affaire, db::Database &base,
                                  const QString &prefixe)
{
    core::Context &c = core::ctx();
    if (c.Rep_Achats.isEmpty() || !c.Db_Achats || !c.Rs_TARTI)
        return;
    try {
        db::Recordset &arti = *c.Rs_TARTI;
        if (!arti.seek(QStringLiteral("="), {codart}))
            return;
        const QString type = arti.text(QStringLiteral("TARTI_TYPE"));
        if (!(type == u"A" || (type == u"F" && arti.text(QStringLiteral("TARTI_SOUS_TYPE")) == u"STT")))
            return;
        const QString fournArticle = arti.text(QStringLiteral("TARTI_FOURN"));
        const QString initOper = arti.text(QStringLiteral("TARTI_INITOPER"));
        const bool qteEntiere = arti.toBool(QStringLiteral("TARTI_QTEENT"));
        const QString unAch = arti.text(QStringLiteral("TARTI_UNACH_LIB"));
        const double coefArticle = arti.toDouble(QStringLiteral("TARTI_UNACH_COEF"));
        const qint16 delaiArticle = qint16(arti.toInt(QStringLiteral("TARTI_DL")));
        const double coef =
            (!unAch.isEmpty() && unAch != arti.text(QStringLiteral("TARTI_UNST_LIB")) && coefArticle != 0)
                ? coefArticle
                : 1.0;
        const bool enUnites = unAch == u"UN";

        // The projected stock, read where the requests are written so that those the caller's
        // transaction wrote count, to the stock's decimals: a sum that only misses 0 by the
        // float's noise asks for nothing.
        const double p = core::Arrondi(reference::Calcul_Stock_Prev(codart, base, prefixe), c.Stock_NBRDEC);
        if (p == 0)
            return;

        const QString tdem = prefixe + QStringLiteral("TDEM");
        db::Transaction t(base);
        auto demande = base.openRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE TDEM_Codart = ? AND TDEM_ORI = ? AND TDEM_Emploi = ? "
                           "ORDER BY TDEM_Num")
                .arg(tdem),
            {codart, Origine, affaire.numAff});
        if (demande->eof()) {
            if (p > 0)
                return;
            double q = reference::Conv_Unite_Div(-p, coef);
            if (qteEntiere && !entier(q))
                q = demiHaut(q);
            QString fournisseur = fournArticle;
            if (!fournisseur.isEmpty() &&
                base.scalar(
                        QStringLiteral("SELECT COUNT(*) FROM %1TFOU WHERE TFOU_CodFourn = ?").arg(prefixe),
                        {fournisseur})
                        .toInt() == 0)
                fournisseur.clear();
            QString ref;
            double prix = 0;
            QDate livraison = dateZero(), commande = dateZero();
            if (!fournisseur.isEmpty()) {
                if (!m_tarifs) {
                    m_tarifs = c.Db_Achats->openTable(QStringLiteral("TTRF"), db::OpenMode::ReadOnly);
                    m_tarifs->setIndex(QStringLiteral("PrimaryKey"));
                }
                qint16 delai = 0;
                reference::Control_Tarif(*m_tarifs, fournisseur, codart, q, ref, prix, delai);
                if (delai == 0)
                    delai = delaiArticle;
                if (affaire.datDepot.trimmed().isEmpty()) {
                    commande = QDate::currentDate();
                    livraison = commande.addDays(delai);
                } else {
                    livraison = forms::parseDate(affaire.datDepot.trimmed());
                    if (!livraison.isValid())
                        throw core::AppError(core::ErrTypeMismatch, QStringLiteral("Type incompatible"));
                    commande = livraison.addDays(-delai);
                }
            }
            if (enUnites && !entier(q))
                q = demiHaut(q);
            const QString compte = compteAchat(base, codart, prefixe);
            base.execute(
                QStringLiteral("INSERT INTO %1 (TDEM_Codart, TDEM_Qte, TDEM_DatLivrSouh, TDEM_CodFour, "
                               "TDEM_Ref, TDEM_Pun, TDEM_Imput, TDEM_PCrem, TDEM_ORI, TDEM_DatDem, "
                               "TDEM_DatCmde, TDEM_Emploi, TDEM_INITOPER, TDEM_Site) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)")
                    .arg(tdem),
                {codart, q, livraison, fournisseur, ref, prix, compte, Origine, QDate::currentDate(),
                 commande, affaire.numAff, initOper, affaire.site});
        } else {
            const qint64 num = demande->toInt(QStringLiteral("TDEM_Num"));
            const double actuelle = demande->toDouble(QStringLiteral("TDEM_Qte"));
            demande->close();
            double q = 0;
            if (p < 0) {
                q = actuelle + reference::Conv_Unite_Div(-p, coef);
            } else {
                const double surplus = reference::Conv_Unite_Div(p, coef);
                if (surplus >= actuelle) {
                    base.execute(QStringLiteral("DELETE FROM %1 WHERE TDEM_Num = ?").arg(tdem), {num});
                    t.commit();
                    return;
                }
                q = actuelle - surplus;
            }
            if (enUnites && !entier(q))
                q = demiHaut(q);
            base.execute(QStringLiteral("UPDATE %1 SET TDEM_Qte = ? WHERE TDEM_Num = ?").arg(tdem), {q, num});
        }
        t.commit();
    } catch (const std::exception &) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        forms::messageBox(QStringLiteral("Proc. Demande achat - Err. : ") + QString::number(e.number) +
                          QStringLiteral("  -  ") + e.description);
    }
}

} // namespace bom
