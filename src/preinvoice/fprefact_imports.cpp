// The three imports of the pre-invoice's detail: the stock issues, the supplier-order lines and
// the hours recorded against the job (or the units chosen, within the billing period), appended
// to the line grid as changed lines that the save writes.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "preinvoice/imports.h"
#include "stock/ouvrestock.h"
#include "ui/focus.h"
#include "ui/valuehelpers.h"

#include <QPushButton>
#include <map>

namespace preinvoice {

namespace {
using forms::BoundGrid;

void marquerLigne(BoundGrid *g, int row)
{
    for (int col = COL_TYPE; col <= NB_COL_DETAIL; ++col)
        g->markCellChanged(row, col);
}

void verrouiller(BoundGrid *g, int row, std::initializer_list<int> fermees,
                 std::initializer_list<int> ouvertes)
{
    const bool lecture = g->isReadOnly();
    for (int col : fermees)
        g->setCellLocked(row, col, true);
    for (int col : ouvertes)
        g->setCellLocked(row, col, lecture);
}

// The grid cut to its data rows before an import appends to it.
void couperLignesVides(BoundGrid *g)
{
    while (g->maxRows() > 0 && g->isNewRow(g->maxRows()) && !g->rowHasData(g->maxRows()))
        g->setMaxRows(g->maxRows() - 1);
}

void trap(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/") + QString::fromLatin1(procedure),
                                  core::currentErrorInfo()));
}
} // namespace

void FPREFACT::activerImports()
{
    const core::Context &c = core::ctx();
    const std::pair<QPushButton *, bool> modules[] = {{Cmd_Mag, !c.Rep_Stock.isEmpty()},
                                                      {Cmd_Fou, !c.Rep_Achats.isEmpty()},
                                                      {Cmd_MDO, !c.Rep_Planning.isEmpty()}};
    for (const auto &[bouton, present] : modules) {
        if (present)
            m_aVenir.remove(bouton);
        else
            m_aVenir.insert(bouton);
        bouton->setEnabled(false);
    }
    if (!property("importsRelies").toBool()) {
        setProperty("importsRelies", true);
        connect(Cmd_Mag, &QPushButton::clicked, this, &FPREFACT::Cmd_Mag_Click);
        connect(Cmd_Fou, &QPushButton::clicked, this, &FPREFACT::Cmd_Fou_Click);
        connect(Cmd_MDO, &QPushButton::clicked, this, &FPREFACT::Cmd_MDO_Click);
    }
}

bool FPREFACT::importPossible()
{
    if (!DBD_FAC->hasRecord() && !Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return false;
    }
    if (CTX_FAC_Numaff->text().trimmed().isEmpty()) {
        Focus_Onglet(SST_Onglet->tab());
        return false;
    }
    return true;
}

bool FPREFACT::filtreImport(QStringList &suffixes, PeriodeImport &periode, bool toutesUnites,
                            QStringList &exclus)
{
    suffixes.clear();
    exclus.clear();
    if (Qte_Affaire != 1) {
        // A unit billed by another pre-invoice or invoice is never billed again, whatever is chosen.
        exclus = Suffixes_Unites(Unites_Facturees(*core::ctx().Db_Appli, CTX_FAC_Numaff->text().trimmed(),
                                                  Mode_Creation ? QString() : CTX_FAC_NumFact->text()));
        suffixes = Suffixes_Unites(Unites_Cochees);
        // Every unit of the job chosen: the whole job, whatever the dates.
        if (toutesUnites && !suffixes.isEmpty()) {
            DBG_DetailAff->fetchAll();
            if (DBG_DetailAff->maxRows() == Unites_Cochees.size())
                suffixes.clear();
        }
    }
    const std::optional<PeriodeImport> p = Periode_Import(CTX_DateArrete->text(), CTX_FAC_DatFact->text());
    if (p) {
        periode = *p;
        return true;
    }
    if (suffixes.isEmpty())
        return true;
    forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte.")));
    ui::Donner_Focus(CTX_FAC_DatFact);
    return false;
}

int FPREFACT::ligneImport()
{
    BoundGrid *g = DBG_Detail;
    g->insertNewRow(g->maxRows() + 1);
    const int r = g->maxRows();
    g->setActiveCell(r, COL_TYPE);
    return r;
}

void FPREFACT::finImport(QPushButton *bouton, int ajoutees, int actif, int colonne)
{
    BoundGrid *g = DBG_Detail;
    if (ajoutees > 0) {
        g->insertNewRow(g->maxRows() + 1);
        g->setChangeMade(true);
        if (actif >= 1 && actif <= g->maxRows())
            g->setActiveCell(actif, colonne);
        if (Mode_Creation) {
            // The job, the units and the date of this step stay as the lines were read.
            DBC_FAC_NumAff->setEnabled(false);
            bouton->setEnabled(false);
            autoriser(CTX_FAC_DatFact, false);
            if (CMD_SelFabTout)
                CMD_SelFabTout->setEnabled(false);
        }
    }
    ui::Donner_Focus(g);
}

void FPREFACT::Cmd_Mag_Click()
{
    core::Context &c = core::ctx();
    try {
        if (Niveau_Droits < 2)
            return;
        if (!DBD_FAC->hasRecord() && !Mode_Creation) {
            importPossible();
            return;
        }
        if (!stock::ouvre_stock() || !importPossible())
            return;
        QStringList suffixes, exclus;
        PeriodeImport periode;
        if (!filtreImport(suffixes, periode, false, exclus))
            return;
        const QString numAff = CTX_FAC_Numaff->text().trimmed();
        const std::vector<SortieStock> sorties = Selection_Stock(*c.Db_Stock, numAff, suffixes, periode, exclus);
        BoundGrid *g = DBG_Detail;
        int ajoutees = 0, actif = 0;
        // The discount of each article class, looked up once per run.
        std::map<QString, double> remises;
        const auto remise = [&](const QString &classe) {
            const auto it = remises.find(classe);
            if (it != remises.end())
                return it->second;
            return remises[classe] = double(float(Remise_Article(Remise_Client, Categ_Client, classe)));
        };
        {
            // The totals once, at the end of the batch.
            LotLignes lot(*this);
            if (!sorties.empty())
                ui::Donner_Focus(g);
            couperLignesVides(g);
            for (const SortieStock &s : sorties) {
                int r = ligneImport();
                g->setCellText(r, COL_TYPE, QStringLiteral("M"));
                g->setCellText(r, COL_CODE, s.codArt);
                g->setCellText(r, COL_LIBELLE, Libelle_Article(s.libArt, s.libArt2));
                // A package is exploded from its article record, the only one sought.
                const bool forfait =
                    s.sousType == u"FOR" && c.Rs_TARTI && c.Rs_TARTI->seek(QStringLiteral("="), {s.codArt});
                if (forfait) {
                    g->setCellText(r, COL_TYPE, QStringLiteral("X"));
                    g->setCellValue(r, COL_QTE, s.qte);
                    for (int col = COL_TYPE; col <= NB_COL_DETAIL; ++col)
                        g->setCellLocked(r, col, true);
                    if (!Mode_Creation)
                        g->setCellText(r, COL_NUMFACT, CTX_FAC_NumFact->text());
                    marquerLigne(g, r);
                    eclater_article(r, s.qte);
                    r = g->maxRows();
                } else {
                    g->setCellValue(r, COL_QTE, s.qte);
                    g->setCellText(r, COL_UNITE, s.unite);
                    g->setCellValue(r, COL_STK, false);
                    g->setCellValue(r, COL_PRIXREV, s.coutUnitaire());
                    g->setCellValue(r, COL_COEFF, 0.0);
                    g->setCellValue(r, COL_PRIXVEN, s.pvu1);
                    g->setCellValue(r, COL_PVU1, s.pvu1);
                    couleurPrix(r);
                    g->setCellValue(r, COL_REMISE, remise(s.classeRemise));
                    g->setCellText(r, COL_TVA, CTX_FAC_CODTVADef->text());
                    g->setCellText(r, COL_IMPUT, CTX_FAC_IMPUTDef->text());
                    verrouiller(g, r, {COL_TYPE, COL_CODE, COL_QTE, COL_UNITE, COL_TOTVEN},
                                {COL_STK, COL_COEFF, COL_REMISE, COL_TVA, COL_IMPUT});
                    calcul_total_ligne(r);
                }
                if (!Mode_Creation)
                    g->setCellText(r, COL_NUMFACT, CTX_FAC_NumFact->text());
                marquerLigne(g, r);
                actif = r;
                ++ajoutees;
            }
        }
        finImport(Cmd_Mag, ajoutees, actif, COL_COEFF);
    } catch (const std::exception &) {
        trap("Cmd_Mag_Click");
    }
}

void FPREFACT::Cmd_Fou_Click()
{
    core::Context &c = core::ctx();
    try {
        if (c.Rep_Achats.isEmpty() || Niveau_Droits < 2 || !importPossible())
            return;
        if (!c.Db_Achats)
            throw core::AppError(ui::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
        const std::vector<LigneCommande> commandes =
            Selection_Fournitures(*c.Db_Achats, CTX_FAC_Numaff->text().trimmed());
        BoundGrid *g = DBG_Detail;
        int ajoutees = 0;
        int actif = 0;
        {
            LotLignes lot(*this);
            if (!commandes.empty())
                ui::Donner_Focus(g);
            couperLignesVides(g);
            actif = g->maxRows();
            const bool unique = Qte_Affaire <= 1;
            for (const LigneCommande &l : commandes) {
                const int r = ligneImport();
                g->setCellText(r, COL_TYPE, QStringLiteral("F"));
                g->setCellText(r, COL_CODE, l.refFourn);
                g->setCellText(r, COL_LIBELLE, l.libelle);
                g->setCellValue(r, COL_QTE, Qte_Fourniture(l.qte, Qte_Affaire, Qte_Fab, c.Stock_NBRDEC));
                g->setCellValue(r, COL_STK, false);
                g->setCellValue(r, COL_PRIXREV, Cout_Fourniture(l.prixUnit, l.remise, c.ParamG_CoefFRGAff));
                g->setCellValue(r, COL_COEFF, 0.0);
                g->setCellValue(r, COL_PRIXVEN, l.prixVen);
                g->setCellValue(r, COL_PVU1, l.prixVen);
                couleurPrix(r);
                g->setCellValue(r, COL_REMISE, Remise_Client);
                g->setCellText(r, COL_TVA, CTX_FAC_CODTVADef->text());
                g->setCellText(r, COL_IMPUT, CTX_FAC_IMPUTDef->text());
                verrouiller(g, r, {COL_TYPE, COL_CODE, COL_UNITE, COL_PRIXREV, COL_TOTVEN},
                            {COL_STK, COL_COEFF, COL_PRIXVEN, COL_REMISE, COL_TVA, COL_IMPUT});
                g->setCellLocked(r, COL_QTE, unique || g->isReadOnly());
                calcul_total_ligne(r);
                if (!Mode_Creation)
                    g->setCellText(r, COL_NUMFACT, CTX_FAC_NumFact->text());
                marquerLigne(g, r);
                ++ajoutees;
            }
        }
        finImport(Cmd_Fou, ajoutees, actif >= 1 ? actif : 1, COL_COEFF);
    } catch (const std::exception &) {
        trap("Cmd_Fou_Click");
    }
}

void FPREFACT::Cmd_MDO_Click()
{
    core::Context &c = core::ctx();
    try {
        if (Niveau_Droits < 2 || !importPossible())
            return;
        QStringList suffixes, exclus;
        PeriodeImport periode;
        if (!filtreImport(suffixes, periode, true, exclus))
            return;
        if (Taux_MO_Client == 0) {
            const QVariant taux =
                c.Db_Appli->scalar(QStringLiteral("SELECT TCLI_TauxMDO FROM TCLI WHERE TCLI_Code = ?"),
                                   {CTX_FAC_CodCli->text()});
            if (!taux.isNull() && taux.toDouble() != 0)
                Taux_MO_Client = taux.toDouble();
        }
        if (c.Rep_Planning.isEmpty())
            return;
        if (!c.Db_Planning)
            throw core::AppError(ui::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
        const std::vector<HeuresSection> heures =
            Selection_Heures(*c.Db_Planning, CTX_FAC_Numaff->text().trimmed(), suffixes, periode, exclus);
        BoundGrid *g = DBG_Detail;
        int ajoutees = 0;
        {
            LotLignes lot(*this);
            if (!heures.empty())
                ui::Donner_Focus(g);
            couperLignesVides(g);
            const int avant = g->maxRows();
            for (const HeuresSection &h : heures) {
                if (h.heures == 0)
                    continue;
                const int r = ligneImport();
                const double prix = Taux_Vente_MO(Taux_MO_Client, h.coutVente);
                g->setCellText(r, COL_TYPE, QStringLiteral("T"));
                g->setCellText(r, COL_CODE, QStringLiteral("MO*") + h.codSec);
                g->setCellText(r, COL_LIBELLE, Libelle_Section(h.libSec));
                g->setCellValue(r, COL_QTE, h.heures);
                g->setCellValue(r, COL_STK, false);
                g->setCellValue(r, COL_PRIXREV, h.coutRevient);
                g->setCellValue(r, COL_COEFF, 0.0);
                g->setCellValue(r, COL_PRIXVEN, prix);
                g->setCellValue(r, COL_PVU1, prix);
                couleurPrix(r);
                g->setCellValue(r, COL_REMISE, 0.0);
                g->setCellText(r, COL_TVA, CTX_FAC_CODTVADef->text());
                g->setCellText(r, COL_IMPUT, Imputation_MO(h, c.ParamG_IMPUTDEFMO));
                verrouiller(g, r, {COL_TYPE, COL_CODE, COL_UNITE, COL_PRIXREV, COL_TOTVEN},
                            {COL_QTE, COL_STK, COL_TVA, COL_IMPUT});
                calcul_total_ligne(r);
                if (!Mode_Creation)
                    g->setCellText(r, COL_NUMFACT, CTX_FAC_NumFact->text());
                marquerLigne(g, r);
                ++ajoutees;
            }
            if (ajoutees > 0 && avant >= 1)
                g->setActiveCell(avant, COL_QTE);

            // The hours the packages already sell, taken from the lines this run added; a row
            // deleted but not yet saved is neither a package nor a labour line.
            std::vector<LigneGrille> lignes;
            for (int r = 1; r <= g->maxRows(); ++r)
                lignes.push_back({g->rowRemoved(r) ? QString() : g->cellText(r, COL_TYPE).trimmed().toUpper(),
                                  g->cellText(r, COL_CODE).trimmed(), g->cellValue(r, COL_QTE).toDouble(),
                                  r > avant});
            if (!Rs_TGAM) {
                Rs_TGAM = c.Db_Planning->openTable(QStringLiteral("TGAM"), db::OpenMode::ReadOnly);
            }
            db::Recordset &gamme = *Rs_TGAM;
            const auto routage = [&gamme](const QString &code) -> std::optional<HeuresForfait> {
                if (!gamme.seek(QStringLiteral(">="), {code}) || gamme.eof() ||
                    gamme.text(QStringLiteral("TGAM_Codart")) != code)
                    return std::nullopt;
                return HeuresForfait{gamme.text(QStringLiteral("TGAM_CodSec")),
                                     gamme.toDouble(QStringLiteral("TGAM_TmpPie"))};
            };
            const std::vector<Deduction> deductions = Deduction_Forfaits(lignes, routage);
            // From the bottom, so that a deleted line leaves the rows above where they are.
            for (auto it = deductions.rbegin(); it != deductions.rend(); ++it) {
                const int r = it->index + 1;
                if (it->supprimee) {
                    g->deleteRow(r);
                    g->setMaxRows(g->maxRows() - 1);
                    --ajoutees;
                } else {
                    g->setCellValue(r, COL_QTE, it->qte);
                    calcul_total_ligne(r);
                    g->markCellChanged(r, COL_QTE);
                }
            }
        }
        finImport(Cmd_MDO, ajoutees, 0, COL_QTE);
    } catch (const std::exception &) {
        trap("Cmd_MDO_Click");
    }
}

} // namespace preinvoice
