// The batch panel of the invoice list: one customer's edited invoices over a period, their
// documents printed together, or the ticked ones mailed as PDFs in one message. Nothing in the
// database is written.
#include "receivables/flstfact.h"

#include "receivables/editionmult.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "desktop/msgbox.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/mailfac.h"
#include "office/apercugrille.h"
#include "office/gword.h"
#include "office/rpt_rapport.h"
#include "ui/focus.h"
#include "word/libreoffice.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace receivables {

namespace {

enum ColonnesMult {
    MultCoche = 1,
    MultNumFact,
    MultDate,
    MultNumAff,
    MultMtHT,
    MultEditee,
    MultClient,
    MultFichier,
    NombreMult = MultFichier
};

// Header and width in characters of the grid's font (0: the grid's own). The date and amount
// columns hold a whole date and an amount with its group blanks.
const struct {
    const char *entete;
    double largeur;
} kColonnesMult[NombreMult] = {{"", 3.25},      {"N° fact.", 0},  {"Date", 10},     {"N° affaire", 6.5},
                               {"Mt HT", 10},   {"Editée", 4.75}, {"Client", 8.75}, {"Nom fichier", 48.25}};

// The hourglass while the object lives.
struct Sablier {
    Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sablier() { QApplication::restoreOverrideCursor(); }
    Sablier(const Sablier &) = delete;
    Sablier &operator=(const Sablier &) = delete;
};

bool coche(const forms::SpreadGrid *grille, int row, int col)
{
    return grille->cellText(row, col) == QLatin1String("1");
}

// The list entered closes the panel; a period field left checks its date. A focus that comes
// back with the window, or goes to a pop-up, is no move of the user's.
class FiltreMult : public QObject
{
public:
    explicit FiltreMult(FLSTFACT *w)
        : QObject(w)
        , m_w(w)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        if (!m_w->Frm_Mult)
            return false;
        if (event->type() == QEvent::FocusIn && watched == m_w->DBG_Liste->view()) {
            if (m_w->Frm_Mult->isVisible())
                m_w->Cmd_Fermer_Mult_Click();
        } else if (event->type() == QEvent::FocusOut &&
                   (watched == m_w->Ctx_Mult_Datdeb || watched == m_w->Ctx_Mult_Datfin)) {
            m_w->Ctx_Mult_Date_LostFocus(static_cast<forms::TextBox *>(watched));
        }
        return false;
    }

private:
    FLSTFACT *m_w;
};

} // namespace

void FLSTFACT::construireEditionMult()
{
    Frm_Mult = forms::named<forms::PictureBox>(this, QStringLiteral("Frm_Mult"));
    Frm_Mult->setFrameShape(QFrame::Box);
    Frm_Mult->setAutoFillBackground(true);
    Frm_Mult->setWindowTitle(QStringLiteral("Sélection factures"));
    auto *v = new QVBoxLayout(Frm_Mult);
    v->addWidget(new QLabel(QStringLiteral("Sélection factures"), Frm_Mult));

    // The customers' list, read when the panel is first opened.
    DBD_CLI2 = new forms::RecordControl(Frm_Mult);
    DBD_CLI2->setObjectName(QStringLiteral("DBD_CLI2"));
    DBD_CLI2->setRecordSource(QStringLiteral("SELECT TCLI_Code FROM TCLI ORDER BY TCLI_Code"));
    DBD_CLI2->setReadOnly(true);
    auto *haut = new QHBoxLayout;
    v->addLayout(haut);
    haut->addWidget(new QLabel(QStringLiteral("Client"), Frm_Mult));
    DBC_Codcli_Mult = forms::named<forms::DataCombo>(Frm_Mult, QStringLiteral("DBC_Codcli_Mult"));
    DBC_Codcli_Mult->setEditable(true);
    DBC_Codcli_Mult->setListField(QStringLiteral("TCLI_Code"));
    DBC_Codcli_Mult->setRowSource(DBD_CLI2);
    DBC_Codcli_Mult->setMinimumContentsLength(12);
    haut->addWidget(DBC_Codcli_Mult);
    haut->addSpacing(12);
    haut->addWidget(new QLabel(QStringLiteral("Période du"), Frm_Mult));
    Ctx_Mult_Datdeb = forms::named<forms::TextBox>(Frm_Mult, QStringLiteral("Ctx_Mult_Datdeb"));
    haut->addWidget(Ctx_Mult_Datdeb);
    haut->addWidget(new QLabel(QStringLiteral("au"), Frm_Mult));
    Ctx_Mult_Datfin = forms::named<forms::TextBox>(Frm_Mult, QStringLiteral("Ctx_Mult_Datfin"));
    haut->addWidget(Ctx_Mult_Datfin);
    CMD_Selection = forms::namedButton(Frm_Mult, "CMD_Selection", "Actualiser");
    haut->addWidget(CMD_Selection);
    haut->addStretch();

    DBG_ImprMult = forms::named<forms::SpreadGrid>(Frm_Mult, QStringLiteral("DBG_ImprMult"));
    DBG_ImprMult->setMaxCols(NombreMult);
    DBG_ImprMult->setMaxRows(0);
    DBG_ImprMult->setColumnCellType(MultCoche, forms::CellType::CheckBox);
    DBG_ImprMult->setColumnCellType(MultEditee, forms::CellType::CheckBox);
    DBG_ImprMult->setColumnCellType(MultMtHT, forms::CellType::Float);
    DBG_ImprMult->setColumnNumber(MultMtHT, 2, -1e12, 1e12);
    const QFontMetrics police = DBG_ImprMult->view()->fontMetrics();
    const double caractere =
        police.horizontalAdvance(QLatin1Char('0')) * desktop::twipsPerPixelX(DBG_ImprMult->screen());
    for (int c = 1; c <= NombreMult; ++c) {
        DBG_ImprMult->setHeaderText(c, QString::fromUtf8(kColonnesMult[c - 1].entete));
        if (kColonnesMult[c - 1].largeur > 0)
            DBG_ImprMult->setColWidthTwips(c, kColonnesMult[c - 1].largeur * caractere);
        DBG_ImprMult->setColumnLocked(c, c != MultCoche);
    }
    DBG_ImprMult->view()->verticalHeader()->setFixedWidth(
        int(1.5 * police.horizontalAdvance(QLatin1Char('0'))) + 8);
    v->addWidget(DBG_ImprMult, 1);

    auto *bas = new QHBoxLayout;
    v->addLayout(bas);
    CHK_Selection = forms::named<forms::CheckBox>(Frm_Mult, QStringLiteral("CHK_Selection"));
    CHK_Selection->setText(QStringLiteral("Tout sélectionner"));
    bas->addWidget(CHK_Selection);
    bas->addStretch();
    Cmd_OK_Impression = forms::namedButton(Frm_Mult, "Cmd_OK_Impression", "Imprimer la sélection");
    Cmd_OK_MailMult = forms::namedButton(Frm_Mult, "Cmd_OK_MailMult", "Envoi sélection par Mail (PDF)");
    Cmd_Fermer_Mult = forms::namedButton(Frm_Mult, "Cmd_Fermer_Mult", "Fermer");
    for (QPushButton *b : {Cmd_OK_Impression, Cmd_OK_MailMult, Cmd_Fermer_Mult})
        bas->addWidget(b);
    Frm_Mult->setGeometry(40, 40, 900, 420);
    Frm_Mult->hide();

    auto *filtre = new FiltreMult(this);
    DBG_Liste->view()->installEventFilter(filtre);
    Ctx_Mult_Datdeb->installEventFilter(filtre);
    Ctx_Mult_Datfin->installEventFilter(filtre);

    connect(Cmd_Editer_Mult, &QPushButton::clicked, this, &FLSTFACT::Cmd_Editer_Mult_Click);
    // A pick in the list and every change of the text list the invoices again.
    connect(DBC_Codcli_Mult, &QComboBox::activated, this, [this] { CMD_Selection_Click(); });
    connect(DBC_Codcli_Mult, &QComboBox::editTextChanged, this, [this] { CMD_Selection_Click(); });
    connect(CMD_Selection, &QPushButton::clicked, this, &FLSTFACT::CMD_Selection_Click);
    connect(CHK_Selection, &QCheckBox::clicked, this, &FLSTFACT::CHK_Selection_Click);
    connect(Cmd_OK_Impression, &QPushButton::clicked, this, &FLSTFACT::Cmd_OK_Impression_Click);
    connect(Cmd_OK_MailMult, &QPushButton::clicked, this, &FLSTFACT::Cmd_OK_MailMult_Click);
    connect(Cmd_Fermer_Mult, &QPushButton::clicked, this, &FLSTFACT::Cmd_Fermer_Mult_Click);
}

void FLSTFACT::Cmd_Editer_Mult_Click()
{
    if (!Frm_Mult)
        return;
    try {
        // The customers of the panel's combo, read when it is first opened (every customer: not
        // at each load of the list).
        if (!DBD_CLI2->recordset())
            DBD_CLI2->refresh();
        Frm_Mult->raise();
        Frm_Mult->show();
        const int row = DBG_Liste->activeRow();
        const QString client =
            row >= 1 && row <= DBG_Liste->maxRows() ? DBG_Liste->cellText(row, ColClient) : QString();
        DBC_Codcli_Mult->setCurrentText(client);
        DBC_Codcli_Mult->setFocus();
        // Selected as a combo's text is when it takes the focus: a code typed replaces it.
        DBC_Codcli_Mult->lineEdit()->selectAll();
        // Empty whatever the combo's change listed: the user asks for the list.
        DBG_ImprMult->setMaxRows(0);
    } catch (const std::exception &) {
        piege("cmd_editer_mult_click");
    }
}

void FLSTFACT::CMD_Selection_Click()
{
    if (!Frm_Mult)
        return;
    try {
        // The period's bounds as dates; a text that is none is no bound to pass.
        QDate bornes[2];
        const forms::TextBox *champs[2] = {Ctx_Mult_Datdeb, Ctx_Mult_Datfin};
        for (int i = 0; i < 2; ++i) {
            const QString texte = champs[i]->text().trimmed();
            if (texte.isEmpty())
                continue;
            bornes[i] = forms::parseDate(texte);
            if (!bornes[i].isValid())
                throw core::AppError(13, QStringLiteral("Type incompatible"));
        }
        const QList<FactureEditee> factures = Liste_Edition_Mult(
            *core::ctx().Db_Appli, DBC_Codcli_Mult->currentText().trimmed(), bornes[0], bornes[1]);
        DBG_ImprMult->setMaxRows(0);
        DBG_ImprMult->setMaxRows(int(factures.size()));
        int row = 0;
        for (const FactureEditee &f : factures) {
            ++row;
            DBG_ImprMult->setCellValue(row, MultCoche, true);
            DBG_ImprMult->setCellText(row, MultNumFact, f.numFact);
            DBG_ImprMult->setCellText(row, MultDate,
                                      f.datFact.isValid() ? forms::dateText(f.datFact) : QString());
            DBG_ImprMult->setCellText(row, MultNumAff, f.numAff);
            DBG_ImprMult->setCellValue(row, MultMtHT, f.mtHT);
            DBG_ImprMult->setCellValue(row, MultEditee, true);
            DBG_ImprMult->setCellText(row, MultClient, f.codCli);
            DBG_ImprMult->setCellText(row, MultFichier, f.document);
        }
        CHK_Selection->setValue(1);
    } catch (const std::exception &) {
        desktop::msgBox(QStringLiteral("Liste mult: ") + core::currentErrorInfo().description);
    }
}

void FLSTFACT::Ctx_Mult_Date_LostFocus(forms::TextBox *champ)
{
    try {
        const QString texte = champ->text().trimmed();
        if (texte.isEmpty())
            return;
        const QDate date = forms::parseDate(texte);
        if (date.isValid()) {
            const QString ecrit = forms::dateText(date);
            if (ecrit != champ->text())
                champ->setText(ecrit);
            return;
        }
        forms::messageBox(QStringLiteral("Date incorrecte ..."));
        champ->clear();
        ui::Donner_Focus(champ);
    } catch (const std::exception &) {
        piege("ctx_mult_date_lostfocus");
    }
}

void FLSTFACT::CHK_Selection_Click()
{
    const bool tout = CHK_Selection->checkState() == Qt::Checked;
    for (int row = 1; row <= DBG_ImprMult->maxRows(); ++row)
        DBG_ImprMult->setCellValue(row, MultCoche, tout);
}

namespace {

QList<LigneMult> lignesMult(const forms::SpreadGrid *grille)
{
    QList<LigneMult> lignes;
    for (int row = 1; row <= grille->maxRows(); ++row)
        lignes.append({grille->cellText(row, MultNumFact), coche(grille, row, MultCoche),
                       coche(grille, row, MultEditee), grille->cellText(row, MultFichier)});
    return lignes;
}

} // namespace

void FLSTFACT::Cmd_OK_Impression_Click()
{
    try {
        if (DBG_ImprMult->maxRows() == 0) {
            forms::messageBox(QStringLiteral("Liste vide !!"));
            return;
        }
        const QStringList documents = Documents_A_Imprimer(lignesMult(DBG_ImprMult));
        if (documents.isEmpty()) {
            forms::messageBox(QStringLiteral("Sélection vide !"));
            return;
        }
        // The documents go to the workstation's printer: without one nothing is handed over,
        // and the user is told where they went.
        const std::unique_ptr<QPrinter> imprimante = office::nouvelleImprimante();
        const bool pdf = imprimante->outputFormat() == QPrinter::PdfFormat;
        if (pdf && imprimante->outputFileName().isEmpty()) {
            forms::messageBox(QStringLiteral("Impression : ") +
                              office::Texte_Impression_Impossible(*imprimante));
            return;
        }
        QString erreur;
        bool imprime = false;
        {
            Sablier sablier;
            imprime = word::LibreOffice(office::wordSettings()).printDocuments(documents, &erreur);
        }
        if (!imprime) {
            forms::messageBox(QStringLiteral("Impression : ") + erreur);
            return;
        }
        forms::messageBox(QStringLiteral("Impression : %1 document(s) envoyé(s) à l'imprimante %2.")
                              .arg(documents.size())
                              .arg(pdf ? imprimante->outputFileName() : imprimante->printerName()));
    } catch (const std::exception &) {
        piege("cmd_ok_impression_click");
    }
}

void FLSTFACT::Cmd_OK_MailMult_Click()
{
    try {
        if (DBG_ImprMult->maxRows() == 0) {
            forms::messageBox(QStringLiteral("Liste vide !!"));
            return;
        }
        QStringList nonEditees;
        const QStringList numeros = Factures_A_Envoyer(lignesMult(DBG_ImprMult), &nonEditees);
        for (const QString &numero : nonEditees)
            forms::messageBox(
                QStringLiteral("La facture ") + numero +
                QStringLiteral(" n'a pas été éditée !! Elle ne pourra être jointe au mail... "));
        if (numeros.isEmpty()) {
            forms::messageBox(QStringLiteral("Sélection vide !"));
            return;
        }
        // The documents checked, the PDFs made beside them in one run, the message to the
        // ticked invoices' customer.
        Sablier sablier;
        invoicing::Envoyer_Factures(*core::ctx().Db_Appli, numeros);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. OK mail mult"), core::currentErrorInfo()));
    }
}

void FLSTFACT::Cmd_Fermer_Mult_Click()
{
    if (!Frm_Mult)
        return;
    Frm_Mult->lower();
    Frm_Mult->hide();
}

} // namespace receivables
