// The delivery-note window's "E&diter": the saved note composed from a "BLIVRAIS" template and
// saved as its ".BLI" document, then shown in the desktop's word processor.
#include "delivery/fbli.h"
#include "delivery/fbliedition.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/widgets.h"
#include "office/appelword.h"
#include "office/fchxmodl.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/windows.h"

#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

namespace delivery {

void FBLI::construireEdition()
{
    CHK_Valorise = new forms::CheckBox(Pic_Boutons_5);
    CHK_Valorise->setObjectName(QStringLiteral("CHK_Valorise"));
    CHK_Valorise->setText(QStringLiteral("Edition &valorisée"));
    Pic_Boutons_5->layout()->addWidget(CHK_Valorise);
    connect(Cmd_Editer, &QPushButton::clicked, this, &FBLI::Cmd_Editer_Click);
}

void FBLI::Cmd_Editer_Click()
{
    bool sablier = false;
    const auto finSablier = [&sablier] {
        if (sablier && QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        sablier = false;
    };
    try {
        if (SST_Onglet->tab() == 0) {
            affiche_onglet(0);
            return;
        }
        if (listeVide() && !enAjout() && !Mode_Creation) {
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        if (enAjout() || Mode_Creation) {
            forms::beep();
            ui::Donner_Focus(DBC_BLI_NumAff);
            return;
        }
        core::Context &c = core::ctx();
        DonneesBL note;
        note.valorise = CHK_Valorise->value() == 1;
        note.numBL = CTX_BLI_NumBL->text();
        note.datBL = CTX_BLI_DatBL->text();
        note.numAff = CTX_BLI_NumAff->text();
        note.modExp = DBC_TBLI_ModExp->currentText();
        note.transp = DBC_TBLI_Transporteur->currentText();
        note.fraisPort = CTX_TBLI_FraisPort->text();
        note.nbrColis = CTX_BLI_NbrColis->text();
        note.poids = CTX_BLI_Poids->text();
        note.notes = CTX_BLI_Notes->text();

        // The document beside the program's database, or in its documents folder.
        const QString dossier = ui::Dossier_Fichiers_Appli();
        if (dossier.isEmpty())
            return;
        const QString chemin = ui::Rech_Doc(dossier, Nom_Document_BL(note.numBL));
        if (chemin.isEmpty())
            return;
        if (QFileInfo::exists(chemin) &&
            forms::messageBox(core::TRAD(QStringLiteral("Ce document existe déjà,  souhaitez vous continuer ?")),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return;

        if (!c.Rs_TCLI)
            throw core::AppError(91, QStringLiteral("Rs_TCLI"));
        db::Recordset &cli = *c.Rs_TCLI;
        cli.seek(QStringLiteral("="), {CTX_CodCli->text()});
        if (cli.noMatch()) {
            forms::messageBox(core::TRAD(QStringLiteral("Le client n'existe plus")));
            // The run's customer record set keeps a current record for the other windows.
            cli.moveFirst();
            return;
        }

        const QString modele = office::Choix_Modele_Word(dossier, QString::fromLatin1(kPrefixeModeleBL));
        if (modele.isEmpty())
            return;
        if (!office::appel_word(Word_BL, modele))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        sablier = true;
        office::GWORD::FormeActive forme(office::Obj_Word(), objectName());
        if (!Composer_BL(Word_BL, note, cli, this)) {
            finSablier();
            return;
        }
        // A failed save has said so and shows nothing.
        if (office::Obj_Word().W_FichierEnregistrerSous(Word_BL, chemin)) {
            QString erreur;
            if (!Word_BL->activateWord(&erreur))
                forms::messageBox(erreur);
            ui::Afficher_Appli(QStringLiteral("Microsoft Word"));
        }
        finSablier();
    } catch (...) {
        const core::ErrInfo e = office::erreurCourante();
        finSablier();
        core::showTrap(core::trapText(QStringLiteral("Proc. FBLI/Cmd_Editer_click"), e));
    }
}

} // namespace delivery
