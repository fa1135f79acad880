// The explosion of a package article: below its header line, its components, one labour line
// whose hours make the block sell at the package's catalogue price, a rounding line for what the
// hours' decimals lose, and a separator line closing the block.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "ui/valuehelpers.h"

namespace preinvoice {

namespace {
using forms::BoundGrid;

std::unique_ptr<db::Recordset> ouvrirTable(db::Database *base, const char *table, const char *index = nullptr)
{
    if (!base)
        throw core::AppError(ui::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
    auto rs = base->openTable(QString::fromLatin1(table), db::OpenMode::ReadOnly);
    if (index)
        rs->setIndex(QString::fromLatin1(index));
    return rs;
}

int ajouterLigne(BoundGrid *g)
{
    g->insertNewRow(g->maxRows() + 1);
    return g->maxRows();
}

void marquerLigne(BoundGrid *g, int row)
{
    for (int col = COL_TYPE; col <= NB_COL_DETAIL; ++col)
        g->markCellChanged(row, col);
}

double total(const BoundGrid *g, int row)
{
    return g->cellValue(row, COL_TOTVEN).toDouble();
}
} // namespace

void FPREFACT::eclater_article(int, double quantite)
{
    core::Context &c = core::ctx();
    BoundGrid *g = DBG_Detail;
    if (!c.Rs_TARTI)
        throw core::AppError(ui::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
    db::Recordset &arti = *c.Rs_TARTI;
    const QString forfait = arti.text(QStringLiteral("TARTI_CODART"));
    const double cible = arti.toDouble(QStringLiteral("TARTI_PVU1")) * quantite;
    const bool ouvert = !g->isReadOnly();
    // The totals of the pre-invoice once, when the block is complete.
    LotLignes lot(*this);

    // Components: every link of the package in the order of its variants and ranks; a child
    // missing from the stock file is skipped.
    double ventes = 0;
    QString dernier;
    if (!Rs_TLIEN)
        Rs_TLIEN = ouvrirTable(c.Db_Stock.get(), "TLIEN", "NTX_PERE");
    db::Recordset &liens = *Rs_TLIEN;
    for (bool lu = liens.seek(QStringLiteral(">="), {forfait}); lu && !liens.eof(); liens.moveNext()) {
        if (liens.text(QStringLiteral("TLIEN_PERE")) != forfait)
            break;
        if (!arti.seek(QStringLiteral("="), {liens.value(QStringLiteral("TLIEN_FILS"))}))
            continue;
        dernier = arti.text(QStringLiteral("TARTI_CODART"));
        const int r = ajouterLigne(g);
        g->setCellText(r, COL_TYPE, QStringLiteral("M"));
        g->setCellText(r, COL_CODE, arti.text(QStringLiteral("TARTI_CODART")));
        g->setFontBold(r, COL_CODE, false);
        g->setCellText(r, COL_LIBELLE,
                       Libelle_Article(arti.text(QStringLiteral("TARTI_LIBART")),
                                       arti.text(QStringLiteral("TARTI_LIBART2"))));
        g->setCellValue(r, COL_QTE, quantite * liens.toDouble(QStringLiteral("TLIEN_QTEUNI")));
        g->setCellText(r, COL_UNITE, arti.text(QStringLiteral("TARTI_UNST_LIB")));
        g->setCellValue(r, COL_STK, true);
        g->setCellValue(r, COL_PRIXREV,
                        Cout_Article(arti.toDouble(QStringLiteral("TARTI_PMP")),
                                     arti.toDouble(QStringLiteral("TARTI_COEFFRG"))));
        g->setCellValue(r, COL_COEFF, 0.0);
        g->setCellValue(r, COL_PRIXVEN, arti.toDouble(QStringLiteral("TARTI_PVU1")));
        g->setCellValue(r, COL_PVU1, arti.toDouble(QStringLiteral("TARTI_PVU1")));
        g->setCellValue(
            r, COL_REMISE,
            Remise_Article(Remise_Client, Categ_Client, arti.text(QStringLiteral("TARTI_CLREM"))));
        g->setCellText(r, COL_TVA, CTX_FAC_CODTVADef->text());
        g->setCellText(r, COL_IMPUT, CTX_FAC_IMPUTDef->text());
        for (int col : {COL_TYPE, COL_CODE, COL_QTE, COL_UNITE, COL_TOTVEN})
            g->setCellLocked(r, col, true);
        for (int col : {COL_STK, COL_COEFF, COL_REMISE, COL_TVA, COL_IMPUT})
            g->setCellLocked(r, col, !ouvert);
        calcul_total_ligne(r);
        ventes += total(g, r);
        marquerLigne(g, r);
    }
    // The article record set stays on the last component found, as its later readers expect.
    if (!dernier.isEmpty() && arti.noMatch())
        arti.seek(QStringLiteral("="), {dernier});

    // Labour and rounding, on the section of the package's first routing operation.
    if (!c.Rep_Planning.isEmpty()) {
        if (!Rs_TGAM)
            Rs_TGAM = ouvrirTable(c.Db_Planning.get(), "TGAM");
        if (!Rs_TSEC)
            Rs_TSEC = ouvrirTable(c.Db_Planning.get(), "TSEC");
        db::Recordset &gamme = *Rs_TGAM;
        if (gamme.seek(QStringLiteral(">="), {forfait}) && !gamme.eof() &&
            gamme.text(QStringLiteral("TGAM_Codart")) == forfait) {
            const QString sec = gamme.text(QStringLiteral("TGAM_CodSec"));
            db::Recordset &sections = *Rs_TSEC;
            const bool trouvee = sections.seek(QStringLiteral("="), {sec});
            const double taux = trouvee ? sections.toDouble(QStringLiteral("TSEC_CoutHVente")) : 0;
            const double reste = cible - ventes;
            if (taux != 0) {
                QString imput = c.ParamG_IMPUTDEFMO;
                if (!sections.text(QStringLiteral("TSEC_Imput")).trimmed().isEmpty())
                    imput = sections.text(QStringLiteral("TSEC_Imput"));
                const double cout = sections.toDouble(QStringLiteral("TSEC_CoutHRevient"));
                const auto ligneMO = [&](const QString &libelle, double prix, double qte) {
                    const int r = ajouterLigne(g);
                    g->setCellText(r, COL_TYPE, QStringLiteral("T"));
                    g->setCellText(r, COL_CODE, QStringLiteral("MO*") + sec);
                    g->setFontBold(r, COL_CODE, false);
                    g->setCellText(r, COL_LIBELLE, libelle);
                    g->setCellValue(r, COL_STK, false);
                    g->setCellValue(r, COL_PRIXREV, cout);
                    g->setCellValue(r, COL_PRIXVEN, prix);
                    g->setCellValue(r, COL_COEFF, 0.0);
                    g->setCellValue(r, COL_QTE, qte);
                    g->setCellValue(r, COL_REMISE, 0.0);
                    g->setCellText(r, COL_TVA, CTX_FAC_CODTVADef->text());
                    g->setCellText(r, COL_IMPUT, imput);
                    for (int col : {COL_TYPE, COL_CODE, COL_UNITE, COL_PRIXREV, COL_TOTVEN})
                        g->setCellLocked(r, col, true);
                    for (int col : {COL_STK, COL_TVA, COL_IMPUT})
                        g->setCellLocked(r, col, !ouvert);
                    calcul_total_ligne(r);
                    return r;
                };
                const int mo = ligneMO(gamme.text(QStringLiteral("TGAM_Libope")), taux, reste / taux);
                // What the hours' decimals lose, at 1.00 a unit.
                const int arrondi = ligneMO(QStringLiteral("Arrondi"), 1.0, reste - total(g, mo));
                marquerLigne(g, arrondi);
            } else {
                // No hourly sale rate to divide by: the block is closed without its labour.
                forms::messageBox(
                    core::TRAD(QStringLiteral("Main d'oeuvre du forfait non calculée : la section <")) + sec +
                        core::TRAD(QStringLiteral("> est absente ou sans taux horaire de vente.")),
                    QMessageBox::Ok, QMessageBox::Warning);
            }
        }
    }

    // The separator closing the block, its designation open and active.
    const int r = ajouterLigne(g);
    g->setCellText(r, COL_TYPE, QStringLiteral("X"));
    g->setCellText(r, COL_CODE, QString(15, QLatin1Char('-')));
    g->setCellText(r, COL_LIBELLE, QString(49, QLatin1Char('-')));
    for (int col = COL_TYPE; col <= NB_COL_DETAIL; ++col)
        g->setCellLocked(r, col, true);
    g->setCellLocked(r, COL_LIBELLE, !ouvert);
    g->setActiveCell(r, COL_LIBELLE);
}

} // namespace preinvoice
