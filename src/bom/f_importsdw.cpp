#include "bom/f_importsdw.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "forms/containers.h"
#include "forms/form.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "ui/listprint.h"
#include "ui/valuehelpers.h"
#include "vault/vault.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace bom {

using core::TRAD;

namespace {

const QColor kNoir(0, 0, 0);
const QColor kBleu(0, 0, 255);

QLineEdit *champ(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

F_ImportSDW::F_ImportSDW(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("F_ImportSDW"));
    setWindowTitle(QStringLiteral("Importation d'une nomenclature PdmWorks"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    Frm_Ident = forms::named<forms::PictureBox>(this, QStringLiteral("Frm_Ident"));
    {
        auto *g = new QHBoxLayout(Frm_Ident);
        CTX_User = champ(Frm_Ident, "CTX_User");
        CTX_PWD = champ(Frm_Ident, "CTX_PWD");
        CTX_PWD->setEchoMode(QLineEdit::Password);
        CTX_SERVER = champ(Frm_Ident, "CTX_SERVER");
        g->addWidget(new QLabel(QStringLiteral("Nom"), Frm_Ident));
        g->addWidget(CTX_User);
        g->addWidget(new QLabel(QStringLiteral("Mot de passe"), Frm_Ident));
        g->addWidget(CTX_PWD);
        g->addWidget(new QLabel(QStringLiteral("Ordinateur du coffre fort"), Frm_Ident));
        g->addWidget(CTX_SERVER);
        Cmd_Ident = forms::namedButton(Frm_Ident, "Cmd_Ident", QStringLiteral("&OK"),
                                       QStringLiteral("Importer la nomenclature"));
        Cmd_Abandon = forms::namedButton(Frm_Ident, "Cmd_Abandon", QStringLiteral("&Abandon"),
                                         QStringLiteral("Fermer la fenêtre"));
        g->addWidget(Cmd_Ident);
        g->addWidget(Cmd_Abandon);
    }
    layout->addWidget(Frm_Ident);

    auto *projets = new QLabel(QStringLiteral("Liste des projets contenus dans le coffre PdMWorks"), this);
    layout->addWidget(projets);
    DBG_PROJETS = forms::named<forms::SpreadGrid>(this, QStringLiteral("DBG_PROJETS"));
    DBG_PROJETS->setMaxCols(2);
    DBG_PROJETS->setHeaderText(1, QStringLiteral("Projet"));
    DBG_PROJETS->setColHidden(2, true);
    DBG_PROJETS->setColumnLocked(1, true);
    DBG_PROJETS->setColumnLocked(2, true);
    DBG_PROJETS->setColWidthTwips(1, 6000);
    DBG_PROJETS->setMaxRows(1);
    layout->addWidget(DBG_PROJETS, 1);

    layout->addWidget(new QLabel(QStringLiteral("Nomenclature du projet sélectionné"), this));
    DBG_Detail = forms::named<forms::SpreadGrid>(this, QStringLiteral("DBG_Detail"));
    DBG_Detail->setMaxCols(7);
    const char *entetes[] = {"Niv.", "Fichier", "Code article", "Libellé", "Qte Unit.", "Père", "Existe"};
    for (int c = 1; c <= 7; ++c)
        DBG_Detail->setHeaderText(c, QString::fromUtf8(entetes[c - 1]));
    DBG_Detail->setColumnCellType(SDW_NIV, forms::CellType::Integer);
    DBG_Detail->setColumnMaxLength(SDW_FICHIER, 255);
    DBG_Detail->setColumnMaxLength(SDW_CODART, 20);
    DBG_Detail->setColumnMaxLength(SDW_LIBART, 50);
    DBG_Detail->setColumnMaxLength(SDW_PERE, 20);
    DBG_Detail->setColumnCellType(SDW_EXISTE, forms::CellType::CheckBox);
    DBG_Detail->setColHidden(SDW_PERE, true);
    DBG_Detail->setColHidden(SDW_EXISTE, true);
    DBG_Detail->setColWidthTwips(SDW_FICHIER, 3000);
    DBG_Detail->setColWidthTwips(SDW_LIBART, 3500);
    DBG_Detail->setMaxRows(1);
    layout->addWidget(DBG_Detail, 2);

    for (int i = 0; i < 2; ++i) {
        m_info[i] = forms::named<QLabel>(this, QStringLiteral("CTL_InfoLig"));
        m_info[i]->setProperty("Index", i);
        layout->addWidget(m_info[i]);
    }
    m_info[0]->setText(
        QStringLiteral("La quantité d'un article est donnée pour le sous-ensemble qui le contient"));
    m_info[1]->setText(QStringLiteral("Les lignes en bleu représentent des articles non référencés."));

    Frm_boutons_Fermer = forms::named<forms::PictureBox>(this, QStringLiteral("Frm_boutons_Fermer"));
    {
        auto *h = new QHBoxLayout(Frm_boutons_Fermer);
        Cmd_Fermer = forms::namedButton(Frm_boutons_Fermer, "Cmd_Fermer", QStringLiteral("&Abandon"),
                                        QStringLiteral("Fermer la fenêtre"));
        CMD_OK_Petit =
            forms::namedButton(Frm_boutons_Fermer, "CMD_OK_Petit", QStringLiteral("&OK (importer)"),
                               QStringLiteral("Importer la nomenclature"));
        Cmd_Projets = forms::namedButton(Frm_boutons_Fermer, "Cmd_Projets", QStringLiteral("Ac&tualiser"),
                                         QStringLiteral("Actualisation de la liste des projets"));
        Cmd_Imprimer = forms::namedButton(Frm_boutons_Fermer, "Cmd_Imprimer", QStringLiteral("&Imprimer"),
                                          QStringLiteral("Imprimer la nomenclature"));
        for (QPushButton *b : {Cmd_Projets, Cmd_Imprimer, CMD_OK_Petit, Cmd_Fermer})
            h->addWidget(b);
    }
    layout->addWidget(Frm_boutons_Fermer);

    connect(Cmd_Ident, &QPushButton::clicked, this, &F_ImportSDW::Cmd_Ident_Click);
    connect(Cmd_Abandon, &QPushButton::clicked, this, &F_ImportSDW::Cmd_Abandon_Click);
    connect(Cmd_Fermer, &QPushButton::clicked, this, &F_ImportSDW::Cmd_Fermer_Click);
    connect(Cmd_Projets, &QPushButton::clicked, this, &F_ImportSDW::Cmd_Projets_Click);
    connect(CMD_OK_Petit, &QPushButton::clicked, this, &F_ImportSDW::CMD_OK_Petit_Click);
    connect(Cmd_Imprimer, &QPushButton::clicked, this, &F_ImportSDW::Cmd_Imprimer_Click);
    connect(DBG_PROJETS, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_PROJETS_DblClick();
    });
    connect(DBG_PROJETS, &forms::GridBase::keyDown, this, [this](int *k, Qt::KeyboardModifiers) {
        if (*k == Qt::Key_Return || *k == Qt::Key_Enter) {
            *k = 0;
            DBG_PROJETS_DblClick();
        }
    });
    connect(DBG_Detail, &forms::SpreadGrid::change, this, &F_ImportSDW::DBG_Detail_Change);
    // Enter in the identification fields moves to the next one.
    forms::KeyboardRules::enable(this);
    resize(900, 600);
}

F_ImportSDW::~F_ImportSDW()
{
    forms::silenceGrids(this);
}

void F_ImportSDW::trap(const char *procedure)
{
    desktop::msgBox(
        core::trapText(QStringLiteral("Proc. ") + QLatin1String(procedure), core::currentErrorInfo()),
        QMessageBox::Ok, QMessageBox::Critical, QMessageBox::NoButton, windowTitle());
}

std::optional<QString> F_ImportSDW::article(const QString &code) const
{
    core::Context &c = core::ctx();
    if (code.isEmpty() || !c.Rs_TARTI || !c.Rs_TARTI->seek(QStringLiteral("="), {code}))
        return std::nullopt;
    return c.Rs_TARTI->text(QStringLiteral("TARTI_LIBART"));
}

void F_ImportSDW::Form_Load()
{
    m_listeEnAttente = true;
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    Frm_Ident->raise();
    try {
        core::Context &c = core::ctx();
        if (c.Db_Loc)
            c.Db_Loc->execute(QStringLiteral("DELETE FROM TMP_CAO"));
        core::Trad_Form(this);
    } catch (const std::exception &) {
        trap("Form_Load");
    }
    m_charge = true;
}

void F_ImportSDW::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_charge)
        Form_Activate();
}

bool F_ImportSDW::identificationVisible() const
{
    return !Frm_Ident->isHidden();
}

void F_ImportSDW::montrerIdentification()
{
    Frm_Ident->raise();
    Frm_Ident->setVisible(true);
    CTX_User->setFocus();
}

void F_ImportSDW::cacherIdentification()
{
    Frm_Ident->lower();
    Frm_Ident->setVisible(false);
}

void F_ImportSDW::Form_Activate()
{
    try {
        const core::Context &c = core::ctx();
        if (!c.Ident_User.isEmpty() && !c.Ident_PWD.isEmpty() && !c.Ident_SERVER.isEmpty()) {
            cacherIdentification();
            if (m_listeEnAttente)
                Cmd_Projets_Click();
        } else {
            montrerIdentification();
        }
    } catch (const std::exception &) {
        trap("Activate");
    }
}

void F_ImportSDW::Cmd_Ident_Click()
{
    core::Context &c = core::ctx();
    if (CTX_User->text().isEmpty() || CTX_PWD->text().isEmpty() || CTX_SERVER->text().isEmpty()) {
        forms::messageBox(TRAD(QStringLiteral("Identification incomplète")));
        CTX_User->setFocus();
        return;
    }
    // The vault checks the identification before it is kept for the run.
    QString refus;
    try {
        forms::WaitCursor sablier;
        vault::Connection essai;
        essai.login(CTX_User->text(), CTX_PWD->text(), dossierCoffre(CTX_SERVER->text()), 40000, 30000);
        essai.logout();
    } catch (const vault::VaultError &e) {
        refus = e.message();
    }
    if (!refus.isEmpty()) {
        c.Ident_User.clear();
        c.Ident_PWD.clear();
        c.Ident_SERVER.clear();
        CTX_User->clear();
        CTX_PWD->clear();
        CTX_SERVER->clear();
        forms::messageBox(TRAD(QStringLiteral("Identification refusée : ")) + refus);
        montrerIdentification();
        return;
    }
    c.Ident_User = CTX_User->text();
    c.Ident_PWD = CTX_PWD->text();
    c.Ident_SERVER = CTX_SERVER->text();
    CTX_PWD->clear();
    cacherIdentification();
    Cmd_Projets_Click();
}

void F_ImportSDW::Cmd_Abandon_Click()
{
    close();
}

void F_ImportSDW::Cmd_Fermer_Click()
{
    close();
}

void F_ImportSDW::Cmd_Projets_Click()
{
    if (identificationVisible()) {
        CTX_User->setFocus();
        return;
    }
    core::Context &c = core::ctx();
    m_listeEnAttente = false;
    QList<vault::Project> projets;
    QString echec;
    {
        forms::WaitCursor sablier;
        m_connexion = std::make_unique<vault::Connection>();
        try {
            m_connexion->login(c.Ident_User, c.Ident_PWD, dossierCoffre(c.Ident_SERVER), 40000, 30000);
            projets = m_connexion->projects();
            m_connexion->logout();
        } catch (const vault::VaultError &e) {
            echec = e.message();
        }
    }
    DBG_PROJETS->setMaxRows(0);
    if (!echec.isEmpty()) {
        forms::messageBox(TRAD(QStringLiteral("La liste des projets du coffre est impossible : ")) + echec);
        return;
    }
    DBG_PROJETS->setMaxRows(int(projets.size()));
    for (int i = 0; i < projets.size(); ++i) {
        DBG_PROJETS->setCellText(i + 1, 1, projets.at(i).name());
        DBG_PROJETS->setCellText(i + 1, 2, QString::number(i));
    }
    if (!projets.isEmpty())
        DBG_PROJETS->setActiveCell(1, 1);
}

void F_ImportSDW::couleurTexte(int row, const QColor &color)
{
    for (int col = 1; col <= DBG_Detail->maxCols(); ++col)
        DBG_Detail->setCellForeColor(row, col, color);
}

void F_ImportSDW::ecrireLigne(int row, const LigneSDW &l)
{
    DBG_Detail->setCellValue(row, SDW_NIV, qlonglong(l.niveau));
    DBG_Detail->setCellText(row, SDW_FICHIER, l.fichier);
    DBG_Detail->setCellText(row, SDW_CODART, l.codart);
    DBG_Detail->setCellText(row, SDW_LIBART, l.libart);
    DBG_Detail->setCellText(row, SDW_QTE, l.qte);
    DBG_Detail->setCellText(row, SDW_PERE, l.codPere);
    DBG_Detail->setCellValue(row, SDW_EXISTE, l.existe);
    for (int col = 1; col <= DBG_Detail->maxCols(); ++col)
        DBG_Detail->setCellBackColor(row, col, l.fond);
    couleurTexte(row, l.bleu ? kBleu : kNoir);
}

void F_ImportSDW::DBG_PROJETS_DblClick()
{
    const int row = DBG_PROJETS->activeRow();
    if (row < 1 || row > DBG_PROJETS->maxRows())
        return;
    core::Context &c = core::ctx();
    ParcoursSDW parcours;
    bool echec = false;
    {
        forms::WaitCursor sablier;
        try {
            m_connexion = std::make_unique<vault::Connection>();
            m_connexion->login(c.Ident_User, c.Ident_PWD, dossierCoffre(c.Ident_SERVER), 40000, 30000);
            bool ok = false;
            const int position = DBG_PROJETS->cellText(row, 2).toInt(&ok);
            if (!ok)
                throw core::AppError(ui::ErrTypeMismatch, TRAD(QStringLiteral("Type incompatible")));
            parcourirProjet(
                *m_connexion, position, [this](const QString &code) { return article(code); }, parcours);
        } catch (const std::exception &) {
            // The message comes once the grid shows what was written.
            echec = true;
            parcours.boucle =
                core::trapText(QStringLiteral("Proc. DBG_PROJETS_DblClick"), core::currentErrorInfo());
        }
    }
    if (parcours.grilleVidee) {
        DBG_Detail->setMaxRows(0);
        DBG_Detail->setMaxRows(int(parcours.lignes.size()));
        for (int i = 0; i < parcours.lignes.size(); ++i)
            ecrireLigne(i + 1, parcours.lignes.at(i));
        DBG_Detail->setChangeMade(false);
        if (DBG_Detail->maxRows() >= 1)
            DBG_Detail->setActiveCell(1, 1);
    }
    if (echec)
        desktop::msgBox(parcours.boucle, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::NoButton,
                        windowTitle());
    else if (!parcours.boucle.isEmpty())
        forms::messageBox(parcours.boucle);
}

void F_ImportSDW::DBG_Detail_Change(int row, int col)
{
    if (col == SDW_CODART) {
        const QString code = DBG_Detail->cellText(row, col);
        if (code.isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("Le code article est obligatoire")));
            DBG_Detail->setFocus();
            DBG_Detail->setActiveCell(row, col);
            return;
        }
        const std::optional<QString> libelle = article(code);
        if (libelle) {
            DBG_Detail->setCellText(row, SDW_LIBART, *libelle);
            couleurTexte(row, kNoir);
            DBG_Detail->setCellValue(row, SDW_EXISTE, true);
        } else {
            couleurTexte(row, kBleu);
            DBG_Detail->setCellValue(row, SDW_EXISTE, false);
        }
    } else if (col == SDW_QTE) {
        if (!forms::parseNumber(DBG_Detail->cellText(row, col))) {
            forms::messageBox(TRAD(QStringLiteral("Quantité incorrecte")));
            DBG_Detail->setFocus();
            DBG_Detail->setActiveCell(row, col);
        }
    }
}

void F_ImportSDW::CMD_OK_Petit_Click()
{
    if (identificationVisible()) {
        CTX_User->setFocus();
        return;
    }
    if (desktop::msgBox(TRAD(QStringLiteral("Confirmez-vous l'importation de la nomenclature ?")),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::NoButton,
                        windowTitle()) != QMessageBox::Yes)
        return;
    const int rows = DBG_Detail->maxRows();
    if (rows == 0) {
        close();
        return;
    }
    try {
        QList<double> quantites;
        for (int row = 1; row <= rows; ++row) {
            const std::optional<double> qte = forms::parseNumber(DBG_Detail->cellText(row, SDW_QTE));
            if (!qte)
                throw core::AppError(ui::ErrTypeMismatch, TRAD(QStringLiteral("Type incompatible")));
            const QString code = DBG_Detail->cellText(row, SDW_CODART);
            int colonne = 0;
            QString fin;
            if (*qte == 0) {
                colonne = SDW_QTE;
                fin = QStringLiteral(" n'a pas de quantité");
            } else if (DBG_Detail->cellText(row, SDW_LIBART).isEmpty()) {
                colonne = SDW_LIBART;
                fin = QStringLiteral(" n'a pas de désignation");
            }
            if (colonne) {
                forms::messageBox(TRAD(QStringLiteral("L'article ")) + code + TRAD(fin));
                DBG_Detail->setFocus();
                DBG_Detail->setActiveCell(row, colonne);
                return;
            }
            quantites.append(*qte);
        }
        core::Context &c = core::ctx();
        if (!c.Db_Loc)
            throw core::AppError(core::ErrFileNotFoundApp,
                                 TRAD(QStringLiteral("Base de travail locale absente")));
        // One transaction from an emptied table: a confirmation after a failed write never
        // doubles the rows.
        db::Transaction t(*c.Db_Loc);
        c.Db_Loc->execute(QStringLiteral("DELETE FROM TMP_CAO"));
        for (int row = 1; row <= rows; ++row)
            c.Db_Loc->execute(
                QStringLiteral("INSERT INTO TMP_CAO (TMP_CAO_Niveau, TMP_CAO_Fichier, TMP_CAO_Codart, "
                               "TMP_CAO_Libart, TMP_CAO_Qte, TMP_CAO_CodPere, TMP_CAO_Existe) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {DBG_Detail->cellText(row, SDW_NIV).toInt(), DBG_Detail->cellText(row, SDW_FICHIER),
                 DBG_Detail->cellText(row, SDW_CODART), DBG_Detail->cellText(row, SDW_LIBART),
                 quantites.at(row - 1), DBG_Detail->cellText(row, SDW_PERE),
                 DBG_Detail->cellValue(row, SDW_EXISTE).toBool()});
        t.commit();
    } catch (const std::exception &) {
        trap("Ok");
        return;
    }
    close();
}

void F_ImportSDW::Cmd_Imprimer_Click()
{
    if (identificationVisible()) {
        CTX_User->setFocus();
        return;
    }
    try {
        const int actif = DBG_PROJETS->activeRow();
        const QString projet = actif >= 1 ? DBG_PROJETS->cellText(actif, 1) : QString();
        const QString entete = QStringLiteral("/fn\"Arial\"/fz\"12\"/fb0/fi0/fu1/fk0/fs1") +
                               QStringLiteral("/fn\"Arial\"/fz\"12\"/fb1/fi0/fu0/fk0/fs2") +
                               QStringLiteral("/f1") + TRAD(QStringLiteral("Nomenclature du projet :")) +
                               QStringLiteral("/f2   ") + projet + QStringLiteral("/n");
        const QString pied =
            QStringLiteral("/fn\"Arial\"/fz\"10\"/fb0/fi0/fu0/fk0/fs3") +
            QStringLiteral("/fn\"Arial\"/fz\"10\"/fb0/fi1/fu0/fk0/fs4") + QStringLiteral("/f4/n") +
            TRAD(QStringLiteral("Nota : Les lignes en bleu sont des articles non référencés")) +
            QStringLiteral("/f4/n           ") +
            TRAD(
                QStringLiteral("La quantité d'un article est donnée pour le sous-ensemble qui le contient")) +
            QStringLiteral("/f3/r") + TRAD(QStringLiteral("Imprimé le ")) +
            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (DBG_Detail->maxRows() < 1)
            return;
        DBG_Detail->setPrintHeader(entete);
        DBG_Detail->setPrintFooter(pied);
        DBG_Detail->setPrintColHeaders(true);
        DBG_Detail->setPrintRowHeaders(false);
        DBG_Detail->setPrintColor(true);
        DBG_Detail->setPrintBorder(true);
        DBG_Detail->setPrintGrid(false);
        ui::imprimerFeuille(DBG_Detail);
    } catch (const std::exception &) {
        trap("Imprimer");
    }
}

void afficherImportSDW(QWidget *parent)
{
    F_ImportSDW window(parent);
    window.Form_Load();
    window.exec();
}

} // namespace bom
