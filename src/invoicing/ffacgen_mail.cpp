// The invoice window's mails and grouped edition: the invoice shown mailed as a PDF, and the
// panel of one customer's invoices composed into one document or mailed together.
#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/routing.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/echeance.h"
#include "invoicing/mailfac.h"
#include "office/appelword.h"
#include "office/fchxmodl.h"
#include "office/pdfmail.h"
#include "reference/entetefac.h"
#include "ui/documents.h"
#include "word/application.h"
#include "word/document.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace invoicing {

namespace {

template <typename T> T *nomme(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The trap of a step: "<label> : <description> (<number>)", then the next step.
void signaler(const char *label)
{
    core::showTrap(core::trapText(QString::fromUtf8(label), core::currentErrorInfo()));
}

// The hourglass while the object lives, or until fin().
class Sablier
{
public:
    Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sablier() { fin(); }
    void fin()
    {
        if (m_actif)
            QApplication::restoreOverrideCursor();
        m_actif = false;
    }

private:
    bool m_actif = true;
};

QDate dateChamp(const forms::TextBox *champ)
{
    return forms::parseDate(champ->text().trimmed());
}

} // namespace

void FFACGEN::brancherMult()
{
    // A floating panel over both pages: it is opened from the list.
    Frm_Mult->setParent(this);
    Frm_Mult->hide();
    if (auto *titre = Frm_Mult->findChild<QLabel *>())
        titre->setText(QStringLiteral("Edition regroupée / Mail multiple"));
    auto *v = static_cast<QVBoxLayout *>(Frm_Mult->layout());
    auto *client = new QFormLayout;
    Ctx_Codcli_Mult = nomme<forms::TextBox>(Frm_Mult, "Ctx_Codcli_Mult");
    client->addRow(QStringLiteral("Client"), Ctx_Codcli_Mult);
    v->insertLayout(1, client);
    v->insertWidget(2, new QLabel(QStringLiteral("Sélection factures"), Frm_Mult));
    auto *periode = new QHBoxLayout;
    OPT_ChoixFact[0] = nomme<QRadioButton>(Frm_Mult, "OPT_ChoixFact_0");
    OPT_ChoixFact[0]->setText(QStringLiteral("Période du"));
    Ctx_Mult_Datdeb = nomme<forms::TextBox>(Frm_Mult, "Ctx_Mult_Datdeb");
    Ctx_Mult_Datfin = nomme<forms::TextBox>(Frm_Mult, "Ctx_Mult_Datfin");
    periode->addWidget(OPT_ChoixFact[0]);
    periode->addWidget(Ctx_Mult_Datdeb);
    periode->addWidget(new QLabel(QStringLiteral("au"), Frm_Mult));
    periode->addWidget(Ctx_Mult_Datfin);
    v->insertLayout(3, periode);
    OPT_ChoixFact[1] = nomme<QRadioButton>(Frm_Mult, "OPT_ChoixFact_1");
    OPT_ChoixFact[1]->setText(QStringLiteral("Choix sur liste"));
    v->insertWidget(4, OPT_ChoixFact[1]);
    auto *boutons = new QHBoxLayout;
    Cmd_OK_Mult = forms::namedButton(Frm_Mult, "Cmd_OK_Mult", "Edition Word regroupée");
    Cmd_OK_MailMult = forms::namedButton(Frm_Mult, "Cmd_OK_MailMult", "Mail multiple (factures éditées)");
    Cmd_Fermer_Mult = forms::namedButton(Frm_Mult, "Cmd_Fermer_Mult", "Fermer");
    for (QPushButton *b : {Cmd_OK_Mult, Cmd_OK_MailMult, Cmd_Fermer_Mult})
        boutons->addWidget(b);
    v->addLayout(boutons);
    Frm_Mult->setGeometry(60, 60, 640, 380);

    // The grid: a tick, the invoice, its date, job, amount, "Editée", and a hidden column.
    DBG_ImprMult->setMaxCols(7);
    DBG_ImprMult->setMaxRows(0);
    const char *entetes[7] = {"", "N° fact.", "Date", "N° affaire", "Mt HT", "Editée", "Contre-marque"};
    for (int c = 1; c <= 7; ++c)
        DBG_ImprMult->setHeaderText(c, QString::fromUtf8(entetes[c - 1]));
    DBG_ImprMult->setColumnCellType(1, forms::CellType::CheckBox);
    DBG_ImprMult->setColumnCellType(6, forms::CellType::CheckBox);
    DBG_ImprMult->setColumnCellType(5, forms::CellType::Float);
    DBG_ImprMult->setColumnNumber(5, 2, -1e12, 1e12);
    for (int c = 2; c <= 7; ++c)
        DBG_ImprMult->setColumnLocked(c, true);
    DBG_ImprMult->setColHidden(7, true);

    connect(Cmd_Mail, &QPushButton::clicked, this, &FFACGEN::Cmd_Mail_click);
    connect(Cmd_Editer_Mult, &QPushButton::clicked, this, &FFACGEN::Cmd_Editer_Mult_Click);
    connect(OPT_ChoixFact[0], &QRadioButton::clicked, this, [this] { OPT_ChoixFact_Click(0); });
    connect(OPT_ChoixFact[1], &QRadioButton::clicked, this, [this] { OPT_ChoixFact_Click(1); });
    connect(Cmd_OK_Mult, &QPushButton::clicked, this, &FFACGEN::Cmd_OK_Mult_Click);
    connect(Cmd_OK_MailMult, &QPushButton::clicked, this, &FFACGEN::Cmd_OK_MailMult_Click);
    connect(Cmd_Fermer_Mult, &QPushButton::clicked, this, &FFACGEN::Cmd_Fermer_Mult_Click);
}

// --- The invoice mailed as a PDF

void FFACGEN::Cmd_Mail_click()
{
    constexpr const char *label = "Proc. FFACGEN/Cmd_Mail_click";
    try {
        // Only from the record tab, on an invoice with a number.
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(0);
            return;
        }
        const QString numero = CTX_FAC_NumFact->text();
        if (numero.trimmed().isEmpty())
            return;
        // The invoice must have been edited.
        const QString document = Document_Facture(numero);
        if (document.isEmpty() || !QFile::exists(document)) {
            forms::messageBox(core::TRAD(QStringLiteral("L'édition de la facture n'a pas été effectuée.")));
            return;
        }
        // The PDF shown before sending when the user asks.
        bool voir = true;
        try {
            voir = desktop::msgBox(QStringLiteral("Visualiser le fichier PDF avant l'envoi ?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon,
                                   QMessageBox::NoButton, QStringLiteral("Edition PDF")) == QMessageBox::Yes;
        } catch (const std::exception &) {
            signaler(label);
        }
        // Nothing is mailed after a failed export (its message said why).
        if (!office::Generer_PDF(Word_Mult, document, voir))
            return;
        QApplication::processEvents();
        // The customer's mail address; without one the mail opens with no recipient.
        QString destinataire;
        try {
            destinataire = Destinataire_Client(*core::ctx().Db_Appli,
                                               DBD_FAC->value(QStringLiteral("TFAC_CodCli")).toString());
        } catch (const std::exception &) {
            signaler(label);
        }
        if (destinataire.isEmpty())
            forms::messageBox(QStringLiteral("Aucune adresse mail définie dans la fiche client ..."));
        // The PDF attached to a new mail.
        office::Envoi_mail(office::cheminPdf(document), QStringLiteral("Facture n° ") + numero, destinataire);
    } catch (const std::exception &) {
        signaler(label);
    }
}

// --- The panel

void FFACGEN::Cmd_Editer_Mult_Click()
{
    try {
        Frm_Mult->raise();
        Frm_Mult->show();
        const int row = DBG_Liste->activeRow();
        Ctx_Codcli_Mult->setText(row >= 1 ? DBG_Liste->cellText(row, 4) : QString());
        OPT_ChoixFact[0]->setChecked(true);
        OPT_ChoixFact_Click(0);
        Ctx_Mult_Datdeb->setFocus();
        Liste_Mult();
        // The fill is no typing of the user's.
        DBG_ImprMult->setChangeMade(false);
    } catch (const std::exception &) {
        piege("Cmd_Editer_Mult_Click");
    }
}

void FFACGEN::OPT_ChoixFact_Click(int index)
{
    Ctx_Mult_Datdeb->setEnabled(index == 0);
    Ctx_Mult_Datfin->setEnabled(index == 0);
    DBG_ImprMult->setEnabled(index == 1);
    if (index == 0)
        Ctx_Mult_Datdeb->setFocus();
    else
        DBG_ImprMult->setFocus();
}

void FFACGEN::Liste_Mult()
{
    try {
        // A date that is not one leaves the grid as it was.
        QDate bornes[2];
        const forms::TextBox *champs[2] = {Ctx_Mult_Datdeb, Ctx_Mult_Datfin};
        for (int i = 0; i < 2; ++i) {
            if (champs[i]->text().trimmed().isEmpty())
                continue;
            bornes[i] = dateChamp(champs[i]);
            if (!bornes[i].isValid())
                throw core::AppError(13, QStringLiteral("Type incompatible"));
        }
        const QList<FactureMult> factures =
            Liste_Factures_Mult(*core::ctx().Db_Appli, Ctx_Codcli_Mult->text(), bornes[0], bornes[1]);
        DBG_ImprMult->setMaxRows(0);
        DBG_ImprMult->setMaxRows(int(factures.size()));
        int row = 0;
        for (const FactureMult &f : factures) {
            ++row;
            DBG_ImprMult->setCellValue(row, 1, false);
            DBG_ImprMult->setCellText(row, 2, f.numFact);
            DBG_ImprMult->setCellText(row, 3, office::texteChamp(f.datFact));
            DBG_ImprMult->setCellText(row, 4, office::texteChamp(f.numAff));
            DBG_ImprMult->setCellValue(row, 5, f.mtHT);
            DBG_ImprMult->setCellValue(row, 6, f.editee);
        }
    } catch (const std::exception &) {
        desktop::msgBox(QStringLiteral("Liste mult: ") + core::currentErrorInfo().description);
    }
}

void FFACGEN::Cmd_Fermer_Mult_Click()
{
    Frm_Mult->lower();
    Frm_Mult->hide();
    DBG_ImprMult->setChangeMade(false);
}

// --- The grouped document

void FFACGEN::Cmd_OK_Mult_Click()
{
    constexpr const char *label = "Proc. FFACGEN/Cmd_Editer_mult";
    core::Context &c = core::ctx();
    const bool periode = OPT_ChoixFact[0]->isChecked();
    const QString codeCli = Ctx_Codcli_Mult->text();
    try {
        // A period needs its customer and both dates.
        if (periode &&
            (codeCli.isEmpty() || Ctx_Mult_Datdeb->text().isEmpty() || Ctx_Mult_Datfin->text().isEmpty())) {
            forms::messageBox(core::TRAD(QStringLiteral("Critères de sélection de période incomplets")));
            Ctx_Mult_Datdeb->setFocus();
            return;
        }
        // A date field whose text is no date would widen the selection: refused.
        for (forms::TextBox *champ : {Ctx_Mult_Datdeb, Ctx_Mult_Datfin})
            if (!champ->text().trimmed().isEmpty() && !dateChamp(champ).isValid()) {
                forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte.")));
                champ->setFocus();
                return;
            }
        // The customer must still exist.
        c.Rs_TCLI->seek(QStringLiteral("="), {codeCli});
        if (c.Rs_TCLI->noMatch()) {
            forms::messageBox(core::TRAD(QStringLiteral("Le client n'existe plus")));
            c.Rs_TCLI->moveFirst();
            return;
        }
        // The ticked rows.
        QStringList coches;
        if (!periode) {
            if (DBG_ImprMult->maxRows() == 0) {
                forms::messageBox(QStringLiteral("Liste vide !!"));
                return;
            }
            for (int row = 1; row <= DBG_ImprMult->maxRows(); ++row)
                if (DBG_ImprMult->cellText(row, 1) == QLatin1String("1"))
                    coches << DBG_ImprMult->cellText(row, 2);
        }
        // Only the invoices written in the document, so that the header is one of them.
        auto factures = Factures_Regroupees(*c.Db_Appli, codeCli, dateChamp(Ctx_Mult_Datdeb),
                                            dateChamp(Ctx_Mult_Datfin), periode ? nullptr : &coches);
        if (factures->eof()) {
            forms::messageBox(core::TRAD(QStringLiteral("Sélection vide")));
            return;
        }
        // Confirmed, then the grouped template opened in Word.
        if (forms::messageBox(core::TRAD(QStringLiteral("Confirmez")), QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
            return;
        // The templates lie with the files beside the program's database.
        QString erreurDossier;
        const QString modele =
            office::Choix_Modele_Word(core::Rep_Fichiers_Appli(&erreurDossier), QStringLiteral("FACGENMult"));
        if (modele.isEmpty())
            return;
        if (!office::appel_word(Word_Mult, modele))
            return;
        Sablier sablier;
        office::GWORD &w = office::Obj_Word();
        // Out of the page-header view.
        if (w.W_AffichageEntete(Word_Mult))
            w.W_AffichageEntete(Word_Mult, false);
        // The header's invoice first (the highest number written), then the table.
        factures->moveLast();
        positionner(QStringLiteral("TFAC_NumFact"), factures->text(QStringLiteral("TFAC_NumFact")));
        SommesMult sommes;
        const QString modeClient = c.Rs_TCLI->text(QStringLiteral("TCLI_ModPaie"));
        if (!Remplir_Tableau_Mult(Word_Mult, *factures, sommes, modeClient)) {
            sablier.fin();
            raise();
            forms::messageBox(core::TRAD(QStringLiteral("Votre modèle de facture est incomplet.")) +
                              QLatin1Char('\r') +
                              core::TRAD(QStringLiteral("Il ne décrit pas les lignes détail")));
            Word_Mult->activateWord();
            return;
        }
        // The totals, with the terms and the due date of one invoice, the one the header shows.
        factures->moveLast();
        const QString condition = Conditions_Mult(*factures, modeClient);
        const QDate echeance = Echeance_Mult(*factures);
        Remplir_Totaux_Mult(Word_Mult, *c.Rs_TCLI, sommes, condition, echeance);
        // No job number in a grouped document; the customer's header block.
        w.W_Signet_SUPPRIME(Word_Mult, QStringLiteral("NUMAFF"));
        reference::Trait_entete_fac(Word_Mult, *c.Rs_TCLI, c.Rs_TCLI->text(QStringLiteral("TCLI_CODE")),
                                    c.Rs_TCLI->text(QStringLiteral("TCLI_Contact1")), this);
        // Saved beside the invoice documents under a name no earlier document has, then shown.
        QString erreur;
        const QString dossier = core::Rep_Fichiers_Appli(&erreur);
        const QDateTime quand = QDateTime::currentDateTime();
        QString chemin;
        for (int rang = 1; chemin.isEmpty() || QFileInfo::exists(chemin); ++rang)
            chemin = ui::Rech_Doc(dossier, Nom_Document_Mult(codeCli, quand, rang));
        if (w.W_FichierEnregistrerSous(Word_Mult, chemin))
            Word_Mult->activateWord();
    } catch (const std::exception &) {
        signaler(label);
    }
}

// --- The multiple mail

void FFACGEN::Cmd_OK_MailMult_Click()
{
    constexpr const char *label = "Proc. OK mail mult";
    core::Context &c = core::ctx();
    try {
        // Only for invoices ticked in a list that is not empty.
        if (OPT_ChoixFact[0]->isChecked())
            return;
        const int lignes = DBG_ImprMult->maxRows();
        if (lignes == 0) {
            forms::messageBox(QStringLiteral("Liste vide !!"));
            return;
        }
        // Ticked and edited rows, in the grid's order.
        QStringList numeros;
        for (int row = 1; row <= lignes; ++row) {
            if (DBG_ImprMult->cellText(row, 1) != QLatin1String("1"))
                continue;
            const QString numero = DBG_ImprMult->cellText(row, 2);
            if (DBG_ImprMult->cellText(row, 6) == QLatin1String("1"))
                numeros << numero;
            else
                forms::messageBox(
                    QStringLiteral("La facture ") + numero +
                    QStringLiteral(" n'a pas été éditée !! Elle ne pourra être jointe au mail... "));
        }
        // None ticked and edited: nothing to mail.
        if (numeros.isEmpty()) {
            forms::messageBox(QStringLiteral("Sélection vide !"));
            return;
        }
        Sablier sablier;
        Envoyer_Factures(*c.Db_Appli, numeros);
    } catch (const std::exception &) {
        signaler(label);
    }
}

} // namespace invoicing
