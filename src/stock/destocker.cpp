#include "stock/destocker.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/messages.h"
#include "stock/ouvrestock.h"
#include "stock/sortie.h"

#include <vector>

namespace stock {

using core::TRAD;

namespace {

// The name the program's database takes on the stock database's connection during an issue.
const QString AliasAppli = QStringLiteral("vsk_appli");

const QString ConditionLignes =
    QStringLiteral("TFAC_DETAIL_NumFact = ? AND TFAC_DETAIL_TypLig = 'M' AND TFAC_DETAIL_Destocke = ?");

struct Ligne {
    qint64 numLig = 0;
    QString codart;
    double qte = 0;
};

// The program's database attached to the stock database for as long as the issue lasts.
class AppliAttachee
{
public:
    AppliAttachee(db::Database &stock, const db::Database &appli)
        : m_attaches(stock)
        , m_prefixe(m_attaches.attach(appli, AliasAppli))
    {
    }
    QString table(const QString &nom) const { return m_prefixe + nom; }

private:
    db::Attachments m_attaches;
    QString m_prefixe;
};

std::vector<Ligne> lignesADestocker(db::Database &stock, const AppliAttachee &appli, const QString &numFact)
{
    auto rs = stock.openRecordset(
        QStringLiteral("SELECT TFAC_DETAIL_NumLig, TFAC_DETAIL_Codart, TFAC_DETAIL_Qte FROM %1 WHERE %2 "
                       "ORDER BY TFAC_DETAIL_NumLig")
            .arg(appli.table(QStringLiteral("TFAC_DETAIL")), ConditionLignes),
        {numFact, true}, db::OpenMode::ReadOnly);
    std::vector<Ligne> lignes;
    for (; !rs->eof(); rs->moveNext())
        lignes.push_back({rs->toInt(QStringLiteral("TFAC_DETAIL_NumLig")),
                          rs->text(QStringLiteral("TFAC_DETAIL_Codart")),
                          rs->toDouble(QStringLiteral("TFAC_DETAIL_Qte"))});
    return lignes;
}

// Sets the line's mark; with `attendu` it changes only a line still marked so, which tells a
// line that another workstation issued meanwhile (false then).
bool marquer(db::Database &stock, const AppliAttachee &appli, const QString &numFact, qint64 numLig,
             bool valeur, bool attendu)
{
    return stock.execute(
               QStringLiteral("UPDATE %1 SET TFAC_DETAIL_Destocke = ? WHERE TFAC_DETAIL_NumFact = ? "
                              "AND TFAC_DETAIL_NumLig = ? AND TFAC_DETAIL_Destocke = ?")
                   .arg(appli.table(QStringLiteral("TFAC_DETAIL"))),
               {valeur, numFact, numLig, attendu}) > 0;
}

void demandeSortie(core::Context &c, const Ligne &l, const QString &numAff, const QString &imputation2,
                   const QString &site)
{
    c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
    c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
    c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
    c.Sortie_CodArt = l.codart;
    c.Sortie_Site = site;
    c.Sortie_Emplacement[0] = QString();
    c.Sortie_Emplacement[1] = QString();
    c.Sortie_Date = QDate::currentDate();
    c.Sortie_Imp1 = numAff;
    c.Sortie_Imp2 = imputation2;
    c.Sortie_Nature = QString();
    c.Sortie_Qte = l.qte;
    c.Sortie_MajInv = false;
}

// Drops the splits prepared for lines [debut, fin) that no exit took.
void oublierPreparees(core::Context &c, const std::vector<Ligne> &lignes, std::size_t debut, std::size_t fin,
                      const QString &numAff, const QString &imputation2, const QString &site)
{
    for (std::size_t i = debut; i < fin && i < lignes.size(); ++i) {
        demandeSortie(c, lignes[i], numAff, imputation2, site);
        oublierSortie();
    }
}

// Undoes the transaction (and whatever was left open inside it); false when the
// engine failed to.
bool annuler(db::Database &stock, int profondeur)
{
    bool ok = true;
    while (stock.transactionDepth() > profondeur) {
        try {
            stock.rollback();
        } catch (const db::DbError &e) {
            core::logTrap({e.number(), e.description()});
            ok = false;
            break;
        }
    }
    return ok;
}

void avertirAnomalie()
{
    forms::messageBox(TRAD(
        QStringLiteral("ATTENTION : Une anomalie a pu se produire au niveau du déstockage (Vérifier dans "
                       "LURIMBAS)")));
}

} // namespace

bool destocker(const QString &numAff, const QString &imputation2, const QString &site)
{
    if (!ouvre_stock())
        return false;
    core::Context &c = core::ctx();
    const QString numFact = QStringLiteral("PF-") + numAff;
    db::Database *stock = c.Db_Stock.get();
    int profondeur = -1;
    bool toutDestocke = true;
    int nbDestockes = 0;
    std::unique_ptr<AppliAttachee> appli;
    std::vector<Ligne> lignes;
    // The lines whose exit ran (or was dropped) so far; the splits of the others are dropped
    // when the issue ends early.
    std::size_t pris = 0;
    try {
        if (!c.Db_Appli)
            throw core::AppError(core::ErrObjectNotSet,
                                 QStringLiteral("Variable objet non définie (Db_Appli)"));
        const QVariant aDestocker = c.Db_Appli->scalar(
            QStringLiteral("SELECT COUNT(*) FROM TFAC_DETAIL WHERE ") + ConditionLignes, {numFact, true});
        if (aDestocker.toInt() == 0)
            return true;
        if (forms::messageBox(
                TRAD(QStringLiteral("Un déstockage des articles non encore déstockés va être effectué.")),
                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            forms::messageBox(
                TRAD(QStringLiteral("Vous devrez effectuer les déstockages manuellement dans LURIMBAS")));
            return true;
        }

        // Attached first: a program's database the stock database cannot reach fails before
        // any question about lots.
        appli = std::make_unique<AppliAttachee>(*stock, *c.Db_Appli);
        // Each line's checks and its split over batches and places are asked before the
        // transaction, so that no article row stays locked while the user answers. A line
        // refused or given up there stops the issue with nothing written.
        lignes = lignesADestocker(*stock, *appli, numFact);
        for (std::size_t i = 0; i < lignes.size(); ++i) {
            demandeSortie(c, lignes[i], numAff, imputation2, site);
            if (!preparerSortie()) {
                oublierPreparees(c, lignes, 0, i, numAff, imputation2, site);
                forms::messageBox(TRAD(QStringLiteral("Le déstockage ne peut être pris en compte")));
                return false;
            }
        }
        profondeur = stock->transactionDepth();
        stock->beginTrans();
        // Another workstation may have issued some of the lines since they were read: their
        // mark tells it, and their prepared split is dropped.
        for (; pris < lignes.size(); ++pris) {
            const Ligne &l = lignes[pris];
            demandeSortie(c, l, numAff, imputation2, site);
            if (!marquer(*stock, *appli, numFact, l.numLig, false, true)) {
                oublierSortie();
                continue;
            }
            if (ST_OUTO()) {
                ++nbDestockes;
            } else {
                toutDestocke = false;
                marquer(*stock, *appli, numFact, l.numLig, true, false);
            }
        }
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        oublierPreparees(c, lignes, pris, lignes.size(), numAff, imputation2, site);
        if (profondeur >= 0)
            annuler(*stock, profondeur);
        core::showTrap(core::trapText(QStringLiteral("Proc. APPLI/destocker"), e));
        return false;
    }

    // Ending the transaction: whatever fails here undoes the whole issue.
    try {
        if (!toutDestocke)
            forms::messageBox(TRAD(QStringLiteral("Le déstockage ne peut être pris en compte")));
        if (toutDestocke || nbDestockes == 0) {
            stock->commitTrans();
        } else if (!annuler(*stock, profondeur)) {
            avertirAnomalie();
            return false;
        }
    } catch (...) {
        core::logTrap(core::currentErrorInfo());
        annuler(*stock, profondeur);
        avertirAnomalie();
        return false;
    }
    return toutDestocke;
}

} // namespace stock
