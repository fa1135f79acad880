// The custom-job window: the calculation workbooks of a job. The template panel, the unit choice
// of a job of several units, the opening or making of the job's workbook, the sheet list, the
// sheet filled from the job and handed over to the spreadsheet program, and the end of that
// hand-over (the user's calculation kept or the workbook put back as written).
#include "core/context.h"
#include "core/routing.h"
#include "core/trad.h"
#include "excel/excelerror.h"
#include "excel/handoff.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "jobs/classeur.h"
#include "jobs/faff.h"
#include "office/gword.h"
#include "ui/focus.h"
#include "ui/formdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace jobs {

using core::TRAD;
using forms::named;

namespace {

// Enter, Escape and the focus of the two lists go to the window's handlers.
class FiltreListesExcel : public QObject
{
public:
    explicit FiltreListesExcel(FAFF *w)
        : QObject(w)
        , m_w(w)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While the window is destroyed it is no FAFF any more: its lists' last events pass.
        if (!qobject_cast<FAFF *>(parent()))
            return false;
        const bool modeles = watched == m_w->BXL_FICXLS;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int touche = static_cast<QKeyEvent *>(event)->key();
            int code = touche == Qt::Key_Return || touche == Qt::Key_Enter ? forms::KeyReturn
                       : touche == Qt::Key_Escape                          ? forms::KeyEscape
                                                                           : 0;
            if (code == 0)
                return false;
            if (modeles)
                m_w->BXL_FICXLS_KeyDown(&code);
            else
                m_w->BXL_SHEETS_KeyDown(&code);
            return code == 0;
        }
        case QEvent::FocusIn:
            modeles ? m_w->BXL_FICXLS_GotFocus() : m_w->BXL_SHEETS_GotFocus();
            return false;
        case QEvent::FocusOut:
            modeles ? m_w->BXL_FICXLS_LostFocus() : m_w->BXL_SHEETS_LostFocus();
            return false;
        default:
            return false;
        }
    }

private:
    FAFF *m_w;
};

void couleurs(QLabel *libelle, QWidget *liste, const char *texte, const char *fond)
{
    libelle->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(texte)));
    liste->setStyleSheet(QStringLiteral("background-color: %1").arg(QLatin1String(fond)));
}

// The busy pointer for the length of a handler; a message on the way puts the normal one back.
struct Sablier {
    Sablier() { forms::setScreenPointer(11); }
    ~Sablier() { forms::setScreenPointer(0); }
    Sablier(const Sablier &) = delete;
    Sablier &operator=(const Sablier &) = delete;
};

// A failure of the workbook layer shows its own description, untranslated, and the step ends.
void signaler(const excel::ExcelError &e)
{
    forms::setScreenPointer(0);
    forms::messageBox(e.message());
}

} // namespace

void FAFF::initClasseursExcel()
{
    cmd_Excel->setText(QStringLiteral("C&alcul"));
    cmd_Excel->setToolTip(QStringLiteral("Calcul Excel"));
    cmd_Excel->setEnabled(true);

    // The template panel; the sheet list beside the template list.
    FRM_SHEETS = named<forms::PictureBox>(this, QStringLiteral("FRM_SHEETS"));
    FRM_SHEETS->setFrameShape(QFrame::Box);
    FRM_SHEETS->setAutoFillBackground(true);
    {
        auto *v = new QVBoxLayout(FRM_SHEETS);
        v->addWidget(new QLabel(QStringLiteral("Import feuille de calcul EXCEL"), FRM_SHEETS));
        auto *h = new QHBoxLayout;
        auto *gauche = new QVBoxLayout;
        CTL_FICXLS = named<QLabel>(FRM_SHEETS, QStringLiteral("CTL_FICXLS"));
        CTL_FICXLS->setText(QStringLiteral("Classeurs"));
        BXL_FICXLS = named<QListWidget>(FRM_SHEETS, QStringLiteral("BXL_FICXLS"));
        gauche->addWidget(CTL_FICXLS);
        gauche->addWidget(BXL_FICXLS, 1);
        auto *droite = new QVBoxLayout;
        CTL_SHEETS = named<QLabel>(FRM_SHEETS, QStringLiteral("CTL_SHEETS"));
        CTL_SHEETS->setText(QStringLiteral("Feuilles"));
        BXL_SHEETS = named<QListWidget>(FRM_SHEETS, QStringLiteral("BXL_SHEETS"));
        droite->addWidget(CTL_SHEETS);
        droite->addWidget(BXL_SHEETS, 1);
        h->addLayout(gauche, 1);
        h->addLayout(droite, 1);
        v->addLayout(h, 1);
        Cmd_FermerSHEETS = forms::namedButton(FRM_SHEETS, "Cmd_FermerSHEETS", "&Fermer", "Fermer la fenêtre");
        auto *bas = new QHBoxLayout;
        bas->addStretch();
        bas->addWidget(Cmd_FermerSHEETS);
        v->addLayout(bas);
        FRM_SHEETS->setGeometry(300, 100, 480, 260);
        FRM_SHEETS->hide();
    }
    for (QListWidget *liste : {BXL_FICXLS, BXL_SHEETS}) {
        liste->setSelectionMode(QAbstractItemView::SingleSelection);
        liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Escape and Enter belong to the list's own handlers.
        forms::setEnterMovesFocus(liste, false);
    }

    // The unit of a job of several units, or the workbook common to its units.
    FRM_ChoixVeh = named<forms::PictureBox>(this, QStringLiteral("FRM_ChoixVeh"));
    FRM_ChoixVeh->setFrameShape(QFrame::Box);
    FRM_ChoixVeh->setAutoFillBackground(true);
    {
        auto *v = new QVBoxLayout(FRM_ChoixVeh);
        v->addWidget(new QLabel(QStringLiteral("Véhicule concerné"), FRM_ChoixVeh));
        DBG_ChoixVeh = named<forms::DataGrid>(FRM_ChoixVeh, QStringLiteral("DBG_ChoixVeh"));
        DBG_ChoixVeh->setDataSource(DBD_DETAIL);
        const auto col = [](const char *field, const char *caption, double width) {
            return forms::DataGrid::Column{QString::fromLatin1(field), QString::fromUtf8(caption), width, -1};
        };
        DBG_ChoixVeh->setColumns(
            {col("TAFF_DETAIL_NumSeq", "N°", 400), col("TAFF_DETAIL_Ident", "Immatr.", 1300),
             col("TAFF_DETAIL_ComplIdent", "Compl. Ident", 1300),
             col("TAFF_DETAIL_DateDepot", "Date dépot", 1000),
             col("TAFF_DETAIL_DatLivrPrev", "Livr. Prévue le", 1000),
             col("TAFF_DETAIL_DatSortieEff", "Date Sortie Eff", 1000),
             col("TAFF_DETAIL_NumFact", "N° Fact.", 900), col("TAFF_DETAIL_Numaff", "Numaff", 800)});
        v->addWidget(DBG_ChoixVeh, 1);
        auto *h = new QHBoxLayout;
        CHK_ChoixVeh = named<QCheckBox>(FRM_ChoixVeh, QStringLiteral("CHK_ChoixVeh"));
        CHK_ChoixVeh->setText(QStringLiteral("Tous (classeur commun)"));
        CMD_ChoixVeh = forms::namedButton(FRM_ChoixVeh, "CMD_ChoixVeh", "OK", nullptr);
        h->addWidget(CHK_ChoixVeh);
        h->addStretch();
        h->addWidget(CMD_ChoixVeh);
        v->addLayout(h);
        FRM_ChoixVeh->setGeometry(160, 120, 760, 240);
        FRM_ChoixVeh->hide();
        forms::setPopupPanel(FRM_ChoixVeh);
    }

    auto *filtre = new FiltreListesExcel(this);
    BXL_FICXLS->installEventFilter(filtre);
    BXL_SHEETS->installEventFilter(filtre);
    connect(cmd_Excel, &QPushButton::clicked, this, &FAFF::cmd_Excel_Click);
    connect(BXL_FICXLS, &QListWidget::currentRowChanged, this, [this] { BXL_FICXLS_Click(); });
    connect(BXL_FICXLS, &QListWidget::itemDoubleClicked, this, [this] { BXL_FICXLS_DblClick(); });
    connect(BXL_SHEETS, &QListWidget::itemDoubleClicked, this, [this] { BXL_SHEETS_DblClick(); });
    connect(Cmd_FermerSHEETS, &QPushButton::clicked, this, &FAFF::Cmd_FermerSHEETS_Click);
    connect(CMD_ChoixVeh, &QPushButton::clicked, this, &FAFF::CMD_ChoixVeh_Click);
    // The panels belong to the job on display: the list page closes them, as it does the others.
    connect(SST_Onglet, &forms::TabControl::tabClicked, this, [this] {
        if (SST_Onglet->tab() != 1) {
            FRM_ChoixVeh->hide();
            FRM_SHEETS->hide();
        }
    });
}

void FAFF::cmd_Excel_Click()
{
    core::Context &c = core::ctx();
    if (Devis_Importe) {
        forms::messageBox(TRAD(QStringLiteral("Les données importées du devis ne sont pas enregistrées ")) +
                          QLatin1Char('\r') + QStringLiteral("Enregstrez ou annulez d'abord"));
        return;
    }
    if (enAjout())
        return;
    // Choices made in the quote's option grid are no pending entry here.
    if (!listeVide()) {
        if (auto *options = findChild<forms::SpreadGrid *>(QStringLiteral("DBG_OptDevis")))
            options->setChangeMade(false);
        if (ui::Saisie_En_Cours(this)) {
            forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
            forms::beep();
            return;
        }
    }

    // The end of the run: the workbook handed over comes back from the spreadsheet program.
    EtatClasseurRemis etat = etatClasseurRemis();
    // The user saves and closes it first and the next press ends the run, unless the
    // spreadsheet program is closed already and only its lock was left.
    if (etat == EtatClasseurRemis::Ouvert) {
        if (!Classeur_Libere_Par_Utilisateur())
            return;
        etat = etatClasseurRemis();
    }
    switch (etat) {
    case EtatClasseurRemis::Aucun:
        break;
    case EtatClasseurRemis::Ouvert: // opened again meanwhile
        return;
    case EtatClasseurRemis::Inchange:
    case EtatClasseurRemis::Modifie: {
        bool conserver = true;
        if (etat == EtatClasseurRemis::Modifie)
            conserver = forms::messageBox(TRAD(QStringLiteral("Voulez-vous conserver le(s) calcul(s) Excel")),
                                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        cmd_InsExcel->setEnabled(false);
        try {
            Terminer_Remise(conserver);
        } catch (const excel::ExcelError &e) {
            signaler(e);
        }
        return;
    }
    }

    Nom_Classeur.clear();
    Chemin_Classeur.clear();
    if (c.ParamG_NOMFICH_EXCEL.trimmed().isEmpty() && c.ParamG_PATH_EXCEL.trimmed().isEmpty()) {
        forms::messageBox(
            TRAD(QStringLiteral("Pour utiliser cette fonction, vous devez d'abord")) + QLatin1Char('\r') +
            TRAD(QStringLiteral("initialiser le nom du fichier des modèles et le chemin Excel")) +
            QLatin1Char('\r') + TRAD(QStringLiteral("dans les paramètres généraux (menu Tables)")));
        return;
    }
    // Until the program ends; the stored parameters are not changed.
    c.ParamG_NOMFICH_EXCEL = motifModeles(c.ParamG_NOMFICH_EXCEL);
    const QStringList modeles = Liste_Modeles(c.ParamG_PATH_EXCEL, c.ParamG_NOMFICH_EXCEL);
    if (modeles.isEmpty()) {
        forms::messageBox(TRAD(QStringLiteral("Aucun modèle EXCEL trouvé...")));
        return;
    }
    {
        const QSignalBlocker bloque(BXL_FICXLS);
        BXL_FICXLS->clear();
        BXL_FICXLS->addItems(modeles);
    }
    afficherPanneau(FRM_SHEETS);
    BXL_FICXLS->setCurrentRow(0);
    BXL_FICXLS_Click();
    if (modeles.size() == 1) {
        BXL_FICXLS_DblClick();
        BXL_SHEETS->setEnabled(true);
        if (!FRM_ChoixVeh->isVisible())
            ui::Donner_Focus(BXL_SHEETS);
    } else {
        BXL_SHEETS->setEnabled(false);
        ui::Donner_Focus(BXL_FICXLS);
    }
}

void FAFF::BXL_FICXLS_Click()
{
    BXL_SHEETS->setEnabled(false);
    BXL_SHEETS->clear();
}

void FAFF::BXL_FICXLS_DblClick()
{
    if (!BXL_FICXLS->currentItem())
        return;
    Sablier attente;
    // A workbook handed over before is let go as it is.
    Terminer_Remise(true);
    cmd_InsExcel->setEnabled(false);
    if (Multi_Unites) {
        Affiche_Choix_Vehicule();
        return;
    }
    ouvrirClasseurExcel(std::nullopt);
}

void FAFF::BXL_FICXLS_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        BXL_FICXLS_DblClick();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_FermerSHEETS_Click();
    }
}

void FAFF::BXL_FICXLS_GotFocus()
{
    couleurs(CTL_FICXLS, BXL_FICXLS, "red", "yellow");
}

void FAFF::BXL_FICXLS_LostFocus()
{
    couleurs(CTL_FICXLS, BXL_FICXLS, "black", "white");
}

void FAFF::Affiche_Choix_Vehicule()
{
    afficherPanneau(FRM_ChoixVeh);
    ui::Donner_Focus(DBG_ChoixVeh);
}

void FAFF::CMD_ChoixVeh_Click()
{
    std::optional<QString> unite;
    if (CHK_ChoixVeh->isChecked()) {
        Choix_Vehicule = 0;
        unite = partieUnite(true, true, 0);
    } else {
        const int ligne = DBG_ChoixVeh->activeRow();
        const std::optional<qint16> numero =
            ligne >= 1 ? numSeqChoisi(DBG_ChoixVeh->cellText(ligne, 1)) : std::nullopt;
        if (!numero) {
            // No unit row to read: the frame stays for the user to choose one or the common workbook.
            forms::messageBox(TRAD(
                QStringLiteral("Choisissez le véhicule concerné ou cochez \"Tous (classeur commun)\".")));
            return;
        }
        Choix_Vehicule = *numero;
        unite = partieUnite(true, false, *numero);
    }
    cacherPanneau(FRM_ChoixVeh);
    Sablier attente;
    ouvrirClasseurExcel(unite);
}

void FAFF::ouvrirClasseurExcel(const std::optional<QString> &unite)
{
    core::Context &c = core::ctx();
    const QListWidgetItem *entree = BXL_FICXLS->currentItem();
    Nom_Classeur.clear();
    Chemin_Classeur.clear();
    if (!entree)
        return;
    const QString nom = nomClasseur(entree->text(), CTX_AFF_Numaff->text(), unite);
    const QString modele = Fichier_Modele(c.ParamG_PATH_EXCEL, entree->text());
    QString erreur;
    const std::optional<QString> existant =
        Chercher_Classeur({c.ParamG_PATH_EXCEL, core::Rep_Fichiers_Appli()}, nom, &erreur);
    if (!erreur.isEmpty()) {
        // A .xlsx whose .xls name cannot be taken: nothing is opened or replaced.
        forms::setScreenPointer(0);
        forms::messageBox(erreur);
        return;
    }
    bool nouveau = true;
    if (existant) {
        forms::setScreenPointer(0);
        const bool conserver =
            forms::messageBox(
                TRAD(QStringLiteral("Un classeur Excel de ce type existe déjà pour cette affaire")) +
                    QLatin1Char('\r') + TRAD(QStringLiteral("Voulez-vous le conserver? ")),
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        const bool ecraser =
            !conserver &&
            forms::messageBox(TRAD(QStringLiteral("Confirmez-vous l'écrasement du classeur existant")),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        nouveau = choixClasseur(conserver, ecraser) == ChoixClasseur::Ecraser;
        forms::setScreenPointer(11);
    }
    const QString chemin = existant ? *existant : QDir(c.ParamG_PATH_EXCEL).filePath(nom);
    ClasseurOuvert ouvert;
    try {
        if (nouveau && modele.isEmpty())
            throw excel::ExcelError(
                TRAD(QStringLiteral("Modèle introuvable : ")) +
                QDir::toNativeSeparators(QDir(c.ParamG_PATH_EXCEL).filePath(entree->text())));
        ouvert = Ouvrir_Classeur(modele, chemin, nouveau, office::wordSettings());
    } catch (const excel::ExcelError &e) {
        signaler(e);
        return;
    }
    Chemin_Classeur = ouvert.chemin;
    Nom_Classeur = QFileInfo(ouvert.chemin).fileName();
    Classeur_Nouveau = ouvert.nouveau;
    BXL_SHEETS->clear();
    BXL_SHEETS->addItems(ouvert.feuilles);
    if (ouvert.feuilles.size() == 1) {
        BXL_SHEETS_DblClick();
        return;
    }
    afficherPanneau(FRM_SHEETS);
    BXL_SHEETS->setCurrentRow(0);
    BXL_SHEETS->setEnabled(true);
    ui::Donner_Focus(BXL_SHEETS);
}

void FAFF::BXL_SHEETS_DblClick()
{
    if (Chemin_Classeur.isEmpty())
        return;
    bool rafraichir = true;
    forms::setScreenPointer(0);
    if (!Classeur_Nouveau)
        rafraichir = forms::messageBox(TRAD(QStringLiteral("Souhaitez-vous rafraichir les données")),
                                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::No;
    Sablier attente;
    cacherPanneau(FRM_SHEETS);
    QCoreApplication::processEvents();

    const QString feuille = BXL_SHEETS->currentItem() ? BXL_SHEETS->currentItem()->text() : QString();
    DonneesClasseur donnees;
    try {
        if (rafraichir)
            donnees =
                Donnees_Classeur(*core::ctx().Db_Appli, CTX_AFF_Numaff->text(), Multi_Unites, Choix_Vehicule);
        const FeuilleRemplie remplie =
            Remplir_Classeur(Chemin_Classeur, feuille, rafraichir, donnees.noms, office::wordSettings());
        if (!remplie.feuilleTrouvee) {
            forms::setScreenPointer(0);
            forms::messageBox(TRAD(QStringLiteral("Feuille introuvable dans le classeur : ")) + feuille);
        }
    } catch (const excel::ExcelError &e) {
        signaler(e);
        return;
    } catch (const std::exception &) {
        piege("BXL_SHEETS_DblClick");
        return;
    }
    if (rafraichir && donnees.affaireTrouvee && !donnees.clientTrouve) {
        forms::setScreenPointer(0);
        forms::messageBox(TRAD(QStringLiteral("Client ")) + donnees.codeClient +
                          TRAD(QStringLiteral("inconnu")));
    }
    try {
        Remettre_Classeur(Chemin_Classeur, commandeTableur());
    } catch (const excel::ExcelError &e) {
        // No spreadsheet program: the workbook is filled and saved, nothing is handed over.
        signaler(e);
        return;
    }
    cmd_InsExcel->setEnabled(true);
}

void FAFF::BXL_SHEETS_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        BXL_SHEETS_DblClick();
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        Cmd_FermerSHEETS_Click();
    }
}

void FAFF::BXL_SHEETS_GotFocus()
{
    couleurs(CTL_SHEETS, BXL_SHEETS, "yellow", "yellow");
}

void FAFF::BXL_SHEETS_LostFocus()
{
    couleurs(CTL_SHEETS, BXL_SHEETS, "black", "white");
}

void FAFF::Cmd_FermerSHEETS_Click()
{
    if (App_Excel().isActive()) {
        Terminer_Remise(true);
        cmd_InsExcel->setEnabled(false);
    }
    cacherPanneau(FRM_ChoixVeh);
    cacherPanneau(FRM_SHEETS);
    Focus_Onglet(SST_Onglet->tab());
}

void FAFF::Fin_Classeur_Excel()
{
    Terminer_Remise(true);
}

} // namespace jobs
