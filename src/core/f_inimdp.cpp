// The profiles and rights editor F_INIMDP.
#include "core/f_inimdp.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/datacombo.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

const QString kMask = QStringLiteral("****");

// Code-driven changes of the grids run no handler.
class Interne
{
public:
    explicit Interne(bool &flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~Interne() { m_flag = m_was; }

private:
    bool &m_flag;
    bool m_was;
};

// Two panels in the same place: the one raised last is seen.
class Superposition : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        QSize size;
        for (QObject *o : children())
            if (auto *w = qobject_cast<QWidget *>(o))
                size = size.expandedTo(w->sizeHint());
        return size;
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        for (QObject *o : children())
            if (auto *w = qobject_cast<QWidget *>(o))
                w->setGeometry(rect());
    }
};

forms::SpreadGrid *newGrid(QWidget *parent, const QString &name, const QStringList &headers)
{
    auto *grid = new forms::SpreadGrid(parent);
    grid->setObjectName(name);
    grid->setMaxCols(int(headers.size()));
    grid->setMaxRows(0);
    for (int col = 1; col <= headers.size(); ++col)
        grid->setHeaderText(col, headers[col - 1]);
    return grid;
}

QGroupBox *newPanel(QWidget *parent, const QString &name, const QString &title)
{
    auto *panel = new QGroupBox(title, parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    return panel;
}

int leadingBlanks(const QString &text)
{
    int n = 0;
    while (n < text.size() && text[n] == QLatin1Char(' '))
        ++n;
    return n;
}

QString captionOf(const QString &item)
{
    QString caption;
    if (MENUVSKR *band = bandeau())
        if (QAction *a = band->menuItem(item))
            caption = a->text();
    if (caption.isEmpty()) {
        const int at = rangMenu(item);
        if (at >= 0)
            caption = QString::fromUtf8(menuTree().at(at).caption);
    }
    caption = caption.trimmed();
    const int amp = caption.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        caption.remove(amp, 1);
    return caption;
}

QString failure(const QString &where)
{
    return trapText(QStringLiteral("Procédure F_INIMDP/") + where, currentErrorInfo());
}

} // namespace

F_INIMDP::F_INIMDP(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_INIMDP"));
    setWindowTitle(QStringLiteral("Initialisation des mots de passe"));

    m_dbdPrf = new forms::RecordControl(this);
    m_dbdPrf->setObjectName(QStringLiteral("DBD_PRF"));
    m_dbdMdp = new forms::RecordControl(this);
    m_dbdMdp->setObjectName(QStringLiteral("DBD_MDP"));
    m_dbdAut = new forms::RecordControl(this);
    m_dbdAut->setObjectName(QStringLiteral("DBD_AUT"));
    m_dbdChp = new forms::RecordControl(this);
    m_dbdChp->setObjectName(QStringLiteral("DBD_CHP"));
    for (forms::RecordControl *rc : {m_dbdPrf, m_dbdMdp, m_dbdAut, m_dbdChp})
        rc->setReadOnly(true); // the grids write through their own statements

    auto *row = new QHBoxLayout(this);
    m_prf = newGrid(this, QStringLiteral("DBG_PRF"), {QStringLiteral("Profils")});
    m_prf->setColumnLocked(1, true);
    m_prf->setColWidthTwips(1, 1500);
    row->addWidget(m_prf, 1);

    auto *middle = new QVBoxLayout;
    row->addLayout(middle, 4);
    m_mdp = newGrid(this, QStringLiteral("DBG_MDP"),
                    {QStringLiteral("Mot de passe"), QStringLiteral("Notes"), QStringLiteral("TZPR_MDP"),
                     QStringLiteral("TZPR_PROFIL")});
    m_mdp->setColumnMaxLength(2, 50);
    m_mdp->setColHidden(3, true);
    m_mdp->setColHidden(4, true);
    m_mdp->setColWidthTwips(2, 3000);
    middle->addWidget(m_mdp, 1);

    auto *stack = new Superposition(this);
    m_frmMenus =
        newPanel(stack, QStringLiteral("Frm_menus"), QStringLiteral("Autorisations générales sur les menus"));
    auto *menusLayout = new QVBoxLayout(m_frmMenus);
    m_aut = newGrid(m_frmMenus, QStringLiteral("DBG_AUT"),
                    {QStringLiteral("Menu"), QStringLiteral("Autoris."), QStringLiteral("TZMN_NOM"),
                     QStringLiteral("TZMN_PROFIL")});
    m_aut->setColumnLocked(1, true);
    m_aut->setColumnMaxLength(2, 1);
    m_aut->setColHidden(3, true);
    m_aut->setColHidden(4, true);
    m_aut->setColWidthTwips(1, 4500);
    menusLayout->addWidget(m_aut);

    m_frmAvance = newPanel(stack, QStringLiteral("Frm_avance"),
                           QStringLiteral("Sécurités avancées (autorisations sur les champs)"));
    auto *avanceLayout = new QVBoxLayout(m_frmAvance);
    m_chp = newGrid(m_frmAvance, QStringLiteral("DBG_CHP"),
                    {QStringLiteral("Désignation du champ"), QStringLiteral("Autoris."),
                     QStringLiteral("TZCH_PROFIL"), QStringLiteral("TZCH_FRMNOM"),
                     QStringLiteral("Bouton ou champ")});
    m_chp->setColumnLocked(1, true);
    m_chp->setColumnLocked(5, true);
    m_chp->setColumnCellType(2, forms::CellType::Integer);
    m_chp->setColHidden(3, true);
    m_chp->setColHidden(4, true);
    m_chp->setColWidthTwips(1, 3000);
    avanceLayout->addWidget(m_chp);
    auto *avanceButtons = new QHBoxLayout;
    m_voir = new QPushButton(QStringLiteral("Voir le résultat"), m_frmAvance);
    m_voir->setObjectName(QStringLiteral("CMD_Voir_Avance"));
    m_fermer = new QPushButton(QStringLiteral("Fermer"), m_frmAvance);
    m_fermer->setObjectName(QStringLiteral("Cmd_close_avance"));
    avanceButtons->addWidget(m_voir);
    avanceButtons->addWidget(m_fermer);
    avanceLayout->addLayout(avanceButtons);
    middle->addWidget(stack, 3);

    auto *buttons = new QHBoxLayout;
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("Cmd_ADD"));
    m_add->setText(QStringLiteral("Nouveau profil"));
    m_avance = new QPushButton(QStringLiteral("Avancé"), this);
    m_avance->setObjectName(QStringLiteral("Cmd_avance"));
    m_quitter = new QToolButton(this);
    m_quitter->setObjectName(QStringLiteral("Cmd_Quitter"));
    m_quitter->setText(QStringLiteral("&Quitter"));
    buttons->addWidget(m_add);
    buttons->addWidget(m_avance);
    buttons->addStretch(1);
    buttons->addWidget(m_quitter);
    middle->addLayout(buttons);

    m_frmChoix =
        newPanel(this, QStringLiteral("FRM_ChoixChp"), QStringLiteral("Choix des champs à protéger"));
    auto *choixLayout = new QVBoxLayout(m_frmChoix);
    m_liste = newGrid(m_frmChoix, QStringLiteral("DBG_ListeChp"), {QStringLiteral("Champ"), QString()});
    m_liste->setColumnLocked(1, true);
    m_liste->setColumnLocked(2, true);
    choixLayout->addWidget(m_liste);
    row->addWidget(m_frmChoix, 2);

    // Profiles.
    connect(m_prf, &forms::GridBase::cellClicked, this, [this](int r, int) { DBG_PRF_Click(r); });
    connect(m_prf, &forms::SpreadGrid::leaveCell, this, [this](int r, int, int newRow, int, bool *) {
        if (!m_interne && newRow != r && newRow >= 1)
            DBG_PRF_Click(newRow);
    });
    connect(m_prf, &forms::GridBase::keyDown, this, [this](int *key, Qt::KeyboardModifiers) {
        const int r = m_prf->activeRow();
        if (r < 1 || m_prf->activeCol() != 1 || m_prf->cellText(r, 1).trimmed().isEmpty())
            return;
        if (*key == forms::KeyReturn) {
            *key = 0;
            DBG_PRF_Click(r);
        } else if (*key == forms::KeyDelete) {
            *key = 0;
            supprimerProfil();
        }
    });

    // Passwords.
    connect(m_mdp, &forms::GridBase::cellClicked, this, [this](int r, int c) {
        if (m_interne || r < 1)
            return;
        const int last = m_mdp->maxRows();
        if (r != last && last >= 1 && videMdp(last)) {
            retirerDerniereVide();
            return;
        }
        if (c >= 1) {
            m_mdp->clearBlock();
            m_mdp->setEditMode(true);
        }
    });
    connect(m_mdp, &forms::SpreadGrid::editModeChanged, this,
            [this](int r, int c, bool editing, bool) { masquerEditeur(r, c, editing); });
    connect(m_mdp, &forms::SpreadGrid::change, this, [this](int r, int c) { changeMdp(r, c); });
    connect(m_mdp, &forms::SpreadGrid::leaveCell, this,
            [this](int r, int c, int nr, int nc, bool *cancel) { quitteCelluleMdp(r, c, nr, nc, cancel); });
    connect(m_mdp, &forms::GridBase::keyDown, this, [this](int *key, Qt::KeyboardModifiers) {
        if (*key == forms::KeyReturn && m_mdp->activeCol() == 2 && m_mdp->activeRow() == m_mdp->maxRows() &&
            !videMdp(m_mdp->activeRow())) {
            Interne guard(m_interne);
            m_mdp->setMaxRows(m_mdp->maxRows() + 1);
            m_mdp->setCellText(m_mdp->maxRows(), 1, QString());
            m_lignesMdp.append(LigneMdp());
        } else if (*key == forms::KeyDelete && m_mdp->isBlockSelected()) {
            *key = 0;
            supprimerMotDePasse();
        }
    });

    // Menu rights.
    connect(m_aut, &forms::SpreadGrid::change, this, [this](int r, int c) {
        if (!m_interne && c == 2 && r >= 1 && r <= m_autChange.size())
            m_autChange[r - 1] = true;
    });
    connect(m_aut, &forms::SpreadGrid::leaveCell, this,
            [this](int r, int c, int nr, int nc, bool *cancel) { quitteCelluleAut(r, c, nr, nc, cancel); });

    // Field rights.
    connect(m_chp, &forms::SpreadGrid::change, this, [this](int r, int c) { changeChp(r, c); });
    connect(m_liste, &forms::GridBase::cellDoubleClicked, this, [this](int r, int) {
        if (r >= 1)
            DBG_ListeChp_DblClick(r);
    });
    connect(m_liste, &forms::GridBase::keyDown, this, [this](int *key, Qt::KeyboardModifiers) {
        if (*key == forms::KeyReturn && m_liste->activeRow() >= 1) {
            *key = 0;
            DBG_ListeChp_DblClick(m_liste->activeRow());
        }
    });
    m_frmAvance->installEventFilter(this);

    connect(m_add, &QToolButton::clicked, this, &F_INIMDP::Cmd_ADD_Click);
    connect(m_avance, &QPushButton::clicked, this, &F_INIMDP::Cmd_avance_Click);
    connect(m_voir, &QPushButton::clicked, this, &F_INIMDP::CMD_Voir_Avance_Click);
    connect(m_fermer, &QPushButton::clicked, this, &F_INIMDP::Cmd_close_avance_Click);
    connect(m_quitter, &QToolButton::clicked, this, &F_INIMDP::Cmd_Quitter_Click);

    resize(desktop::toPixelsX(11500), desktop::toPixelsY(6500));
}

forms::SpreadGrid *F_INIMDP::grille(const QString &name) const
{
    return forms::findControl<forms::SpreadGrid>(this, name);
}

db::Database *F_INIMDP::database() const
{
    return ctx().Db_Appli.get();
}

bool F_INIMDP::Form_Load()
{
    Context &c = ctx();
    if (MENUVSKR *band = bandeau())
        move(band->x() + (band->width() - width()) / 2, desktop::toPixelsY(c.Zone_Top + 1));
    m_dbdPrf->setRecordSource(sourceProfils());
    for (forms::RecordControl *rc : {m_dbdPrf, m_dbdMdp, m_dbdAut, m_dbdChp}) {
        rc->setDatabaseName(c.Rep_Appli + c.Nom_Appli);
        rc->setDatabase(database());
    }
    Trad_Form(this);
    if (!database() || !database()->isOpen()) {
        forms::messageBox(QStringLiteral("X_mabd ouverte requise"));
        close();
        return false;
    }
    m_frmAvance->hide();
    m_frmChoix->hide();
    m_frmMenus->raise();
    m_avanceDevant = false;
    if (c.Profil_Courant != QLatin1String("*"))
        setWindowTitle(windowTitle() + QStringLiteral(" (Profil actif: ") + c.Profil_Courant +
                       QLatin1Char(')'));

    m_niveau = Appliquer_Droits(database(), this, QStringLiteral("M_SECUR"));
    if (m_niveau < Acces_Complet) {
        m_mdp->setColumnLocked(1, true);
        m_mdp->setColumnLocked(2, true);
        m_aut->setColumnLocked(2, true);
        m_chp->setColumnLocked(2, true);
    }
    lireProfils();
    return true;
}

bool F_INIMDP::ecrire()
{
    return Ecriture_Autorisee(this);
}

bool F_INIMDP::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the field-rights panel's background brings the menu rights back in front.
    if (watched == m_frmAvance && event->type() == QEvent::MouseButtonPress) {
        m_frmMenus->raise();
        m_avanceDevant = false;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Profiles

void F_INIMDP::lireProfils()
{
    {
        Interne guard(m_interne);
        m_prf->setMaxRows(0);
        m_profil.clear();
    }
    try {
        m_dbdPrf->refresh();
        db::Recordset *rs = m_dbdPrf->recordset();
        QStringList profils;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            profils.append(rs->text(QStringLiteral("TZPR_PROFIL")));
        {
            Interne guard(m_interne);
            m_prf->setMaxRows(int(profils.size()));
            for (int r = 1; r <= profils.size(); ++r)
                m_prf->setCellText(r, 1, profils[r - 1]);
        }
        if (profils.isEmpty()) {
            Interne guard(m_interne);
            m_mdp->setMaxRows(0);
            m_aut->setMaxRows(0);
            m_lignesMdp.clear();
            m_lignesAut.clear();
            m_autChange.clear();
            return;
        }
        m_dbdPrf->moveFirst();
        {
            Interne guard(m_interne);
            m_prf->setActiveCell(1, 1);
        }
        selectionner(profils.first());
    } catch (...) {
        forms::messageBox(failure(QStringLiteral("DBD_PRF")));
    }
}

void F_INIMDP::DBG_PRF_Click(int row)
{
    if (m_interne || m_prf->maxRows() < 1)
        return;
    const QString text = m_prf->cellText(row, 1);
    db::Recordset *rs = m_dbdPrf->recordset();
    if (!rs || !rs->findFirst(QStringLiteral("TZPR_PROFIL = ?"), {text})) {
        forms::messageBox(TRAD(QStringLiteral("Erreur d'accès aux profils")));
        return;
    }
    m_dbdPrf->updateControls();
    selectionner(rs->text(QStringLiteral("TZPR_PROFIL")));
}

void F_INIMDP::selectionner(const QString &profil)
{
    validerMdpEnCours();
    m_profil = profil;
    if (profil.isEmpty())
        return;
    {
        Interne guard(m_interne);
        m_mdp->setMaxRows(0);
        m_aut->setMaxRows(0);
    }
    m_dbdMdp->setRecordSource(sourceMotsDePasse(), {profil});
    m_dbdAut->setRecordSource(sourceDroitsMenu(), {profil});
    try {
        chargerMdp();
        chargerAut();
    } catch (...) {
        forms::messageBox(failure(QStringLiteral("Selection")));
    }
}

void F_INIMDP::Cmd_ADD_Click()
{
    if (!ecrire())
        return;
    const QString nom = forms::inputBox(TRAD(QStringLiteral("Nom du profil")));
    if (nom.trimmed().isEmpty())
        return;
    if (nom.size() > 8) {
        forms::messageBox(TRAD(QStringLiteral("Le nom d'un profil a au plus 8 caractères.")));
        return;
    }
    try {
        if (Profil_Existant(*database(), nom)) {
            forms::messageBox(TRAD(QStringLiteral("Ce profil existe déjà.")));
            return;
        }
    } catch (...) {
        forms::messageBox(QStringLiteral("Création d'un profil: ") + currentErrorInfo().description);
        return;
    }
    // The first password of the profile is typed by the administrator: there is no shared one.
    const QString mdp =
        saisirMotDePasse(this, TRAD(QStringLiteral("Mot de passe du nouveau profil (4 lettres majuscules)")))
            .toUpper();
    if (mdp.isEmpty())
        return;
    if (!Mdp_Conforme(mdp)) {
        forms::messageBox(messageMdpRefuse());
        return;
    }
    try {
        forms::WaitCursor wait;
        Creer_Profil(*database(), nom, *Code_Mdp(mdp));
    } catch (...) {
        forms::messageBox(QStringLiteral("Création d'un profil: ") + currentErrorInfo().description);
        return;
    }
    lireProfils();
}

void F_INIMDP::supprimerProfil()
{
    const int row = m_prf->activeRow();
    if (row < 1)
        return;
    const QString profil = m_prf->cellText(row, 1);
    if (profil.trimmed().isEmpty() || !ecrire())
        return;
    if (forms::messageBox(TRAD(QStringLiteral("Confirmez-vous la suppression du profil ")) + profil,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                          QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        Supprimer_Profil(*database(), profil);
    } catch (const AppError &e) {
        forms::messageBox(e.description());
        return;
    } catch (...) {
        forms::messageBox(failure(QStringLiteral("Supprimer_Profil")));
        return;
    }
    m_lignesMdp.clear(); // nothing of the deleted profile is written afterwards
    lireProfils();
}

// --- Passwords

void F_INIMDP::chargerMdp()
{
    Interne guard(m_interne);
    m_lignesMdp.clear();
    m_dbdMdp->refresh();
    db::Recordset *rs = m_dbdMdp->recordset();
    QList<QStringList> rows;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rows.append({rs->text(QStringLiteral("TZPR_MDP")), rs->text(QStringLiteral("TZPR_NOTE")),
                     rs->text(QStringLiteral("TZPR_PROFIL"))});
    m_mdp->setMaxRows(int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r) {
        const QStringList &row = rows[r - 1];
        m_mdp->setCellText(r, 1, kMask); // a stored password is never shown
        m_mdp->setCellText(r, 2, row[1]);
        m_mdp->setCellText(r, 3, row[0]);
        m_mdp->setCellText(r, 4, row[2]);
        LigneMdp ligne;
        ligne.cle = row[0];
        m_lignesMdp.append(ligne);
    }
}

bool F_INIMDP::videMdp(int row) const
{
    return row >= 1 && row <= m_mdp->maxRows() && m_mdp->cellText(row, 3).isEmpty() &&
           (row > m_lignesMdp.size() || !m_lignesMdp[row - 1].tapee);
}

void F_INIMDP::masquerEditeur(int row, int col, bool editing)
{
    if (!editing || col != 1)
        return;
    QAbstractItemView *view = m_mdp->view();
    if (auto *edit = qobject_cast<QLineEdit *>(view->indexWidget(view->model()->index(row - 1, 0))))
        edit->setEchoMode(QLineEdit::Password);
}

void F_INIMDP::changeMdp(int row, int col)
{
    if (m_interne || row < 1 || row > m_lignesMdp.size())
        return;
    LigneMdp &ligne = m_lignesMdp[row - 1];
    if (col == 1) {
        // What is typed is kept out of the grid, which shows it masked.
        ligne.saisie = m_mdp->cellText(row, 1);
        ligne.tapee = true;
        Interne guard(m_interne);
        m_mdp->setCellText(row, 1, QString(ligne.saisie.size(), QLatin1Char('*')));
    } else if (col == 2) {
        ligne.modifiee = true;
    }
}

void F_INIMDP::quitteCelluleMdp(int row, int col, int newRow, int, bool *cancel)
{
    if (m_interne || row < 1 || row > m_lignesMdp.size())
        return;
    if (m_mdp->editMode())
        m_mdp->setEditMode(false); // what the open editor holds counts
    LigneMdp &ligne = m_lignesMdp[row - 1];
    if (newRow != row && videMdp(row)) {
        if (newRow > row)
            *cancel = true;
        else if (row == m_mdp->maxRows())
            QTimer::singleShot(0, this, [this] { retirerDerniereVide(); });
        return;
    }
    if (col == 1 && ligne.tapee) {
        const QString mdp = ligne.saisie.toUpper().left(4);
        ligne.saisie = mdp;
        {
            Interne guard(m_interne);
            m_mdp->setCellText(row, 1, QString(mdp.size(), QLatin1Char('*')));
        }
        if (!Mdp_Conforme(mdp)) {
            forms::messageBox(messageMdpRefuse());
            *cancel = true;
            return;
        }
        // Salted hashes differ even for one password: the profile's others are checked one by one.
        for (int r = 1; r <= m_mdp->maxRows(); ++r) {
            if (r != row && Verifie_Mdp(mdp, m_mdp->cellText(r, 3))) {
                forms::messageBox(TRAD(QStringLiteral("Ce profil a déjà ce mot de passe !")));
                *cancel = true;
                return;
            }
        }
        try {
            const QString stored = *Code_Mdp(mdp);
            Interne guard(m_interne);
            m_mdp->setCellText(row, 3, stored);
            if (m_mdp->cellText(row, 4).isEmpty())
                m_mdp->setCellText(row, 4, m_profil);
            m_mdp->setCellText(row, 1, kMask);
        } catch (...) {
            forms::messageBox(failure(QStringLiteral("Code_Mdp")));
            *cancel = true;
            return;
        }
        ligne.saisie.clear();
        ligne.tapee = false;
        ligne.modifiee = true;
    }
    if (newRow != row && ligne.modifiee && !ecrireLigneMdp(row))
        *cancel = true;
}

bool F_INIMDP::ecrireLigneMdp(int row)
{
    LigneMdp &ligne = m_lignesMdp[row - 1];
    if (!ecrire())
        return false;
    const QString stored = m_mdp->cellText(row, 3);
    const QString profil = m_mdp->cellText(row, 4).isEmpty() ? m_profil : m_mdp->cellText(row, 4);
    const QString note = m_mdp->cellText(row, 2);
    try {
        Ecrire_Mot_De_Passe(*database(), profil, ligne.cle, stored, note);
    } catch (...) {
        forms::messageBox(failure(QStringLiteral("DBG_MDP")));
        return false;
    }
    ligne.cle = stored;
    ligne.modifiee = false;
    return true;
}

void F_INIMDP::validerMdpEnCours()
{
    if (m_mdp->editMode())
        m_mdp->setEditMode(false);
    for (int r = 1; r <= m_lignesMdp.size() && r <= m_mdp->maxRows(); ++r) {
        LigneMdp &ligne = m_lignesMdp[r - 1];
        if (ligne.tapee) {
            bool cancel = false;
            quitteCelluleMdp(r, 1, r, 1, &cancel); // checks and encodes it
        }
        if (ligne.modifiee && !m_mdp->cellText(r, 3).isEmpty())
            ecrireLigneMdp(r);
    }
}

void F_INIMDP::retirerDerniereVide()
{
    const int last = m_mdp->maxRows();
    if (last < 1 || !videMdp(last) || m_mdp->activeRow() == last)
        return;
    Interne guard(m_interne);
    m_mdp->setMaxRows(last - 1);
    if (m_lignesMdp.size() >= last)
        m_lignesMdp.removeLast();
}

void F_INIMDP::supprimerMotDePasse()
{
    m_mdp->clearBlock();
    const int row = m_mdp->activeRow();
    if (row < 1 || row > m_lignesMdp.size())
        return;
    int stored = 0;
    for (const LigneMdp &l : std::as_const(m_lignesMdp))
        if (!l.cle.isEmpty())
            ++stored;
    const LigneMdp ligne = m_lignesMdp[row - 1];
    if (m_mdp->maxRows() <= 1 || (!ligne.cle.isEmpty() && stored <= 1)) {
        forms::messageBox(TRAD(QStringLiteral("Il doit rester au moins 1 mot de passe pour ce profil !")));
        return;
    }
    if (!ecrire())
        return;
    if (!ligne.cle.isEmpty()) {
        try {
            Supprimer_Mot_De_Passe(*database(), m_profil, ligne.cle);
        } catch (const AppError &e) {
            forms::messageBox(e.description());
            return;
        } catch (...) {
            forms::messageBox(failure(QStringLiteral("DBG_MDP")));
            return;
        }
    }
    {
        Interne guard(m_interne);
        m_mdp->deleteRow(row);
        m_mdp->setMaxRows(m_mdp->maxRows() - 1);
        m_lignesMdp.removeAt(row - 1);
    }
    const int last = m_mdp->maxRows();
    if (last >= 1 && videMdp(last)) {
        Interne guard(m_interne);
        m_mdp->setMaxRows(last - 1);
        m_lignesMdp.removeLast();
    }
}

// --- Menu rights

void F_INIMDP::chargerAut()
{
    Interne guard(m_interne);
    m_dbdAut->refresh();
    db::Recordset *rs = m_dbdAut->recordset();
    QList<DroitMenu> rows;
    QStringList profiles;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rows.append({rs->text(QStringLiteral("TZMN_NOM")), qint16(rs->toInt(QStringLiteral("TZMN_ACCES")))});
    // In the band's order, so that the tree and the copying down a branch hold.
    std::stable_sort(rows.begin(), rows.end(), [](const DroitMenu &a, const DroitMenu &b) {
        const int ra = rangMenu(a.nom), rb = rangMenu(b.nom);
        return (ra < 0 ? INT_MAX : ra) < (rb < 0 ? INT_MAX : rb);
    });
    m_lignesAut.clear();
    m_autChange = QVector<bool>(rows.size(), false);
    m_aut->setMaxRows(int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r) {
        LigneAut ligne;
        ligne.nom = rows[r - 1].nom;
        ligne.acces = QString::number(rows[r - 1].acces);
        m_lignesAut.append(ligne);
        m_aut->setCellText(r, 2, ligne.acces);
        m_aut->setCellText(r, 3, ligne.nom);
        m_aut->setCellText(r, 4, m_profil);
        dessinerAut(r);
    }
}

void F_INIMDP::dessinerAut(int row)
{
    LigneAut &ligne = m_lignesAut[row - 1];
    ligne.niveau = niveauArbre(ligne.nom);
    if (ligne.niveau < 5) {
        const QString text = QString(4 * ligne.niveau, QLatin1Char(' ')) + captionOf(ligne.nom);
        m_aut->setCellText(row, 1, text.left(60));
        m_aut->setFontBold(row, 1, ligne.niveau <= 1);
        if (ligne.niveau == 0)
            m_aut->setCellForeColor(row, 1, QColor(255, 0, 0));
    }
    // A menu that is invisible takes its whole branch with it.
    if (ligne.niveau == 0) {
        m_dernierNiveau0 = ligne.acces;
    } else if (m_dernierNiveau0 == QLatin1String("0")) {
        ligne.acces = QStringLiteral("0");
        m_aut->setCellText(row, 2, ligne.acces);
        peindreAut(row, ligne.acces);
    }
}

void F_INIMDP::peindreAut(int row, const QString &value)
{
    const bool hidden = value == QLatin1String("0");
    const QColor back = hidden ? QApplication::palette().color(QPalette::Button) : QColor();
    for (int col = 1; col <= 2; ++col) {
        m_aut->setCellBackColor(row, col, back);
        if (m_lignesAut[row - 1].niveau != 0)
            m_aut->setCellForeColor(row, col, hidden ? QColor() : QColor(Qt::black));
    }
    m_aut->setCellLocked(row, 2, hidden || m_niveau < Acces_Complet);
}

void F_INIMDP::quitteCelluleAut(int row, int col, int, int, bool *cancel)
{
    if (m_interne || col != 2 || row < 1 || row > m_lignesAut.size())
        return;
    if (m_aut->editMode())
        m_aut->setEditMode(false);
    const QString value = m_aut->cellText(row, 2);
    if (value != QLatin1String("0") && value != QLatin1String("1") && value != QLatin1String("2")) {
        forms::beep();
        forms::messageBox(TRAD(QStringLiteral("0 : invisible,  1 : lecture seule,  2 : lecture/écriture")));
        *cancel = true;
        return;
    }
    if (!m_autChange[row - 1])
        return;
    m_autChange[row - 1] = false;
    if (value != m_lignesAut[row - 1].acces && !changerAcces(row, value)) {
        Interne guard(m_interne);
        m_aut->setCellText(row, 2, m_lignesAut[row - 1].acces);
    }
}

bool F_INIMDP::changerAcces(int row, const QString &value)
{
    if (!ecrire())
        return false;
    // The row and its branch: the following rows drawn further in.
    QList<int> rows{row};
    const int blanks = leadingBlanks(m_aut->cellText(row, 1));
    for (int r = row + 1; r <= m_aut->maxRows() && leadingBlanks(m_aut->cellText(r, 1)) > blanks; ++r)
        rows.append(r);
    const int access = value.toInt();
    QStringList noms;
    for (int r : rows)
        noms.append(m_lignesAut[r - 1].nom);
    try {
        Changer_Droits_Menu(*database(), m_profil, noms, qint16(access));
    } catch (const AppError &e) {
        forms::messageBox(e.description());
        return false;
    } catch (...) {
        forms::messageBox(failure(QStringLiteral("DBG_AUT")));
        return false;
    }
    Interne guard(m_interne);
    m_lignesAut[row - 1].acces = value;
    if (m_lignesAut[row - 1].niveau == 0)
        m_dernierNiveau0 = value;
    for (int r : rows.mid(1)) {
        m_lignesAut[r - 1].acces = value;
        m_aut->setCellText(r, 2, value);
        peindreAut(r, value);
    }
    return true;
}

// --- Field rights

void F_INIMDP::Cmd_avance_Click()
{
    if (m_prf->maxRows() < 1) {
        m_add->setFocus();
        return;
    }
    QWidget *target = nullptr;
    QString item;
    const QList<FormeChargee> loaded = formesChargees();
    for (auto it = loaded.crbegin(); it != loaded.crend(); ++it) {
        QWidget *w = it->form;
        if (w && w != this && w->isVisible() && w->objectName() != objectName() && w != bandeau()) {
            target = w;
            item = it->menuItem;
            break;
        }
    }
    if (!target) {
        forms::messageBox(TRAD(QStringLiteral(
            "Vous devez préalablement activer l'élément du menu que vous désirez paramétrer.")));
        return;
    }
    m_cible = target;
    m_cibleNom = target->objectName();
    m_cibleItem = item;
    m_frmChoix->setTitle(QStringLiteral("Protection de : ") + target->windowTitle());
    try {
        chargerChp();
    } catch (...) {
        forms::messageBox(failure(QStringLiteral("DBD_CHP")));
        return;
    }
    {
        Interne guard(m_interne);
        m_liste->setMaxRows(0);
        QList<QPair<QString, QString>> rows;
        for (QWidget *w : controlesForm(target)) {
            const QString tag = forms::tag(w);
            if (tag.isEmpty() || w->objectName().isEmpty())
                continue;
            const QString designation = estBoutonCommande(w) ? QStringLiteral("<Btn> ") + tag : tag;
            rows.append({designation.left(30), w->objectName()});
        }
        m_liste->setMaxRows(int(rows.size()));
        for (int r = 1; r <= rows.size(); ++r) {
            m_liste->setCellText(r, 1, rows[r - 1].first);
            m_liste->setCellText(r, 2, rows[r - 1].second);
        }
    }
    m_frmAvance->show();
    m_frmAvance->raise();
    m_frmChoix->show();
    m_avanceDevant = true;
}

void F_INIMDP::chargerChp()
{
    Interne guard(m_interne);
    m_chp->setMaxRows(0);
    m_dbdChp->setRecordSource(sourceDroitsChamps(), {m_profil, m_cibleNom});
    m_dbdChp->refresh();
    db::Recordset *rs = m_dbdChp->recordset();
    QList<QStringList> rows;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rows.append({rs->text(QStringLiteral("TZCH_CHPTAG")), rs->text(QStringLiteral("TZCH_ACCES")),
                     rs->text(QStringLiteral("TZCH_PROFIL")), rs->text(QStringLiteral("TZCH_FRMNOM")),
                     rs->text(QStringLiteral("TZCH_CHPNOM"))});
    m_chp->setMaxRows(int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r)
        for (int c = 1; c <= 5; ++c)
            m_chp->setCellText(r, c, rows[r - 1][c - 1]);
}

void F_INIMDP::DBG_ListeChp_DblClick(int row)
{
    if (row < 1 || row > m_liste->maxRows() || m_cibleNom.isEmpty())
        return;
    const QString designation = m_liste->cellText(row, 1);
    const QString name = m_liste->cellText(row, 2);
    for (int r = 1; r <= m_chp->maxRows(); ++r)
        if (m_chp->cellText(r, 1) == designation ||
            m_chp->cellText(r, 5).compare(name, Qt::CaseInsensitive) == 0)
            return; // one row per control
    if (!ecrire())
        return;
    try {
        Ajouter_Droit_Champ(*database(), m_profil, m_cibleNom, name, designation);
    } catch (...) {
        forms::messageBox(failure(QStringLiteral("DBG_CHP")));
        return;
    }
    Interne guard(m_interne);
    const int r = m_chp->maxRows() + 1;
    m_chp->setMaxRows(r);
    const QStringList cells{designation, QStringLiteral("1"), m_profil, m_cibleNom, name};
    for (int c = 1; c <= 5; ++c)
        m_chp->setCellText(r, c, cells[c - 1]);
}

void F_INIMDP::changeChp(int row, int col)
{
    if (m_interne || col != 2 || row < 1 || row > m_chp->maxRows())
        return;
    const QString name = m_chp->cellText(row, 5);
    const QString value = m_chp->cellText(row, 2);
    bool ok = false;
    const int access = value.toInt(&ok);
    const auto reread = [this] {
        // The grid shows what the table holds.
        QTimer::singleShot(0, this, [this] {
            try {
                chargerChp();
            } catch (...) {
                forms::messageBox(failure(QStringLiteral("DBD_CHP")));
            }
        });
    };
    if (!ok || !ecrire()) {
        reread();
        return;
    }
    try {
        Changer_Droit_Champ(*database(), m_profil, m_cibleNom, name, qint16(access));
    } catch (...) {
        forms::messageBox(failure(QStringLiteral("DBG_CHP")));
    }
    if (access == Acces_Complet)
        reread(); // the row goes once its editor has closed
}

void F_INIMDP::CMD_Voir_Avance_Click()
{
    if (m_chp->editMode())
        m_chp->setEditMode(false);
    if (!m_cible)
        return;
    try {
        QPointer<QWidget> old = m_cible;
        const bool deleteOnClose = old->testAttribute(Qt::WA_DeleteOnClose);
        std::function<void()> action;
        for (auto it = services().menuActions.cbegin(); it != services().menuActions.cend(); ++it)
            if (!m_cibleItem.isEmpty() && it.key().compare(m_cibleItem, Qt::CaseInsensitive) == 0)
                action = it.value();
        if (!old->close())
            return;
        if (old && deleteOnClose)
            delete old.data();
        if (action) {
            action(); // the window loads again and applies its rights
        } else if (old) {
            old->show();
            Appliquer_Droits(database(), old, m_cibleItem);
        }
        const QList<FormeChargee> loaded = formesChargees();
        for (auto it = loaded.crbegin(); it != loaded.crend(); ++it)
            if (it->form && it->form->objectName() == m_cibleNom) {
                m_cible = it->form;
                break;
            }
    } catch (...) {
        // Showing the result is best effort.
        logTrap(currentErrorInfo());
    }
}

void F_INIMDP::Cmd_close_avance_Click()
{
    m_frmAvance->hide();
    m_frmChoix->hide();
    m_frmMenus->raise();
    m_avanceDevant = false;
}

void F_INIMDP::Cmd_Quitter_Click()
{
    validerMdpEnCours();
    for (forms::DataCombo *combo : findChildren<forms::DataCombo *>())
        combo->setRowSource(nullptr);
    close();
}

// --- The menu item

void ouvrirF_INIMDP()
{
    // The open editor is found among the program's windows: nothing outlives the run.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // One made here (a closed one waits for its deletion hidden).
        auto *open = qobject_cast<F_INIMDP *>(w);
        if (!open || !open->testAttribute(Qt::WA_DeleteOnClose) || !open->isVisible())
            continue;
        open->raise();
        open->activateWindow();
        return;
    }
    auto *window = new F_INIMDP;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!window->Form_Load())
        return;
    window->show();
}

void installerServicesSecurite()
{
    Services &s = services();
    if (!s.menuActions.contains(QStringLiteral("M_SECUR")))
        s.menuActions.insert(QStringLiteral("M_SECUR"), &ouvrirF_INIMDP);
}

} // namespace core
