#include "stock/sortie.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "stock/mvtlots.h"
#include "stock/ouvrestock.h"
#include "stock/quantites.h"
#include "core/valeurs.h"

#include <optional>

namespace stock {

using core::Context;
using core::TRAD;

namespace {

// A lock not had within the busy timeout restarts the movement this many times.
constexpr int RelancesMax = 3;

void annulerEdition(db::Recordset *rs)
{
    if (rs && rs->editMode() != db::EditMode::None)
        rs->cancelUpdate();
}

// The price of the latest earlier exit of the article to the same imputations, for a return.
QVariant prixDerniereSortie(db::Database &base, const Context &c)
{
    return base.scalar(QStringLiteral("SELECT TMVTS_PU FROM TMVTS WHERE TMVTS_CODART = ? AND TMVTS_IMP1 = ? "
                                      "AND TMVTS_IMP2 = ? AND TMVTS_CODMVT = 'S' AND TMVTS_QTE > 0 "
                                      "ORDER BY CASE WHEN TMVTS_DATE IS NULL THEN 1 ELSE 0 END, "
                                      "TMVTS_DATE DESC, TMVTS_NUM DESC LIMIT 1"),
                       {c.Sortie_CodArt, c.Sortie_Imp1, c.Sortie_Imp2});
}

// Whether the exit goes through the batch and location step.
bool parLotsOuEmplacements(const Context &c, const db::Recordset &art)
{
    return (art.toBool(QStringLiteral("TARTI_GESTLOTS")) && c.Stock_GestLots) || c.MultiSites ||
           c.Stock_MultiEmpl;
}

// The movement, from the article's edit to its update, in one transaction. False with the
// messages to show once the transaction has ended in `refus`.
bool mouvement(Context &c, db::Recordset &art, db::Recordset &mvt, const RepartitionLots &repartition,
               QStringList *refus)
{
    db::Transaction t(*c.Db_Stock, db::Transaction::Mode::Whole);
    art.edit();
    const double qteDisp = art.toDouble(QStringLiteral("TARTI_QTEDISP"));
    const double qteRes = art.toDouble(QStringLiteral("TARTI_QTERES"));
    const bool stockNegatif = art.toBool(QStringLiteral("TARTI_stkneg"));
    const bool gestLots = art.toBool(QStringLiteral("TARTI_GESTLOTS"));

    const double prixArticle =
        art.toDouble(QStringLiteral("TARTI_PMP")) * (1 + art.toDouble(QStringLiteral("TARTI_COEFFRG")) / 100);
    c.Sortie_PU = prixArticle;
    c.Sortie_QteDisp = qteDisp;
    double prixMouvement = arrondiMonetaire(prixArticle);

    if (!stockNegatif && core::Arrondi(qteRes + qteDisp - c.Sortie_Qte, c.Stock_NBRDEC) < 0) {
        art.cancelUpdate();
        refus->append(TRAD(QStringLiteral("Stock physique negatif non autorisé pour l'article ")) +
                      c.Sortie_CodArt);
        return false;
    }

    const double nouvelleDisp = arrondiMasque(qteDisp - c.Sortie_Qte, c.Stock_NBRDEC);
    art.setValue(QStringLiteral("TARTI_QTEDISP"), nouvelleDisp);
    if (c.Sortie_Qte > 0) {
        const double tampon =
            core::Arrondi(art.toDouble(QStringLiteral("TARTI_STKTAMP")) - c.Sortie_Qte, c.Stock_NBRDEC);
        art.setValue(QStringLiteral("TARTI_STKTAMP"), tampon < 0 ? 0.0 : tampon);
    }
    if (c.Sortie_Qte < 0) {
        const QVariant prix = prixDerniereSortie(*c.Db_Stock, c);
        if (!prix.isNull())
            prixMouvement = prix.toDouble();
    }

    if ((gestLots && c.Stock_GestLots) || c.MultiSites || c.Stock_MultiEmpl) {
        if (!ST_OUT0_MvtLots(prixMouvement, repartition, *refus))
            return false;
    } else {
        mvt.addNew();
        mvt.setValue(QStringLiteral("TMVTS_CODART"), c.Sortie_CodArt);
        mvt.setValue(QStringLiteral("TMVTS_CODMVT"), QStringLiteral("S"));
        mvt.setValue(QStringLiteral("TMVTS_PU"), prixMouvement);
        mvt.setValue(QStringLiteral("TMVTS_DATE"), c.Sortie_Date);
        mvt.setValue(QStringLiteral("TMVTS_QTE"), c.Sortie_Qte);
        mvt.setValue(QStringLiteral("TMVTS_IMP1"), c.Sortie_Imp1);
        mvt.setValue(QStringLiteral("TMVTS_IMP2"), c.Sortie_Imp2);
        mvt.setValue(QStringLiteral("TMVTS_Nature"), c.Sortie_Nature);
        mvt.setValue(QStringLiteral("TMVTS_MAG1"),
                     code_emplacement(c.Sortie_Emplacement[0], c.Sortie_Emplacement[1]));
        mvt.setValue(QStringLiteral("TMVTS_site1"), c.Sortie_Site);
        mvt.update();
    }

    if (c.Sortie_MajInv)
        art.setValue(QStringLiteral("TARTI_DatDernInv"), c.Sortie_Date);
    art.update();
    t.commit();
    c.Sortie_PU = prixMouvement;
    c.Sortie_QteDisp = nouvelleDisp;
    return true;
}

// The exit's checks, which change nothing: the article, the quantity, the batches and the site.
// False when the exit is refused (after its message, but for an
// unknown article). The shortfall warning is shown once, also when a lock restarts the checks.
bool verifier(Context &c, db::Recordset &art, bool *averti)
{
    if (!art.seek(QStringLiteral("="), {c.Sortie_CodArt}))
        return false;
    if (!*averti &&
        art.toDouble(QStringLiteral("TARTI_QTEDISP")) + art.toDouble(QStringLiteral("TARTI_QTERES")) <
            c.Sortie_Qte &&
        !art.toBool(QStringLiteral("TARTI_stkneg"))) {
        *averti = true;
        forms::messageBox(TRAD(QStringLiteral("Quantité insuffisante pour l'article ")) + c.Sortie_CodArt);
    }
    if (c.Stock_GestLots) {
        if (!c.Sortie_Rs_TARTIS) {
            forms::messageBox(TRAD(QStringLiteral("La gestion par lots doit être initialisée !")));
            return false;
        }
        if (art.toBool(QStringLiteral("TARTI_GESTLOTS"))) {
            db::Recordset &lots = *c.Sortie_Rs_TARTIS;
            if (!lots.seek(QStringLiteral(">="), {c.Sortie_CodArt, 0}) ||
                lots.text(QStringLiteral("TARTIS_CODART")).compare(c.Sortie_CodArt, Qt::CaseInsensitive) !=
                    0) {
                forms::messageBox(TRAD(QStringLiteral("Aucun lot trouvé pour l'article ")) + c.Sortie_CodArt +
                                  QStringLiteral(" !, déstockage impossible"));
                return false;
            }
        }
    }
    if (c.MultiSites && c.Sortie_Site.isEmpty()) {
        forms::messageBox(TRAD(QStringLiteral("En multiSites, le site de sortie est obligatoire")));
        return false;
    }
    return true;
}

// The exit's checks on a plain read, then the split over batches and places: what the exit needs of
// the user, asked before any lock is taken. Writes nothing.
bool preparer(Context &c, db::Recordset &art, bool *averti, RepartitionLots *repartition)
{
    if (!verifier(c, art, averti))
        return false;
    if (!art.toBool(QStringLiteral("TARTI_stkneg")) &&
        core::Arrondi(art.toDouble(QStringLiteral("TARTI_QTERES")) +
                        art.toDouble(QStringLiteral("TARTI_QTEDISP")) - c.Sortie_Qte,
                    c.Stock_NBRDEC) < 0) {
        forms::messageBox(TRAD(QStringLiteral("Stock physique negatif non autorisé pour l'article ")) +
                          c.Sortie_CodArt);
        return false;
    }
    repartition->codart = c.Sortie_CodArt;
    repartition->qte = c.Sortie_Qte;
    repartition->site = c.Sortie_Site;
    repartition->entrees.clear();
    if (c.Sortie_Qte > 0 && parLotsOuEmplacements(c, art))
        return demanderRepartition(*repartition);
    return true;
}

// The split prepared for the request, taken out of the prepared ones.
std::optional<RepartitionLots> prendrePreparee(const Context &c)
{
    QList<RepartitionLots> &preparees = etatLots().preparees;
    for (qsizetype i = 0; i < preparees.size(); ++i) {
        const RepartitionLots &r = preparees.at(i);
        if (r.codart.compare(c.Sortie_CodArt, Qt::CaseInsensitive) == 0 && r.qte == c.Sortie_Qte &&
            r.site.compare(c.Sortie_Site, Qt::CaseInsensitive) == 0)
            return preparees.takeAt(i);
    }
    return std::nullopt;
}

void montrerErreur(const char *procedure)
{
    const core::ErrInfo e = core::currentErrorInfo();
    core::logTrap(e);
    if (e.number == db::ErrRecordDeleted)
        forms::messageBox(QString::fromLatin1(procedure) + QStringLiteral(", ") +
                          TRAD(QStringLiteral("L'article vient d'être supprimé par un autre utilisateur")));
    else
        core::showTrap(QString::fromLatin1(procedure) + QStringLiteral(", Err. ") +
                       QString::number(e.number) + QLatin1Char(' ') + e.description);
}

} // namespace

bool preparerSortie()
{
    Context &c = core::ctx();
    db::Recordset *art = c.Sortie_Rs_TARTI;
    try {
        if (!art || !c.Sortie_Rs_TMVTS || !c.Db_Stock)
            throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
        bool averti = false;
        for (int relance = 0;; ++relance) {
            try {
                RepartitionLots repartition;
                if (!preparer(c, *art, &averti, &repartition))
                    return false;
                etatLots().preparees.append(repartition);
                return true;
            } catch (const db::DbError &e) {
                if (e.number() != db::ErrLocked || relance >= RelancesMax)
                    throw;
            }
        }
    } catch (...) {
        montrerErreur("ST_OUTO");
        return false;
    }
}

void oublierSortie()
{
    prendrePreparee(core::ctx());
}

bool ST_OUTO()
{
    Context &c = core::ctx();
    db::Recordset *art = c.Sortie_Rs_TARTI;
    try {
        if (!art || !c.Sortie_Rs_TMVTS || !c.Db_Stock)
            throw core::AppError(core::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));

        // A lock not had (other workstations writing) restarts the exit from its checks, with the
        // split asked before.
        bool averti = false;
        std::optional<RepartitionLots> repartition = prendrePreparee(c);
        if (repartition)
            averti = true;
        for (int relance = 0;; ++relance) {
            try {
                // Prepared just now: the article is sought and checked already.
                if (!repartition) {
                    RepartitionLots r;
                    if (!preparer(c, *art, &averti, &r))
                        return false;
                    repartition = std::move(r);
                } else if (!verifier(c, *art, &averti)) {
                    return false;
                }
                // Messages wait until the transaction has ended: no lock waits for the user.
                QStringList refus;
                const bool fait = mouvement(c, *art, *c.Sortie_Rs_TMVTS, *repartition, &refus);
                if (!fait) {
                    annulerEdition(art);
                    annulerEdition(c.Sortie_Rs_TMVTS);
                }
                for (const QString &message : std::as_const(refus))
                    forms::messageBox(message);
                return fait;
            } catch (const db::DbError &e) {
                annulerEdition(art);
                annulerEdition(c.Sortie_Rs_TMVTS);
                if (e.number() != db::ErrLocked || relance >= RelancesMax)
                    throw;
            }
        }
    } catch (...) {
        annulerEdition(art);
        annulerEdition(c.Sortie_Rs_TMVTS);
        montrerErreur("ST_OUTO");
        return false;
    }
}

} // namespace stock
