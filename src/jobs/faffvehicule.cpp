// The custom-job window: the vehicle file, filed after each save and searched by chassis number
// or registration, and its list panel.
#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "jobs/faff.h"
#include "jobs/unites.h"
#include "jobs/vehicules.h"
#include "ui/focus.h"
#include "ui/listops.h"

#include <QLabel>
#include <QRadioButton>

namespace jobs {

using core::TRAD;

namespace {

int quantite(const QString &texte)
{
    return int(forms::parseNumber(texte.trimmed()).value_or(0));
}

const QString kSourceVehicules = QStringLiteral("select * from TVEH order by TVEH_CODCLI, TVEH_IMMAT");

} // namespace

void FAFF::Enregistrer_TVEH()
{
    core::Context &c = core::ctx();
    const auto signaler = [](const QString &texte) { core::showTrap(texte); };
    try {
        if (!c.Db_Appli || !core::Ecriture_Autorisee(this))
            return;
        const QString numero = CTX_AFF_Numaff->text();
        if (numero.trimmed().isEmpty())
            return;
        DossierVehicules dossier;
        dossier.typTrav = CTX_AFF_TYPTRAV->text().isEmpty() ? QStringLiteral("XXX") : CTX_AFF_TYPTRAV->text();
        dossier.natVeh = CTX_AFF_NatVeh->text();
        for (forms::TextBox *t : CTX_TAFF_USER)
            dossier.users << t->text();
        const auto visite = [](const QString &sortie, const QString &livraison) {
            return !sortie.trimmed().isEmpty() ? sortie : livraison;
        };
        if (quantite(CTX_TAFF_QTE->text()) > 1) {
            // The job's own creation date: re-saving an older job leaves what a newer one filed.
            const QDate creation =
                c.Db_Appli
                    ->scalar(QStringLiteral("SELECT TAFF_DatCrea FROM TAFF WHERE TAFF_Numaff = ?"), {numero})
                    .toDate();
            int r = 0;
            for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
                if (DBG_Detail->rowRemoved(row) || DBG_Detail->rowHidden(row))
                    continue;
                ++r;
                dossier.vehicules.append({DBG_Detail->cellText(row, ColIdent),
                                          DBG_Detail->cellText(row, ColComplIdent).trimmed(),
                                          cleUniteSansImmat(numero, r), creation, CTX_TAFF_CodCli->text(),
                                          visite(DBG_Detail->cellText(row, ColDatSortieEff),
                                                 DBG_Detail->cellText(row, ColDatLivrPrev))});
            }
        } else {
            const QString cm = CTX_AFF_CM->text();
            dossier.vehicules.append({CTX_AFF_Immatr->text(), CTX_AFF_ComplIdent->text(), numero,
                                      QDate::currentDate(),
                                      cm.trimmed().isEmpty() ? CTX_TAFF_CodCli->text() : cm.left(12),
                                      visite(CTX_AFF_DatSortieEff->text(), CTX_AFF_DatLivrPrev->text())});
        }
        classerVehicules(
            *c.Db_Appli, dossier, c.ParamG_ActuVeh,
            [] {
                return forms::messageBox(
                           TRAD(QStringLiteral("Voulez-vous actualiser le fichier des véhicules")),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) == QMessageBox::Yes;
            },
            signaler);
    } catch (const std::exception &e) {
        const core::ErrInfo i = core::errorInfo(e);
        signaler(QStringLiteral("Proc. Enregistrer_TVEH, Erreur ") + QString::number(i.number) +
                 QStringLiteral(" : ") + i.description);
    }
    try {
        if (DBD_VEH->database())
            DBD_VEH->refresh();
    } catch (const std::exception &e) {
        const core::ErrInfo i = core::errorInfo(e);
        signaler(QStringLiteral("Proc. Enregistrer_TVEH, Erreur ") + QString::number(i.number) +
                 QStringLiteral(" : ") + i.description);
    }
}

void FAFF::Appel_TVEH(const QString &immat, const QString &chassis)
{
    try {
        const core::Context &c = core::ctx();
        if (!c.Db_Appli)
            return;
        const std::optional<VehiculeTrouve> v = chercherVehicule(*c.Db_Appli, immat, chassis);
        if (!v)
            return;
        for (int n = 0; n < 22 && n < v->users.size(); ++n)
            if (v->users.at(n))
                CTX_TAFF_USER[n]->setText(*v->users.at(n));
        // A key made from this job's own number is no registration of it.
        const bool cleDuJob = v->immat.compare(CTX_AFF_Numaff->text(), Qt::CaseInsensitive) == 0;
        if (quantite(CTX_TAFF_QTE->text()) > 1) {
            const int row = ligneUniteActive();
            if (!row)
                return;
            if (!cleDuJob)
                DBG_Detail->setCellText(row, ColIdent, v->immat);
            DBG_Detail->setCellText(row, ColComplIdent, v->complIdent);
            DBG_Detail->markRow(row);
            DBG_Detail->setChangeMade(true);
        } else {
            CTX_AFF_NatVeh->setText(v->marque);
            if (!cleDuJob)
                CTX_AFF_Immatr->setText(v->immat);
            CTX_AFF_ComplIdent->setText(v->complIdent);
        }
    } catch (const std::exception &e) {
        const core::ErrInfo i = core::errorInfo(e);
        core::showTrap(QStringLiteral("Proc. Appel_TVEH, Erreur ") + QString::number(i.number) +
                       QStringLiteral(" : ") + i.description);
    }
}

void FAFF::Charger_Liste_Vehicules(const QString &codCli)
{
    try {
        if (OPT_Veh[1]->isChecked())
            DBD_VEH->setRecordSource(
                QStringLiteral("select * from TVEH where TVEH_CODCLI = ? order by TVEH_CODCLI, TVEH_IMMAT"),
                {codCli});
        else
            DBD_VEH->setRecordSource(kSourceVehicules);
        DBD_VEH->refresh();
        db::Recordset *rs = DBD_VEH->recordset();
        if (rs && !(rs->bof() && rs->eof())) {
            rs->moveFirst();
            const QString immat = CTX_AFF_Immatr->text();
            const QString chassis = CTX_AFF_ComplIdent->text();
            bool trouve = false;
            if (immat.size() < 5) {
                if (!chassis.isEmpty())
                    trouve = rs->findFirst(QStringLiteral("TVEH_COMPLIDENT = ?"), {chassis});
            } else {
                trouve = rs->findFirst(QStringLiteral("TVEH_IMMAT = ?"), {immat});
                if (!trouve && !chassis.isEmpty())
                    trouve = rs->findFirst(QStringLiteral("TVEH_COMPLIDENT = ?"), {chassis});
            }
            if (!trouve)
                rs->moveFirst();
            DBD_VEH->updateControls();
        }
        Frm_Immat->move(CTL_POSITFRAME->x(), Frm_Immat->y());
    } catch (const std::exception &) {
        piege("charger_liste_vehicules");
    }
}

void FAFF::CTX_AFF_Immatr_LostFocus()
{
    if (CTX_AFF_ComplIdent->text().isEmpty() && CTX_AFF_Immatr->text().size() >= 5)
        Appel_TVEH(CTX_AFF_Immatr->text(), CTX_AFF_ComplIdent->text());
}

void FAFF::CTX_AFF_ComplIdent_LostFocus()
{
    if (!CTX_AFF_ComplIdent->text().isEmpty() && CTX_AFF_ComplIdent->dataChanged() &&
        CTX_AFF_Immatr->text().size() < 5)
        Appel_TVEH(CTX_AFF_Immatr->text(), CTX_AFF_ComplIdent->text());
}

void FAFF::CTX_AFF_Vehicule_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    OPT_Veh[0]->setChecked(true);
    Charger_Liste_Vehicules(CTX_TAFF_CodCli->text());
    afficherPanneau(Frm_Immat);
    ui::Donner_Focus(DBG_Immat);
}

void FAFF::OPT_Veh_Click(int index)
{
    OPT_Veh[index]->setChecked(true);
    Charger_Liste_Vehicules(index == 0 ? QString() : CTX_TAFF_CodCli->text());
    if (Frm_Immat->isVisible())
        ui::Donner_Focus(DBG_Immat);
}

void FAFF::Cmd_Op_Immat_Click(int index)
{
    try {
        ui::Recherche_Liste(DBD_VEH, DBG_Immat, index);
    } catch (const std::exception &) {
        piege("cmd_op_immat_click");
    }
    ui::Donner_Focus(DBG_Immat);
}

void FAFF::DBG_Immat_DblClick(int row)
{
    // A double click on the headings or below the last vehicle chooses nothing.
    if (row < 1 || row > DBG_Immat->maxRows())
        return;
    const QString immat = DBG_Immat->cellText(row, 1);
    const QString chassis = DBG_Immat->cellText(row, 2);
    if (FRM_Detail->isVisible()) {
        if (const int ligne = ligneUniteActive()) {
            DBG_Detail->setCellText(ligne, ColIdent, immat);
            DBG_Detail->setCellText(ligne, ColComplIdent, chassis);
            DBG_Detail->markRow(ligne);
            DBG_Detail->setChangeMade(true);
        }
        Appel_TVEH(immat, chassis);
    } else {
        CTX_AFF_Immatr->setText(immat);
        CTX_AFF_ComplIdent->setText(chassis);
        Appel_TVEH(CTX_AFF_Immatr->text(), CTX_AFF_ComplIdent->text());
    }
    Frm_Immat->hide();
    ui::Donner_Focus(FRM_Detail->isVisible() ? static_cast<QWidget *>(DBG_Detail)
                                             : static_cast<QWidget *>(CTX_AFF_Immatr));
}

void FAFF::Cmd_Fermer_Immat_Click()
{
    ui::Donner_Focus(FRM_Detail->isVisible() ? static_cast<QWidget *>(DBG_Detail)
                                             : static_cast<QWidget *>(CTX_AFF_Immatr));
    cacherPanneau(Frm_Immat);
}

} // namespace jobs
