#include "reference/fremi.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/menulighting.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace reference {

using core::TRAD;
using forms::BoundGrid;
using forms::CellType;

namespace {
using forms::named;
} // namespace

FREMI::FREMI(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FREMI"));
    setWindowTitle(QStringLiteral("Remises par categ. clients / Classes de remises"));
    setModal(true);

    DBD_REMI = new forms::RecordControl(this);
    DBD_REMI->setObjectName(QStringLiteral("DBD_REMI"));
    DBD_REMI->setRecordSource(QStringLiteral("TREMI"));
    DBD_REMI->setRecordsetType(db::RecordsetType::Table);
    DBD_CATEG = new forms::RecordControl(this);
    DBD_CATEG->setObjectName(QStringLiteral("DBD_CATEG"));
    DBD_CATEG->setRecordSource(QStringLiteral("TCAT"));
    DBD_CATEG->setRecordsetType(db::RecordsetType::Table);
    DBD_CATEG->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    DBG_REMI = named<BoundGrid>(this, QStringLiteral("DBG_REMI"));
    DBG_REMI->setColumns(
        {{QStringLiteral("TREMI_CATEG"), QStringLiteral("Categ. Cli."), CellType::Edit, 3, 0, 0},
         {QStringLiteral("TREMI_CLREM"), QStringLiteral("Classe rem."), CellType::Edit, 20, 0, 0},
         {QStringLiteral("TREMI_PC1"), QStringLiteral("% prix 1"), CellType::Float, 0, 2, 0},
         {QStringLiteral("TREMI_PC2"), QStringLiteral("% prix 2"), CellType::Float, 0, 2, 0},
         {QString(), QString(), CellType::Edit, 0, 0, 0},
         {QString(), QString(), CellType::StaticText, 0, 0, 0}});
    // Both rates are percentages of a price, 0 to 100 whichever price list they discount: the
    // cells take any number and the window refuses, saying so, a rate beyond those bounds.
    DBG_REMI->setColumnNumber(3, 2, -99999999.99, 99999999.99);
    DBG_REMI->setColumnNumber(4, 2, -99999999.99, 99999999.99);
    DBG_REMI->setColHidden(5, true);
    DBG_REMI->setColumnLocked(5, true);
    DBG_REMI->setColumnLocked(kLibelle, true);
    DBG_REMI->setDataSource(DBD_REMI);
    DBG_REMI->setEditModePermanent(true);
    // Enter (or Tab) at the end adds a line once the line left passes the window's checks.
    DBG_REMI->setAddRowOnEnter(false);
    layout->addWidget(DBG_REMI, 1);

    FRM_CATEG = named<QGroupBox>(this, QStringLiteral("FRM_CATEG"));
    FRM_CATEG->setTitle(QStringLiteral("Calégories Clients"));
    forms::setPopupPanel(FRM_CATEG);
    auto *list = new QVBoxLayout(FRM_CATEG);
    DBG_CATEG = named<forms::DataGrid>(FRM_CATEG, QStringLiteral("DBG_CATEG"));
    DBG_CATEG->setColumns({{QStringLiteral("TCAT_CODE"), QStringLiteral("Code"), 0, -1},
                           {QStringLiteral("TCAT_LIBELLE"), QStringLiteral("Libellé"), 0, -1}});
    DBG_CATEG->setDataSource(DBD_CATEG);
    list->addWidget(DBG_CATEG);
    FRM_CATEG->setVisible(false);
    layout->addWidget(FRM_CATEG);

    auto *bar = new QHBoxLayout;
    Cmd_Quitter = named<QPushButton>(this, QStringLiteral("Cmd_Quitter"));
    Cmd_Quitter->setText(QStringLiteral("&Fermer"));
    Cmd_Quitter->setToolTip(QStringLiteral("Fermer la fenêtre"));
    Cmd_Quitter->setAutoDefault(false);
    bar->addStretch();
    bar->addWidget(Cmd_Quitter);
    layout->addLayout(bar);

    DBG_CATEG->view()->installEventFilter(this);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FREMI::Cmd_Quitter_Click);
    connect(DBG_REMI, &forms::SpreadGrid::change, this, &FREMI::DBG_REMI_Change);
    connect(DBG_REMI, &forms::GridBase::keyDown, this, &FREMI::DBG_REMI_KeyDown);
    connect(DBG_REMI, &forms::GridBase::cellClicked, this, &FREMI::DBG_REMI_Click);
    connect(DBG_REMI, &BoundGrid::rowLoaded, this,
            [this](int row) { piege("dbg_remi_rowloaded", [&] { ligneLue(row); }); });
    connect(DBG_REMI, &BoundGrid::writeRefused, this, &FREMI::DBG_REMI_Error);
    connect(DBG_REMI, &forms::SpreadGrid::leaveCell, this, &FREMI::DBG_REMI_LeaveCell);
    connect(DBG_CATEG, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_CATEG_DblClick();
    });
    connect(qApp, &QApplication::focusChanged, this, &FREMI::focusChanged);
    resize(640, 420);
}

// The focus watch goes first: hiding the dialog in its destructor moves the focus.
FREMI::~FREMI()
{
    disconnect(qApp, &QApplication::focusChanged, this, &FREMI::focusChanged);
    forms::silenceGrids(this);
}

template <typename F> void FREMI::piege(const char *procedure, F f)
{
    try {
        f();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FREMI/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
    }
}

void FREMI::Form_Load()
{
    core::Context &c = core::ctx();
    qint16 niveau = core::Acces_Lecture;
    piege("form_load", [&] {
        ui::Dimensionner_Form(this);
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        m_tcat = c.Db_Appli->openTable(QStringLiteral("TCAT"), db::OpenMode::ReadOnly);
        m_tcat->setIndex(QStringLiteral("PrimaryKey"));
        DBD_CATEG->refresh();
        DBG_REMI->reload();
        ui::Sep_Decimal_Grilles(this);
        niveau = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_TABREMI"));
    });
    if (niveau < core::Acces_Complet) {
        DBD_REMI->setReadOnly(true);
        DBG_REMI->setReadOnly(true);
    }
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
    piege("form_load", [&] { ui::Aspect_Plat(this); });
    m_charge = true;
}

void FREMI::Form_Activate()
{
    piege("form_activate", [&] {
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
        ui::Couleurs_Boutons(this);
    });
}

void FREMI::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_charge)
        Form_Activate();
}

QString FREMI::libelleCategorie(const QString &code)
{
    if (!m_tcat || code.isEmpty() || !m_tcat->seek(QStringLiteral("="), {code}))
        return QString();
    return m_tcat->text(QStringLiteral("TCAT_Libelle"));
}

void FREMI::ligneLue(int row)
{
    const QString code = DBG_REMI->cellText(row, kCategorie);
    if (m_tcat && !code.isEmpty() && m_tcat->seek(QStringLiteral("="), {code}))
        DBG_REMI->setCellText(row, kLibelle, m_tcat->text(QStringLiteral("TCAT_Libelle")));
}

bool FREMI::listeVisible() const
{
    return !FRM_CATEG->isHidden();
}

void FREMI::montrerListe()
{
    FRM_CATEG->raise();
    FRM_CATEG->setVisible(true);
    DBG_CATEG->setFocus();
}

void FREMI::cacherListe()
{
    FRM_CATEG->setVisible(false);
}

void FREMI::DBG_REMI_Change(int row, int col)
{
    if (col != kCategorie)
        return;
    piege("dbg_remi_change", [&] {
        const QString code = DBG_REMI->cellText(row, kCategorie);
        if (code.isEmpty())
            return;
        if (m_tcat && m_tcat->seek(QStringLiteral("="), {code})) {
            DBG_REMI->setCellText(row, kLibelle, m_tcat->text(QStringLiteral("TCAT_Libelle")));
            return;
        }
        // Not a category: the cell is emptied and the list opens to pick one.
        if (DBG_REMI->editMode())
            DBG_REMI->setEditMode(false);
        DBG_REMI->setCellText(row, kCategorie, QString());
        DBG_REMI->setCellText(row, kLibelle, QString());
        DBG_REMI->setActiveCell(row, kCategorie);
        montrerListe();
    });
}

void FREMI::DBG_REMI_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers)
{
    piege("dbg_remi_keydown", [&] {
        const int row = DBG_REMI->activeRow();
        if (*keyCode == forms::KeyReturn && row == DBG_REMI->maxRows() && DBG_REMI->activeCol() == kLibelle &&
            !DBG_REMI->isReadOnly()) {
            *keyCode = 0;
            if (DBG_REMI->editMode())
                DBG_REMI->setEditMode(false);
            int champ = kCategorie;
            const QString refus = refusLigne(row, &champ);
            if (!refus.isEmpty()) {
                forms::beep();
                forms::messageBox(refus);
                DBG_REMI->setActiveCell(row, champ);
                return;
            }
            DBG_REMI->addRow();
            return;
        }
        if (*keyCode == forms::KeyF4) {
            *keyCode = 0;
            if (DBG_REMI->activeCol() == kCategorie)
                montrerListe();
            return;
        }
        if (*keyCode != forms::KeyDelete ||
            (!DBG_REMI->isBlockSelected() && !(modifiers & Qt::ShiftModifier)))
            return;
        *keyCode = 0;
        if (!core::Ecriture_Autorisee(this))
            return;
        if (!DBG_REMI->isBlockSelected())
            DBG_REMI->selectBlock(DBG_REMI->activeRow(), 0, DBG_REMI->activeRow(), DBG_REMI->maxCols());
        const QRect block = DBG_REMI->block();
        // The line being typed is written before the deletion when it lies outside the block:
        // the window's checks first.
        if (row < block.top() || row > block.bottom()) {
            int champ = kCategorie;
            if (const QString refus = refusLigne(row, &champ); !refus.isEmpty()) {
                forms::beep();
                forms::messageBox(refus);
                return;
            }
        }
        DBG_REMI->setRedraw(false);
        const bool supprime = DBG_REMI->deleteRows(block.top(), block.bottom());
        DBG_REMI->setRedraw(true);
        DBG_REMI->clearBlock();
        if (supprime)
            DBG_REMI->setActiveCell(DBG_REMI->maxRows(), kCategorie);
    });
}

void FREMI::DBG_REMI_Click(int row, int col)
{
    if (row < 1)
        return;
    if (col == 0) {
        DBG_REMI->setEditMode(false);
        DBG_REMI->setEditModePermanent(false);
        return;
    }
    if (DBG_REMI->isBlockSelected())
        DBG_REMI->clearBlock();
    DBG_REMI->setEditModePermanent(true);
}

void FREMI::DBG_REMI_GotFocus()
{
    cacherListe();
}

QString FREMI::refusTaux(int row, int col) const
{
    if (col != kTaux1 && col != kTaux2)
        return QString();
    const QVariant taux = DBG_REMI->cellValue(row, col);
    if (taux.isNull() || (taux.toDouble() >= 0 && taux.toDouble() <= 100))
        return QString();
    return DBG_REMI->headerText(col) + QStringLiteral(" : ") +
           TRAD(QStringLiteral("le taux doit être compris entre 0 et 100."));
}

QString FREMI::refusLigne(int row, int *col) const
{
    if (!DBG_REMI->rowChanged(row) || !DBG_REMI->rowHasData(row))
        return QString();
    const std::pair<int, const char *> obligatoires[] = {
        {kCategorie, "la catégorie client est obligatoire."}, {kClasse, "la classe de remise est obligatoire."}};
    for (const auto &[colonne, raison] : obligatoires) {
        if (DBG_REMI->cellText(row, colonne).trimmed().isEmpty()) {
            *col = colonne;
            return DBG_REMI->headerText(colonne) + QStringLiteral(" : ") + TRAD(QString::fromUtf8(raison));
        }
    }
    for (int colonne : {kTaux1, kTaux2}) {
        const QString refus = refusTaux(row, colonne);
        if (!refus.isEmpty()) {
            *col = colonne;
            return refus;
        }
    }
    return QString();
}

void FREMI::DBG_REMI_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    if (row < 1 || DBG_REMI->isReadOnly() || (newRow == row && newCol == col))
        return;
    int champ = col;
    QString refus = refusTaux(row, col);
    if (refus.isEmpty() && newRow != row)
        refus = refusLigne(row, &champ);
    if (refus.isEmpty())
        return;
    // The line is not written: the cursor goes to the refused field, what was typed kept.
    *cancel = true;
    forms::beep();
    forms::messageBox(refus);
    if (champ != col)
        QTimer::singleShot(0, this, [this, row, champ] {
            if (row <= DBG_REMI->maxRows())
                DBG_REMI->setActiveCell(row, champ);
        });
}

void FREMI::DBG_REMI_Error(int row, BoundGrid::Refusal, const QString &description)
{
    // The database's refusal as the record layer words it, in one box.
    forms::messageBox(description);
    DBG_REMI->setActiveCell(row, kCategorie);
}

void FREMI::DBG_CATEG_DblClick()
{
    piege("dbg_categ_dblclick", [&] {
        if (!DBD_CATEG->hasRecord())
            return;
        const int row = std::max(1, DBG_REMI->activeRow());
        if (!core::Ecriture_Autorisee(this))
            return;
        if (DBG_REMI->editMode())
            DBG_REMI->setEditMode(false);
        DBG_REMI->setCellText(row, kCategorie, DBD_CATEG->value(QStringLiteral("TCAT_CODE")).toString());
        DBG_REMI->markCellChanged(row, kCategorie);
        DBG_REMI->setCellText(row, kLibelle, DBD_CATEG->value(QStringLiteral("TCAT_Libelle")).toString());
        cacherListe();
        DBG_REMI->setFocus();
        DBG_REMI->setActiveCell(row, kCategorie);
    });
}

void FREMI::Cmd_Quitter_Click()
{
    // The line being typed is written first; a line refused keeps the window open, as typed.
    bool ecrite = true;
    piege("cmd_quitter_click", [&] {
        const int row = DBG_REMI->activeRow();
        if (DBG_REMI->editMode())
            DBG_REMI->setEditMode(false);
        if (DBG_REMI->isReadOnly() || !DBG_REMI->rowChanged(row))
            return;
        int champ = kCategorie;
        const QString refus = refusLigne(row, &champ);
        if (!refus.isEmpty()) {
            ecrite = false;
            forms::beep();
            forms::messageBox(refus);
            DBG_REMI->setActiveCell(row, champ);
            return;
        }
        ecrite = DBG_REMI->commitRow();
    });
    if (!ecrite)
        return;
    piege("cmd_quitter_click", [&] { ui::Liberer_Combos(this); });
    QDialog::accept();
}

void FREMI::reject()
{
    Cmd_Quitter_Click();
}

bool FREMI::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBG_CATEG->view() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            cacherListe();
            DBG_REMI->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            DBG_CATEG_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FREMI::focusChanged(QWidget *old, QWidget *now)
{
    const auto inside = [this](const QWidget *w) {
        return w && (w == DBG_REMI || DBG_REMI->isAncestorOf(w));
    };
    if (m_charge && inside(now) && !inside(old))
        DBG_REMI_GotFocus();
}

void ouvrirFREMI()
{
    FREMI window(QApplication::activeWindow());
    window.Form_Load();
    window.exec();
}

} // namespace reference
