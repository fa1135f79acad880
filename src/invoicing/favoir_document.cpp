// The credit-note window's document buttons: "E&diter" composes and saves the credit note's
// document, "Re&voir" opens it again, "&Mail PDF" exports it and prepares the customer's message.
#include "invoicing/favoir.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "invoicing/favoirdoc.h"
#include "invoicing/mailfac.h"
#include "office/pdfmail.h"
#include "ui/focus.h"
#include "ui/windows.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>

namespace invoicing {

namespace {

// The waiting window of the mail, closed however the handler ends.
class MessageAttente
{
public:
    ~MessageAttente() { ui::Affiche_Message(QString()); }
    void afficher(const QString &texte) { ui::Affiche_Message(core::TRAD(texte)); }
};

} // namespace

void FAVOIR::brancherDocument()
{
    Cmd_Editer->setToolTip(QStringLiteral("Créer le document"));
    CMD_Mail->setToolTip(QStringLiteral("Créer le document"));
    connect(Cmd_Editer, &QPushButton::clicked, this, &FAVOIR::Cmd_Editer_Click);
    connect(Cmd_Voir, &QPushButton::clicked, this, &FAVOIR::Cmd_Voir_Click);
    connect(CMD_Mail, &QPushButton::clicked, this, &FAVOIR::CMD_Mail_Click);
}

void FAVOIR::Cmd_Editer_Click()
{
    try {
        // Only a stored credit note, outside any entry.
        Focus_Onglet(SST_Onglet->tab());
        if (Mode_Ajout) {
            forms::beep();
            return;
        }
        if (saisieEnCours()) {
            forms::beep();
            forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
            return;
        }
        db::Recordset *fac = DBD_FAC->recordset();
        if (!fac || fac->recordCount() == 0 || fac->eof() || fac->bof()) {
            forms::beep();
            return;
        }
        // The document stops the credit note's deletion: a read-only profile makes none.
        if (!core::Ecriture_Autorisee(this))
            return;
        // The document composed from the sheet as shown.
        SourceAvoir src;
        src.form = this;
        src.numFact = CTX_FAC_NumFact->text();
        src.codCli = DBD_FAC->value(QStringLiteral("TFAC_CodCli")).toString();
        src.numAff = CTX_FAC_Numaff->text();
        src.numFactRef = CTX_NumFact->text();
        src.datFactRef = CTX_DatFact->text();
        src.ht = CTX_FAC_MtHT->text();
        src.tva = CTX_FAC_MtTVA->text();
        src.taux = BXC_TVA->currentText();
        Composer_Avoir(App_Word, src);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAVOIR/cmd_editer_click"), office::erreurCourante()));
    }
}

void FAVOIR::Cmd_Voir_Click()
{
    try {
        // Only a stored credit note, outside a new entry.
        Focus_Onglet(SST_Onglet->tab());
        if (Mode_Ajout) {
            forms::beep();
            return;
        }
        db::Recordset *fac = DBD_FAC->recordset();
        if (!fac || fac->recordCount() == 0 || fac->eof() || fac->bof()) {
            forms::beep();
            return;
        }
        // The document must have been made.
        const QString fichier = Document_Facture(CTX_FAC_NumFact->text());
        const QString absent = QStringLiteral("L'édition de l'avoir n'a pas été effectuée.");
        if (fichier.isEmpty() || !QFile::exists(fichier)) {
            forms::messageBox(core::TRAD(absent));
            return;
        }
        // A read-only user is shown a write-protected copy.
        if (!Revoir_Document(App_Word, fichier, Niveau_Acces < 2))
            forms::messageBox(core::TRAD(absent));
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAVOIR/cmd_visu_click"), office::erreurCourante()));
    }
}

void FAVOIR::CMD_Mail_Click()
{
    MessageAttente attente;
    try {
        // Only from the record tab, on a stored credit note, outside a new entry.
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(0);
            return;
        }
        db::Recordset *fac = DBD_FAC->recordset();
        if (!fac || fac->recordCount() == 0 || fac->eof() || fac->bof()) {
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        if (ajoutEnCours()) {
            forms::beep();
            return;
        }
        Focus_Onglet(SST_Onglet->tab());
        // The document must have been made.
        const QString numero = CTX_FAC_NumFact->text();
        const QString document = Document_Facture(numero);
        if (document.isEmpty() || !QFile::exists(document)) {
            forms::messageBox(core::TRAD(QStringLiteral("L'édition de la facture n'a pas été effectuée.")));
            return;
        }
        // The PDF beside the document, through a hidden Word of its own; nothing is mailed
        // after a failed export (its message said why).
        attente.afficher(QStringLiteral("Génération du fichier PDF en cours ..."));
        if (!office::Generer_PDF(App_Word, document, false))
            return;
        QApplication::processEvents();
        // The PDF attached to a mail to the customer's address.
        attente.afficher(QStringLiteral("Préparation du mail en cours ..."));
        const QString destinataire = Destinataire_Client(
            *core::ctx().Db_Appli, DBD_FAC->value(QStringLiteral("TFAC_CodCli")).toString());
        if (destinataire.isEmpty())
            forms::messageBox(QStringLiteral("Aucune adresse mail définie dans la fiche client ..."));
        office::Envoi_mail(office::cheminPdf(document), QStringLiteral("Facture n° ") + numero, destinataire);
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FAVOIR/Cmd_Mail_click"), office::erreurCourante()));
    }
}

} // namespace invoicing
