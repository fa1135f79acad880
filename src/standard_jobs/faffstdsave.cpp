// The record commands of the standard-job window that save: the entry checks, then the save of
// the job shown through the rules of faffstdenreg.h, and the window back to browsing.
#include "standard_jobs/faffstd.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundfield.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "standard_jobs/faffstdenreg.h"
#include "standard_jobs/faffstdentete.h"
#include "standard_jobs/reservation.h"
#include "ui/focus.h"

#include <QComboBox>
#include <QPushButton>

namespace standard_jobs {

using core::TRAD;

bool FAFFSTD::CONTROL_SAISIE()
{
    if (Entete)
        Entete->lireStatsSiBesoin();
    SaisieStandard s;
    s.codCli = CTX_TAFF_CodCli->text();
    s.condPaie = CTX_AFF_CondPaie->text();
    s.selectionCondPaie = BXC_CondPaie->currentIndex();
    s.libOpe = CTX_AFF_LibOpe->text();
    s.datLivrSouh = CTX_AFF_DatLivrSouh->text();
    QString *stats[] = {&s.stat1, &s.stat2, &s.stat3};
    for (int i = 0; i < 3; ++i)
        if (auto *combo = findChild<QComboBox *>(QStringLiteral("DBC_Stat%1").arg(i + 1)))
            *stats[i] = combo->currentText();
    s.site = DBC_SITE->currentText();
    const std::optional<QString> refus = controleSaisieStandard(s, parametresSaisieStandard());
    if (s.condPaie != CTX_AFF_CondPaie->text())
        CTX_AFF_CondPaie->setText(s.condPaie);
    if (!refus)
        return true;
    QWidget *controle = findChild<QWidget *>(*refus);
    const QString message = TRAD(QStringLiteral("Saisie obligatoire"));
    // The fields of the page take the focus before the message, the combos after it.
    if (refus->startsWith(QLatin1String("DBC_"))) {
        forms::messageBox(message);
        forms::beep();
        ui::Donner_Focus(controle);
    } else {
        ui::Donner_Focus(controle);
        forms::beep();
        forms::messageBox(message);
    }
    return false;
}

bool FAFFSTD::enregistrer()
{
    CTX_QTEDISP->hide();
    if (En_Creation && !enAjout()) {
        forms::messageBox(TRAD(QStringLiteral("Erreur interne : Enregistrement impossible")));
        return false;
    }
    AffaireStandard a;
    a.numero = En_Creation ? QString() : DBD_AFS->value(QStringLiteral("TAFS_NUMAFF")).toString();
    // The header from its controls: every field for a new job, the changed ones for the others.
    db::Recordset *rs = DBD_AFS->recordset();
    for (forms::BoundField *f : DBD_AFS->boundFields()) {
        if (!f->writesBack() || f->dataField().isEmpty())
            continue;
        const int i = rs->fieldIndex(f->dataField());
        if (i < 0)
            continue;
        const QVariant v = f->fieldValue(rs->fieldType(i));
        a.valeurs.insert(f->dataField(), v);
        if (En_Creation || f->dataChanged())
            a.entete.insert(f->dataField(), v);
    }
    if (!CTX_RSClient->text().isEmpty())
        a.entete.insert(QStringLiteral("TAFS_NomClient"), CTX_RSClient->text().left(15));
    // The rows holding an article code, and the stored ones the user removed.
    for (int row = 1; row <= DBG_DetailAff->maxRows(); ++row) {
        LigneStandard l;
        for (int col = 1; col <= DBG_DetailAff->maxCols(); ++col) {
            const QString champ = DBG_DetailAff->columnDataField(col);
            if (!champ.isEmpty())
                l.champs.insert(champ, DBG_DetailAff->cellValue(row, col));
        }
        if (DBG_DetailAff->rowHidden(row)) {
            if (!DBG_DetailAff->cellText(row, Col_NumLig).trimmed().isEmpty())
                a.retirees.append(l);
        } else if (!DBG_DetailAff->cellText(row, Col_CodArt).trimmed().isEmpty()) {
            a.lignes.append(l);
        }
    }
    const ResultatSauvegarde r = enregistrerAffaireStandard(*Etat_Reservation, a, QDate::currentDate());
    if (r.issue != IssueSauvegarde::Enregistree)
        return false;

    // The controls read the job again as the database holds it.
    DBD_AFS->cancelUpdate();
    DBD_AFS->refresh();
    positionnerSurNumero(r.numero);
    En_Creation = false;
    setWindowTitle(Titre_Fenetre);
    refresh_detail();
    for (int row = 1; row <= DBG_DetailAff->maxRows(); ++row)
        DBG_DetailAff->setCellLocked(row, Col_CodArt, true);
    ui::Donner_Focus(CTX_AFF_Numaff);
    Focus_Onglet(SST_Onglet->tab());
    return true;
}

bool FAFFSTD::Cmd_Update_Click()
{
    try {
        if (listeVide() && !En_Creation) {
            ui::Donner_Focus(Cmd_ADD);
            return false;
        }
        // One save at a time: a second press while one runs does nothing.
        if (Enreg_En_Cours || !Cmd_Update->isEnabled())
            return false;
        if (!core::Ecriture_Autorisee(this))
            return false;
        Enreg_En_Cours = true;
        // A quote amount never entered is 0: the job's amount is always known.
        if (CTX_AFF_MONTANT->text().trimmed().isEmpty())
            CTX_AFF_MONTANT->setText(QStringLiteral("0"));
        const bool fait = CONTROL_SAISIE() && enregistrer();
        Enreg_En_Cours = false;
        return fait;
    } catch (const std::exception &) {
        Enreg_En_Cours = false;
        piege("cmd_update_click");
        return false;
    }
}

} // namespace standard_jobs
