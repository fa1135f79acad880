// The pre-invoice window's print: the work tables refilled, then the report request.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "preinvoice/impression.h"
#include "reference/codetables.h"
#include "reference/regles.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/valuehelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

namespace preinvoice {

using core::TRAD;

namespace {

QVariant champ(const db::Recordset &rs, const char *nom)
{
    const int i = rs.fieldIndex(QString::fromLatin1(nom));
    return i < 0 ? QVariant() : rs.value(i);
}

QString chemin(const db::Database &base)
{
    return base.folder() + base.fileName();
}

} // namespace

bool FPREFACT::requete_impression(int index)
{
    core::Context &c = core::ctx();
    Focus_Onglet(SST_Onglet->tab());
    if (Mode_Creation)
        return false;
    if (!DBD_FAC->hasRecord()) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return false;
    }
    const QString numFact = CTX_FAC_NumFact->text();
    const QString numAff = CTX_FAC_Numaff->text().trimmed();
    db::Database &loc = *c.Db_Loc;

    // The lines as stored, the hours of the period beside the labour lines.
    Remplir_Lignes_Impression(loc, *c.Db_Appli, numFact);
    QString arreteAu;
    if (!c.Rep_Planning.isEmpty() && c.Db_Planning) {
        const QString texteArrete = CTX_DateArrete->text().trimmed();
        const QDate arrete = texteArrete.isEmpty() ? QDate(1900, 1, 1) : forms::parseDate(texteArrete);
        const QDate datFact = forms::parseDate(CTX_FAC_DatFact->text().trimmed());
        arreteAu =
            TRAD(QStringLiteral("Situation arrêtée au ")) + datFact.toString(QStringLiteral("dd/MM/yyyy"));
        Appliquer_Heures(loc, Heures_Sections(*c.Db_Planning, numAff, Qte_Affaire, arrete, datFact));
    }

    // The job and the customer of the stored record; a missing one ends the print with its
    // message ("<" and the key between the two translated parts).
    const auto lire = [&c](const QString &table, const QString &cle, const QVariant &valeur,
                           const char *debut, const char *fin) {
        auto rs = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, cle),
                                            {valeur}, db::OpenMode::ReadOnly);
        if (rs->eof()) {
            forms::messageBox(TRAD(QString::fromUtf8(debut)) + valeur.toString() +
                              TRAD(QString::fromUtf8(fin)));
            rs.reset();
        }
        return rs;
    };
    const QString affaire = DBD_FAC->value(QStringLiteral("TFAC_NumAff")).toString();
    auto job = lire(QStringLiteral("TAFF"), QStringLiteral("TAFF_Numaff"), affaire, "L'affaire <",
                    "> a été supprimée !!");
    if (!job)
        return false;
    auto client = lire(QStringLiteral("TCLI"), QStringLiteral("TCLI_Code"),
                       DBD_FAC->value(QStringLiteral("TFAC_CodCli")), "Le client <", "> a été supprimé !!");
    if (!client)
        return false;
    EnteteImpression e;
    e.numFact = numFact;
    e.detail = champ(*job, "TAFF_DetailOpe");
    e.libOpe = champ(*job, "TAFF_LibOpe");
    e.natVeh = champ(*job, "TAFF_NatVeh");
    e.immatr = champ(*job, "TAFF_Immatr");
    e.user1 = champ(*job, "TAFF_USER1");
    e.user2 = champ(*job, "TAFF_USER2");
    e.numCmde = champ(*job, "TAFF_NumCmde");
    e.rs = champ(*client, "TCLI_RS");
    e.adr1 = champ(*client, "TCLI_ADR1");
    e.adr2 = champ(*client, "TCLI_ADR2");
    e.adr3 = champ(*client, "TCLI_Adr3");
    e.codp = champ(*client, "TCLI_CODP");
    e.ville = champ(*client, "TCLI_VILLE");
    // A code since removed from its table has no rate, never the first code's.
    e.txTvaDef = reference::Taux_Code(CTX_FAC_CODTVADef->text(), c.Tab_TTVA_Code, c.Tab_TTVA_Taux);
    job.reset();
    client.reset();
    Ecrire_Entete_Impression(loc, e);

    // The request: the lines and the job located, the header's figures as shown.
    office::RequeteRpt &r = office::requete();
    r.Rpt_Base(1) = chemin(loc);
    r.Rpt_Table(1) = QStringLiteral("TMP_FAC_DETAIL");
    r.Rpt_Base(2) = chemin(*c.Db_Appli);
    r.Rpt_Table(2) = QStringLiteral("TAFF");
    r.Rpt_Fichier = office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPRPREF"));
    if (r.Rpt_Fichier.isEmpty()) {
        r.vider();
        return false;
    }
    ChampsImpression f;
    f.mtHT = CTX_FAC_MtHT->text();
    f.mtTVA = CTX_FAC_MtTVA->text();
    f.mtTTC = CTX_MtTTC->text();
    f.mtDevis = CTX_MtDevis->text();
    f.codTvaDef = CTX_FAC_CODTVADef->text();
    f.numAff = affaire;
    f.titreSoc = c.ParamG_TITRESOC;
    f.txEsc = CTX_FAC_TxESC->text();
    f.fraisTransp = CTX_FAC_FraisTransp->text();
    f.codTvaPort = CTX_FAC_CodTVAPort->text();
    remplirCombosSiBesoin();
    f.tauxPortAffiche = BXC_CodTVAPort->currentText();
    if (!f.fraisTransp.trimmed().isEmpty() && !f.codTvaPort.trimmed().isEmpty())
        f.mtTvaPort = reference::Montant_TVA(ui::Val_Decimal(f.fraisTransp), f.codTvaPort);
    f.arreteAu = Qte_Affaire == 1 ? QString() : arreteAu;
    f.libSite = CTX_LibSite->text();
    for (const FormuleImpression &v : Formules_Impression(f)) {
        r.Rpt_Formule(v.position) = v.nom;
        r.Rpt_Valeur(v.position) = v.valeur;
    }
    r.Rpt_Sortie = qint16(index);
    return true;
}

void FPREFACT::Cmd_Imprimer_Click(int index)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool pret = false;
    try {
        pret = requete_impression(index);
    } catch (const std::exception &) {
        office::requete().vider();
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FPREFACT/cmd_imprimer_click"), core::currentErrorInfo()));
    }
    if (pret)
        office::Afficher_F_RPT(this);
    QApplication::restoreOverrideCursor();
}

} // namespace preinvoice
